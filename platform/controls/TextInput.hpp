// UI controls: a single-line text input edited through the device's text input (keyboard,
// on-screen keyboard, input methods), and a three-slice picture (ThreeSliceImage.hpp).
//
// At most one input has the focus. The focused one shows a blinking caret, takes typed text
// up to its limit, shows an input method's composition without committing it, and loses the
// focus when another input takes it, when asked, on Enter, when a touch begins anywhere on the
// stage outside it, or when it leaves the stage. The text is drawn by a TextField child.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/device/Key.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/tween/Lifetime.hpp"

namespace pf {

class Juggler;
class TouchEvent;

class TextInput : public DisplayObjectContainer {
public:
    static inline const std::string FOCUS_IN = "focusIn";
    static inline const std::string FOCUS_OUT = "focusOut";
    // The text changed by editing (not by setText).
    static inline const std::string CHANGE = "change";
    static inline const std::string ENTER = "enter";
    // The caret is shown, then hidden, for this long each, while the input has the focus.
    static constexpr double CARET_BLINK = 0.5;
    static constexpr float CARET_WIDTH = 3.0f;

    TextInput(float width, float height, std::string fontName = "Fredoka One", float fontSize = 40,
              std::uint32_t color = 0xFFFFFF);
    ~TextInput() override;

    // The committed text, UTF-8.
    const std::string& text() const { return _text; }
    // Replaces the text (invalid UTF-8 replaced, control characters dropped, cut to the limit
    // on a character boundary) and puts the caret at its end. Typed and pasted text is cleaned
    // and cut the same way.
    void setText(const std::string& utf8);
    // The longest text in UTF-16 code units (a character outside the BMP counts 2); 0 = no
    // limit. A user-perceived character (an emoji with its modifiers, a letter with its marks)
    // goes in whole or not at all. A shorter limit cuts the current text.
    int maxChars() const { return _maxChars; }
    void setMaxChars(int utf16Units);
    HAlign hAlign() const { return _hAlign; }
    void setHAlign(HAlign a);
    // What an input method is composing at the caret, shown but not part of text().
    const std::string& composition() const { return _composition; }
    // The caret's place in text(), as a byte offset on a character boundary.
    std::size_t caretIndex() const { return _caretIndex; }

    // Takes the focus (from the input that has it) and shows the keyboard. An input off the
    // stage cannot take it.
    void setFocus();
    void clearFocus();
    bool hasFocus() const;
    static TextInput* focused();

    const std::shared_ptr<TextField>& textField() const { return _field; }
    const std::shared_ptr<Quad>& caret() const { return _caret; }

    // Length of a UTF-8 text in UTF-16 code units.
    static int utf16Length(const std::string& utf8);

    // The input's box, whatever the length of its text.
    Rect localBounds() const override { return {0, 0, _w, _h}; }
    DisplayObject* hitTest(Point local) override;

    std::string accessValue() const override { return _text; }
    bool accessTyping() const override { return hasFocus(); }
    void accessBlur() override { clearFocus(); }

private:
    void loseFocus(bool hideKeyboard);
    // `joinable`: typed text, which may continue the pieces typed in the same frame.
    void insertText(const std::string& utf8, bool joinable);
    void endInsertion();
    void setComposition(const std::string& utf8, int cursor);
    void handleKey(Key key);
    void onStageTouch(const TouchEvent& e);
    bool coversTouch(const TouchEvent& e) const;
    void changed();
    void refresh();
    void restartBlink();
    void scheduleBlink(Juggler& juggler);
    void updateInputRect();

    float _w, _h;
    std::string _fontName;
    float _fontSize;
    std::uint32_t _color;
    HAlign _hAlign = HAlign::Center;
    int _maxChars = 0;

    std::string _text;
    std::size_t _caretIndex = 0;
    std::string _composition;
    int _compositionCursor = 0;  // in characters of the composition

    // One insertion: the pieces of text typed in one frame (an input method's long commit, a
    // fast burst of keys), judged against the limit as one. What was typed, where it went in
    // and how much of it the limit kept; open until the next frame or any other edit.
    struct Insertion {
        bool open = false;
        std::size_t at = 0, kept = 0;
        std::string typed;
    } _insertion;
    Lifetime _insertionFrame;

    std::shared_ptr<TextField> _field;
    std::shared_ptr<Quad> _underline;  // under the composition
    std::shared_ptr<Quad> _caret;

    Lifetime _blink;
    Lifetime _fontWait;  // placing the text again while a font it needs is on its way
    Subscription _ownTouch, _removed;
    Subscription _stageTouch, _textSub, _editSub, _pasteSub, _keySub;  // while focused
};

}  // namespace pf
