/*
 * Turns a picture file into a raster on a detached worker thread and reports the outcome through
 * callbacks posted to the main thread. load starts the worker, which runs decodeFile; that reads
 * the bytes and passes them to decodeBytes, where the leading bytes choose the JPEG or the PNG
 * route. The way back to the decoder is a weak pointer to State plus a generation number: each
 * load raises the number, and a result carrying an older one is dropped. State is used on the main
 * thread alone, so it has no lock.
 */
#include "platform/media/PictureDecoder.hpp"

#include <exception>
#include <filesystem>
#include <thread>

#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/media/PngCodec.hpp"

namespace pf {
namespace {

// The casts matter where char is signed: there 0xFF would read as -1 and never match.
bool isJpeg(std::string_view b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
           static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF;
}

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Needs at + 3 inside b; pngSize's check for 24 bytes covers its last read, bytes 20 to 23. The
// unsigned casts stop a byte of 0x80 or more from spreading its sign into the higher bits.
std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

const char* describe(PictureDecoder::Failure f) {
    switch (f) {
        case PictureDecoder::Failure::Unreadable:
            return "cannot read";
        case PictureDecoder::Failure::TooLarge:
            return "too large to decode";
        default:
            return "cannot decode";
    }
}

}  // namespace

// Main-thread side of the decoder; workers hold it only weakly and never touch it.
struct PictureDecoder::State {
    PictureDecoder* decoder = nullptr;
    std::uint64_t generation = 0;
    bool loading = false;
    Done done;
    Failed failed;
};

PictureDecoder::PictureDecoder() : _state(std::make_shared<State>()) {
    _state->decoder = this;
}
// Waits for no worker: one still running finishes its decode, then its posted result finds the
// weak pointer expired and is dropped.
PictureDecoder::~PictureDecoder() = default;

std::optional<std::pair<int, int>> PictureDecoder::pngSize(std::string_view b) {
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || b.substr(0, 8) != kPngSignature || b.substr(12, 4) != "IHDR")
        return std::nullopt;
    const std::uint32_t w = bigEndian32(b, 16), h = bigEndian32(b, 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
}

PictureDecoder::Result PictureDecoder::decodeBytes(std::string_view bytes, const Options& options) {
    // Starts as NotDecodable, so an early return that sets no failure reports that.
    Result out;
    if (isJpeg(bytes)) {
        auto decoded = JpegDecoder::decode(bytes, options.coverWidth, options.coverHeight,
                                           options.maxJpegPixels, options.maxJpegBufferBytes);
        if (decoded.status == JpegDecoder::Status::TooLarge) out.failure = Failure::TooLarge;
        if (decoded.status != JpegDecoder::Status::Ok) return out;
        out.failure = Failure::None;
        out.raster = std::move(decoded.raster);
        out.width = decoded.width;
        out.height = decoded.height;
        // Cast first: a whole-number division of 3 by 8 would give 0, not 0.375.
        out.scale = static_cast<double>(decoded.scale.num) / decoded.scale.denom;
        return out;
    }
    if (auto size = pngSize(bytes)) {
        const auto pixels = static_cast<std::uint64_t>(size->first) * size->second;
        // Checked ahead of the codec, whose empty result would not tell an oversized picture from
        // a corrupt one.
        if (pixels > options.maxPngPixels) {
            out.failure = Failure::TooLarge;
            return out;
        }
        auto png = PngCodec::decodePngToCover(bytes, options.coverWidth, options.coverHeight,
                                              options.maxPngPixels);
        if (!png || png->raster.empty()) return out;
        out.failure = Failure::None;
        out.raster = std::move(png->raster);
        out.width = png->width;
        out.height = png->height;
        out.scale = 1.0 / png->factor;
    }
    return out;
}

PictureDecoder::Result PictureDecoder::decodeFile(const std::string& url, const Options& options) {
    Result out;
    std::error_code ec;
    // A size that cannot be had is no failure yet: the read below decides, and without bytes from
    // it the result is Unreadable.
    const auto size = std::filesystem::file_size(url, ec);
    if (!ec && size > options.maxFileBytes) {
        out.failure = Failure::TooLarge;
        return out;
    }
    const auto bytes = MediaItem::readFile(url, options.maxFileBytes);
    if (!bytes) {
        out.failure = Failure::Unreadable;
        return out;
    }
    return decodeBytes(*bytes, options);
}

void PictureDecoder::load(const MediaItem& item, const Options& options, Process process, Done done,
                          Failed failed) {
    _picture.reset();
    const std::uint64_t generation = ++_state->generation;
    _state->loading = true;
    _state->done = std::move(done);
    _state->failed = std::move(failed);
    std::weak_ptr<State> weak = _state;
    auto token = MainThreadQueue::instance().beginWork();
    std::thread([url = item.url, options, process = std::move(process), weak, generation,
                 token = std::move(token)]() mutable {
        auto result = std::make_shared<Result>(decodeFile(url, options));
        if (result->failure == Failure::None && process) {
            try {
                // The move leaves the enum as it was, so failure still reads None when the result
                // is posted.
                result->raster = process(std::move(*result));
            } catch (const std::exception& e) {
                log(std::string("PictureDecoder: ") + e.what());
                result->failure = Failure::NotDecodable;
                result->raster = Raster();
            }
        }
        // Dropped here, on the worker: it holds nothing of the app.
        process = nullptr;
        MainThreadQueue::instance().post(
            [weak, generation, result, url] {
                auto state = weak.lock();
                if (!state || state->generation != generation) return;
                state->loading = false;
                // Both are taken out of State before either is called, so a callback may call load
                // again without its new callbacks being cleared.
                auto done = std::move(state->done);
                auto failed = std::move(state->failed);
                state->done = nullptr;
                state->failed = nullptr;
                if (result->failure != Failure::None) {
                    log("PictureDecoder: " + std::string(describe(result->failure)) + " " + url);
                    if (failed) failed(result->failure);
                    return;
                }
                auto picture = std::make_shared<const Raster>(std::move(result->raster));
                // The pointer holds as long as the decoder is destroyed on this thread: State was
                // still alive to be locked, and the decoder owns it.
                state->decoder->_picture = picture;
                if (done) done(picture);
            },
            std::move(token));
    }).detach();
}

bool PictureDecoder::loading() const {
    return _state->loading;
}

}  // namespace pf
