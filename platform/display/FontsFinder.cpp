/*
 * Turns a character into a short list of font files by asking fontconfig to sort the installed
 * fonts against a pattern that contains it. The first call of candidates() runs load(), which gets
 * the library's entry points from fcFunctions(), and the resulting configuration stays in one
 * shared state that later calls, the status getters and shutdown() use. When a step fails the
 * configuration stays null, and further calls return an empty list without a new attempt until
 * shutdown() resets the state. Builds without CUPIDORE_FONTCONFIG give an empty list.
 */
#include "platform/display/FontsFinder.hpp"

#include <sys/stat.h>

#include <chrono>
#include <string>

#include "platform/device/LazyLibrary.hpp"
#include "platform/device/Log.hpp"
#ifdef CUPIDORE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace pf {
namespace {
// One instance serves the whole process. `started` with a null `config` means that loading was
// tried and failed, which is different from not having been tried.
struct FinderState {
    bool started = false;
    double seconds = 0;
#ifdef CUPIDORE_FONTCONFIG
    // Owned here: load() hands it over and shutdown() destroys it.
    FcConfig* config = nullptr;
#endif
};
FinderState& state() {
    static FinderState s;
    return s;
}

#ifdef CUPIDORE_FONTCONFIG
// The library's functions, looked up when the configuration is first wanted: the library
// and its XML parser then cost a start nothing.
struct FcFunctions {
    // decltype takes each signature from the fontconfig header without calling or linking the
    // function, so a mismatch with the calls below is a compile error. A function added here also
    // needs its bind line in fcFunctions().
    decltype(&::FcCharSetAddChar) CharSetAddChar = nullptr;
    decltype(&::FcCharSetCreate) CharSetCreate = nullptr;
    decltype(&::FcCharSetDestroy) CharSetDestroy = nullptr;
    decltype(&::FcCharSetHasChar) CharSetHasChar = nullptr;
    decltype(&::FcConfigBuildFonts) ConfigBuildFonts = nullptr;
    decltype(&::FcConfigDestroy) ConfigDestroy = nullptr;
    decltype(&::FcConfigGetFontDirs) ConfigGetFontDirs = nullptr;
    decltype(&::FcConfigGetFonts) ConfigGetFonts = nullptr;
    decltype(&::FcConfigSubstitute) ConfigSubstitute = nullptr;
    decltype(&::FcDefaultSubstitute) DefaultSubstitute = nullptr;
    decltype(&::FcDirCacheLoad) DirCacheLoad = nullptr;
    decltype(&::FcDirCacheUnload) DirCacheUnload = nullptr;
    decltype(&::FcFontSetDestroy) FontSetDestroy = nullptr;
    decltype(&::FcFontSort) FontSort = nullptr;
    decltype(&::FcInitLoadConfig) InitLoadConfig = nullptr;
    decltype(&::FcPatternAddBool) PatternAddBool = nullptr;
    decltype(&::FcPatternAddCharSet) PatternAddCharSet = nullptr;
    decltype(&::FcPatternAddInteger) PatternAddInteger = nullptr;
    decltype(&::FcPatternAddString) PatternAddString = nullptr;
    decltype(&::FcPatternCreate) PatternCreate = nullptr;
    decltype(&::FcPatternDestroy) PatternDestroy = nullptr;
    decltype(&::FcPatternGetCharSet) PatternGetCharSet = nullptr;
    decltype(&::FcPatternGetInteger) PatternGetInteger = nullptr;
    decltype(&::FcPatternGetString) PatternGetString = nullptr;
    decltype(&::FcStrListDone) StrListDone = nullptr;
    decltype(&::FcStrListNext) StrListNext = nullptr;
};

// Null (and the reason logged) when the library cannot be opened.
const FcFunctions* fcFunctions() {
    // The lambda runs once, so a failed lookup is remembered as null and logged a single time. The
    // library and the table are static because the returned pointer is used for the rest of the
    // run.
    static const FcFunctions* functions = []() -> const FcFunctions* {
        static LazyLibrary lib("libfontconfig.so.1");
        static FcFunctions f;
        // The chain stops at the first name that cannot be bound, and a partly filled table is
        // then never handed out: callers may use every pointer without checking it.
        const bool ok =
            lib.bind("FcCharSetAddChar", f.CharSetAddChar) &&
            lib.bind("FcCharSetCreate", f.CharSetCreate) &&
            lib.bind("FcCharSetDestroy", f.CharSetDestroy) &&
            lib.bind("FcCharSetHasChar", f.CharSetHasChar) &&
            lib.bind("FcConfigBuildFonts", f.ConfigBuildFonts) &&
            lib.bind("FcConfigDestroy", f.ConfigDestroy) &&
            lib.bind("FcConfigGetFontDirs", f.ConfigGetFontDirs) &&
            lib.bind("FcConfigGetFonts", f.ConfigGetFonts) &&
            lib.bind("FcConfigSubstitute", f.ConfigSubstitute) &&
            lib.bind("FcDefaultSubstitute", f.DefaultSubstitute) &&
            lib.bind("FcDirCacheLoad", f.DirCacheLoad) &&
            lib.bind("FcDirCacheUnload", f.DirCacheUnload) &&
            lib.bind("FcFontSetDestroy", f.FontSetDestroy) && lib.bind("FcFontSort", f.FontSort) &&
            lib.bind("FcInitLoadConfig", f.InitLoadConfig) &&
            lib.bind("FcPatternAddBool", f.PatternAddBool) &&
            lib.bind("FcPatternAddCharSet", f.PatternAddCharSet) &&
            lib.bind("FcPatternAddInteger", f.PatternAddInteger) &&
            lib.bind("FcPatternAddString", f.PatternAddString) &&
            lib.bind("FcPatternCreate", f.PatternCreate) &&
            lib.bind("FcPatternDestroy", f.PatternDestroy) &&
            lib.bind("FcPatternGetCharSet", f.PatternGetCharSet) &&
            lib.bind("FcPatternGetInteger", f.PatternGetInteger) &&
            lib.bind("FcPatternGetString", f.PatternGetString) &&
            lib.bind("FcStrListDone", f.StrListDone) && lib.bind("FcStrListNext", f.StrListNext);
        if (!ok) {
            log("Fonts: no font configuration library (" + lib.error() +
                "); fallback fonts from the list");
            return nullptr;
        }
        return &f;
    }();
    return functions;
}

// The configuration with its fonts from the caches; null (and a log line) when it cannot be
// loaded, lists no fonts, or a font folder has no valid cache.
FcConfig* load() {
    const FcFunctions* functions = fcFunctions();
    if (!functions) return nullptr;
    const FcFunctions& fc = *functions;
    // This reads the configuration files but does not build the font list yet, which leaves room
    // to check the caches first.
    FcConfig* config = fc.InitLoadConfig();
    if (!config) {
        log("Fonts: no font configuration; fallback fonts from the list");
        return nullptr;
    }
    FcStrList* dirs = fc.ConfigGetFontDirs(config);
    // One folder without a cache is enough to give up, since building the list would then scan
    // that folder's font files.
    bool cached = true;
    for (FcChar8* dir; dirs && cached && (dir = fc.StrListNext(dirs));) {
        struct stat st {};
        // A configured folder that does not exist has no fonts to scan, so its lack of a cache
        // must not count against the rest.
        if (stat(reinterpret_cast<const char*>(dir), &st) != 0) continue;
        FcCache* cache = fc.DirCacheLoad(dir, config, nullptr);
        if (!cache) {
            log(std::string("Fonts: no font cache for ") + reinterpret_cast<const char*>(dir) +
                "; fallback fonts from the list");
            cached = false;
        } else {
            // The cache was loaded only to prove that it is there, and each successful load needs
            // its own unload.
            fc.DirCacheUnload(cache);
        }
    }
    // The list is closed here also when the loop stopped early at a folder without a cache.
    if (dirs) fc.StrListDone(dirs);
    if (!cached || !fc.ConfigBuildFonts(config)) {
        fc.ConfigDestroy(config);
        return nullptr;
    }
    // This set belongs to the configuration and is not destroyed separately.
    FcFontSet* fonts = fc.ConfigGetFonts(config, FcSetSystem);
    if (!fonts || fonts->nfont == 0) {
        log("Fonts: the font configuration lists no fonts; fallback fonts from the list");
        fc.ConfigDestroy(config);
        return nullptr;
    }
    return config;
}
#endif
}  // namespace

bool FontsFinder::started() {
    return state().started;
}

// Asking does not load anything: the answer is false before the first candidates() call, after a
// failed load and after shutdown().
bool FontsFinder::available() {
#ifdef CUPIDORE_FONTCONFIG
    return state().config != nullptr;
#else
    return false;
#endif
}

// Zero until a load has run; a failed load is timed too, and shutdown() keeps the last figure.
double FontsFinder::startSeconds() {
    return state().seconds;
}

std::vector<FontsFinder::Candidate> FontsFinder::candidates(char32_t cp) {
    auto& s = state();
    std::vector<Candidate> out;
#ifdef CUPIDORE_FONTCONFIG
    if (!s.started) {
        // Set before loading, so that a failure also counts as the one attempt and is not repeated
        // for every character.
        s.started = true;
        const auto t0 = std::chrono::steady_clock::now();
        s.config = load();
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s.config) {
            // Adding 0.5 before the cut to int rounds to the nearest millisecond: 0.0126 s gives
            // 12.6 + 0.5 = 13.1, logged as 13.
            log("Fonts: installed fonts found through the font configuration, read in " +
                std::to_string(static_cast<int>(s.seconds * 1000 + 0.5)) + " ms");
        }
    }
    if (!s.config) return out;
    const FcFunctions& fc = *fcFunctions();  // there when the configuration is
    // A regular upright sans that has the character, in the order the configuration gives for
    // the user's language (which the default substitution adds from the locale).
    FcPattern* pat = fc.PatternCreate();
    FcCharSet* want = fc.CharSetCreate();
    fc.CharSetAddChar(want, cp);
    // The pattern states wishes that the sort ranks by, not filters, so fonts that lack the
    // character can still come back and are dropped in the loop below.
    fc.PatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    fc.PatternAddCharSet(pat, FC_CHARSET, want);
    fc.PatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
    fc.PatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    fc.PatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions must come before the sort: the first applies the configuration's rules to
    // the pattern, the second fills in what is still unset.
    fc.ConfigSubstitute(s.config, pat, FcMatchPattern);
    fc.DefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // FcTrue trims fonts that add no coverage beyond the ones before them, so the list can hold
    // fewer fonts than are installed for the character.
    FcFontSet* sorted = fc.FontSort(s.config, pat, FcTrue, nullptr, &result);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPattern* f = sorted->fonts[i];
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        // The character set and the file name found here stay owned by the pattern and must not be
        // freed. A font without either, or without the character, is passed over.
        if (fc.PatternGetCharSet(f, FC_CHARSET, 0, &has) != FcResultMatch ||
            !fc.CharSetHasChar(has, cp) ||
            fc.PatternGetString(f, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        // A pattern without an index leaves the 0 set above, the first face of the file.
        fc.PatternGetInteger(f, FC_INDEX, 0, &index);
        // The path is copied into the candidate's string, which must happen before the sorted set
        // is destroyed below.
        out.push_back({reinterpret_cast<const char*>(file), index});
        // Four candidates at most, which bounds how many files a caller may have to try.
        if (out.size() >= 4) break;
    }
    if (sorted) fc.FontSetDestroy(sorted);
    fc.CharSetDestroy(want);
    fc.PatternDestroy(pat);
#else
    s.started = true;
    (void)cp;
#endif
    return out;
}

// Can be called repeatedly, since the pointer is cleared after it is destroyed. A later
// candidates() call loads the configuration afresh.
void FontsFinder::shutdown() {
#ifdef CUPIDORE_FONTCONFIG
    auto& s = state();
    if (s.config) fcFunctions()->ConfigDestroy(s.config);
    s.config = nullptr;
    s.started = false;
#endif
}

}  // namespace pf
