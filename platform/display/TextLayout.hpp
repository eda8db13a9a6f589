// One line of text laid out for drawing, measuring and placing a caret, all from the same
// result: cut into runs by font (the named font first, then the fallbacks, per user-perceived
// character) and by direction, each run shaped, the runs put in display order by the Unicode
// bidirectional algorithm. Positions are per unit of font size, so one layout serves every
// size; drawing rasterises the glyphs at the pixel size asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class TextLayout {
public:
    TextLayout();
    // The text is taken as valid UTF-8 (see sanitizeUtf8); broken bytes show as U+FFFD.
    TextLayout(const std::string& fontName, const std::string& utf8, bool bold = false);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    const std::string& text() const;
    // False when the named font is unknown (nothing is laid out).
    bool valid() const;

    // Per unit of font size. Width is the advance of the whole line; ink may reach past it.
    float width() const;
    float ascent() const;
    float descent() const;
    float lineHeight() const;
    // Whether the paragraph runs right to left (its first strong character is).
    bool rightToLeft() const;

    // Byte offsets of the user-perceived characters' boundaries, 0 and the end included.
    const std::vector<std::size_t>& boundaries() const;
    // Where a caret at a boundary stands: at the trailing edge of the character before it; at
    // the start and the end of the text, at the line's start and end edges.
    float caretX(std::size_t index) const;
    // Caret places in display order, left to right (one more than there are characters):
    // the arrows move from one to the next.
    int slotCount() const;
    float slotX(int slot) const;
    std::size_t slotIndex(int slot) const;
    int slotOf(std::size_t index) const;

    // Each run: the font drawing it, its bytes and whether it runs right to left, in display
    // order.
    struct Run {
        std::string font;
        std::size_t start, end;
        bool rightToLeft;
    };
    std::vector<Run> runs() const;
    // Glyphs the fonts lack (drawn as the missing-glyph box).
    int missingGlyphs() const;
    // The glyphs' ink, per unit of font size, from the pen's start on the baseline (y down);
    // tall styles (Nastaliq, stacked marks) reach far past the named font's ascent.
    struct Ink {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    Ink ink() const;
    // A font it wanted is still being fetched: laid out again once that is done, it may differ.
    bool waitsForFont() const;

    // Draws the line with its left edge at x and its baseline at y (pixels), at a pixel size,
    // into straight-alpha ARGB pixels, clipped to the buffer: plain glyphs in white (tinted by
    // whoever shows them), colour glyphs in their colours.
    void draw(std::uint32_t* pixels, int width, int height, int pitch, float x, float y,
              float pixelSize) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace pf
