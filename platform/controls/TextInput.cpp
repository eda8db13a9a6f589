#include "platform/controls/TextInput.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/device/Device.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Fonts.hpp"
#include "platform/display/Graphemes.hpp"
#include "platform/display/TextLayout.hpp"
#include "platform/display/TouchEvent.hpp"

namespace pf {
namespace {

TextInput* g_focused = nullptr;

// The helpers below walk text that has been through sanitizeUtf8, so every sequence is whole.
std::size_t seqLen(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

std::size_t nextChar(const std::string& s, std::size_t i) {
    return std::min(s.size(), i + seqLen(static_cast<unsigned char>(s[i])));
}

// Four-byte sequences are the characters outside the BMP: a surrogate pair in UTF-16.
int unitsOf(unsigned char lead) {
    return seqLen(lead) == 4 ? 2 : 1;
}

// Valid UTF-8 without control characters: a single line has no breaks, tabs or NULs.
std::string clean(const std::string& utf8) {
    const std::string valid = sanitizeUtf8(utf8);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size();) {
        const std::size_t n = nextChar(valid, i);
        const auto c = static_cast<unsigned char>(valid[i]);
        if (n - i > 1 || (c >= 0x20 && c != 0x7F)) out.append(valid, i, n - i);
        i = n;
    }
    return out;
}

// The first `chars` code points of s.
std::string headChars(const std::string& s, int chars) {
    std::size_t i = 0;
    for (int k = 0; k < chars && i < s.size(); ++k) i = nextChar(s, i);
    return s.substr(0, i);
}

int charCount(const std::string& s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); i = nextChar(s, i)) ++n;
    return n;
}

int units(const std::string& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from; i < to; i = nextChar(s, i))
        n += unitsOf(static_cast<unsigned char>(s[i]));
    return n;
}

// How much of `piece`, put into `text` at `at`, fits a limit of UTF-16 units without cutting a
// user-perceived character: the longest head of it that ends on a character boundary of the
// result.
std::size_t fittingHead(const std::string& text, std::size_t at, const std::string& piece,
                        int limit) {
    if (limit <= 0) return piece.size();
    const std::string joined = text.substr(0, at) + piece + text.substr(at);
    const int room = limit - TextInput::utf16Length(text);
    if (room <= 0) return 0;
    if (units(joined, at, at + piece.size()) <= room) return piece.size();
    std::size_t best = 0;
    for (std::size_t b : Graphemes::boundaries(joined)) {
        if (b <= at) continue;
        if (b > at + piece.size() || units(joined, at, b) > room) break;
        best = b - at;
    }
    return best;
}

// Where Backspace starts removing: one code point, so that a vowel sign, a mark or a point can
// be fixed without typing its letter again, except within an emoji sequence, a flag or a
// keycap, which go whole (as browsers and phone keyboards do).
std::size_t backspaceFrom(const std::string& s, std::size_t caret) {
    const std::size_t start = Graphemes::previous(s, caret);
    for (std::size_t i = start; i < caret;) {
        std::size_t n = 1;
        const char32_t c = Graphemes::decode(s, i, &n);
        const bool emoji = Graphemes::extendedPictographic(c) || (c >= 0x1F1E6 && c <= 0x1F1FF) ||
                           c == 0x20E3 || c == 0xFE0F || c == 0xFE0E ||
                           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
        if (emoji) return start;
        i += n;
    }
    std::size_t i = caret - 1;
    while (i > start && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    // Unless what is left would join what follows into one character (jamo of a syllable): the
    // caret stays between characters.
    const std::string after = s.substr(0, i) + s.substr(caret);
    const auto b = Graphemes::boundaries(after);
    return std::binary_search(b.begin(), b.end(), i) ? i : start;
}

}  // namespace

TextInput::TextInput(float width, float height, std::string fontName, float fontSize,
                     std::uint32_t color)
    : _w(width),
      _h(height),
      _fontName(std::move(fontName)),
      _fontSize(fontSize),
      _color(color & 0xFFFFFF) {
    // The field grows with its text and never wraps; refresh() places it and keeps it inside.
    _field = std::make_shared<TextField>(1.0f, height, "", _fontName, fontSize, _color);
    _field->setName("text");
    _field->setAutoSize(AutoSize::Horizontal);
    _field->setHAlign(HAlign::Left);
    _field->setVAlign(VAlign::Center);
    _field->setTouchable(false);
    addChild(_field);
    _underline = std::make_shared<Quad>(1.0f, 1.0f, _color);
    _underline->setName("composition");
    _underline->setVisible(false);
    _underline->setTouchable(false);
    addChild(_underline);
    _caret = std::make_shared<Quad>(1.0f, 1.0f, _color);
    _caret->setName("caret");
    _caret->setVisible(false);
    _caret->setTouchable(false);
    addChild(_caret);

    // A touch that ends on a touchable input gives it the focus.
    _ownTouch = addEventListener(DisplayEvents::TOUCH, [this](Event& e) {
        const auto* te = e.as<TouchEvent>();
        if (te && te->endedInside(*this)) setFocus();
    });
    _removed =
        addEventListener(DisplayEvents::REMOVED_FROM_STAGE, [this](Event&) { clearFocus(); });
    refresh();
}

TextInput::~TextInput() {
    // No events from a dying object: just give the keyboard back.
    if (g_focused == this) {
        g_focused = nullptr;
        if (Device* d = Device::current()) d->stopTextInput();
    }
}

int TextInput::utf16Length(const std::string& utf8) {
    int n = 0;
    for (std::size_t i = 0; i < utf8.size(); i = nextChar(utf8, i))
        n += unitsOf(static_cast<unsigned char>(utf8[i]));
    return n;
}

void TextInput::setText(const std::string& utf8) {
    std::string c = clean(utf8);
    c.resize(fittingHead("", 0, c, _maxChars));
    endInsertion();
    _text = std::move(c);
    _caretIndex = _text.size();
    _composition.clear();
    _compositionCursor = 0;
    refresh();
    if (hasFocus()) restartBlink();
}

void TextInput::setMaxChars(int utf16Units) {
    if (utf16Units < 0) throw std::logic_error("TextInput: maxChars cannot be negative");
    _maxChars = utf16Units;
    if (_maxChars > 0 && utf16Length(_text) > _maxChars) setText(_text);
}

void TextInput::setHAlign(HAlign a) {
    if (a == _hAlign) return;
    _hAlign = a;
    refresh();
}

bool TextInput::hasFocus() const {
    return g_focused == this;
}

TextInput* TextInput::focused() {
    return g_focused;
}

void TextInput::setFocus() {
    if (hasFocus()) return;
    Stage* st = stage();
    if (!st) return;
    // Listeners of the events below may drop the last reference to this input.
    const auto keep = weak_from_this().lock();
    if (g_focused) {
        // The keyboard stays up while the focus moves from one input to another.
        g_focused->loseFocus(false);
        if (g_focused || !(st = stage())) return;
    }
    g_focused = this;
    _stageTouch = st->addEventListener(DisplayEvents::TOUCH, [this](Event& e) {
        if (const auto* te = e.as<TouchEvent>()) onStageTouch(*te);
    });
    if (Device* d = Device::current()) {
        _textSub = d->addEventListener(Device::TEXT_INPUT, [this](Event& e) {
            if (const auto* te = e.as<TextInputEvent>()) insertText(te->text(), true);
        });
        _editSub = d->addEventListener(Device::TEXT_EDITING, [this](Event& e) {
            if (const auto* te = e.as<TextEditingEvent>()) setComposition(te->text(), te->start());
        });
        _pasteSub = d->addEventListener(Device::PASTE, [this](Event& e) {
            if (const auto* te = e.as<TextInputEvent>()) insertText(te->text(), false);
        });
        _keySub = d->addEventListener(Device::KEY_DOWN, [this](Event& e) {
            if (const auto* ke = e.as<KeyEvent>()) handleKey(ke->key());
        });
        d->startTextInput();
    }
    _caretIndex = _text.size();
    refresh();
    updateInputRect();
    restartBlink();
    dispatchEventWith(FOCUS_IN);
}

void TextInput::clearFocus() {
    loseFocus(true);
}

void TextInput::loseFocus(bool hideKeyboard) {
    if (!hasFocus()) return;
    const auto keep = weak_from_this().lock();
    g_focused = nullptr;
    endInsertion();
    _stageTouch.reset();
    _textSub.reset();
    _editSub.reset();
    _pasteSub.reset();
    _keySub.reset();
    // An unfinished composition is dropped with the focus.
    _composition.clear();
    _compositionCursor = 0;
    refresh();
    restartBlink();
    if (hideKeyboard) {
        if (Device* d = Device::current()) d->stopTextInput();
    }
    dispatchEventWith(FOCUS_OUT);
}

void TextInput::onStageTouch(const TouchEvent& e) {
    if (e.phase() != TouchPhase::Began || coversTouch(e)) return;
    clearFocus();
}

// Whether the input is what lies under the finger, as if it took touches itself: the touch is
// inside its box and whatever was hit is part of it, beneath it in drawing order, or an
// ancestor of it (the stage answers where nothing else does).
bool TextInput::coversTouch(const TouchEvent& e) const {
    const auto* target = e.touch().target;
    if (contains(target)) return true;
    const Point p = e.locationIn(*this);
    if (!localBounds().contains(p.x, p.y)) return false;
    auto chain = [](const DisplayObject* o) {
        std::vector<const DisplayObject*> up;
        for (; o; o = o->parent()) up.push_back(o);
        std::reverse(up.begin(), up.end());  // root first
        return up;
    };
    const auto mine = chain(this), theirs = chain(target);
    std::size_t i = 0;
    while (i < mine.size() && i < theirs.size() && mine[i] == theirs[i]) ++i;
    if (i == 0) return false;             // another tree
    if (i == theirs.size()) return true;  // the target is an ancestor of this input
    const auto* common = static_cast<const DisplayObjectContainer*>(mine[i - 1]);
    return common->getChildIndex(mine[i]) > common->getChildIndex(theirs[i]);
}

void TextInput::insertText(const std::string& utf8, bool joinable) {
    // Committed text ends the composition, whether or not any of it fits.
    const bool hadComposition = !_composition.empty();
    _composition.clear();
    _compositionCursor = 0;
    const std::string before = _text;
    // A piece that continues this frame's typing at its end is judged with the pieces before
    // it, on the boundaries of the whole: the limit never keeps a head of one piece that only
    // the next piece would have made whole (a conjunct, a syllable, an emoji with its tone).
    if (joinable && _insertion.open && _caretIndex == _insertion.at + _insertion.kept) {
        _text.erase(_insertion.at, _insertion.kept);
        _insertion.typed += clean(utf8);
    } else {
        _insertion = {true, _caretIndex, 0, clean(utf8)};
    }
    const std::string& typed = _insertion.typed;
    _insertion.kept = fittingHead(_text, _insertion.at, typed, _maxChars);
    _text.insert(_insertion.at, typed, 0, _insertion.kept);
    _caretIndex = _insertion.at + _insertion.kept;
    // Typed text that joins the character after it (a letter before a joiner or a mark) leaves
    // the caret after that character: it stays between characters.
    if (const auto b = Graphemes::boundaries(_text);
        !std::binary_search(b.begin(), b.end(), _caretIndex))
        _caretIndex = Graphemes::next(_text, _caretIndex);
    if (!joinable) {
        _insertion.open = false;
    } else if (DisplayEngine* engine = DisplayEngine::current()) {
        // Keys typed in later frames are insertions of their own.
        _insertionFrame.reset();
        engine->juggler().delayedCall(_insertionFrame.owner(), 0, [this] { endInsertion(); });
    }
    if (_text == before) {
        if (hadComposition) refresh();
        return;
    }
    changed();
}

void TextInput::endInsertion() {
    _insertion.open = false;
    _insertionFrame.reset();
}

void TextInput::setComposition(const std::string& utf8, int cursor) {
    endInsertion();
    _composition = clean(utf8);
    _compositionCursor = std::clamp(cursor, 0, charCount(_composition));
    refresh();
    restartBlink();
}

void TextInput::handleKey(Key key) {
    // While composing, the input method owns the editing keys.
    if (!_composition.empty()) return;
    endInsertion();
    // The caret steps over whole user-perceived characters in the order they were typed, as
    // browsers' fields do: Left goes back in a left-to-right line and forward in a right-to-left
    // one.
    auto place = [&](std::size_t index) {
        _caretIndex = index;
        refresh();
        restartBlink();
    };
    switch (key) {
        case Key::Backspace:
            if (_caretIndex == 0) return;
            {
                const std::size_t from = backspaceFrom(_text, _caretIndex);
                _text.erase(from, _caretIndex - from);
                _caretIndex = from;
            }
            changed();
            break;
        case Key::Delete:
            if (_caretIndex >= _text.size()) return;
            _text.erase(_caretIndex, Graphemes::next(_text, _caretIndex) - _caretIndex);
            changed();
            break;
        case Key::Left:
        case Key::Right: {
            const bool back = (key == Key::Left) != TextLayout(_fontName, _text).rightToLeft();
            place(back ? Graphemes::previous(_text, _caretIndex)
                       : Graphemes::next(_text, _caretIndex));
            break;
        }
        case Key::Home:
            place(0);
            break;
        case Key::End:
            place(_text.size());
            break;
        case Key::Enter: {
            const auto keep = weak_from_this().lock();
            dispatchEventWith(ENTER);
            clearFocus();
            break;
        }
        default:
            break;
    }
}

void TextInput::changed() {
    refresh();
    restartBlink();
    dispatchEventWith(CHANGE);
}

void TextInput::refresh() {
    const std::string before = _text.substr(0, _caretIndex);
    const std::string shown = before + _composition + _text.substr(_caretIndex);
    // One layout measures the line, places the caret and (through the field) draws it.
    const TextLayout layout(_fontName, shown);
    // The nominal size, or the largest smaller one at which the whole line fits the box.
    const int nominal = std::max(1, static_cast<int>(std::lround(_fontSize)));
    const float room = _w - 2 * TextField::GUTTER - CARET_WIDTH;
    int size = nominal;
    if (layout.width() * static_cast<float>(nominal) > room) {
        size = std::clamp(static_cast<int>(std::floor(room / layout.width())), 1, nominal);
        while (size > 1 && layout.width() * static_cast<float>(size) > room) --size;
    }
    // Tall styles (Nastaliq, stacked marks) reach past the line: smaller until the ink stays
    // in the box, the baseline where the field puts it (the line box centred).
    const TextLayout::Ink ink = layout.ink();
    const float half = _h / 2, toBaseline = layout.ascent() - layout.lineHeight() / 2;
    for (const float reach : {-(toBaseline + ink.top), toBaseline + ink.bottom}) {
        if (reach > 0) size = std::clamp(static_cast<int>(std::floor(half / reach)), 1, size);
    }
    const auto fs = static_cast<float>(size);
    _field->setFontSize(fs);
    _field->setText(shown);
    const Rect tb = _field->textBounds();  // lays the field out, so its box fits the text
    const float fieldW = _field->boxWidth();
    float x = 0;
    if (_hAlign == HAlign::Center) x = (_w - fieldW) / 2;
    if (_hAlign == HAlign::Right) x = _w - fieldW - CARET_WIDTH;
    _field->setPosition(x, 0);

    // The line box is centred in the field; the caret spans the font's height at its top.
    const float lineH = layout.lineHeight() * fs;
    const float fontH = (layout.ascent() + layout.descent()) * fs;
    const float top = (_h - lineH) / 2;
    const float textX = x + tb.x;
    const std::size_t caretAt = before.size() + headChars(_composition, _compositionCursor).size();
    const float caretEm = layout.caretX(caretAt);
    const float caretX = std::clamp(textX + caretEm * fs, 0.0f, std::max(0.0f, _w - CARET_WIDTH));
    _caret->setPosition(caretX, top);
    _caret->setScaleX(CARET_WIDTH);
    _caret->setScaleY(fontH);

    // A font still on its way (on the web) draws nothing yet: once it is there the line has
    // another width, so the text and the caret are placed again.
    _fontWait.reset();
    if (layout.waitsForFont()) {
        if (DisplayEngine* engine = DisplayEngine::current())
            engine->juggler().delayedCall(_fontWait.owner(), 0.1, [this] { refresh(); });
    }

    const bool composing = !_composition.empty();
    _underline->setVisible(composing);
    if (composing) {
        const float a = layout.caretX(before.size()) * fs;
        const float b = layout.caretX(before.size() + _composition.size()) * fs;
        _underline->setPosition(textX + std::min(a, b), top + layout.ascent() * fs + 2);
        _underline->setScaleX(std::max(1.0f, std::fabs(b - a)));
        _underline->setScaleY(2);
    }
}

void TextInput::restartBlink() {
    _blink.reset();
    _caret->setVisible(hasFocus());
    if (!hasFocus()) return;
    if (DisplayEngine* engine = DisplayEngine::current()) scheduleBlink(engine->juggler());
}

void TextInput::scheduleBlink(Juggler& juggler) {
    juggler.delayedCall(_blink.owner(), CARET_BLINK, [this, &juggler] {
        _caret->setVisible(!_caret->visible());
        scheduleBlink(juggler);
    });
}

void TextInput::updateInputRect() {
    Device* d = Device::current();
    DisplayEngine* engine = DisplayEngine::current();
    if (!d || !engine) return;
    const Rect r = getBounds(nullptr);
    const Point a = engine->canvasToDevice({r.x, r.y});
    const Point b = engine->canvasToDevice({r.right(), r.bottom()});
    d->setTextInputRect(static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                        static_cast<int>(std::lround(b.x - a.x)),
                        static_cast<int>(std::lround(b.y - a.y)));
}

DisplayObject* TextInput::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

}  // namespace pf
