// TrueType fonts by name, opened at whole pixel sizes on demand and kept for reuse.
#pragma once

#include <SDL_ttf.h>

#include <string>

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
};

// Replaces every byte sequence that is not valid UTF-8 with U+FFFD.
std::string sanitizeUtf8(const std::string& text);

}  // namespace pf
