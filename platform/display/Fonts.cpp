#include "platform/display/Fonts.hpp"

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
    fs().bytes[name] = std::move(holder);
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

bool Fonts::has(const std::string& name) { return fs().bytes.count(name) != 0; }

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
    if (s.ttfReady) TTF_Quit();
    s.ttfReady = false;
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
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid too.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) {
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
