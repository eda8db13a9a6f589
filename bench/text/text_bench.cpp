// Laying out and drawing one name of 26 UTF-16 units in each script, against a Latin name of the
// same length measured in the same run; and what each script's font costs: its file on disk, the
// memory the process gains when the script is first laid out and drawn (the font opened on first
// need, mapped, and its glyphs cached), and the first layout's time.
//
// Usage: text_bench [repetitions]   (default 2000)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device/Log.hpp"
#include "platform/display/Fonts.hpp"
#include "platform/display/FontsFinder.hpp"
#include "platform/display/TextLayout.hpp"

namespace {
using Clock = std::chrono::steady_clock;

long residentKiB() {
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Repeats a piece of text until it is exactly 26 UTF-16 units.
std::string name26(const std::string& piece) {
    std::string out;
    int units = 0;
    for (;;) {
        for (std::size_t i = 0; i < piece.size();) {
            const auto c = static_cast<unsigned char>(piece[i]);
            const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            const int u = n == 4 ? 2 : 1;
            if (units + u > 26) return out;
            out.append(piece, i, n);
            units += u;
            i += n;
            if (units == 26) return out;
        }
    }
}

// Lays the text out and draws it at 60 px (a 40-unit name at 1.5 device pixels a unit).
void layOutAndDraw(const std::string& text, std::vector<std::uint32_t>& px) {
    const pf::TextLayout l("Fredoka", text);
    std::fill(px.begin(), px.end(), 0);
    l.draw(px.data(), 2400, 120, 2400, 4, 80, 60);
}
}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    pf::Log::setEcho(false);
    pf::Fonts::registerFile("Fredoka", CUPIDORE_SOURCE_DIR "/assets/fonts/FredokaOne-Regular.ttf");
    pf::Fonts::addSystemFallbacks();
    const std::vector<std::pair<const char*, std::string>> scripts = {
        {"Latin", "Annabel "},
        {"Latin, decomposed accents", "Jose\xCC\x81 "},
        {"Greek",
         "\xCE\x91\xCE\xBB\xCE\xAD\xCE\xBE\xCE\xB1\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCF\x82 "},
        {"Cyrillic", "\xD0\xAE\xD0\xBB\xD0\xB8\xD1\x8F "},
        {"Arabic", "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF "},
        {"Hebrew", "\xD7\xA9\xD7\xA8\xD7\x94 "},
        {"Devanagari", "\xE0\xA4\xAA\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xBF\xE0\xA4\xAF\xE0\xA4\xBE "},
        {"Tamil", "\xE0\xAE\xA4\xE0\xAE\xAE\xE0\xAE\xBF\xE0\xAE\xB4\xE0\xAF\x8D "},
        {"Thai", "\xE0\xB8\xAA\xE0\xB8\xA1\xE0\xB8\x8A\xE0\xB8\xB2\xE0\xB8\xA2 "},
        {"CJK", "\xE5\xB1\xB1\xE7\x94\xB0\xE8\x8A\xB1\xE5\xAD\x90"},
        {"Hangul", "\xEA\xB9\x80\xEB\xAF\xBC\xEC\xA4\x80"},
        {"emoji", "\xF0\x9F\x98\x8D"},
        {"Latin and Arabic mixed", "Sara \xD8\xB3\xD8\xA7\xD8\xB1\xD8\xA9 "},
        // Found through the font configuration on the desktop (read on the first of them).
        {"Khmer", "\u1785\u1793\u17D2\u1791\u17D2\u179A\u17B6 "},
        {"Myanmar", "\u1021\u1031\u102C\u1004\u103A\u1006\u1014\u103A\u1038 "},
        {"Tibetan", "\u0F56\u0F66\u0F9F\u0F53\u0F0B\u0F60\u0F5B\u0F72\u0F53 "},
        {"Ethiopic", "\u12A0\u1260\u1260 "},
        {"Mongolian", "\u1832\u1821\u182E\u1826\u1835\u1822\u1828 "},
        {"Thaana", "\u0787\u07A6\u0799\u07B0\u0789\u07A6\u078B\u07AA "},
        {"Syriac", "\u0710\u0726\u072A\u071D\u0721 "},
        {"N'Ko", "\u07E1\u07CA\u07EC\u07E1\u07CA\u07EC\u07D8\u07CE "},
        {"Cherokee", "\u13CD\u13CF\u13C9\u13EF "},
        {"Canadian syllabics", "\u1403\u14C4\u1483 "},
        {"Ol Chiki", "\u1C65\u1C64\u1C6B\u1C77\u1C69 "},
        {"Javanese", "\uA9B1\uA9B8\uA98F\uA982\uA9A4\uA9BA\uA9B4 "},
        {"Urdu (Nastaliq)", "\u0639\u0645\u0631\u0627\u0646 \u0688\u0627\u0631 "},
    };
    std::vector<std::uint32_t> px(2400 * 120);

    std::printf("First use of each script (fonts opened on first need)\n");
    std::printf("%-26s %12s %14s  %s  %s\n", "script", "first, ms", "memory, KiB", "fonts now open",
                "font configuration read");
    for (const auto& [name, piece] : scripts) {
        const long before = residentKiB();
        const auto t0 = Clock::now();
        layOutAndDraw(name26(piece), px);
        const double first = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        std::printf("%-26s %12.2f %14ld  %14zu  %s\n", name, first, residentKiB() - before,
                    pf::Fonts::usage().size(), pf::FontsFinder::started() ? "yes" : "no");
    }
    std::printf(
        "The font configuration was read in %.2f ms, on the first character the listed "
        "fonts lack\n",
        pf::FontsFinder::startSeconds() * 1000);

    std::printf("\nOne name of 26 UTF-16 units laid out and drawn at 60 px, median of %d\n", reps);
    std::printf("%-26s %12s %10s\n", "script", "us", "x Latin");
    double latin = 0;
    for (const auto& [name, piece] : scripts) {
        const std::string text = name26(piece);
        std::vector<double> t(static_cast<std::size_t>(reps));
        for (auto& v : t) {
            const auto a = Clock::now();
            layOutAndDraw(text, px);
            v = std::chrono::duration<double, std::micro>(Clock::now() - a).count();
        }
        std::nth_element(t.begin(), t.begin() + reps / 2, t.end());
        const double med = t[static_cast<std::size_t>(reps / 2)];
        if (latin == 0) latin = med;
        std::printf("%-26s %12.1f %10.2f\n", name, med, med / latin);
    }

    std::printf("\nFonts open after all scripts: file size (on disk, mapped) and glyph cache\n");
    std::size_t files = 0, caches = 0;
    for (const auto& u : pf::Fonts::usage()) {
        std::printf("%-60s %9zu KiB %7zu KiB\n", u.file.c_str(), u.fileBytes / 1024,
                    u.cacheBytes / 1024);
        files += u.fileBytes;
        caches += u.cacheBytes;
    }
    std::printf("%-60s %9zu KiB %7zu KiB\n", "total", files / 1024, caches / 1024);
    return 0;
}
