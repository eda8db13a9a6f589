#include "app/Matcher.hpp"

#include <array>
#include <stdexcept>

#include "app/MatchTypes.hpp"
#include "app/modules/language/model/Eng.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/services/core/PlatformList.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "platform/device/Random.hpp"

namespace {

// Percentages from `lower` up to the next band's lower bound fall in `key`; the last band has
// no upper bound.
struct Band {
    std::uint32_t lower;
    const char* key;
};
constexpr std::array<Band, 6> BANDS{{
    {0, "lowest"},
    {20, "low"},
    {35, "lowMid"},
    {45, "mid"},
    {60, "upperMid"},
    {85, "high"},
}};

const char* bandOf(std::uint32_t percentage) {
    const char* key = BANDS.front().key;
    for (const Band& band : BANDS) {
        if (percentage >= band.lower) key = band.key;
    }
    return key;
}

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes UTF-8 and hands each UTF-16 code unit to `emit`. A malformed sequence gives one
// U+FFFD per maximal ill-formed subpart, the usual replacement rule.
template <class Emit>
void forEachUtf16Unit(std::string_view s, Emit&& emit) {
    const auto emitCodePoint = [&](char32_t cp) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            emit(static_cast<char16_t>(0xD800 + (cp >> 10)));
            emit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            emit(static_cast<char16_t>(cp));
        }
    };
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };

    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            emitCodePoint(lead);
            ++i;
            continue;
        }
        int length = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) lo = 0xA0;  // no overlong forms
            if (lead == 0xED) hi = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) lo = 0x90;  // no overlong forms
            if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else {
            emitCodePoint(REPLACEMENT);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < length; ++k, ++j) {
            const unsigned char min = k == 1 ? lo : 0x80;
            const unsigned char max = k == 1 ? hi : 0xBF;
            if (j >= s.size() || byteAt(j) < min || byteAt(j) > max) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (byteAt(j) & 0x3F);
        }
        // On failure the bytes read so far are one ill-formed subpart; the offending byte
        // starts the next sequence.
        emitCodePoint(ok ? cp : REPLACEMENT);
        i = j;
    }
}

// The samples: every tenth position of the top-left region of 1000 x 1000, clipped to the
// picture and read row by row, up to position 990.
constexpr int SAMPLE_STEP = 10;
constexpr int LAST_SAMPLE = 990;
constexpr int REGION = 1000;
// Every sample position is below the region's side, so for any width its column and row are
// inside the region already: clipping to the region changes nothing, only the picture's own
// size decides where a sample falls.
static_assert(LAST_SAMPLE < REGION);

// List position k: column k mod width of row k div width. Positions past the picture read as 0.
std::uint32_t sampleAt(const pf::Raster& picture, int k) {
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0) return 0;
    const int y = k / w;
    if (y >= h) return 0;
    return picture.pixel(k % w, y);
}

}  // namespace

Matcher& Matcher::instance() {
    static Matcher matcher;
    return matcher;
}

Matcher::Matcher() {
    init();
}

void Matcher::init() {
    // The comments of the current language; English before any language is chosen.
    const std::string code = LanguageManager::lang();
    _commentsLang = code;
    _comments = code.empty() ? Eng().comments : LanguageManager::data().comments;
}

std::uint32_t Matcher::nameTotal(std::string_view utf8) {
    std::uint32_t total = 0;
    std::uint32_t position = 0;
    // Unsigned 32-bit arithmetic wraps, which is exactly the reduction modulo 2^32.
    forEachUtf16Unit(utf8, [&](char16_t unit) {
        ++position;
        total += static_cast<std::uint32_t>(unit) * (position * position * position);
    });
    return total;
}

std::uint32_t Matcher::foldScore(std::uint64_t difference) {
    std::uint32_t score = 100 - static_cast<std::uint32_t>(difference % 100);
    if (score <= 20) score += 20;
    return score;
}

std::int32_t Matcher::matchNamesAndGetPercentage(std::optional<std::string_view> left,
                                                 std::optional<std::string_view> right) const {
    if (!left || !right || left->empty() || right->empty()) return 0;
    const std::uint32_t a = nameTotal(*left);
    const std::uint32_t b = nameTotal(*right);
    return static_cast<std::int32_t>(foldScore(a > b ? a - b : b - a));
}

std::uint32_t Matcher::matchPalmOrFace(const pf::Raster* left, const pf::Raster* right) const {
    if (!left || !right) return 0;
    std::int64_t sum = 0;
    for (int k = 0; k <= LAST_SAMPLE; k += SAMPLE_STEP) {
        sum += static_cast<std::int64_t>(sampleAt(*left, k)) -
               static_cast<std::int64_t>(sampleAt(*right, k));
    }
    return foldScore(static_cast<std::uint64_t>(sum < 0 ? -sum : sum));
}

std::string Matcher::getTextByPercentage(std::uint32_t percentage) {
    // The table follows the language, so a change of language changes the comments.
    if (_commentsLang != LanguageManager::lang()) init();
    const std::vector<std::string>& comments = _comments.at(bandOf(percentage));
    // floor(u x 3) with u uniform in [0, 1).
    const std::uint32_t index =
        pf::Random::instance().below(static_cast<std::uint32_t>(comments.size()));
    return comments[index];
}

WallPostDataVO Matcher::createWallPostData(const std::string& type, std::uint32_t percentage,
                                           const std::string& comment) const {
    const BaseLanguage& lang = LanguageManager::data();
    const std::string* title = nullptr;
    const std::string* info = nullptr;
    if (type == MatchTypes::NAME) {
        title = &lang.nameMatchTitle;
        info = &lang.nameMatchInfo;
    } else if (type == MatchTypes::PALM) {
        title = &lang.palmMatchTitle;
        info = &lang.palmMatchInfo;
    } else if (type == MatchTypes::PHOTO) {
        title = &lang.photoMatchTitle;
        info = &lang.photoMatchInfo;
    } else {
        throw std::logic_error("Unknown match type : " + type);
    }

    WallPostDataVO data;
    data.title = *title;
    if (const auto at = data.title.find("XX"); at != std::string::npos) {
        data.title.replace(at, 2, std::to_string(percentage));
    }
    data.caption = "Find your soul mate with Cupidore";
    data.message = "";
    data.info = *info + comment;
    data.navigateUrlLink = QuentaConfig::platform == PlatformList::IOS
                               ? QuentaConfig::FACEBOOK_CLICK_LINK_IOS
                               : QuentaConfig::FACEBOOK_CLICK_LINK_ANDROID;
    data.imageLink = QuentaConfig::FACEBOOK_IMAGE_LINK;
    return data;
}
