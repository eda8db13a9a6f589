// Decoding the picture of a media item off the main thread: JPEG (DCT-scaled to the size
// wanted) or PNG, recognised by their content whatever the file is called. Sizes are checked
// from the headers against pixel caps before anything is allocated for the picture, and files
// over a byte cap are not read. Results reach the app on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/media/JpegDecoder.hpp"
#include "platform/media/MediaItem.hpp"
#include "platform/media/Raster.hpp"

namespace pf {

class PictureDecoder {
public:
    enum class Failure { None, Unreadable, NotDecodable, TooLarge };

    struct Options {
        // The size the picture is wanted at (shrunk to fit it, proportions kept): a JPEG is
        // decoded at the smallest DCT scale that still covers it. 0 × 0: full size.
        int coverWidth = 0, coverHeight = 0;
        std::uint64_t maxJpegPixels = JpegDecoder::DEFAULT_MAX_PIXELS;
        std::uint64_t maxJpegBufferBytes = JpegDecoder::DEFAULT_MAX_BUFFER_BYTES;
        // PNG has no scaled decode: every pixel is held at once.
        std::uint64_t maxPngPixels = 24'000'000;
        std::size_t maxFileBytes = 64u << 20;
    };

    struct Result {
        Failure failure = Failure::NotDecodable;
        Raster raster;
    };

    // Work done on the worker with the decoded picture before it is handed over (turning and
    // reducing a large picture off the main thread). It must not touch app objects.
    using Process = std::function<Raster(Raster)>;
    using Done = std::function<void(std::shared_ptr<const Raster>)>;
    using Failed = std::function<void(Failure)>;

    PictureDecoder();
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Any thread.
    static Result decodeBytes(std::string_view bytes, const Options& options);
    static Result decodeFile(const std::string& url, const Options& options);
    // The size a PNG header gives; nothing for data that is not a PNG.
    static std::optional<std::pair<int, int>> pngSize(std::string_view bytes);

    // Main thread. Drops the picture held and decodes the item's file on a worker; `done` or
    // `failed` runs on the main thread afterwards unless this decoder has been destroyed or
    // started again by then.
    void load(const MediaItem& item, const Options& options, Process process, Done done,
              Failed failed);
    bool loading() const;
    // The last picture decoded (after the process step), or nullptr.
    const std::shared_ptr<const Raster>& picture() const { return _picture; }

private:
    struct State;
    std::shared_ptr<State> _state;
    std::shared_ptr<const Raster> _picture;
};

}  // namespace pf
