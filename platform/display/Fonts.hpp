// Fonts by name, and the fallback fonts tried for characters they lack (other scripts,
// emoji). Files are opened when first needed, mapped rather than read; text is laid out and
// drawn with them by TextLayout.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class FontFace;

class Fonts {
public:
    // Reads the file now; false (and a log line) when it cannot be read or parsed.
    static bool registerFile(const std::string& name, const std::string& path);
    static bool registerBytes(const std::string& name, std::string bytes);
    static bool has(const std::string& name);
    static void shutdown();

    // A font tried, in the order added, for characters that a named font lacks. `scripts`
    // are the ISO 15924 codes ("Arab", "Deva", "Zyyy" for common signs) it is meant for: it is
    // opened only for those, or as a last resort; empty means any. An emoji font is tried
    // first for emoji and never for anything else. False when the file does not exist.
    static bool addFallbackFile(const std::string& path, std::vector<std::string> scripts = {},
                                bool emoji = false, int faceIndex = 0);
    // The fallback fonts of the platform that exist (Debian's Noto fonts, Android's system
    // fonts), from one table: a short list tried on every target, then, for characters it
    // lacks, the installed font the desktop's configuration finds, or where there is none (the
    // web, a desktop without it) the rest of the table.
    static void addSystemFallbacks();
    // The installed font for a character that the fallbacks lack, of the given script; null
    // when there is none. A found font joins the fallbacks for its script. Candidates that do
    // not open or lack the character are skipped, each with one log line.
    static std::shared_ptr<FontFace> installedFor(char32_t cp, const std::string& script);
    // The language a text asks fonts for, where a script is drawn in a style of its own: "ur"
    // (Urdu, in Nastaliq) when it has a letter only Urdu uses or the user's language is Urdu;
    // otherwise empty.
    static std::string languageOf(const char32_t* cps, std::size_t n);
    // The user's language (ISO 639 code) the platform reports; tests may set it.
    static const std::string& userLanguage();
    static void setUserLanguage(std::string iso639);

    // Metrics of a named font per unit of font size; zero when the name is unknown.
    struct Metrics {
        float ascent = 0, descent = 0, lineHeight = 0;
    };
    static Metrics metrics(const std::string& name);

    // The fonts opened so far, with what they cost: file bytes (mapped) and glyph cache bytes.
    struct Usage {
        std::string file;
        std::size_t fileBytes, cacheBytes;
    };
    static std::vector<Usage> usage();

    // For the layout: the named font, and the fallbacks.
    static std::shared_ptr<FontFace> face(const std::string& name);
    struct Fallback {
        std::shared_ptr<FontFace> face;
        std::vector<std::string> scripts;
        bool emoji;
        // Used only for text of this language (see languageOf); empty for any.
        std::string language = {};
    };
    static const std::vector<Fallback>& fallbacks();
};

// Replaces every byte sequence that is not valid UTF-8 with U+FFFD.
std::string sanitizeUtf8(const std::string& text);

}  // namespace pf
