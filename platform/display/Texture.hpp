// Pictures: pixel data uploaded lazily to each renderer that draws it. Pixels that can be made
// again from their source (a picture file) are not kept on the CPU once uploaded: a lost GPU
// context or a second renderer has them decoded again. A Texture is a region of such pixel
// data with a scale (pixels per canvas unit).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace pf {

// A rectangle of pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class TextureData : public std::enable_shared_from_this<TextureData> {
public:
    // Makes the pixels again, on any thread: an ARGB8888 surface of the same size, or nullptr.
    using Source = std::function<SDL_Surface*()>;

    // Takes ownership of an RGBA surface (converted to ARGB8888 if needed). With a source,
    // the surface is freed once uploaded and made again from the source when needed.
    explicit TextureData(SDL_Surface* surface, Source source = {});
    // Pixels not made yet: the source makes them on first need (or `provide` hands them in).
    TextureData(int width, int height, Source source);
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    // 32-bit 0xAARRGGBB, straight alpha.
    static std::shared_ptr<TextureData> fromPixels(int width, int height,
                                                   const std::uint32_t* argb);
    static std::shared_ptr<TextureData> blank(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    // The pixels on the CPU, made again from the source (on this thread) if they were freed;
    // nullptr when that failed.
    SDL_Surface* surface();
    // Whether the CPU holds the pixels now, and whether they are being made again.
    bool hasPixels() const { return _surface != nullptr; }
    bool remaking() const { return _remaking; }
    // The pixels changed: uploaded copies are refreshed on their next use.
    void pixelsChanged();
    // Main thread: pixels made elsewhere (a worker's decode) for data that has none yet; taken
    // only while it has neither pixels nor an upload, else freed.
    void provide(SDL_Surface* surface);
    // Queues a whole upload to that renderer, made by `continueUploads` so that no frame spends
    // long on it; `done` runs once it is complete (or cannot be made). Making the texture costs
    // as much as several bands of rows: unless the upload is urgent (something waits for it),
    // it is made in a turn where nothing moves. An urgent upload goes whole in one turn.
    void uploadAhead(SDL_Renderer* renderer, std::function<void()> done, bool urgent = false);
    // Something waits for the queued upload: its texture is made in the next turn.
    void hurryUpload();

    // The upload for that renderer, made now if there is none. nullptr while the pixels are
    // being made again after a loss (the picture is then left out of the frame).
    SDL_Texture* textureFor(SDL_Renderer* renderer);
    // A renderer is going away or lost its textures: forget every upload made for it.
    static void forgetRenderer(SDL_Renderer* renderer);
    // Main thread: every picture whose CPU pixels were freed and that is uploaded nowhere has
    // them made again from its source on worker threads, so the next frames can upload them.
    static void remakeFreedPixels();
    static std::size_t liveCount();
    // Main thread, once a frame: continues the queued uploads, band by band, until the budget
    // (seconds) is spent; `idle`: nothing is drawn or due soon, so a texture can be made.
    // Returns whether any upload is still queued.
    static bool continueUploads(double budget, bool idle);
    static bool uploadsQueued();

private:
    struct Upload {
        SDL_Renderer* renderer;
        SDL_Texture* texture;
        std::uint64_t version;
    };
    void adopt(SDL_Surface* surface);
    // An upload in the making: rows [0, rows) are in.
    struct Partial {
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
        int rows = 0;
        bool urgent = false;
        std::vector<std::function<void()>> done;
    };
    // Uploads the next rows of the partial upload (all of them with rows < 0); true when done.
    bool uploadRows(int rows);
    // Makes the partial upload's texture if it has none; false (the upload dropped, its
    // callbacks run) when it cannot be made.
    bool makeTexture();
    void finishUpload(SDL_Texture* texture, SDL_Renderer* renderer);

    SDL_Surface* _surface = nullptr;
    Source _source;
    int _width = 0, _height = 0;
    bool _remaking = false;
    bool _keepPixels = false;
    bool _hadPixels = false;  // pixels were made once (a later lack means they were freed)
    bool _wasUploaded = false;
    std::unique_ptr<Partial> _partial;
    std::uint64_t _version = 1;
    std::vector<Upload> _uploads;
};

class Texture {
public:
    Texture(std::shared_ptr<TextureData> data, PixelRect region, float scale = 1.0f);
    // The whole of the data.
    explicit Texture(std::shared_ptr<TextureData> data, float scale = 1.0f);

    float width() const { return static_cast<float>(_region.w) / _scale; }
    float height() const { return static_cast<float>(_region.h) / _scale; }
    const PixelRect& region() const { return _region; }
    float scale() const { return _scale; }
    const std::shared_ptr<TextureData>& data() const { return _data; }
    // The name the picture store knows it by (empty for made-up textures).
    const std::string& name() const { return _name; }
    void setName(std::string n) { _name = std::move(n); }
    // The colour of one pixel of the region (0xAARRGGBB), for tests and tools.
    std::uint32_t pixelAt(int px, int py) const;
    // The part of the region that is not fully transparent, in the region's pixels (empty when
    // all of it is), for tests and tools. Worked out once.
    PixelRect opaqueRegion() const;

private:
    std::shared_ptr<TextureData> _data;
    PixelRect _region;
    float _scale;
    std::string _name;
    mutable std::optional<PixelRect> _opaque;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace pf
