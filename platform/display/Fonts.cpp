#include "platform/display/Fonts.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/device/Log.hpp"
#include "platform/display/FontFace.hpp"

namespace pf {
namespace {
struct FontState {
    std::map<std::string, std::shared_ptr<FontFace>> named;
    std::vector<Fonts::Fallback> fallbacks;
};
FontState& fs() {
    static FontState s;
    return s;
}
}  // namespace

bool Fonts::registerBytes(const std::string& name, std::string data) {
    auto bytes = std::make_shared<const std::string>(std::move(data));
    auto face = std::make_shared<FontFace>(bytes, name);
    if (!face->open()) {
        log("Fonts: not a usable font: " + name);
        return false;
    }
    // Layouts made with the old font keep it alive while they need it.
    fs().named[name] = std::move(face);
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
    return fs().named.count(name) != 0;
}

std::shared_ptr<FontFace> Fonts::face(const std::string& name) {
    auto& s = fs();
    auto it = s.named.find(name);
    return it == s.named.end() ? nullptr : it->second;
}

const std::vector<Fonts::Fallback>& Fonts::fallbacks() {
    return fs().fallbacks;
}

Fonts::Metrics Fonts::metrics(const std::string& name) {
    auto f = face(name);
    if (!f || !f->open()) return {};
    return {f->ascent(), f->descent(), f->lineHeight()};
}

std::vector<Fonts::Usage> Fonts::usage() {
    std::vector<Usage> out;
    auto& s = fs();
    for (auto& [name, f] : s.named) out.push_back({f->label(), f->fileBytes(), f->cacheBytes()});
    for (auto& fb : s.fallbacks) {
        if (fb.face->isOpen())
            out.push_back({fb.face->label(), fb.face->fileBytes(), fb.face->cacheBytes()});
    }
    return out;
}

void Fonts::shutdown() {
    auto& s = fs();
    s.named.clear();
    s.fallbacks.clear();
}

bool Fonts::addFallbackFile(const std::string& path, std::vector<std::string> scripts, bool emoji,
                            int faceIndex) {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return false;
    auto& s = fs();
    for (const auto& f : s.fallbacks) {
        if (f.face->label() == path) return true;
    }
    s.fallbacks.push_back({std::make_shared<FontFace>(path, faceIndex), std::move(scripts), emoji});
    return true;
}

#ifdef __EMSCRIPTEN__
namespace {
FontFace::Ranges parseRanges(const std::string& text) {
    FontFace::Ranges out;
    if (text == "-") return out;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const auto dash = part.find('-');
        const auto a = static_cast<char32_t>(std::stoul(part.substr(0, dash), nullptr, 16));
        const auto b = dash == std::string::npos
                           ? a
                           : static_cast<char32_t>(std::stoul(part.substr(dash + 1), nullptr, 16));
        out.emplace_back(a, b);
    }
    return out;
}

// The slices of each font, by the font's file name, in the index's order; a slice that serves
// several ranges (the same file) is one face.
std::map<std::string, std::vector<std::shared_ptr<FontFace>>> webSlices() {
    std::map<std::string, std::vector<std::shared_ptr<FontFace>>> out;
    std::map<std::string, std::shared_ptr<FontFace>> byFile;
    std::ifstream in("/fonts/index.txt");
    if (!in) log("Fonts: no index of the fallback fonts");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string font, file, own, extra;
        if (!(fields >> font >> file >> own >> extra)) continue;
        try {
            auto& face = byFile[file];
            if (face) {
                face->addOwn(parseRanges(own));
                continue;
            }
            face = std::make_shared<FontFace>("/fonts/" + file, 0);
            face->setCoverage(parseRanges(own), parseRanges(extra));
            out[font].push_back(face);
        } catch (const std::exception&) {
            log("Fonts: a bad line in the index of the fallback fonts: " + line);
        }
    }
    return out;
}
}  // namespace
#endif

void Fonts::addSystemFallbacks() {
    struct Entry {
        const char* file;
        std::vector<std::string> scripts;
        bool emoji;
    };
    // Sans faces to sit beside a rounded sans; one per script, the first that exists wins.
    const std::vector<std::pair<std::vector<const char*>, Entry>> list = {
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSans-Regular.ttf", {"Latn", "Grek", "Cyrl", "Zyyy", "Zinh"}, false}},
        {{"/system/fonts/"},
         {"Roboto-Regular.ttf", {"Latn", "Grek", "Cyrl", "Zyyy", "Zinh"}, false}},
        {{"/usr/share/fonts/truetype/noto/"}, {"NotoSansArabic-Regular.ttf", {"Arab"}, false}},
        {{"/system/fonts/"}, {"NotoNaskhArabicUI-Regular.ttf", {"Arab"}, false}},
        {{"/system/fonts/"}, {"NotoNaskhArabic-Regular.ttf", {"Arab"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansHebrew-Regular.ttf", {"Hebr"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansDevanagari-Regular.ttf", {"Deva"}, false}},
        {{"/system/fonts/"}, {"NotoSansDevanagari-VF.ttf", {"Deva"}, false}},
        {{"/system/fonts/"}, {"NotoSansDevanagariUI-Regular.ttf", {"Deva"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansBengali-Regular.ttf", {"Beng"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansGurmukhi-Regular.ttf", {"Guru"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansGujarati-Regular.ttf", {"Gujr"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansOriya-Regular.ttf", {"Orya"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansTamil-Regular.ttf", {"Taml"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansTelugu-Regular.ttf", {"Telu"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansKannada-Regular.ttf", {"Knda"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansMalayalam-Regular.ttf", {"Mlym"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansSinhala-Regular.ttf", {"Sinh"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"},
         {"NotoSansThai-Regular.ttf", {"Thai"}, false}},
        {{"/usr/share/fonts/opentype/noto/", "/system/fonts/"},
         {"NotoSansCJK-Regular.ttc", {"Hani", "Hira", "Kana", "Hang", "Bopo"}, false}},
        {{"/usr/share/fonts/truetype/noto/", "/system/fonts/"}, {"NotoColorEmoji.ttf", {}, true}},
        // Signs none of the above has.
        {{"/usr/share/fonts/truetype/dejavu/"}, {"DejaVuSans.ttf", {"Zyyy"}, false}},
    };
#ifdef __EMSCRIPTEN__
    // A browser has no system fonts: the site offers the desktop's, cut into slices by Unicode
    // ranges (the build's index in /fonts says which slice has which characters); each slice
    // is fetched into /fonts when a text first needs it (FontFace::open).
    const auto slices = webSlices();
#endif
    for (const auto& [dirs, e] : list) {
#ifdef __EMSCRIPTEN__
        if (std::string(dirs.front()).rfind("/usr/share/", 0) == 0) {
            auto it = slices.find(e.file);
            if (it == slices.end()) continue;
            for (const auto& face : it->second)
                fs().fallbacks.push_back({face, e.scripts, e.emoji});
        }
        continue;
#endif
        for (const char* dir : dirs) {
            if (addFallbackFile(std::string(dir) + e.file, e.scripts, e.emoji)) break;
        }
    }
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
