/*
 * Holds ARGB pixels in memory and the copies of them that renderers hold as SDL textures. Pixels
 * come from a surface handed in or from a source function that can make them again; in the second
 * case they are normally freed once a renderer has its copy. An upload happens either in full when
 * textureFor is first asked for a drawing, or ahead of time in bands of rows, queued by
 * uploadAhead and advanced by continueUploads. A registry of live objects lets forgetRenderer drop
 * one renderer's copies, after which remakeFreedPixels can make the freed pixels again on worker
 * threads. Texture is a view of a region of such data with a scale.
 */
#include "platform/display/Texture.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/display/DisplayObject.hpp"

namespace pf {
namespace {
// Every live TextureData, so a dying renderer can take its uploads back.
std::unordered_set<TextureData*>& registry() {
    // Holds raw pointers: constructors add the object and the destructor removes it, so an entry
    // never outlives its object.
    static std::unordered_set<TextureData*> r;
    return r;
}
// Uploads under way, in the order they were asked for.
std::vector<std::weak_ptr<TextureData>>& uploadQueue() {
    // Weak pointers, so waiting for an upload does not keep a picture alive; continueUploads drops
    // the expired ones.
    static std::vector<std::weak_ptr<TextureData>> q;
    return q;
}
// Pixels per band of an upload made ahead: a fraction of a millisecond on the slowest GPU path
// measured (a software rasteriser), so a frame's budget is kept closely.
constexpr int BAND_PIXELS = 128 * 1024;
}  // namespace

// Takes ownership of the surface. The size is read after adopt, which may have replaced the
// surface with a converted one.
TextureData::TextureData(SDL_Surface* surface, Source source) : _source(std::move(source)) {
    adopt(surface);
    if (!_surface)
        throw std::runtime_error(std::string("TextureData: no surface: ") + SDL_GetError());
    _width = _surface->w;
    _height = _surface->h;
    // Comes after the throw: a constructor that throws gets no destructor call, so an earlier
    // entry would stay in the registry as a dangling pointer.
    registry().insert(this);
}

// Starts without pixels: the size is declared now, and the source runs when surface() first needs
// it. The picture it makes must have exactly this size or adopt refuses it.
TextureData::TextureData(int width, int height, Source source)
    : _source(std::move(source)), _width(std::max(width, 1)), _height(std::max(height, 1)) {
    registry().insert(this);
}

// Takes ownership of the surface, whatever the outcome. Null, a failed conversion or a wrong size
// leaves the object with no pixels, as the previous ones are released too.
void TextureData::adopt(SDL_Surface* surface) {
    // Everything else here relies on this one format: pixelAt reads 32-bit words with alpha on
    // top, and the streamed textures are created with it.
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = conv;
    }
    if (surface && _width > 0 && (surface->w != _width || surface->h != _height)) {
        // The source changed under us: a picture of another size cannot fill these regions.
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    if (_surface) SDL_FreeSurface(_surface);
    _surface = surface;
    if (_surface) _hadPixels = true;
}

// Returns the pixels, running the source on the calling thread if they are absent; null when there
// is no source or it fails. The object keeps ownership.
SDL_Surface* TextureData::surface() {
    if (!_surface && _source) {
        const bool freed = _hadPixels;
        adopt(_source());
        if (!_surface) log("TextureData: the picture's source cannot be read again");
        // Wanted again on the CPU (a second renderer, an off-screen drawing): kept from now on,
        // so that it is decoded here at most once.
        if (freed) _keepPixels = true;
    }
    return _surface;
}

// Hands in pixels made elsewhere, sparing surface() a run of the source. They are freed unused if
// pixels or an upload already exist, so the caller gives up ownership either way.
void TextureData::provide(SDL_Surface* surface) {
    if (_surface || !_uploads.empty()) {
        SDL_FreeSurface(surface);
        return;
    }
    adopt(surface);
}

// Queues a banded upload for one renderer. The callback means that waiting is over, not that a
// texture exists: it runs at once when there is nothing to do or no pixels can be had, and also
// when creating the texture fails.
void TextureData::uploadAhead(SDL_Renderer* renderer, std::function<void()> done, bool urgent) {
    const bool uploaded =
        std::any_of(_uploads.begin(), _uploads.end(),
                    [renderer](const Upload& u) { return u.renderer == renderer; });
    if (uploaded || !renderer) {
        if (done) done();
        return;
    }
    // Only one upload can be partial at a time. A second request for the same renderer joins it,
    // and can make it urgent but never less so.
    if (_partial) {
        if (_partial->renderer == renderer) {
            _partial->urgent = _partial->urgent || urgent;
            if (done) _partial->done.push_back(std::move(done));
            return;
        }
        uploadRows(-1);  // another renderer's: finished first
    }
    if (!surface()) {
        if (done) done();
        return;
    }
    _partial = std::make_unique<Partial>();
    _partial->renderer = renderer;
    _partial->urgent = urgent;
    if (done) _partial->done.push_back(std::move(done));
    uploadQueue().push_back(weak_from_this());
}

void TextureData::hurryUpload() {
    if (_partial) _partial->urgent = true;
}

// Creates the partial upload's texture if needed. On failure the upload is dropped and its
// callbacks run, so after false the caller must not touch _partial.
bool TextureData::makeTexture() {
    if (_partial->texture) return true;
    _partial->texture = SDL_CreateTexture(_partial->renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STATIC, _width, _height);
    if (_partial->texture) return true;
    auto done = std::move(_partial->done);
    _partial.reset();
    for (auto& d : done) d();
    return false;
}

// Copies the next rows, or all that remain when rows is negative. True means there is nothing left
// to continue, failure included; false means more bands are needed.
bool TextureData::uploadRows(int rows) {
    if (!_partial) return true;
    if (!makeTexture()) return true;
    if (!_surface) {
        // Freed under it (cannot happen while an upload is partial); start afresh later.
        SDL_DestroyTexture(_partial->texture);
        auto done = std::move(_partial->done);
        _partial.reset();
        for (auto& d : done) d();
        return true;
    }
    // For a picture 1024 wide and 300 high, bands of 128 rows give 128, 128 and then 44.
    const int left = _height - _partial->rows;
    const int n = rows < 0 ? left : std::min(rows, left);
    const SDL_Rect band{0, _partial->rows, _width, n};
    SDL_UpdateTexture(_partial->texture, &band,
                      static_cast<const std::uint8_t*>(_surface->pixels) +
                          static_cast<std::ptrdiff_t>(_partial->rows) * _surface->pitch,
                      _surface->pitch);
    _partial->rows += n;
    if (_partial->rows < _height) return false;
    // Moved out before the callbacks run, so they find the upload recorded and _partial empty, and
    // may ask for another one.
    auto partial = std::move(_partial);
    finishUpload(partial->texture, partial->renderer);
    for (auto& d : partial->done) d();
    return true;
}

// Shared end of both upload paths: records the texture with the current version, then frees the
// pixels if the source can replace them and surface() has not marked them to be kept.
void TextureData::finishUpload(SDL_Texture* t, SDL_Renderer* renderer) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    _uploads.push_back({renderer, t, _version});
    _wasUploaded = true;
    if (_source && !_keepPixels) {
        // Uploaded: the renderer holds the pixels now, and the source can make them again.
        SDL_FreeSurface(_surface);
        _surface = nullptr;
    }
}

// Advances the queue from its front for about budget seconds and returns whether entries remain.
bool TextureData::continueUploads(double budget, bool idle) {
    auto& q = uploadQueue();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    double longestBand = 0;
    bool worked = false;
    while (!q.empty()) {
        // The lock holds the picture for this turn, even if a callback releases its last other
        // owner.
        auto data = q.front().lock();
        if (!data || !data->_partial) {
            q.erase(q.begin());
            continue;
        }
        if (!data->_partial->texture) {
            // Made alone in its turn: in one where nothing moves, unless something waits.
            if (worked || !(idle || data->_partial->urgent)) break;
            // A non-urgent upload stops here and gets its bands from the next call on. A failed
            // one has lost its _partial, so the next call removes its entry.
            if (!data->makeTexture() || !data->_partial->urgent) break;
        }
        // Something waits for an urgent one (a screen that cannot show without it): it goes
        // whole, as a frame held up costs less than a wait spread over many.
        const bool urgent = data->_partial->urgent;
        // With a budget of 0.002, 0.0015 spent and a longest band of 0.0007, the sum of 0.0022
        // ends the turn.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        // Stops before a band that would overrun the budget; the first always goes, so that
        // every upload ends.
        if (!urgent && spent + longestBand > budget) break;
        const Uint64 bandStart = SDL_GetPerformanceCounter();
        // A width of 1024 gives 128 rows; a picture wider than BAND_PIXELS still gets one row, so
        // it advances.
        const bool done = data->uploadRows(urgent ? -1 : std::max(1, BAND_PIXELS / data->_width));
        worked = true;
        longestBand = std::max(
            longestBand, static_cast<double>(SDL_GetPerformanceCounter() - bandStart) / frequency);
        if (done) {
            // Removes every entry for this picture: it can be queued twice if forgetRenderer
            // dropped an upload and another was then requested.
            std::erase_if(q, [&](const std::weak_ptr<TextureData>& w) {
                return w.expired() || w.lock() == data;
            });
        }
    }
    return !q.empty();
}

bool TextureData::uploadsQueued() {
    return !uploadQueue().empty();
}

// A partial texture enters _uploads only when finished, so none is destroyed twice.
TextureData::~TextureData() {
    registry().erase(this);
    if (_partial && _partial->texture) SDL_DestroyTexture(_partial->texture);
    for (auto& u : _uploads) SDL_DestroyTexture(u.texture);
    SDL_FreeSurface(_surface);
}

// Copies the caller's tightly packed pixels, or fills with transparent black when given null.
// Without a source, the surface stays in memory after uploads.
std::shared_ptr<TextureData> TextureData::fromPixels(int width, int height,
                                                     const std::uint32_t* argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw std::runtime_error(std::string("TextureData: ") + SDL_GetError());
    if (argb) {
        // Row by row, because the surface's pitch may be larger than width * 4.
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

// To be called after writing into the surface; textureFor compares versions and refreshes each
// renderer's copy when it is next asked for.
void TextureData::pixelsChanged() {
    ++_version;
}

// Returns the renderer's texture, still owned by this object, or null if none can be had now.
SDL_Texture* TextureData::textureFor(SDL_Renderer* renderer) {
    for (auto& u : _uploads) {
        if (u.renderer != renderer) continue;
        if (u.version != _version && _surface) {
            SDL_UpdateTexture(u.texture, nullptr, _surface->pixels, _surface->pitch);
            u.version = _version;
        }
        return u.texture;
    }
    if (_partial && _partial->renderer == renderer) {
        // Drawn before its upload ahead ended: the rest now.
        if (!makeTexture()) return nullptr;
        // Taken first, as finishing the upload resets _partial.
        SDL_Texture* t = _partial->texture;
        uploadRows(-1);
        return t;
    }
    // A worker is already making the pixels; calling surface() would run the source a second time
    // and hold up this thread.
    if (_remaking) return nullptr;
    SDL_Surface* pixels = surface();
    if (!pixels) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, pixels);
    if (!t) return nullptr;
    finishUpload(t, renderer);
    return t;
}

// Restarts the sources of pictures whose pixels were freed and whose uploads are all gone, so
// drawing does not have to wait for them.
void TextureData::remakeFreedPixels() {
    for (TextureData* d : registry()) {
        // Only what had been uploaded: pictures never drawn are made when first needed.
        if (d->_surface || !d->_source || d->_remaking || !d->_uploads.empty() || !d->_wasUploaded)
            continue;
        std::weak_ptr<TextureData> weak = d->weak_from_this();
        if (weak.expired()) continue;  // not shared: made again on first use instead
        d->_remaking = true;
        auto token = MainThreadQueue::instance().beginWork();
        // The thread uses its own copy of the source and a weak pointer; the object itself is
        // touched only in the posted function.
        std::thread([source = d->_source, weak, token = std::move(token)]() mutable {
            SDL_Surface* made = source();
            MainThreadQueue::instance().post(
                [weak, made]() {
                    auto data = weak.lock();
                    if (!data) {
                        SDL_FreeSurface(made);
                        return;
                    }
                    data->_remaking = false;
                    if (!made) log("TextureData: the picture's source cannot be read again");
                    // surface() or provide() may have filled the pixels meanwhile; those stay and
                    // the new ones are freed.
                    if (!data->_surface)
                        data->adopt(made);
                    else
                        SDL_FreeSurface(made);
                    DisplayObject::markSceneChanged();
                },
                std::move(token));
        }).detach();
    }
}

// Must run before the renderer is destroyed, since SDL destroys a renderer's textures with it and
// the pointers held here would dangle.
void TextureData::forgetRenderer(SDL_Renderer* renderer) {
    for (TextureData* d : registry()) {
        if (d->_partial && d->_partial->renderer == renderer) {
            if (d->_partial->texture) SDL_DestroyTexture(d->_partial->texture);
            auto done = std::move(d->_partial->done);
            d->_partial.reset();
            for (auto& f : done) f();
        }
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

Texture::Texture(std::shared_ptr<TextureData> data, PixelRect region, float scale)
    : _data(std::move(data)), _region(region), _scale(scale > 0 ? scale : 1.0f) {}

Texture::Texture(std::shared_ptr<TextureData> data, float scale)
    : _data(std::move(data)),
      _region{0, 0, _data ? _data->width() : 0, _data ? _data->height() : 0},
      _scale(scale > 0 ? scale : 1.0f) {}

// Coordinates are relative to the region but clamped to the whole surface, so one outside the
// region can read a neighbouring pixel. Gives 0, fully transparent, without pixels.
std::uint32_t Texture::pixelAt(int px, int py) const {
    SDL_Surface* s = _data->surface();
    if (!s) return 0;
    const int x = std::clamp(_region.x + px, 0, s->w - 1),
              y = std::clamp(_region.y + py, 0, s->h - 1);
    return *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                   y * s->pitch + x * 4);
}

// Smallest rectangle, relative to the region, holding every pixel with non-zero alpha; scanned
// once and then kept.
PixelRect Texture::opaqueRegion() const {
    if (_opaque) return *_opaque;
    int left = _region.w, top = _region.h, right = -1, bottom = -1;
    for (int y = 0; y < _region.h; ++y) {
        for (int x = 0; x < _region.w; ++x) {
            if ((pixelAt(x, y) >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Edges are inclusive, hence the + 1: columns 3 to 7 give a width of 5. A right edge still at
    // -1 means no such pixel was found.
    _opaque = right < 0 ? PixelRect{} : PixelRect{left, top, right - left + 1, bottom - top + 1};
    return *_opaque;
}

}  // namespace pf
