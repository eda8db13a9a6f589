// Pictures: pixel data kept on the CPU (so a lost GPU context or a second renderer can
// upload it again) and uploaded lazily to each renderer that draws it. A Texture is a
// region of such pixel data with a scale (pixels per canvas unit).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class TextureData {
public:
    // Takes ownership of an RGBA surface (converted to ARGB8888 if needed).
    explicit TextureData(SDL_Surface* surface);
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    // 32-bit 0xAARRGGBB, straight alpha.
    static std::shared_ptr<TextureData> fromPixels(int width, int height,
                                                   const std::uint32_t* argb);
    static std::shared_ptr<TextureData> blank(int width, int height);

    int width() const { return _surface ? _surface->w : 0; }
    int height() const { return _surface ? _surface->h : 0; }
    SDL_Surface* surface() const { return _surface; }
    // The pixels changed: uploaded copies are refreshed on their next use.
    void pixelsChanged();

    SDL_Texture* textureFor(SDL_Renderer* renderer);
    // A renderer is going away or lost its textures: forget every upload made for it.
    static void forgetRenderer(SDL_Renderer* renderer);
    static std::size_t liveCount();

private:
    struct Upload {
        SDL_Renderer* renderer;
        SDL_Texture* texture;
        std::uint64_t version;
    };
    SDL_Surface* _surface = nullptr;
    std::uint64_t _version = 1;
    std::vector<Upload> _uploads;
};

class Texture {
public:
    Texture(std::shared_ptr<TextureData> data, SDL_Rect region, float scale = 1.0f);
    // The whole of the data.
    explicit Texture(std::shared_ptr<TextureData> data, float scale = 1.0f);

    float width() const { return static_cast<float>(_region.w) / _scale; }
    float height() const { return static_cast<float>(_region.h) / _scale; }
    const SDL_Rect& region() const { return _region; }
    float scale() const { return _scale; }
    const std::shared_ptr<TextureData>& data() const { return _data; }
    // The name the picture store knows it by (empty for made-up textures).
    const std::string& name() const { return _name; }
    void setName(std::string n) { _name = std::move(n); }
    // The colour of one pixel of the region (0xAARRGGBB), for tests and tools.
    std::uint32_t pixelAt(int px, int py) const;

private:
    std::shared_ptr<TextureData> _data;
    SDL_Rect _region;
    float _scale;
    std::string _name;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace pf
