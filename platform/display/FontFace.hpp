// One font file opened for shaping (HarfBuzz, in font units) and for drawing (FreeType, glyph
// bitmaps cached per pixel size). Private to the display library: nothing outside it sees these
// types.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/display/HbPointers.hpp"

namespace pf {

class FontFace {
public:
    // From a file (opened lazily by open()) or from bytes in memory (opened at once).
    FontFace(std::string path, int index);
    FontFace(std::shared_ptr<const std::string> bytes, std::string label);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Opens the font on first use; false (and a log line, once) when it cannot be read.
    bool open();
    bool isOpen() const { return _ft != nullptr; }
    // The font's file is still being fetched (on the web): not usable yet, but soon.
    bool pending() const;
    const std::string& label() const { return _label; }

    bool hasChar(char32_t cp);

    // For a slice of a font, fetched when first needed: the characters it is for, and the
    // others it maps too (marks it shares, parts of emoji sequences), as the build's index
    // tells. Only a slice that has a text's characters is fetched.
    using Ranges = std::vector<std::pair<char32_t, char32_t>>;
    void setCoverage(Ranges own, Ranges extra);
    void addOwn(const Ranges& own);
    // Whether the face is meant for the character (any, where nothing is known).
    bool owns(char32_t cp) const;
    // False only where the index says the face lacks the character.
    bool mayHave(char32_t cp) const;
    hb_font_t* hbFont() { return _hb.get(); }
    // Metrics per unit of font size (em).
    float ascent() const { return _ascent; }
    float descent() const { return _descent; }
    float lineHeight() const { return _height; }
    float emFromUnits(hb_position_t v) const { return static_cast<float>(v) / _upem; }
    // Whether the missing-glyph (.notdef) has an outline to show.
    bool drawsNotdef();
    bool colour() const { return _colour; }

    // A glyph's coverage (or colour) bitmap at a pixel size: straight-alpha ARGB pixels, with
    // the offset of its top-left corner from the pen on the baseline (y down).
    struct Bitmap {
        int width = 0, height = 0, left = 0, top = 0;
        std::vector<std::uint32_t> argb;
    };
    const Bitmap& glyph(std::uint32_t glyphId, float pixelSize, bool bold);

    // What the font costs: the file's size, and the bytes of its cached glyph bitmaps.
    std::size_t fileBytes() const { return _fileBytes; }
    std::size_t cacheBytes() const { return _cacheBytes; }

private:
    bool finishOpen();

    std::string _path, _label;
    int _index = 0;
    std::shared_ptr<const std::string> _bytes;
    bool _tried = false;
    FT_Face _ft = nullptr;
    HbBlob _blob;  // may point into _bytes, so it is declared after them and goes first
    HbFace _hbFace;
    HbFont _hb;
    float _upem = 1000, _ascent = 0.8f, _descent = 0.2f, _height = 1.2f;
    bool _colour = false;
    int _notdef = -1;  // unknown
    bool _sliced = false;
    Ranges _own, _extra;
    std::size_t _fileBytes = 0, _cacheBytes = 0;
    std::unordered_map<std::uint64_t, Bitmap> _cache;
};

}  // namespace pf
