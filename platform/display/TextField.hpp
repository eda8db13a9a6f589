// A box of text in a named font. The text is laid out in canvas units (so layout is the same
// on every device) and rendered once, at the device's pixel density, into a cached texture
// that is re-rendered only when the text, font, size, box or density change. Colour is a tint
// of the cached texture, so changing it costs no re-render.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/GlowFilter.hpp"
#include "platform/display/Texture.hpp"

namespace pf {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class AutoSize { None, Horizontal, Vertical, Both };

class TextField : public DisplayObject {
public:
    TextField(float width, float height, std::string text, std::string fontName = "Fredoka",
              float fontSize = 12, std::uint32_t color = 0x000000, bool bold = false);
    ~TextField() override;

    const std::string& text() const { return _text; }
    void setText(std::string text);
    const std::string& fontName() const { return _font; }
    void setFontName(std::string name);
    float fontSize() const { return _size; }
    void setFontSize(float size);
    std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t rgb);
    bool bold() const { return _bold; }
    void setBold(bool b);
    HAlign hAlign() const { return _hAlign; }
    void setHAlign(HAlign a);
    VAlign vAlign() const { return _vAlign; }
    void setVAlign(VAlign a);
    // Shrinks the font until the text fits the box.
    bool autoScale() const { return _autoScale; }
    void setAutoScale(bool on);
    // Breaks lines wider than the box (on by default); off, each line stays whole, and with
    // autoScale the font shrinks until the widest line fits.
    bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool on);
    // Grows (or shrinks) the box to the text in the given directions.
    AutoSize autoSize() const { return _autoSize; }
    void setAutoSize(AutoSize a);

    // An outer glow drawn beneath the text, made from the rendered text's alpha (none by
    // default).
    const std::optional<GlowFilter>& glow() const { return _glow; }
    void setGlow(std::optional<GlowFilter> glow);

    // The box, in the field's own space.
    float boxWidth() const { return _w; }
    float boxHeight() const { return _h; }
    void setBoxSize(float w, float h);
    // The area the laid-out text covers, in the field's own space.
    Rect textBounds();
    // The font size in use after shrinking to fit.
    float effectiveFontSize();
    // The laid-out lines, top to bottom, in logical order.
    std::vector<std::string> lines();
    // Glyphs of the text that no font has (each drawn as the missing-glyph box).
    int missingGlyphs();
    // Where the drawn glyphs' ink lies, in the field's own space (empty without text): what
    // reaches past the box is cut off when drawn.
    Rect inkBounds();

    Rect localBounds() const override { return {0, 0, _w, _h}; }
    void render(RenderSupport& support, const Matrix& m, float alpha) override;

    // Outer padding between the box and the text, as text fields conventionally keep.
    static constexpr float GUTTER = 2.0f;

    // A font that text fields were waiting for has arrived (or cannot be had): those fields
    // lay out again. Main thread.
    static void fontsArrived();

private:
    struct Line {
        std::string text;
        float width;
    };
    void invalidate();
    void layout();
    std::vector<Line> wrap(int pixelSize, float maxWidth, bool wrapLines) const;
    // The shaped width of a line per unit of font size, remembered until the text changes.
    float widthEm(const std::string& line) const;

    std::string _text, _font;
    float _size;
    std::uint32_t _color;
    bool _bold;
    HAlign _hAlign = HAlign::Center;
    VAlign _vAlign = VAlign::Center;
    bool _autoScale = false;
    bool _wordWrap = true;
    AutoSize _autoSize = AutoSize::None;
    float _w, _h;

    // Layout, in canvas units.
    bool _layoutValid = false;
    int _usedSize = 0;
    std::vector<Line> _lines;
    float _lineHeight = 0;
    float _ascent = 0;
    mutable std::unordered_map<std::string, float> _widths;
    // The last layout met a font still being fetched.
    mutable bool _waitsForFont = false;
    Rect _textBounds;

    std::optional<GlowFilter> _glow;

    // Rendered cache.
    std::shared_ptr<TextureData> _cache;
    float _cacheScale = 0;
    bool _cacheValid = false;
    bool _warnedFont = false;
};

}  // namespace pf
