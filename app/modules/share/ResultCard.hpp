// The result card: a 1080 x 1350 picture (4:5, which messaging apps show whole) of a test's
// result, drawn off-screen with the display framework in the app's art and font: the test's
// title in the header, the two names in their own scripts or the two pictures, the heart with
// the percentage, the comment shown, the share title and caption, and the app's name. Every
// text shrinks to fit its box, so nothing leaves the frame whatever a name's length or script.
// Drawing happens on the main thread; encoding the PNG happens on a worker.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Geometry.hpp"
#include "platform/display/Texture.hpp"
#include "platform/media/Raster.hpp"

class IAssetModel;

class ResultCard {
public:
    static constexpr int WIDTH = 1080;
    static constexpr int HEIGHT = 1350;
    static inline const std::string APP_NAME = "Cupidore";
    // The header of the message that says where a saved card went.
    static inline const std::string SAVED_HEADER = "Result card saved";

    struct Content {
        std::string matchType;  // a MatchTypes value
        std::string header;     // the test's title, as its screen's header shows it
        std::uint32_t percentage = 0;
        std::string comment;
        std::string title;    // the share record's title
        std::string caption;  // the share record's caption
        // The name test's two names, or the picture tests' two pictures.
        std::string leftName, rightName;
        pf::TexturePtr leftPicture, rightPicture;
    };

    // A drawn part and where it went, in card pixels: its box, and for a text the area its
    // letters cover.
    struct Part {
        std::string name;
        pf::Rect box;
        pf::Rect ink;
    };
    struct Drawn {
        pf::Raster raster;
        std::vector<Part> parts;
    };

    // Main thread, with a running display engine (its fonts). Missing pictures are left out.
    static Drawn draw(const Content& content, const std::shared_ptr<IAssetModel>& assets);
    static std::string encode(const pf::Raster& raster);
    // Draws now, encodes on a worker, then calls `done` on the main thread with the PNG
    // (nullptr when encoding failed). The driver's settle waits for it.
    static void make(const Content& content, const std::shared_ptr<IAssetModel>& assets,
                     std::function<void(std::shared_ptr<const std::string>)> done);

    // "cupidore-name-73.png".
    static std::string fileName(const std::string& matchType, std::uint32_t percentage);
};
