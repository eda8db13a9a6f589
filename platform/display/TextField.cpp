/*
 * Breaks a field's text into lines, places them and draws them into a cached texture. Setters that
 * affect shape or place drop the layout and the cache through invalidate(), and measuring waits
 * for the next layout() call, which the queries and render() make first. layout() takes its lines
 * from wrap(), which measures through widthEm(); render() and inkBounds() then work from the
 * positions and sizes layout() stored. Fields that met a font still on its way sit in one shared
 * set until fontsArrived() invalidates them.
 */
#include "platform/display/TextField.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform/device/Log.hpp"
#include "platform/display/Fonts.hpp"
#include "platform/display/Graphemes.hpp"
#include "platform/display/LineBreaks.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/TextLayout.hpp"

namespace pf {
TextField::TextField(float width, float height, std::string text, std::string fontName,
                     float fontSize, std::uint32_t color, bool bold)
    : _text(sanitizeUtf8(text)),
      _font(std::move(fontName)),
      _size(fontSize),
      _color(color & 0xFFFFFF),
      _bold(bold),
      _w(width),
      _h(height) {}

namespace {
// The fields whose layout waits for a font still being fetched.
std::set<TextField*>& waitingFields() {
    // Allocated and never freed, so a field destroyed late in program exit can still remove itself
    // from the set.
    static auto* all = new std::set<TextField*>;
    return *all;
}
}  // namespace

TextField::~TextField() {
    waitingFields().erase(this);
}

void TextField::fontsArrived() {
    // The set is emptied here; a field whose next layout still meets an unfinished font puts
    // itself back in.
    const std::set<TextField*> fields = std::exchange(waitingFields(), {});
    for (TextField* field : fields) field->invalidate();
}

// The widths and the waiting flag are reset together, because a remembered width is returned
// without shaping and so would not raise the flag again. Dropping the widths also discards those
// measured with another font, weight or placeholder.
void TextField::invalidate() {
    _layoutValid = false;
    _widths.clear();
    _waitsForFont = false;
    _cacheValid = false;
    markSceneChanged();
}

void TextField::setText(std::string text) {
    // Cleaned before the comparison, because _text holds cleaned text; otherwise malformed input
    // set twice would look like a change each time.
    text = sanitizeUtf8(text);
    if (text == _text) return;
    _text = std::move(text);
    invalidate();
}
void TextField::setFontName(std::string name) {
    if (name == _font) return;
    _font = std::move(name);
    // Lets layout() log once more, now for the new name.
    _warnedFont = false;
    invalidate();
}
void TextField::setFontSize(float size) {
    if (size == _size) return;
    _size = size;
    invalidate();
}
void TextField::setColor(std::uint32_t rgb) {
    // The top byte is dropped first, so 0xFF112233 and 0x112233 count as the same colour.
    rgb &= 0xFFFFFF;
    if (rgb == _color) return;
    _color = rgb;
    markSceneChanged();
}
void TextField::setBold(bool b) {
    if (b == _bold) return;
    _bold = b;
    invalidate();
}
void TextField::setHAlign(HAlign a) {
    if (a == _hAlign) return;
    _hAlign = a;
    invalidate();
}
void TextField::setVAlign(VAlign a) {
    if (a == _vAlign) return;
    _vAlign = a;
    invalidate();
}
void TextField::setAutoScale(bool on) {
    if (on == _autoScale) return;
    _autoScale = on;
    invalidate();
}
void TextField::setWordWrap(bool on) {
    if (on == _wordWrap) return;
    _wordWrap = on;
    invalidate();
}
void TextField::setAutoSize(AutoSize a) {
    if (a == _autoSize) return;
    _autoSize = a;
    invalidate();
    // Laid out at once because boxWidth(), boxHeight() and localBounds() read the box without
    // calling layout(); with a known font they give the fitted size right after this call.
    layout();
}
void TextField::setGlow(std::optional<GlowFilter> glow) {
    _glow = std::move(glow);
    markSceneChanged();
}
void TextField::setBoxSize(float w, float h) {
    if (w == _w && h == _h) return;
    _w = w;
    _h = h;
    invalidate();
}

Rect TextField::textBounds() {
    layout();
    return _textBounds;
}

float TextField::effectiveFontSize() {
    layout();
    return static_cast<float>(_usedSize);
}

std::vector<std::string> TextField::lines() {
    layout();
    std::vector<std::string> out;
    for (const Line& l : _lines) out.push_back(l.text);
    return out;
}

int TextField::missingGlyphs() {
    layout();
    int n = 0;
    for (const auto& line : _lines) n += TextLayout(_font, line.text, _bold).missingGlyphs();
    return n;
}

Rect TextField::inkBounds() {
    layout();
    const float innerW = _w - 2 * GUTTER, size = static_cast<float>(_usedSize);
    bool any = false;
    float l = 0, t = 0, r = 0, b = 0;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const auto& line = _lines[i];
        if (line.text.empty()) continue;
        const TextLayout::Ink ink = TextLayout(_font, line.text, _bold).ink();
        // A line of blanks leaves no ink and must not stretch the result.
        if (ink.right <= ink.left) continue;
        // Placed as render() places the line.
        float lx = GUTTER;
        if (_hAlign == HAlign::Center) lx = GUTTER + (innerW - line.width) / 2;
        if (_hAlign == HAlign::Right) lx = GUTTER + innerW - line.width;
        const float baseline = _textBounds.y + _lineHeight * static_cast<float>(i) + _ascent;
        // Ink is measured per unit of font size from the line's start and baseline, with y growing
        // downwards: a top of -0.7 at size 20 lies 14 units above the baseline.
        const float il = lx + ink.left * size, ir = lx + ink.right * size;
        const float it = baseline + ink.top * size, ib = baseline + ink.bottom * size;
        // The first line with ink seeds the box; starting from zeros would pull in the field's
        // corner.
        if (!any) l = il, t = it, r = ir, b = ib;
        l = std::min(l, il), t = std::min(t, it), r = std::max(r, ir), b = std::max(b, ib);
        any = true;
    }
    return any ? Rect{l, t, r - l, b - t} : Rect{};
}

float TextField::widthEm(const std::string& line) const {
    if (auto it = _widths.find(line); it != _widths.end()) return it->second;
    const TextLayout tl(_font, line, _bold);
    const float w = tl.width();
    if (tl.waitsForFont()) _waitsForFont = true;
    // Keeps the map to 513 entries at most; a width dropped here is simply shaped again when asked
    // for.
    if (_widths.size() > 512) _widths.clear();
    _widths.emplace(line, w);
    return w;
}

std::vector<TextField::Line> TextField::wrap(int pixelSize, float maxWidth, bool wrapLines) const {
    std::vector<Line> lines;
    // Widths are per unit of size, so one shaping of each piece serves every size tried.
    const auto measure = [&](const std::string& t) {
        return widthEm(t) * static_cast<float>(pixelSize);
    };
    std::size_t start = 0;
    // The <= lets an empty stretch at the end count as a line: empty text gives one empty line,
    // and "a\n" gives "a" and an empty one.
    while (start <= _text.size()) {
        std::size_t nl = _text.find('\n', start);
        if (nl == std::string::npos) nl = _text.size();
        std::string para = _text.substr(start, nl - start);
        // A line ending of "\r\n" leaves its "\r" here, which is not to be measured or drawn.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (!wrapLines || measure(para) <= maxWidth) {
            lines.push_back({para, measure(para)});
        } else {
            // Greedy: as many pieces between break opportunities as fit on each line, the
            // blanks a line ends in not counted; a piece wider than the box is broken between
            // characters.
            const auto trimmed = [](const std::string& t) {
                const auto last = t.find_last_not_of(' ');
                return last == std::string::npos ? std::string() : t.substr(0, last + 1);
            };
            const auto push = [&](const std::string& t) {
                const std::string line = trimmed(t);
                lines.push_back({line, measure(line)});
            };
            std::vector<std::size_t> cuts = LineBreaks::opportunities(para);
            // The paragraph's end closes the last piece, which would otherwise be lost.
            cuts.push_back(para.size());
            std::string cur;
            std::size_t from = 0;
            for (const std::size_t cut : cuts) {
                const std::string piece = para.substr(from, cut - from);
                from = cut;
                // With characters 10 wide, a box of 50 and a cut after the blank, "hello world"
                // goes like this: "hello " fits, as its blank is not counted; adding "world" makes
                // 110, so "hello" is pushed and "world" starts the next line.
                if (measure(trimmed(cur + piece)) <= maxWidth) {
                    cur += piece;
                    continue;
                }
                // A line of nothing but blanks is dropped rather than pushed as an empty one.
                if (!trimmed(cur).empty()) push(cur);
                cur.clear();
                const std::string word = trimmed(piece);
                if (measure(word) <= maxWidth) {
                    cur = piece;
                    continue;
                }
                std::string part;
                const auto bounds = Graphemes::boundaries(word);
                for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
                    const std::string one = word.substr(bounds[b], bounds[b + 1] - bounds[b]);
                    // A character wider than the box still gets a line of its own, since an empty
                    // part takes whatever comes. With room for three characters, "abcdefg" pushes
                    // "abc" and "def" and leaves "g" to continue.
                    if (!part.empty() && measure(part + one) > maxWidth) {
                        push(part);
                        part = one;
                    } else {
                        part += one;
                    }
                }
                // The piece's trailing blanks go back on, so the next piece stays separated from
                // this one if it fits on the same line.
                cur = part + piece.substr(word.size());
            }
            push(cur);
        }
        if (nl == _text.size()) break;
        start = nl + 1;
    }
    return lines;
}

void TextField::layout() {
    if (_layoutValid) return;
    _layoutValid = true;
    _lines.clear();
    _textBounds = {};
    // Sizes are tried in whole units, starting from the rounded size and never below 1.
    int size = std::max(1, static_cast<int>(std::lround(_size)));
    if (!Fonts::has(_font)) {
        // Laid out again once the font is there.
        if (!_warnedFont) log("TextField: unknown font \"" + _font + "\"");
        // While the font is unknown the layout stays invalid and is tried again on each call, so
        // this flag keeps the log to one message per name.
        _warnedFont = true;
        _usedSize = size;
        _layoutValid = false;
        return;
    }
    const bool growH = _autoSize == AutoSize::Horizontal || _autoSize == AutoSize::Both;
    const bool growV = _autoSize == AutoSize::Vertical || _autoSize == AutoSize::Both;
    const float maxW = _w - 2 * GUTTER, maxH = _h - 2 * GUTTER;
    // A box that grows sideways follows its text, so its lines are kept whole.
    auto linesAt = [&](int s) { return wrap(s, maxW, !growH && _wordWrap); };
    const Fonts::Metrics metrics = Fonts::metrics(_font);
    auto heightOf = [&](int s, std::size_t n) {
        return metrics.lineHeight * static_cast<float>(s) *
               static_cast<float>(std::max<std::size_t>(n, 1));
    };
    auto widest = [](const std::vector<Line>& ls) {
        float w = 0;
        for (const auto& l : ls) w = std::max(w, l.width);
        return w;
    };
    auto lines = linesAt(size);
    if (_autoScale && !(growH && growV)) {
        auto fits = [&](int s, const std::vector<Line>& ls) {
            // A direction in which the box grows has no limit, so only the other one can force a
            // smaller size.
            return (growH || widest(ls) <= maxW) && (growV || heightOf(s, ls.size()) <= maxH);
        };
        if (!fits(size, lines)) {
            // The largest size that fits: fitting is monotonic in size for all practical text.
            int lo = 1, hi = size - 1;
            int best = 1;
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                if (fits(mid, linesAt(mid))) {
                    best = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            size = best;
            lines = linesAt(size);
        }
    }
    _usedSize = size;
    _lines = std::move(lines);
    _lineHeight = metrics.lineHeight * static_cast<float>(size);
    _ascent = metrics.ascent * static_cast<float>(size);
    const float textW = widest(_lines);
    const float textH = _lineHeight * static_cast<float>(_lines.size());
    // Text 100 wide makes a box of 104, a gutter on each side. The inner size is computed after
    // this, so in a grown direction each alignment gives the same place.
    if (growH) _w = textW + 2 * GUTTER;
    if (growV) _h = textH + 2 * GUTTER;
    const float innerW = _w - 2 * GUTTER, innerH = _h - 2 * GUTTER;
    // Text taller than the box overflows according to its alignment: with 30 units inside and text
    // of 50, centring gives 2 - 10 = -8, so both ends stick out equally, while top alignment
    // overflows only below.
    float top = GUTTER;
    if (_vAlign == VAlign::Center) top = GUTTER + (innerH - textH) / 2;
    if (_vAlign == VAlign::Bottom) top = GUTTER + innerH - textH;
    float left = GUTTER;
    if (_hAlign == HAlign::Center) left = GUTTER + (innerW - textW) / 2;
    if (_hAlign == HAlign::Right) left = GUTTER + innerW - textW;
    // Text without width still keeps its position; only its size is zero.
    _textBounds =
        _lines.empty() || textW <= 0 ? Rect{left, top, 0, 0} : Rect{left, top, textW, textH};
    // Laid out again when the font it waits for arrives.
    if (_waitsForFont) waitingFields().insert(this);
}

void TextField::render(RenderSupport& support, const Matrix& m, float alpha) {
    layout();
    if (_lines.empty() || _w <= 0 || _h <= 0) return;
    const float scale = support.contentScale();
    // A change of density is caught here by comparing scales; changes to the text or box arrive
    // through invalidate().
    if (!_cacheValid || _cacheScale != scale) {
        _cacheValid = true;
        _cacheScale = scale;
        _cache.reset();
        // Rounded up so a partly covered last pixel is kept: 100.5 units at a scale of 1.5 take
        // 151 pixels.
        const int pw = std::max(1, static_cast<int>(std::ceil(_w * scale)));
        const int ph = std::max(1, static_cast<int>(std::ceil(_h * scale)));
        SDL_Surface* canvas =
            SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!canvas) return;
        SDL_FillRect(canvas, nullptr, 0);
        const float innerW = _w - 2 * GUTTER;
        SDL_LockSurface(canvas);
        for (std::size_t i = 0; i < _lines.size(); ++i) {
            const auto& line = _lines[i];
            if (line.text.empty()) continue;
            // Drawn from the same layout that measured it, at the density's pixel size, so the
            // drawn line is the measured one scaled.
            const TextLayout tl(_font, line.text, _bold);
            // Each line is aligned by its own width, whereas _textBounds is aligned by the widest
            // line.
            float lx = GUTTER;
            if (_hAlign == HAlign::Center) lx = GUTTER + (innerW - line.width) / 2;
            if (_hAlign == HAlign::Right) lx = GUTTER + innerW - line.width;
            const float baseline = _textBounds.y + _lineHeight * static_cast<float>(i) + _ascent;
            // The surface's pitch is in bytes and draw() steps in 32-bit pixels, hence the
            // division by 4. Positions and font size are all multiplied by the density, so the
            // layout itself stays in canvas units.
            tl.draw(static_cast<std::uint32_t*>(canvas->pixels), canvas->w, canvas->h,
                    canvas->pitch / 4, lx * scale, baseline * scale,
                    static_cast<float>(_usedSize) * scale);
        }
        SDL_UnlockSurface(canvas);
        _cache = std::make_shared<TextureData>(canvas);
    }
    if (!_cache) return;
    // The glow is drawn first so that the text covers it.
    if (_glow) _glow->drawBeneath(support, m, _cache, _w, _h, scale, alpha);
    Texture t(_cache, scale);
    support.drawTexture(m, t, _w, _h, alpha, _color);
}

}  // namespace pf
