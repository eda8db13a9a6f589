/*
 * Turns one font, from a path or from bytes in memory, into a FreeType face for drawing and a
 * HarfBuzz font for shaping. Construction only records the source; open() does the loading, and
 * hasChar, drawsNotdef and glyph call it themselves. The HarfBuzz font and the metrics do not, so
 * the face must be open before their values mean anything. Faces share one FreeType library,
 * counted by g_faces and released with the last of them. Nothing here takes a lock, so faces must
 * not be used from several threads at once.
 */
#include "platform/display/FontFace.hpp"

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/device/Log.hpp"
#include "platform/display/TextField.hpp"
#ifdef __EMSCRIPTEN__
#include <map>

#include "platform/device/web/WebPage.hpp"
#endif

namespace pf {
namespace {
// One FreeType library for all faces, alive while any face is.
FT_Library g_library = nullptr;
// Counts constructed faces, whether or not they were ever opened.
int g_faces = 0;

// Null when FreeType cannot start; the next face to open then tries again.
FT_Library library() {
    if (!g_library && FT_Init_FreeType(&g_library) != 0) g_library = nullptr;
    return g_library;
}

// What a face's glyph cache may hold before it starts afresh: glyphs, and bytes of bitmaps
// (colour emoji at large sizes are big).
constexpr std::size_t kCacheLimit = 4096;
// 8 MiB, tested before a glyph is added, so the cache may pass it by one bitmap.
constexpr std::size_t kCacheBytesLimit = 8u << 20;

#ifdef __EMSCRIPTEN__
// Font files being fetched from the site, by path; a path that arrived is in the file system.
enum class Fetch { Running, Failed };
// The map is never destroyed, so a fetch that ends during exit still finds it.
std::map<std::string, Fetch>& fetches() {
    static auto* all = new std::map<std::string, Fetch>;
    return *all;
}
#endif
}  // namespace

// The label copies _path because the parameter has been moved from by then; _path must stay
// declared before _label.
FontFace::FontFace(std::string path, int index)
    : _path(std::move(path)), _label(_path), _index(index) {
    ++g_faces;
}

// Nothing is parsed yet: the caller still has to call open(). _path stays empty and _index stays
// 0.
FontFace::FontFace(std::shared_ptr<const std::string> bytes, std::string label)
    : _label(std::move(label)), _bytes(std::move(bytes)) {
    ++g_faces;
}

FontFace::~FontFace() {
    // The HarfBuzz objects go with the members; they depend on FreeType for nothing.
    if (_ft) FT_Done_Face(_ft);
    // The face has to be released before the library, since FT_Done_FreeType destroys the faces it
    // still has. Clearing the pointer lets a later face start FreeType again.
    if (--g_faces == 0 && g_library) {
        FT_Done_FreeType(g_library);
        g_library = nullptr;
    }
}

bool FontFace::pending() const {
#ifdef __EMSCRIPTEN__
    // An entry that is gone means the file arrived, and a Failed one means it will not, so neither
    // counts as pending.
    auto it = fetches().find(_path);
    return !_bytes && it != fetches().end() && it->second == Fetch::Running;
#else
    return false;
#endif
}

// Success and failure are both remembered, through _ft and _tried. Only a running fetch leaves
// both unset, so that a later call can try again.
bool FontFace::open() {
    if (_ft) return true;
    if (_tried) return false;
#ifdef __EMSCRIPTEN__
    // A browser has the file only once fetched from the site: the first need starts the fetch
    // and the text goes on without it; the text fields waiting for it lay out again when it
    // arrives.
    if (!_bytes && !std::ifstream(_path, std::ios::binary)) {
        // Inserts only when the path is absent, so several faces on one path start a single fetch.
        auto [it, first] = fetches().try_emplace(_path, Fetch::Running);
        if (first) {
            // The callback holds a copy of the path rather than the face, which may be gone when
            // the fetch ends.
            WebPage::fetchFile(_path.substr(1), _path, [path = _path](bool ok) {
                if (ok)
                    fetches().erase(path);
                else
                    fetches()[path] = Fetch::Failed;
                // Comes after the map is updated, so a layout started from here already sees the
                // new state.
                TextField::fontsArrived();
            });
        }
        if (it->second == Fetch::Running) return false;
        _tried = true;
        log("Fonts: cannot fetch the font " + _label);
        return false;
    }
#endif
    // Set before the attempt, so whatever fails below is not tried again.
    _tried = true;
    FT_Library lib = library();
    if (!lib) return false;
    if (_bytes) {
        // FreeType reads the buffer in place without copying it; _bytes keeps it alive until the
        // destructor has released the face.
        if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(_bytes->data()),
                               static_cast<FT_Long>(_bytes->size()), 0, &_ft) != 0) {
            _ft = nullptr;
        } else {
            // HarfBuzz also refers to the same bytes and gets no destroy callback, as _bytes stays
            // the owner.
            _blob.reset(hb_blob_create(_bytes->data(), static_cast<unsigned>(_bytes->size()),
                                       HB_MEMORY_MODE_READONLY, nullptr, nullptr));
        }
    }
    if (_bytes) {
    } else if (FT_New_Face(lib, _path.c_str(), _index, &_ft) != 0) {
        _ft = nullptr;
    } else {
        // Mapped, not read: only the pages that shaping touches cost memory.
        _blob.reset(hb_blob_create_from_file_or_fail(_path.c_str()));
    }
    // Both halves are required. If only FreeType succeeded, its face is closed again so that
    // isOpen() stays false.
    if (!_ft || !_blob) {
        log("Fonts: cannot open the font " + _label);
        if (_ft) FT_Done_Face(_ft);
        _ft = nullptr;
        return false;
    }
    return finishOpen();
}

bool FontFace::finishOpen() {
    _fileBytes = hb_blob_get_length(_blob.get());
    _hbFace.reset(hb_face_create(_blob.get(), static_cast<unsigned>(_index)));
    _hb.reset(hb_font_create(_hbFace.get()));
    // At least 1, because the metrics and emFromUnits divide by it.
    _upem = static_cast<float>(std::max<unsigned>(1, hb_face_get_upem(_hbFace.get())));
    // Shaping in font units: positions scale linearly with the size, and hinting never moves
    // what the layout measured.
    hb_font_set_scale(_hb.get(), static_cast<int>(_upem), static_cast<int>(_upem));
    _colour = FT_HAS_COLOR(_ft);
    hb_font_extents_t ext{};
    // A font without horizontal extents keeps the defaults from the class. HarfBuzz gives the
    // descender as negative: with 1000 units per em, 1069 and -293 and no line gap become 1.069,
    // 0.293 and a height of 1.362.
    if (hb_font_get_h_extents(_hb.get(), &ext)) {
        _ascent = static_cast<float>(ext.ascender) / _upem;
        _descent = static_cast<float>(-ext.descender) / _upem;
        _height = static_cast<float>(ext.ascender - ext.descender + ext.line_gap) / _upem;
    }
    return true;
}

// The coverage test comes first so that a slice without the character is never opened, and so
// never fetched. While a fetch runs the answer is false.
bool FontFace::hasChar(char32_t cp) {
    return mayHave(cp) && open() && FT_Get_Char_Index(_ft, cp) != 0;
}

namespace {
// Needs ranges sorted by start and not overlapping, since only the last range starting at or
// before cp is tested. With 41-5A and 61-7A, 5F lands on the first range and fails because it is
// past 5A.
bool inRanges(const FontFace::Ranges& ranges, char32_t cp) {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), cp,
                               [](char32_t c, const auto& r) { return c < r.first; });
    return it != ranges.begin() && cp <= std::prev(it)->second;
}
}  // namespace

// From here on the face answers only for these ranges; with two empty lists it owns nothing.
void FontFace::setCoverage(Ranges own, Ranges extra) {
    _sliced = true;
    _own = std::move(own);
    _extra = std::move(extra);
    std::sort(_own.begin(), _own.end());
    std::sort(_extra.begin(), _extra.end());
}

// Sorts again for inRanges. It has an effect only after setCoverage, because an unsliced face owns
// every character anyway.
void FontFace::addOwn(const Ranges& own) {
    _own.insert(_own.end(), own.begin(), own.end());
    std::sort(_own.begin(), _own.end());
}

bool FontFace::owns(char32_t cp) const {
    return !_sliced || inRanges(_own, cp);
}

bool FontFace::mayHave(char32_t cp) const {
    return !_sliced || inRanges(_own, cp) || inRanges(_extra, cp);
}

bool FontFace::drawsNotdef() {
    // Not known while the file is on its way.
    if (_notdef < 0 && !open() && pending()) return false;
    // Stored as 0 first, so a face that cannot be opened or has no outlines is not examined again.
    // Loading unscaled needs no size to be set.
    if (_notdef < 0) {
        _notdef = 0;
        if (open() && FT_IS_SCALABLE(_ft) && FT_Load_Glyph(_ft, 0, FT_LOAD_NO_SCALE) == 0 &&
            _ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            _notdef = _ft->glyph->outline.n_contours > 0 ? 1 : 0;
        }
    }
    return _notdef == 1;
}

// The reference points into the cache and holds until a later call finds the cache full and clears
// it. A face that is not open gives an empty bitmap that is not cached, so a font arriving later
// is still drawn.
const FontFace::Bitmap& FontFace::glyph(std::uint32_t glyphId, float pixelSize, bool bold) {
    static const Bitmap empty;
    // Size in 1/64 pixel, held between 1 and 4096 pixels: 12.5 becomes 800.
    const auto size64 =
        static_cast<std::uint64_t>(std::clamp(std::lround(pixelSize * 64), 64L, 64L * 4096));
    // Glyph in the low 32 bits, size above it, bold in bit 63. The largest size is 262144, far too
    // small to reach the bold bit.
    const std::uint64_t key = glyphId | (size64 << 32) | (static_cast<std::uint64_t>(bold) << 63);
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;
    if (!open()) return empty;
    if (_cache.size() >= kCacheLimit || _cacheBytes >= kCacheBytesLimit) {
        _cache.clear();
        _cacheBytes = 0;
    }
    Bitmap b;
    if (!FT_IS_SCALABLE(_ft) && _ft->num_fixed_sizes > 0) {
        // A bitmap font (colour emoji): the strike nearest above the size, scaled to it.
        int best = 0;
        for (int i = 0; i < _ft->num_fixed_sizes; ++i) {
            const auto ppem = _ft->available_sizes[i].y_ppem;
            const auto bestPpem = _ft->available_sizes[best].y_ppem;
            const bool bigEnough = ppem >= static_cast<FT_Pos>(size64);
            // A strike that is big enough beats one that is not; among big ones the smallest wins,
            // among small ones the largest. With strikes of 20, 32 and 109, size 24 takes 32 and
            // size 128 takes 109.
            if ((bigEnough && (bestPpem < static_cast<FT_Pos>(size64) || ppem < bestPpem)) ||
                (!bigEnough && bestPpem < static_cast<FT_Pos>(size64) && ppem > bestPpem)) {
                best = i;
            }
        }
        if (FT_Select_Size(_ft, best) == 0 &&
            FT_Load_Glyph(_ft, glyphId, FT_LOAD_COLOR | FT_LOAD_RENDER) == 0) {
            const FT_Bitmap& src = _ft->glyph->bitmap;
            const float scale =
                static_cast<float>(size64) /
                static_cast<float>(std::max<FT_Pos>(1, _ft->available_sizes[best].y_ppem));
            const int sw = static_cast<int>(src.width), sh = static_cast<int>(src.rows);
            b.width = std::max(1, static_cast<int>(std::lround(sw * scale)));
            b.height = std::max(1, static_cast<int>(std::lround(sh * scale)));
            b.left = static_cast<int>(std::lround(_ft->glyph->bitmap_left * scale));
            // FreeType measures the top upwards from the baseline, while Bitmap has y down.
            b.top = -static_cast<int>(std::lround(_ft->glyph->bitmap_top * scale));
            b.argb.assign(static_cast<std::size_t>(b.width) * b.height, 0);
            const bool bgra = src.pixel_mode == FT_PIXEL_MODE_BGRA;
            // Premultiplied source pixel (a, r, g, b) at (x, y).
            auto at = [&](int x, int y, float* px) {
                // Samples beyond the edge repeat the border pixel.
                x = std::clamp(x, 0, sw - 1);
                y = std::clamp(y, 0, sh - 1);
                const unsigned char* p = src.buffer + y * src.pitch;
                if (bgra) {
                    p += x * 4;
                    px[0] = p[3];
                    px[1] = p[2];
                    px[2] = p[1];
                    px[3] = p[0];
                } else {
                    const float a = src.pixel_mode == FT_PIXEL_MODE_GRAY ? p[x] : 0;
                    px[0] = px[1] = px[2] = px[3] = a;
                }
            };
            // Box-filtered when shrinking (the usual case), bilinear when growing.
            const float step = 1.0f / scale;
            // Samples per axis: shrinking 109 to 24 gives a step of about 4.5 and so 5 taps, 25
            // samples a pixel.
            const int taps = std::clamp(static_cast<int>(std::ceil(step)), 1, 8);
            for (int y = 0; y < b.height && sw > 0 && sh > 0; ++y) {
                for (int x = 0; x < b.width; ++x) {
                    float acc[4] = {0, 0, 0, 0};
                    for (int ty = 0; ty < taps; ++ty) {
                        for (int tx = 0; tx < taps; ++tx) {
                            // Spreads the taps evenly over the output pixel. At step 2 with 2
                            // taps, pixel 0 samples source positions 0 and 1 exactly.
                            const float fx = (x + (tx + 0.5f) / taps) * step - 0.5f;
                            const float fy = (y + (ty + 0.5f) / taps) * step - 0.5f;
                            const int x0 = static_cast<int>(std::floor(fx)),
                                      y0 = static_cast<int>(std::floor(fy));
                            const float ax = fx - x0, ay = fy - y0;
                            float p00[4], p10[4], p01[4], p11[4];
                            at(x0, y0, p00);
                            at(x0 + 1, y0, p10);
                            at(x0, y0 + 1, p01);
                            at(x0 + 1, y0 + 1, p11);
                            for (int c = 0; c < 4; ++c) {
                                acc[c] += (p00[c] * (1 - ax) + p10[c] * ax) * (1 - ay) +
                                          (p01[c] * (1 - ax) + p11[c] * ax) * ay;
                            }
                        }
                    }
                    const float n = static_cast<float>(taps * taps);
                    const float a = acc[0] / n;
                    // Leaves the pixel transparent and keeps the division by alpha below away from
                    // zero.
                    if (a < 0.5f) continue;
                    // Undoes the premultiplication: an average red of 64 under alpha 128 becomes
                    // 128.
                    auto un = [&](float v) {
                        return static_cast<std::uint32_t>(
                            std::clamp(v / n * 255.0f / a, 0.0f, 255.0f) + 0.5f);
                    };
                    b.argb[static_cast<std::size_t>(y) * b.width + x] =
                        (static_cast<std::uint32_t>(a + 0.5f) << 24) | (un(acc[1]) << 16) |
                        (un(acc[2]) << 8) | un(acc[3]);
                }
            }
        }
    } else if (FT_Set_Char_Size(_ft, 0, static_cast<FT_F26Dot6>(size64), 72, 72) == 0 &&
               FT_Load_Glyph(_ft, glyphId, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = _ft->glyph;
        // Thickens by 1/24 of the size, one pixel at 24, and has to happen before rendering.
        if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(size64 / 24));
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& src = slot->bitmap;
            b.width = static_cast<int>(src.width);
            b.height = static_cast<int>(src.rows);
            b.left = slot->bitmap_left;
            b.top = -slot->bitmap_top;
            b.argb.assign(static_cast<std::size_t>(b.width) * b.height, 0);
            for (int y = 0; y < b.height; ++y) {
                const unsigned char* row = src.buffer + y * src.pitch;
                for (int x = 0; x < b.width; ++x) {
                    std::uint32_t a = 0;
                    if (src.pixel_mode == FT_PIXEL_MODE_GRAY)
                        a = row[x];
                    else if (src.pixel_mode == FT_PIXEL_MODE_MONO)
                        a = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                    // White, with the coverage only in alpha.
                    b.argb[static_cast<std::size_t>(y) * b.width + x] = (a << 24) | 0xFFFFFF;
                }
            }
        }
    }
    // A glyph that failed to load is cached as an empty bitmap too, so the failure is not
    // repeated.
    _cacheBytes += b.argb.size() * 4 + sizeof(Bitmap);
    return _cache.emplace(key, std::move(b)).first->second;
}

}  // namespace pf
