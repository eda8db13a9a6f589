// The scoring rules of the three love tests and the texts that go with a score. A score is 0
// when an input is missing, else between 21 and 100.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/services/social/WallPostDataVO.hpp"
#include "platform/media/Raster.hpp"

class Matcher {
public:
    // The one matcher, created (and initialised) on first use.
    static Matcher& instance();

    // Builds a fresh comment table, in the current language.
    void init();

    // Names are UTF-8; an absent or empty name scores 0. The order of the names does not
    // change the score.
    std::int32_t matchNamesAndGetPercentage(std::optional<std::string_view> left,
                                            std::optional<std::string_view> right) const;

    // A null picture is absent and scores 0. Only 100 pixels of each picture count: list
    // positions 0, 10, ... 990 of the top-left 1000 x 1000 region, read row by row. A
    // position past the end of a smaller region reads as 0 (transparent black).
    std::uint32_t matchPalmOrFace(const pf::Raster* left, const pf::Raster* right) const;

    // One comment of the percentage's band in the current language, drawn at random from the
    // app's random source.
    std::string getTextByPercentage(std::uint32_t percentage);

    // The share record of a result. `type` is one of the MatchTypes; any other value is a
    // programming error (std::logic_error).
    WallPostDataVO createWallPostData(const std::string& type, std::uint32_t percentage,
                                      const std::string& comment) const;

    // Sum over the name's UTF-16 code units of unit value x position cubed (positions from
    // 1), wrapping modulo 2^32. A malformed UTF-8 sequence counts as U+FFFD.
    static std::uint32_t nameTotal(std::string_view utf8);
    // Folds a difference into a score: 100 - (d mod 100), plus 20 when that is 20 or less.
    static std::uint32_t foldScore(std::uint64_t difference);

private:
    Matcher();

    std::map<std::string, std::vector<std::string>> _comments;
    // The language code the comment table was built for.
    std::string _commentsLang;
};
