#include "platform/display/TextLayout.hpp"

#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <tuple>

#include "platform/display/FontFace.hpp"
#include "platform/display/Fonts.hpp"
#include "platform/display/Graphemes.hpp"
#include "platform/display/HbPointers.hpp"

namespace pf {
namespace {

// Characters that draw nothing themselves: joiners, direction marks and controls, variation
// selectors, tags. A font need not have them to draw the character they belong to.
bool ignorable(char32_t c) {
    return c == 0xAD || c == 0x34F || c == 0x61C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF) ||
           c < 0x20 || (c >= 0x7F && c < 0xA0);
}

bool regionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Whether a character sequence asks for its colour emoji form.
bool wantsEmoji(const char32_t* cps, std::size_t n) {
    bool text = false, pict = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        if (c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) || regionalIndicator(c))
            return true;
        if (c == 0xFE0E) text = true;
        if (i == 0 && Graphemes::emojiPresentation(c)) pict = true;
    }
    return pict && !text;
}

// Whether the face can draw the character sequence: it has every character, or the
// precomposed form of a letter and the marks it lacks.
bool covers(FontFace& f, const char32_t* cps, std::size_t n) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    char32_t base = 0;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        if (ignorable(c)) continue;
        any = true;
        if (f.hasChar(c)) {
            if (!base) base = c;
            continue;
        }
        // A blank the font lacks (a no-break space, say) is shaped with its plain space, so it
        // needs no other font.
        if (hb_unicode_general_category(uf, c) == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR &&
            f.hasChar(0x20))
            continue;
        hb_codepoint_t composed = 0;
        if (base && hb_unicode_compose(uf, base, c, &composed) && f.hasChar(composed)) {
            base = composed;
            continue;
        }
        return false;
    }
    return any || f.open();
}

std::string scriptTag(hb_script_t s) {
    char tag[5] = {0, 0, 0, 0, 0};
    hb_tag_to_string(hb_script_to_iso15924_tag(s), tag);
    return tag;
}

struct Glyph {
    FontFace* face;
    std::uint32_t id;
    float x, y;  // em
};

struct Cluster {
    std::size_t start, end;
    float left, right;
    bool rtl;
};

struct ShapedRun {
    std::shared_ptr<FontFace> face;
    std::size_t start, end;
    int level;
    hb_script_t script;
};

// The text's code points, and the byte each starts at (with the text's end after the last).
struct CodePoints {
    std::vector<char32_t> cps;
    std::vector<std::size_t> at;
};

CodePoints decodeText(const std::string& text) {
    CodePoints out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        out.cps.push_back(Graphemes::decode(text, i, &n));
        out.at.push_back(i);
        i += n;
    }
    out.at.push_back(text.size());
    return out;
}

// Embedding levels of the bidirectional algorithm; the paragraph takes the direction of its
// first strong character (*rtl).
std::vector<FriBidiLevel> bidiLevels(const std::vector<char32_t>& cps, bool* rtl) {
    const auto count = static_cast<FriBidiStrIndex>(cps.size());
    std::vector<FriBidiCharType> types(cps.size());
    std::vector<FriBidiBracketType> brackets(cps.size());
    std::vector<FriBidiLevel> levels(cps.size(), 0);
    static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
    const auto* fc = reinterpret_cast<const FriBidiChar*>(cps.data());
    fribidi_get_bidi_types(fc, count, types.data());
    fribidi_get_bracket_types(fc, count, types.data(), brackets.data());
    FriBidiParType dir = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &dir,
                                            levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), 0);
        dir = FRIBIDI_PAR_LTR;
    }
    *rtl = FRIBIDI_IS_RTL(dir);
    return levels;
}

// Each character's script, with common and inherited characters taking the script around them.
std::vector<hb_script_t> scriptsOf(const std::vector<char32_t>& cps) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(cps.size());
    hb_script_t last = HB_SCRIPT_INVALID;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const hb_script_t s = hb_unicode_script(uf, cps[i]);
        const bool weak =
            s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
        scripts[i] = weak ? last : s;
        if (!weak) last = s;
    }
    hb_script_t next = HB_SCRIPT_COMMON;
    for (std::size_t i = cps.size(); i-- > 0;) {
        if (scripts[i] == HB_SCRIPT_INVALID)
            scripts[i] = next;
        else
            next = scripts[i];
    }
    return scripts;
}

// Display order (rule L2): reverses every stretch of runs at or above each odd level.
std::vector<ShapedRun> displayOrder(std::vector<ShapedRun> runs) {
    int maxLevel = 0, minOdd = std::numeric_limits<int>::max();
    for (const auto& r : runs) {
        maxLevel = std::max(maxLevel, r.level);
        if (r.level % 2) minOdd = std::min(minOdd, r.level);
    }
    for (int lv = maxLevel; lv >= minOdd && lv > 0; --lv) {
        for (std::size_t i = 0; i < runs.size();) {
            if (runs[i].level < lv) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < runs.size() && runs[j].level >= lv) ++j;
            std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
            i = j;
        }
    }
    return runs;
}

// A shaping cluster's extent on the pen line, keyed by its first byte.
struct ClusterExtent {
    std::size_t start;
    float left, right;
};

}  // namespace

struct TextLayout::Impl {
    std::string text;
    bool bold = false;
    bool valid = false;
    std::shared_ptr<FontFace> primary;
    std::vector<std::shared_ptr<FontFace>> keep;
    std::vector<Glyph> glyphs;
    std::vector<std::size_t> bounds;
    std::vector<Cluster> clusters;  // in text order
    std::vector<int> visual;        // cluster indices, left to right
    std::vector<ShapedRun> runs;    // in display order
    float width = 0, ascent = 0, descent = 0, lineHeight = 0;
    bool rtl = false;
    // The language whose own font style the text asks for (Fonts::languageOf).
    std::string language;
    int missing = 0;
    bool waiting = false;

    void build(const std::string& fontName);
    std::shared_ptr<FontFace> pickFace(const char32_t* cps, std::size_t n, hb_script_t script);
    // Runs in text order: one font, one level, one script, whole characters.
    std::vector<ShapedRun> logicalRuns(const CodePoints& text,
                                       const std::vector<FriBidiLevel>& levels,
                                       const std::vector<hb_script_t>& scripts);
    // Shapes the runs in display order, placing their glyphs from the pen onwards, and gives
    // every character its extent; returns the pen's end.
    float shapeRuns();
    // Shapes one run at `pen` into `buf`, adding its glyphs; the extents of its clusters, in
    // byte order, and the pen's end.
    std::vector<ClusterExtent> shapeRun(hb_buffer_t* buf, const ShapedRun& r, float* pen);
    // Spreads the run's cluster extents over the characters they hold; characters the shaper
    // dropped sit at the run's trailing end (`pen`).
    void placeCharacters(const ShapedRun& r, const std::vector<ClusterExtent>& ext, float pen);
    std::size_t firstCluster(std::size_t byte) const;
    // The characters from left to right on the screen.
    void orderVisually();
};

std::shared_ptr<FontFace> TextLayout::Impl::pickFace(const char32_t* cps, std::size_t n,
                                                     hb_script_t script) {
    const auto& fallbacks = Fonts::fallbacks();
    const bool emoji = wantsEmoji(cps, n);
    char32_t base = 0;
    for (std::size_t i = 0; i < n && !base; ++i) {
        if (!ignorable(cps[i])) base = cps[i];
    }
    if (!base) return primary;
    const std::string tag = scriptTag(script);
    const bool pictographic = Graphemes::extendedPictographic(base) || regionalIndicator(base);
    std::shared_ptr<FontFace> hasBase;
    // A font still on its way for these characters: they wait for it rather than open others.
    bool awaited = false;
    // A slice on its way that has them all, as its index says: no other is fetched for them.
    bool soon = false;
    auto tryFace = [&](const std::shared_ptr<FontFace>& f) {
        if (covers(*f, cps, n)) return true;
        if (!hasBase && f->hasChar(base)) hasBase = f;
        if (f->pending()) {
            awaited = true;
            soon = soon || std::all_of(cps, cps + n,
                                       [&](char32_t c) { return ignorable(c) || f->mayHave(c); });
        }
        return false;
    };
    auto placeholder = [&] {
        waiting = true;
        if (hasBase) return hasBase;
        return primary;
    };
    // A font of a language's own style serves only text of that language, and comes first.
    auto forLanguage = [&](const Fonts::Fallback& fb) {
        return fb.language.empty() || fb.language == language;
    };
    auto forScript = [&](const Fonts::Fallback& fb) {
        return forLanguage(fb) &&
               (fb.scripts.empty() ||
                std::find(fb.scripts.begin(), fb.scripts.end(), tag) != fb.scripts.end());
    };
    // The fallbacks that `want`, those meant for the base character first (the slice of its
    // range before one that has it only as part of a sequence).
    auto scan = [&](auto&& want) -> std::shared_ptr<FontFace> {
        for (const bool own : {true, false}) {
            for (const auto& fb : fallbacks) {
                if (!want(fb) || fb.face->owns(base) != own) continue;
                if (tryFace(fb.face)) return fb.face;
                if (soon) return nullptr;
            }
        }
        return nullptr;
    };
    auto isEmoji = [](const Fonts::Fallback& fb) { return fb.emoji; };
    if (emoji) {
        if (auto f = scan(isEmoji)) return f;
        if (soon) return placeholder();
    }
    if (tryFace(primary)) return primary;
    if (awaited) return placeholder();
    if (!language.empty()) {
        if (auto f = scan([&](const Fonts::Fallback& fb) {
                return !fb.emoji && fb.language == language && forScript(fb);
            }))
            return f;
        if (soon) return placeholder();
    }
    if (auto f = scan([&](const Fonts::Fallback& fb) { return !fb.emoji && forScript(fb); }))
        return f;
    if (soon) return placeholder();
    if (pictographic && !emoji) {
        if (auto f = scan(isEmoji)) return f;
    }
    if (awaited) return placeholder();
    // The installed font for it, where the platform can find one (it joins the fallbacks).
    if (!pictographic) {
        if (auto f = Fonts::installedFor(base, tag); f && tryFace(f)) return f;
        if (awaited) return placeholder();
    }
    // A last resort: every other font, opened only for characters nothing above draws.
    if (auto f = scan([&](const Fonts::Fallback& fb) {
            return !fb.emoji && forLanguage(fb) && !forScript(fb);
        }))
        return f;
    if (soon) return placeholder();
    if (hasBase) return hasBase;
    // Nobody has it: the missing-glyph box of the first font that draws one.
    if (primary->drawsNotdef()) return primary;
    for (const auto& fb : fallbacks) {
        if (fb.emoji) continue;
        if (fb.face->drawsNotdef()) return fb.face;
        if (fb.face->pending()) return placeholder();
    }
    return primary;
}

void TextLayout::Impl::build(const std::string& fontName) {
    bounds = Graphemes::boundaries(text);
    primary = Fonts::face(fontName);
    if (!primary || !primary->open()) return;
    valid = true;
    ascent = primary->ascent();
    descent = primary->descent();
    lineHeight = primary->lineHeight();
    if (text.empty()) return;

    const CodePoints decoded = decodeText(text);
    language = Fonts::languageOf(decoded.cps.data(), decoded.cps.size());
    const std::vector<FriBidiLevel> levels = bidiLevels(decoded.cps, &rtl);
    runs = displayOrder(logicalRuns(decoded, levels, scriptsOf(decoded.cps)));
    width = shapeRuns();
    orderVisually();
}

std::vector<ShapedRun> TextLayout::Impl::logicalRuns(const CodePoints& decoded,
                                                     const std::vector<FriBidiLevel>& levels,
                                                     const std::vector<hb_script_t>& scripts) {
    std::vector<ShapedRun> logical;
    std::size_t cp = 0;
    for (std::size_t g = 0; g + 1 < bounds.size(); ++g) {
        const std::size_t first = cp;
        while (cp < decoded.cps.size() && decoded.at[cp] < bounds[g + 1]) ++cp;
        auto face = pickFace(decoded.cps.data() + first, cp - first, scripts[first]);
        const int level = levels[first];
        if (!logical.empty() && logical.back().face == face && logical.back().level == level &&
            logical.back().script == scripts[first]) {
            logical.back().end = bounds[g + 1];
        } else {
            logical.push_back({face, bounds[g], bounds[g + 1], level, scripts[first]});
        }
    }
    return logical;
}

std::size_t TextLayout::Impl::firstCluster(std::size_t byte) const {
    return static_cast<std::size_t>(
        std::lower_bound(clusters.begin(), clusters.end(), byte,
                         [](const Cluster& c, std::size_t b) { return c.start < b; }) -
        clusters.begin());
}

float TextLayout::Impl::shapeRuns() {
    clusters.resize(bounds.size() - 1);
    for (std::size_t g = 0; g < clusters.size(); ++g)
        clusters[g] = {bounds[g], bounds[g + 1], std::numeric_limits<float>::quiet_NaN(), 0, false};
    const HbBuffer buf(hb_buffer_create());
    float pen = 0;
    for (const auto& r : runs) {
        keep.push_back(r.face);
        const std::vector<ClusterExtent> ext = shapeRun(buf.get(), r, &pen);
        placeCharacters(r, ext, pen);
    }
    for (auto& c : clusters) {
        if (std::isnan(c.left)) c.left = c.right = 0;
    }
    return pen;
}

std::vector<ClusterExtent> TextLayout::Impl::shapeRun(hb_buffer_t* buf, const ShapedRun& r,
                                                      float* pen) {
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()),
                       static_cast<unsigned>(r.start), static_cast<int>(r.end - r.start));
    hb_buffer_set_direction(buf, r.level % 2 != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, r.script);
    hb_buffer_set_language(buf, hb_language_get_default());
    hb_shape(r.face->hbFont(), buf, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    std::vector<ClusterExtent> ext;
    for (unsigned i = 0; i < n; ++i) {
        const float adv = r.face->emFromUnits(pos[i].x_advance);
        glyphs.push_back({r.face.get(), info[i].codepoint,
                          *pen + r.face->emFromUnits(pos[i].x_offset),
                          r.face->emFromUnits(pos[i].y_offset)});
        if (info[i].codepoint == 0) ++missing;
        const std::size_t c = info[i].cluster;
        // Clusters come in order, so the glyphs of one are together.
        if (ext.empty() || ext.back().start != c) {
            ext.push_back({c, *pen, *pen + adv});
        } else {
            ext.back().left = std::min(ext.back().left, *pen);
            ext.back().right = std::max(ext.back().right, *pen + adv);
        }
        *pen += adv;
    }
    std::sort(ext.begin(), ext.end(), [](const ClusterExtent& a, const ClusterExtent& b) {
        return std::tie(a.start, a.left, a.right) < std::tie(b.start, b.left, b.right);
    });
    return ext;
}

void TextLayout::Impl::placeCharacters(const ShapedRun& r, const std::vector<ClusterExtent>& ext,
                                       float pen) {
    const bool runRtl = r.level % 2 != 0;
    // Characters that shaped into one cluster (a ligature) share its extent evenly.
    for (std::size_t k = 0; k < ext.size(); ++k) {
        const std::size_t from = ext[k].start;
        const std::size_t to = k + 1 < ext.size() ? ext[k + 1].start : r.end;
        std::vector<std::size_t> members;
        for (std::size_t g = firstCluster(from); g < clusters.size() && clusters[g].start < to; ++g)
            members.push_back(g);
        const float l = ext[k].left, w = ext[k].right - l;
        const auto m = static_cast<float>(std::max<std::size_t>(1, members.size()));
        for (std::size_t j = 0; j < members.size(); ++j) {
            const float a = l + w * static_cast<float>(j) / m,
                        b = l + w * static_cast<float>(j + 1) / m;
            auto& c = clusters[members[j]];
            c.rtl = runRtl;
            c.left = runRtl ? l + w - (b - l) : a;
            c.right = runRtl ? l + w - (a - l) : b;
        }
    }
    for (std::size_t g = firstCluster(r.start); g < clusters.size() && clusters[g].start < r.end;
         ++g) {
        if (std::isnan(clusters[g].left)) {
            clusters[g].left = clusters[g].right = pen;
            clusters[g].rtl = runRtl;
        }
    }
}

void TextLayout::Impl::orderVisually() {
    visual.resize(clusters.size());
    for (std::size_t i = 0; i < visual.size(); ++i) visual[i] = static_cast<int>(i);
    std::stable_sort(visual.begin(), visual.end(), [&](int a, int b) {
        return clusters[a].left + clusters[a].right < clusters[b].left + clusters[b].right;
    });
}

TextLayout::TextLayout() : _impl(std::make_unique<Impl>()) {
    _impl->bounds = {0};
}

TextLayout::TextLayout(const std::string& fontName, const std::string& utf8, bool bold)
    : _impl(std::make_unique<Impl>()) {
    _impl->text = utf8;
    _impl->bold = bold;
    _impl->build(fontName);
}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

const std::string& TextLayout::text() const {
    return _impl->text;
}
bool TextLayout::valid() const {
    return _impl->valid;
}
float TextLayout::width() const {
    return _impl->width;
}
float TextLayout::ascent() const {
    return _impl->ascent;
}
float TextLayout::descent() const {
    return _impl->descent;
}
float TextLayout::lineHeight() const {
    return _impl->lineHeight;
}
bool TextLayout::rightToLeft() const {
    return _impl->rtl;
}
const std::vector<std::size_t>& TextLayout::boundaries() const {
    return _impl->bounds;
}
bool TextLayout::waitsForFont() const {
    return _impl->waiting;
}

int TextLayout::missingGlyphs() const {
    return _impl->missing;
}

TextLayout::Ink TextLayout::ink() const {
    Ink out;
    bool any = false;
    for (const auto& g : _impl->glyphs) {
        hb_glyph_extents_t e{};
        if (!hb_font_get_glyph_extents(g.face->hbFont(), g.id, &e) || e.width == 0) continue;
        const float l = g.x + g.face->emFromUnits(e.x_bearing);
        const float t = -(g.y + g.face->emFromUnits(e.y_bearing));
        const float r = l + g.face->emFromUnits(e.width);
        const float b = t - g.face->emFromUnits(e.height);
        if (!any) out = {l, t, r, b};
        out = {std::min(out.left, l), std::min(out.top, t), std::max(out.right, r),
               std::max(out.bottom, b)};
        any = true;
    }
    return out;
}

float TextLayout::caretX(std::size_t index) const {
    const auto& cs = _impl->clusters;
    if (cs.empty()) return 0;
    // At either end of the text the caret stands at that end of the line, whatever runs in
    // the other direction lie there (as browsers' fields put it).
    if (index == 0) return _impl->rtl ? _impl->width : 0;
    if (index >= _impl->text.size()) return _impl->rtl ? 0 : _impl->width;
    // The character ending at (or containing) the index.
    auto it = std::lower_bound(cs.begin(), cs.end(), index,
                               [](const Cluster& c, std::size_t i) { return c.end < i; });
    if (it == cs.end()) it = cs.end() - 1;
    return it->rtl ? it->left : it->right;
}

int TextLayout::slotCount() const {
    return static_cast<int>(_impl->clusters.size()) + 1;
}

float TextLayout::slotX(int slot) const {
    const auto& cs = _impl->clusters;
    const auto& v = _impl->visual;
    if (cs.empty()) return 0;
    slot = std::clamp(slot, 0, static_cast<int>(v.size()));
    return slot == 0 ? cs[v[0]].left : cs[v[slot - 1]].right;
}

std::size_t TextLayout::slotIndex(int slot) const {
    const auto& cs = _impl->clusters;
    const auto& v = _impl->visual;
    if (cs.empty()) return 0;
    slot = std::clamp(slot, 0, static_cast<int>(v.size()));
    if (slot == 0) return cs[v[0]].rtl ? cs[v[0]].end : cs[v[0]].start;
    const Cluster& c = cs[v[slot - 1]];
    return c.rtl ? c.start : c.end;
}

int TextLayout::slotOf(std::size_t index) const {
    const float x = caretX(index);
    int best = 0;
    float bestD = std::numeric_limits<float>::max();
    bool bestSame = false;
    for (int s = 0; s < slotCount(); ++s) {
        const bool same = slotIndex(s) == index;
        const float d = std::fabs(slotX(s) - x);
        if ((same && !bestSame) || (same == bestSame && d < bestD)) {
            best = s;
            bestD = d;
            bestSame = same;
        }
    }
    return best;
}

std::vector<TextLayout::Run> TextLayout::runs() const {
    std::vector<Run> out;
    for (const auto& r : _impl->runs)
        out.push_back({r.face->label(), r.start, r.end, r.level % 2 != 0});
    return out;
}

void TextLayout::draw(std::uint32_t* pixels, int width, int height, int pitch, float x, float y,
                      float pixelSize) const {
    if (!pixels || pixelSize <= 0) return;
    for (const auto& g : _impl->glyphs) {
        const auto& bm = g.face->glyph(g.id, pixelSize, _impl->bold);
        if (bm.argb.empty()) continue;
        const int ox = static_cast<int>(std::lround(x + g.x * pixelSize)) + bm.left;
        const int oy = static_cast<int>(std::lround(y - g.y * pixelSize)) + bm.top;
        const int x0 = std::max(0, -ox), y0 = std::max(0, -oy);
        const int x1 = std::min(bm.width, width - ox), y1 = std::min(bm.height, height - oy);
        for (int yy = y0; yy < y1; ++yy) {
            std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(oy + yy) * pitch + ox;
            const std::uint32_t* src = bm.argb.data() + static_cast<std::size_t>(yy) * bm.width;
            for (int xx = x0; xx < x1; ++xx) {
                const std::uint32_t s = src[xx];
                const std::uint32_t sa = s >> 24;
                if (sa == 0) continue;
                std::uint32_t& d = row[xx];
                const std::uint32_t da = d >> 24;
                if (sa == 255 || da == 0) {
                    d = s;
                    continue;
                }
                // Straight-alpha "over".
                const std::uint32_t oa = sa + da * (255 - sa) / 255;
                auto ch = [&](int shift) {
                    const std::uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
                    return ((sc * sa + dc * da * (255 - sa) / 255) /
                            std::max<std::uint32_t>(1, oa)) &
                           255;
                };
                d = (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
            }
        }
    }
}

}  // namespace pf
