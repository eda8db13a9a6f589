// TrueType fonts by name, opened at whole pixel sizes on demand and kept for reuse.
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace pf {

class Fonts {
public:
    // Reads the file now; false (and a log line) when it cannot be read or parsed.
    static bool registerFile(const std::string& name, const std::string& path);
    static bool registerBytes(const std::string& name, std::string bytes);
    static bool has(const std::string& name);
    // nullptr when the name is unknown.
    static TTF_Font* get(const std::string& name, int pixelSize, bool bold = false);
    static void shutdown();

    // Fonts tried, in order, for characters that a named font lacks (other scripts, emoji).
    // Opened from their files when first needed; false when the file does not exist.
    static bool addFallbackFile(const std::string& path);
    // The usual fallback fonts of the platform, those that exist.
    static void addSystemFallbacks();

    // The text cut into runs that one font each can draw: the named font where it has the
    // glyph, else the first fallback that has it, else the named font.
    struct Run {
        TTF_Font* font;
        std::string text;
    };
    static std::vector<Run> runs(const std::string& name, int pixelSize, bool bold,
                                 const std::string& text);
    // Width in pixels of the text drawn with its runs.
    static int measure(const std::string& name, int pixelSize, bool bold, const std::string& text);
    // The text drawn with its runs, white on transparent, on a common baseline; nullptr when
    // empty or nothing could be drawn.
    static SDL_Surface* render(const std::string& name, int pixelSize, bool bold,
                               const std::string& text);
};

// Replaces every byte sequence that is not valid UTF-8 with U+FFFD.
std::string sanitizeUtf8(const std::string& text);

}  // namespace pf
