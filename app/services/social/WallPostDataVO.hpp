// A share record: what one wall post shows. Made by the caller for each share; the social
// model keeps it until the next share replaces it.
#pragma once

#include <optional>
#include <string>
#include <utility>

class WallPostDataVO {
public:
    explicit WallPostDataVO(std::string title = "", std::string info = "", std::string result = "",
                            std::string caption = "", std::string message = "")
        : title(std::move(title)),
          info(std::move(info)),
          result(std::move(result)),
          caption(std::move(caption)),
          message(std::move(message)) {}

    std::string title;
    // The description is info, one blank, then result.
    std::string info;
    std::string result;
    std::string caption;
    std::string message;
    // Unset until the record's maker fills them in.
    std::optional<std::string> navigateUrlLink;
    std::optional<std::string> imageLink;

    bool operator==(const WallPostDataVO&) const = default;
};
