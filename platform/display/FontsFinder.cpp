#include "platform/display/FontsFinder.hpp"

#include <sys/stat.h>

#include <chrono>
#include <string>

#include "platform/device/Log.hpp"
#ifdef CUPIDORE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace pf {
namespace {
struct FinderState {
    bool started = false;
    double seconds = 0;
#ifdef CUPIDORE_FONTCONFIG
    FcConfig* config = nullptr;
#endif
};
FinderState& state() {
    static FinderState s;
    return s;
}

#ifdef CUPIDORE_FONTCONFIG
// The configuration with its fonts from the caches; null (and a log line) when it cannot be
// loaded, lists no fonts, or a font folder has no valid cache.
FcConfig* load() {
    FcConfig* config = FcInitLoadConfig();
    if (!config) {
        log("Fonts: no font configuration; fallback fonts from the list");
        return nullptr;
    }
    FcStrList* dirs = FcConfigGetFontDirs(config);
    bool cached = true;
    for (FcChar8* dir; dirs && cached && (dir = FcStrListNext(dirs));) {
        struct stat st {};
        if (stat(reinterpret_cast<const char*>(dir), &st) != 0) continue;
        FcCache* cache = FcDirCacheLoad(dir, config, nullptr);
        if (!cache) {
            log(std::string("Fonts: no font cache for ") + reinterpret_cast<const char*>(dir) +
                "; fallback fonts from the list");
            cached = false;
        } else {
            FcDirCacheUnload(cache);
        }
    }
    if (dirs) FcStrListDone(dirs);
    if (!cached || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    if (!fonts || fonts->nfont == 0) {
        log("Fonts: the font configuration lists no fonts; fallback fonts from the list");
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}
#endif
}  // namespace

bool FontsFinder::started() {
    return state().started;
}

bool FontsFinder::available() {
#ifdef CUPIDORE_FONTCONFIG
    return state().config != nullptr;
#else
    return false;
#endif
}

double FontsFinder::startSeconds() {
    return state().seconds;
}

std::vector<FontsFinder::Candidate> FontsFinder::candidates(char32_t cp) {
    auto& s = state();
    std::vector<Candidate> out;
#ifdef CUPIDORE_FONTCONFIG
    if (!s.started) {
        s.started = true;
        const auto t0 = std::chrono::steady_clock::now();
        s.config = load();
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s.config) {
            log("Fonts: installed fonts found through the font configuration, read in " +
                std::to_string(static_cast<int>(s.seconds * 1000 + 0.5)) + " ms");
        }
    }
    if (!s.config) return out;
    // A regular upright sans that has the character, in the order the configuration gives for
    // the user's language (which the default substitution adds from the locale).
    FcPattern* pat = FcPatternCreate();
    FcCharSet* want = FcCharSetCreate();
    FcCharSetAddChar(want, cp);
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddCharSet(pat, FC_CHARSET, want);
    FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(s.config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(s.config, pat, FcTrue, nullptr, &result);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPattern* f = sorted->fonts[i];
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetCharSet(f, FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, cp) || FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(f, FC_INDEX, 0, &index);
        out.push_back({reinterpret_cast<const char*>(file), index});
        if (out.size() >= 4) break;
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcCharSetDestroy(want);
    FcPatternDestroy(pat);
#else
    s.started = true;
    (void)cp;
#endif
    return out;
}

void FontsFinder::shutdown() {
#ifdef CUPIDORE_FONTCONFIG
    auto& s = state();
    if (s.config) FcConfigDestroy(s.config);
    s.config = nullptr;
    s.started = false;
#endif
}

}  // namespace pf
