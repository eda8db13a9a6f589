// The link that opens the name test with both names filled in: "?names=A,B" on the web page,
// "--names A,B" on the desktop. The names are URL-encoded UTF-8 with a comma between them.
// What comes in is outside input, so it is read strictly: a link that is too long, has broken
// percent-encoding or invalid UTF-8, or does not hold exactly two names gives no names;
// control characters and bidi controls are dropped, blanks at the ends trimmed, and each name
// cut to the name field's limit of 26 UTF-16 units on whole user-perceived characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class NamesLink {
public:
    static constexpr int MAX_NAME_UNITS = 26;
    // Far more than two encoded names of 26 units can take; anything longer is refused unread.
    static constexpr std::size_t MAX_LINK_BYTES = 2048;

    using Names = std::pair<std::string, std::string>;

    // The names of a "names" value ("A,B", still encoded), or nothing.
    static std::optional<Names> parse(std::string_view value);
    // The "names" value of a query string ("?a=1&names=A,B&b=2"), still encoded; the first
    // one wins. Nothing when there is none.
    static std::optional<std::string> queryValue(std::string_view query);
    // The page link carrying the two names.
    static std::string linkFor(const std::string& page, const std::string& left,
                               const std::string& right);

    // The names a launch link asked for, kept until the name test takes them.
    static void setPending(std::optional<Names> names);
    static std::optional<Names> takePending();
    static bool hasPending();

    // A name cut to `units` UTF-16 units without splitting a user-perceived character.
    static std::string cut(const std::string& utf8, int units);
};
