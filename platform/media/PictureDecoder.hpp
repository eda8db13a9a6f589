// Decoding the picture of a media item off the main thread: JPEG (DCT-scaled to the size
// wanted, a large PNG reduced as it is read), recognised by their content whatever the file is
// called. Sizes are checked from the headers against pixel caps before anything is allocated
// for the picture, and files over a byte cap are not read. Results reach the app on the main
// thread.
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
    // Failure::TooLarge: over a pixel or buffer cap, or a file over the byte cap.
    enum class Failure { None, Unreadable, NotDecodable, TooLarge };

    static constexpr std::size_t MAX_FILE_BYTES = 128u << 20;

    struct Options {
        // The size the picture is wanted at (shrunk to fit it, proportions kept): a JPEG is
        // decoded at the smallest DCT scale that still covers it. 0 × 0: full size.
        int coverWidth = 0, coverHeight = 0;
        std::uint64_t maxJpegPixels = JpegDecoder::DEFAULT_MAX_PIXELS;
        std::uint64_t maxJpegBufferBytes = JpegDecoder::DEFAULT_MAX_BUFFER_BYTES;
        // A PNG larger than the cover box is reduced row by row as it is read, so its pixels
        // cost time, not memory: the same cap as a JPEG's.
        std::uint64_t maxPngPixels = JpegDecoder::DEFAULT_MAX_PIXELS;
        // The file is read whole: a 200 MP photo takes some 30 to 60 MB.
        std::size_t maxFileBytes = MAX_FILE_BYTES;
    };

    struct Result {
        Failure failure = Failure::NotDecodable;
        Raster raster;
        // The size of the picture the file holds. The raster shows it at `scale` (a JPEG
        // decoded at a DCT scale): each of its pixels covers 1 / scale of the file's, the last
        // row and column possibly only in part.
        int width = 0, height = 0;
        double scale = 1;
    };

    // Work done on the worker with the decoded picture before it is handed over (turning and
    // reducing a large picture off the main thread). It must not touch app objects.
    using Process = std::function<Raster(Result decoded)>;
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
