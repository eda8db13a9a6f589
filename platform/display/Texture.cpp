#include "platform/display/Texture.hpp"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

namespace pf {
namespace {
// Every live TextureData, so a dying renderer can take its uploads back.
std::unordered_set<TextureData*>& registry() {
    static std::unordered_set<TextureData*> r;
    return r;
}
}  // namespace

TextureData::TextureData(SDL_Surface* surface) {
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = conv;
    }
    if (!surface)
        throw std::runtime_error(std::string("TextureData: no surface: ") + SDL_GetError());
    _surface = surface;
    registry().insert(this);
}

TextureData::~TextureData() {
    registry().erase(this);
    for (auto& u : _uploads) SDL_DestroyTexture(u.texture);
    SDL_FreeSurface(_surface);
}

std::shared_ptr<TextureData> TextureData::fromPixels(int width, int height,
                                                     const std::uint32_t* argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw std::runtime_error(std::string("TextureData: ") + SDL_GetError());
    if (argb) {
        for (int row = 0; row < height; ++row) {
            std::memcpy(static_cast<std::uint8_t*>(s->pixels) + row * s->pitch, argb + row * width,
                        static_cast<std::size_t>(width) * 4);
        }
    } else {
        SDL_FillRect(s, nullptr, 0);
    }
    return std::make_shared<TextureData>(s);
}

std::shared_ptr<TextureData> TextureData::blank(int width, int height) {
    return fromPixels(width, height, nullptr);
}

void TextureData::pixelsChanged() {
    ++_version;
}

SDL_Texture* TextureData::textureFor(SDL_Renderer* renderer) {
    for (auto& u : _uploads) {
        if (u.renderer != renderer) continue;
        if (u.version != _version) {
            SDL_UpdateTexture(u.texture, nullptr, _surface->pixels, _surface->pitch);
            u.version = _version;
        }
        return u.texture;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, _surface);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    _uploads.push_back({renderer, t, _version});
    return t;
}

void TextureData::forgetRenderer(SDL_Renderer* renderer) {
    for (TextureData* d : registry()) {
        auto& ups = d->_uploads;
        for (auto it = ups.begin(); it != ups.end();) {
            if (it->renderer == renderer) {
                SDL_DestroyTexture(it->texture);
                it = ups.erase(it);
            } else {
                ++it;
            }
        }
    }
}

std::size_t TextureData::liveCount() {
    return registry().size();
}

Texture::Texture(std::shared_ptr<TextureData> data, SDL_Rect region, float scale)
    : _data(std::move(data)), _region(region), _scale(scale > 0 ? scale : 1.0f) {}

Texture::Texture(std::shared_ptr<TextureData> data, float scale)
    : _data(std::move(data)),
      _region{0, 0, _data ? _data->width() : 0, _data ? _data->height() : 0},
      _scale(scale > 0 ? scale : 1.0f) {}

std::uint32_t Texture::pixelAt(int px, int py) const {
    SDL_Surface* s = _data->surface();
    const int x = std::clamp(_region.x + px, 0, s->w - 1),
              y = std::clamp(_region.y + py, 0, s->h - 1);
    return *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                   y * s->pitch + x * 4);
}

}  // namespace pf
