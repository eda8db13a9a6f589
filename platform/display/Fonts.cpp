#include "platform/display/Fonts.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "platform/device/Log.hpp"

namespace pf {
namespace {
struct FontState {
    bool ttfReady = false;
    std::vector<std::string> fallbacks;  // file paths
    std::map<std::pair<std::string, int>, TTF_Font*> fallbackOpen;
    std::map<std::string, std::shared_ptr<std::string>> bytes;
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> open;
};
FontState& fs() {
    static FontState s;
    return s;
}
bool ensureTtf() {
    auto& s = fs();
    if (!s.ttfReady) {
        if (TTF_Init() != 0) {
            log(std::string("Fonts: TTF_Init failed: ") + TTF_GetError());
            return false;
        }
        s.ttfReady = true;
        // Open fonts live for the process; close them at exit so leak checks stay quiet.
        std::atexit([] { Fonts::shutdown(); });
    }
    return true;
}
}  // namespace

bool Fonts::registerBytes(const std::string& name, std::string data) {
    if (!ensureTtf()) return false;
    auto holder = std::make_shared<std::string>(std::move(data));
    SDL_RWops* rw = SDL_RWFromConstMem(holder->data(), static_cast<int>(holder->size()));
    TTF_Font* probe = rw ? TTF_OpenFontRW(rw, 1, 12) : nullptr;
    if (!probe) {
        log("Fonts: not a usable font: " + name);
        return false;
    }
    TTF_CloseFont(probe);
    auto& s = fs();
    // Fonts opened from the old bytes read them lazily: close them before the bytes go.
    for (auto it = s.open.begin(); it != s.open.end();) {
        if (std::get<0>(it->first) == name) {
            TTF_CloseFont(it->second);
            it = s.open.erase(it);
        } else {
            ++it;
        }
    }
    s.bytes[name] = std::move(holder);
    return true;
}

bool Fonts::registerFile(const std::string& name, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("Fonts: cannot read " + path);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return registerBytes(name, ss.str());
}

bool Fonts::has(const std::string& name) {
    return fs().bytes.count(name) != 0;
}

TTF_Font* Fonts::get(const std::string& name, int pixelSize, bool bold) {
    auto& s = fs();
    if (pixelSize < 1) pixelSize = 1;
    const auto key = std::make_tuple(name, pixelSize, bold);
    if (auto it = s.open.find(key); it != s.open.end()) return it->second;
    auto b = s.bytes.find(name);
    if (b == s.bytes.end()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(b->second->data(), static_cast<int>(b->second->size()));
    TTF_Font* f = TTF_OpenFontRW(rw, 1, pixelSize);
    if (!f) return nullptr;
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    s.open[key] = f;
    return f;
}

void Fonts::shutdown() {
    auto& s = fs();
    for (auto& [k, f] : s.open) TTF_CloseFont(f);
    s.open.clear();
    for (auto& [k, f] : s.fallbackOpen) {
        if (f) TTF_CloseFont(f);
    }
    s.fallbackOpen.clear();
    if (s.ttfReady) TTF_Quit();
    s.ttfReady = false;
}

bool Fonts::addFallbackFile(const std::string& path) {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return false;
    auto& s = fs();
    if (std::find(s.fallbacks.begin(), s.fallbacks.end(), path) == s.fallbacks.end())
        s.fallbacks.push_back(path);
    return true;
}

void Fonts::addSystemFallbacks() {
    // Desktop Linux (Debian's font packages), then Android's system fonts.
    for (const char* p :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
          "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
          "/system/fonts/Roboto-Regular.ttf", "/system/fonts/NotoSansCJK-Regular.ttc",
          "/system/fonts/DroidSansFallback.ttf", "/system/fonts/NotoColorEmoji.ttf"}) {
        addFallbackFile(p);
    }
}

namespace {
TTF_Font* fallbackFont(std::size_t index, int pixelSize) {
    auto& s = fs();
    const auto key = std::make_pair(s.fallbacks[index], pixelSize);
    if (auto it = s.fallbackOpen.find(key); it != s.fallbackOpen.end()) return it->second;
    TTF_Font* f = ensureTtf() ? TTF_OpenFont(s.fallbacks[index].c_str(), pixelSize) : nullptr;
    if (!f) log("Fonts: cannot open the fallback font " + s.fallbacks[index]);
    s.fallbackOpen[key] = f;  // a failure is remembered too
    return f;
}

// Decodes one code point of valid UTF-8 (the text fields keep their text valid).
std::uint32_t decodeAt(const std::string& t, std::size_t i, std::size_t* len) {
    const auto c = static_cast<unsigned char>(t[i]);
    std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    n = std::min(n, t.size() - i);
    std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
    *len = n;
    return cp;
}
}  // namespace

std::vector<Fonts::Run> Fonts::runs(const std::string& name, int pixelSize, bool bold,
                                    const std::string& text) {
    std::vector<Run> out;
    TTF_Font* primary = get(name, pixelSize, bold);
    if (!primary) return out;
    auto& s = fs();
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        const std::uint32_t cp = decodeAt(text, i, &len);
        TTF_Font* use = primary;
        // Joiners and variation selectors stay with the character before them.
        const bool joins = cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F);
        if (joins && !out.empty()) {
            use = out.back().font;
        } else if (cp >= 0x20 && !TTF_GlyphIsProvided32(primary, cp)) {
            for (std::size_t k = 0; k < s.fallbacks.size(); ++k) {
                TTF_Font* f = fallbackFont(k, pixelSize);
                if (f && TTF_GlyphIsProvided32(f, cp)) {
                    use = f;
                    break;
                }
            }
        }
        if (out.empty() || out.back().font != use) out.push_back({use, {}});
        out.back().text.append(text, i, len);
        i += len;
    }
    return out;
}

int Fonts::measure(const std::string& name, int pixelSize, bool bold, const std::string& text) {
    int total = 0;
    for (const auto& r : runs(name, pixelSize, bold, text)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

SDL_Surface* Fonts::render(const std::string& name, int pixelSize, bool bold,
                           const std::string& text) {
    const auto rs = runs(name, pixelSize, bold, text);
    std::vector<SDL_Surface*> parts;
    int width = 0, ascent = 0, descent = 0;
    for (const auto& r : rs) {
        SDL_Surface* p =
            TTF_RenderUTF8_Blended(r.font, r.text.c_str(), SDL_Color{255, 255, 255, 255});
        parts.push_back(p);
        if (!p) continue;
        width += p->w;
        ascent = std::max(ascent, TTF_FontAscent(r.font));
        descent = std::max(descent, p->h - TTF_FontAscent(r.font));
    }
    SDL_Surface* out = nullptr;
    if (width > 0 && ascent + descent > 0) {
        out = SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    }
    int x = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SDL_Surface* p = parts[i];
        if (!p) continue;
        if (out) {
            SDL_Rect dst{x, ascent - TTF_FontAscent(rs[i].font), p->w, p->h};
            SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_NONE);  // keep straight alpha
            SDL_BlitSurface(p, nullptr, out, &dst);
        }
        x += p->w;
        SDL_FreeSurface(p);
    }
    return out;
}

std::string sanitizeUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        }
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid too.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                   (len == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) {
            ok = false;
        }
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace pf
