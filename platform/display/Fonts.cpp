/*
 * Keeps the program's fonts in one shared state: fonts registered by name, an ordered list of
 * fallbacks, a reserve, and the answers already found per character. addSystemFallbacks fills the
 * fallbacks and the reserve from a fixed table, keeping the files that exist. installedFor then
 * looks for a character through FontsFinder and the reserve, and adds what it finds to the
 * fallbacks, so the list grows while text is handled. The rest tells Urdu text from other text and
 * repairs UTF-8. The state has no lock, so calls must not overlap between threads.
 */
#include "platform/display/Fonts.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/device/Log.hpp"
#include "platform/display/FontFace.hpp"
#include "platform/display/FontsFinder.hpp"

namespace pf {
namespace {
// One FontFace may sit in several of these containers at once; sharing the object is what keeps a
// file from being opened twice.
struct FontState {
    std::map<std::string, std::shared_ptr<FontFace>> named;
    std::vector<Fonts::Fallback> fallbacks;
    // The rest of the table, for characters the fallbacks lack where nothing finds installed
    // fonts.
    std::vector<Fonts::Fallback> reserve;
    // What installedFor found per character (null: nothing), and the faces it opened by file.
    std::map<char32_t, std::shared_ptr<FontFace>> installed;
    // The index is part of the key because a collection file holds several faces.
    std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> installedFaces;
    // Faces that installedFor no longer considers. The plain pointers stay unique because
    // installedFaces or the reserve holds the same faces until shutdown clears them all.
    std::set<FontFace*> skipped;
    std::string userLanguage;
    bool userLanguageSet = false;
};
// Built on first use, so it does not depend on the order in which other static objects are set up.
FontState& fs() {
    static FontState s;
    return s;
}
}  // namespace

// Opens the face before storing it, so unusable data never replaces a font already registered
// under the name.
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

// Reads the whole file into memory, so the file may change or vanish afterwards without touching
// the registered font.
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

// Looks only among the registered names; null when there is none, with no fallback tried.
std::shared_ptr<FontFace> Fonts::face(const std::string& name) {
    auto& s = fs();
    auto it = s.named.find(name);
    return it == s.named.end() ? nullptr : it->second;
}

// Refers to the live list. installedFor and addFallbackFile may append to it, which invalidates
// iterators and references to its elements.
const std::vector<Fonts::Fallback>& Fonts::fallbacks() {
    return fs().fallbacks;
}

// Values are per unit of font size; an unknown name gives a default Metrics.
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
        // A fallback that was never opened has loaded nothing, so it is left out. Reserve fonts
        // are counted only once installedFor has moved them up.
        if (fb.face->isOpen())
            out.push_back({fb.face->label(), fb.face->fileBytes(), fb.face->cacheBytes()});
    }
    return out;
}

// Drops only the references held here: a face lives on while something else holds it, and the
// FreeType library goes with the last face. The user's language is kept.
void Fonts::shutdown() {
    auto& s = fs();
    s.named.clear();
    s.fallbacks.clear();
    s.reserve.clear();
    s.installed.clear();
    s.installedFaces.clear();
    s.skipped.clear();
    FontsFinder::shutdown();
}

// Checks only that the file can be read; whether it is a usable font shows when the face is first
// opened. A path already listed returns true and keeps the scripts it was first given.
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
// Reads hexadecimal ranges separated by commas, with a lone "-" for none: "41-5A,61" gives 41 to
// 5A and 61 to 61. Text that is not a number makes std::stoul throw, which webSlices catches for
// each line.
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
    // Finds a face again by its file, so that further lines for the same slice extend it.
    std::map<std::string, std::shared_ptr<FontFace>> byFile;
    std::ifstream in("/fonts/index.txt");
    if (!in) log("Fonts: no index of the fallback fonts");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string font, file, own, extra;
        // A line needs four fields separated by white space; blank or shorter ones are passed over
        // without a message.
        if (!(fields >> font >> file >> own >> extra)) continue;
        try {
            auto& face = byFile[file];
            if (face) {
                // Only the first line of a file creates the face and sets its extra characters;
                // later ones add to what it owns.
                face->addOwn(parseRanges(own));
                continue;
            }
            face = std::make_shared<FontFace>("/fonts/" + file, 0);
            face->setCoverage(parseRanges(own), parseRanges(extra));
            out[font].push_back(face);
        } catch (const std::exception&) {
            // Costs only the line at fault; reading goes on with the next.
            log("Fonts: a bad line in the index of the fallback fonts: " + line);
        }
    }
    return out;
}
}  // namespace
#endif

namespace {
// Where a table entry's file lies.
constexpr unsigned kDebian = 1, kDebianOpenType = 2, kDebianDejaVu = 4, kAndroid = 8;

// One font the program knows by file name. The entry's position in the table matters, because the
// fallbacks are added in that order.
struct TableEntry {
    const char* file;
    std::vector<std::string> scripts;
    // Flags that can be combined; each one names a directory to try.
    unsigned where;
    // Tried on every target before anything is looked up; the others are the reserve.
    bool listed;
    bool emoji = false;
    // Empty for a font that is not tied to one language.
    const char* language = "";
};

// Sans faces to sit beside a rounded sans, one per script (the first of a script that exists
// wins), for the scripts people write names in. Also the web's list of fonts it offers.
const std::vector<TableEntry>& table() {
    // Built once, on the first call. An entry must stand before those it should be preferred to,
    // as the Urdu font does among the Arabic ones.
    static const std::vector<TableEntry> t = {
        {"NotoSans-Regular.ttf",
         {"Latn", "Grek", "Cyrl", "Zyyy", "Zinh"},
         kDebian | kAndroid,
         true},
        {"Roboto-Regular.ttf", {"Latn", "Grek", "Cyrl", "Zyyy", "Zinh"}, kAndroid, true},
        // Urdu is read in Nastaliq; other Arabic-script text in the upright style.
        {"NotoNastaliqUrdu-Regular.ttf", {"Arab"}, kDebian | kAndroid, true, false, "ur"},
        {"NotoSansArabic-Regular.ttf", {"Arab"}, kDebian, true},
        {"NotoNaskhArabicUI-Regular.ttf", {"Arab"}, kAndroid, true},
        {"NotoNaskhArabic-Regular.ttf", {"Arab"}, kAndroid, true},
        {"NotoSansHebrew-Regular.ttf", {"Hebr"}, kDebian | kAndroid, true},
        {"NotoSansDevanagari-Regular.ttf", {"Deva"}, kDebian | kAndroid, true},
        {"NotoSansDevanagari-VF.ttf", {"Deva"}, kAndroid, true},
        {"NotoSansDevanagariUI-Regular.ttf", {"Deva"}, kAndroid, true},
        {"NotoSansBengali-Regular.ttf", {"Beng"}, kDebian | kAndroid, true},
        {"NotoSansGurmukhi-Regular.ttf", {"Guru"}, kDebian | kAndroid, true},
        {"NotoSansGujarati-Regular.ttf", {"Gujr"}, kDebian | kAndroid, true},
        {"NotoSansOriya-Regular.ttf", {"Orya"}, kDebian | kAndroid, true},
        {"NotoSansTamil-Regular.ttf", {"Taml"}, kDebian | kAndroid, true},
        {"NotoSansTelugu-Regular.ttf", {"Telu"}, kDebian | kAndroid, true},
        {"NotoSansKannada-Regular.ttf", {"Knda"}, kDebian | kAndroid, true},
        {"NotoSansMalayalam-Regular.ttf", {"Mlym"}, kDebian | kAndroid, true},
        {"NotoSansSinhala-Regular.ttf", {"Sinh"}, kDebian | kAndroid, true},
        {"NotoSansThai-Regular.ttf", {"Thai"}, kDebian | kAndroid, true},
        {"NotoSansCJK-Regular.ttc",
         {"Hani", "Hira", "Kana", "Hang", "Bopo"},
         kDebianOpenType | kAndroid,
         true},
        {"NotoColorEmoji.ttf", {}, kDebian | kAndroid, true, true},
        // Signs none of the above has.
        {"DejaVuSans.ttf", {"Zyyy"}, kDebianDejaVu, true},
        // The reserve: found as installed fonts where the platform can look them up.
        {"NotoSansLao-Regular.ttf", {"Laoo"}, kDebian | kAndroid, false},
        {"NotoSansKhmer-Regular.ttf", {"Khmr"}, kDebian | kAndroid, false},
        {"NotoSansMyanmar-Regular.ttf", {"Mymr"}, kDebian | kAndroid, false},
        {"NotoSerifTibetan-Regular.ttf", {"Tibt"}, kDebian | kAndroid, false},
        {"NotoSansEthiopic-Regular.ttf", {"Ethi"}, kDebian | kAndroid, false},
        {"NotoSansGeorgian-Regular.ttf", {"Geor"}, kDebian | kAndroid, false},
        {"NotoSansArmenian-Regular.ttf", {"Armn"}, kDebian | kAndroid, false},
        {"NotoSansMongolian-Regular.ttf", {"Mong"}, kDebian | kAndroid, false},
        {"NotoSansThaana-Regular.ttf", {"Thaa"}, kDebian | kAndroid, false},
        {"NotoSansSyriac-Regular.ttf", {"Syrc"}, kDebian | kAndroid, false},
        {"NotoSansNKo-Regular.ttf", {"Nkoo"}, kDebian | kAndroid, false},
        {"NotoSansCherokee-Regular.ttf", {"Cher"}, kDebian | kAndroid, false},
        {"NotoSansCanadianAboriginal-Regular.ttf", {"Cans"}, kDebian | kAndroid, false},
        {"NotoSansOlChiki-Regular.ttf", {"Olck"}, kDebian | kAndroid, false},
        {"NotoSansJavanese-Regular.ttf", {"Java"}, kDebian | kAndroid, false},
        {"NotoSansBalinese-Regular.ttf", {"Bali"}, kDebian | kAndroid, false},
        {"NotoSansSundanese-Regular.ttf", {"Sund"}, kDebian | kAndroid, false},
        {"NotoSansAdlam-Regular.ttf", {"Adlm"}, kDebian | kAndroid, false},
        {"NotoSansTifinagh-Regular.ttf", {"Tfng"}, kDebian | kAndroid, false},
        {"NotoSansVai-Regular.ttf", {"Vaii"}, kDebian | kAndroid, false},
        {"NotoSansYi-Regular.ttf", {"Yiii"}, kDebian | kAndroid, false},
        {"NotoSansLisu-Regular.ttf", {"Lisu"}, kDebian | kAndroid, false},
        {"NotoSansMeeteiMayek-Regular.ttf", {"Mtei"}, kDebian | kAndroid, false},
        {"NotoSansChakma-Regular.ttf", {"Cakm"}, kDebian | kAndroid, false},
        {"NotoSansNewTaiLue-Regular.ttf", {"Talu"}, kDebian | kAndroid, false},
        {"NotoSansTaiLe-Regular.ttf", {"Tale"}, kDebian | kAndroid, false},
        {"NotoSansTaiTham-Regular.ttf", {"Lana"}, kDebian | kAndroid, false},
        {"NotoSansTaiViet-Regular.ttf", {"Tavt"}, kDebian | kAndroid, false},
        {"NotoSansCham-Regular.ttf", {"Cham"}, kDebian | kAndroid, false},
        {"NotoSansOsage-Regular.ttf", {"Osge"}, kDebian | kAndroid, false},
        {"NotoSansBamum-Regular.ttf", {"Bamu"}, kDebian | kAndroid, false},
        {"NotoSansHanifiRohingya-Regular.ttf", {"Rohg"}, kDebian | kAndroid, false},
        {"NotoSansBuginese-Regular.ttf", {"Bugi"}, kDebian | kAndroid, false},
        {"NotoSansBatak-Regular.ttf", {"Batk"}, kDebian | kAndroid, false},
        {"NotoSansLimbu-Regular.ttf", {"Limb"}, kDebian | kAndroid, false},
        {"NotoSansLepcha-Regular.ttf", {"Lepc"}, kDebian | kAndroid, false},
        {"NotoSansSylotiNagri-Regular.ttf", {"Sylo"}, kDebian | kAndroid, false},
        {"NotoSansWancho-Regular.ttf", {"Wcho"}, kDebian | kAndroid, false},
        {"NotoSansKayahLi-Regular.ttf", {"Kali"}, kDebian | kAndroid, false},
        {"NotoSansNewa-Regular.ttf", {"Newa"}, kDebian | kAndroid, false},
        {"NotoSansTagalog-Regular.ttf", {"Tglg"}, kDebian | kAndroid, false},
        {"NotoSansPahawhHmong-Regular.ttf", {"Hmng"}, kDebian | kAndroid, false},
        {"NotoSerifNyiakengPuachueHmong-Regular.ttf", {"Hmnp"}, kDebian | kAndroid, false},
        {"NotoSansSoraSompeng-Regular.ttf", {"Sora"}, kDebian | kAndroid, false},
        {"NotoSansSaurashtra-Regular.ttf", {"Saur"}, kDebian | kAndroid, false},
        {"NotoSansMendeKikakui-Regular.ttf", {"Mend"}, kDebian | kAndroid, false},
        {"NotoSansMedefaidrin-Regular.ttf", {"Medf"}, kDebian | kAndroid, false},
        {"NotoSansSymbols-Regular.ttf", {"Zyyy"}, kDebian | kAndroid, false},
        {"NotoSansSymbols2-Regular.ttf", {"Zyyy"}, kDebian | kAndroid, false},
    };
    return t;
}

// Compares the four-letter script codes exactly. The emoji font lists no script, so it does not
// match until installedFor gives it one.
bool forScript(const Fonts::Fallback& fb, const std::string& script) {
    return std::find(fb.scripts.begin(), fb.scripts.end(), script) != fb.scripts.end();
}

// Pads to at least four digits: 41 prints as U+0041 and 1F600 as U+1F600. Even eight digits fit
// the buffer.
std::string codePointName(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}
}  // namespace

// Walks the table once, so the order of the fallbacks is the order of the table. Files that do not
// exist are left out without a message.
void Fonts::addSystemFallbacks() {
    auto& s = fs();
#ifdef __EMSCRIPTEN__
    // A browser has no system fonts: the site offers the desktop's, cut into slices by Unicode
    // ranges (the build's index in /fonts says which slice has which characters); each slice
    // is fetched into /fonts when a text first needs it (FontFace::open).
    const auto slices = webSlices();
#endif
    for (const auto& e : table()) {
#ifdef __EMSCRIPTEN__
        // Entries found only on Android are not offered on the web.
        if (e.where & (kDebian | kDebianOpenType | kDebianDejaVu)) {
            auto it = slices.find(e.file);
            if (it == slices.end()) continue;
            // Each slice becomes a fallback of its own with the scripts of the whole font; its
            // coverage tells which characters it is for.
            for (const auto& face : it->second)
                s.fallbacks.push_back({face, e.scripts, e.emoji, e.language});
        }
        continue;
#endif
        // The directories are tried in this order and the first that has the file ends the search,
        // so an entry adds one file at the most.
        std::vector<std::string> dirs;
        if (e.where & kDebian) dirs.emplace_back("/usr/share/fonts/truetype/noto/");
        if (e.where & kDebianOpenType) dirs.emplace_back("/usr/share/fonts/opentype/noto/");
        if (e.where & kDebianDejaVu) dirs.emplace_back("/usr/share/fonts/truetype/dejavu/");
        if (e.where & kAndroid) dirs.emplace_back("/system/fonts/");
        for (const auto& dir : dirs) {
            const std::string path = dir + e.file;
            if (!std::ifstream(path, std::ios::binary)) continue;
            if (e.listed) {
                addFallbackFile(path, e.scripts, e.emoji);
                if (*e.language) s.fallbacks.back().language = e.language;
            } else {
                // The face is created unopened, so a long reserve costs little until a character
                // needs it.
                s.reserve.push_back(
                    {std::make_shared<FontFace>(path, 0), e.scripts, e.emoji, e.language});
            }
            break;
        }
    }
}

// Finds a face for a character that the fallbacks lack, or null. FontsFinder's candidates come
// first in their own order, then the reserve. The result is remembered per character, and a new
// face also joins the fallbacks.
std::shared_ptr<FontFace> Fonts::installedFor(char32_t cp, const std::string& script) {
    auto& s = fs();
    // A remembered null counts as an answer too, so a character nobody has is looked up only once
    // until shutdown.
    if (auto it = s.installed.find(cp); it != s.installed.end()) return it->second;
    std::shared_ptr<FontFace> found;
    // Tells whether a face opens and maps cp. claimed is true for candidates from FontsFinder,
    // which are expected to have the character.
    auto usable = [&](const std::shared_ptr<FontFace>& f, bool claimed) {
        if (s.skipped.count(f.get())) return false;
        if (!f->open()) {  // which says so in the log, once
            s.skipped.insert(f.get());
            return false;
        }
        if (f->hasChar(cp)) return true;
        // A candidate that lacks a promised character is dropped for good. A reserve face made no
        // such promise and may still serve another character, so it stays.
        if (claimed) {
            log("Fonts: " + f->label() + " lacks " + codePointName(cp) +
                ", which the font configuration says it has; skipped");
            s.skipped.insert(f.get());
        }
        return false;
    };
    for (const auto& c : FontsFinder::candidates(cp)) {
        // A reference into the map, so assigning to it below also stores the face for later
        // characters.
        auto& face = s.installedFaces[{c.file, c.index}];
        if (!face) {
            // Takes the face already listed for this file instead of opening it again. The
            // comparison with found further down relies on it being the same object.
            for (const auto& fb : s.fallbacks) {
                if (fb.face->label() == c.file) face = fb.face;
            }
            for (const auto& fb : s.reserve) {
                if (fb.face->label() == c.file) face = fb.face;
            }
            if (!face) face = std::make_shared<FontFace>(c.file, c.index);
        }
        if (usable(face, true)) {
            found = face;
            break;
        }
    }
    // Without the configuration's answer, the rest of the table: that script's font first.
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (const auto& fb : s.reserve) {
            // The first pass accepts only reserve faces for the script, the second only the
            // others, so no face is tried in both.
            if ((pass == 0) == forScript(fb, script) && usable(fb.face, false)) {
                found = fb.face;
                break;
            }
        }
    }
    // A fallback already listed only gains the script, so forScript matches it from now on. A new
    // face goes to the end, behind the fallbacks that were there before.
    if (found) {
        bool known = false;
        for (auto& fb : s.fallbacks) {
            if (fb.face != found) continue;
            known = true;
            if (!forScript(fb, script)) fb.scripts.push_back(script);
        }
        if (!known) s.fallbacks.push_back({found, {script}, false});
    }
    // Stored even when null, which is what spares the next search.
    s.installed[cp] = found;
    return found;
}

// Read from the environment once, on the first call, unless setUserLanguage was called before;
// later changes to the environment are not seen.
const std::string& Fonts::userLanguage() {
    auto& s = fs();
    if (!s.userLanguageSet) {
        s.userLanguageSet = true;
        // The locale's language, as the C library would take it: "ur_PK.UTF-8" is "ur".
        for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            // An unset or empty variable passes the decision to the next one. The first with a
            // value settles it, even when that value is "C".
            if (!v || !*v) continue;
            std::string l(v);
            // Cuts at the first separator: a list such as "ur:en" gives "ur", and "C.UTF-8" gives
            // "C", which the next line turns into no language. Without a separator the whole value
            // stays.
            l = l.substr(0, l.find_first_of("_.@:"));
            if (l != "C" && l != "POSIX") s.userLanguage = l;
            break;
        }
    }
    return s.userLanguage;
}

// Takes the code as it is, without cutting it: languageOf compares with exactly "ur", so "ur_PK"
// would not match. Setting the flag keeps the environment from replacing it.
void Fonts::setUserLanguage(std::string iso639) {
    auto& s = fs();
    s.userLanguage = std::move(iso639);
    s.userLanguageSet = true;
}

// Answers "ur" or an empty string, nothing else. A single telling letter is enough, wherever it
// stands.
std::string Fonts::languageOf(const char32_t* cps, std::size_t n) {
    // Letters of the Arabic script that Urdu has and Arabic and Persian do not: tteh, ddal,
    // rreh, noon ghunna, heh doachashmee, heh goal, yeh barree.
    for (std::size_t i = 0; i < n; ++i) {
        switch (cps[i]) {
            case 0x679:
            case 0x688:
            case 0x691:
            case 0x6BA:
            case 0x6BE:
            case 0x6C1:
            case 0x6D2:
                return "ur";
            default:
                break;
        }
    }
    // Text without such a letter, empty text included, follows the user's language, and only Urdu
    // makes a difference.
    return userLanguage() == "ur" ? "ur" : "";
}

// Copies valid sequences unchanged and puts U+FFFD in place of each byte that does not belong to
// one, so the result is valid UTF-8. It can be longer than the input, as one bad byte becomes
// three.
std::string sanitizeUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        // Stays 0 for a byte that cannot start a sequence: a stray continuation byte, or F8 and
        // above.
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
        // A sequence cut off by the end of the text fails here, before any byte past the end is
        // read.
        bool ok = len > 0 && i + len <= n;
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 82 to 20AC.
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid too.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                   (len == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) {
            // For example, C0 80 decodes to 0 in two bytes, which one byte could hold, so it is
            // rejected.
            ok = false;
        }
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte, not by the length the lead byte announced, so a good character
            // right behind a broken one survives: E2 41 becomes U+FFFD and "A".
            ++i;
        }
    }
    return out;
}

}  // namespace pf
