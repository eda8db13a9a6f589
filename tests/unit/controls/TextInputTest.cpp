#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/TextInput.hpp"
#include "platform/device/Device.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Fonts.hpp"
#include "platform/display/Quad.hpp"

using namespace pf;

namespace {

// An engine with an empty stage and a device that is never opened: its events are dispatched
// straight, as its loop would.
class TextInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Once per process: registering a name again would pull the bytes from under open fonts.
        Fonts::addSystemFallbacks();
        if (Fonts::has("Fredoka One")) return;
        ASSERT_TRUE(Fonts::registerFile("Fredoka One", std::string(CUPIDORE_SOURCE_DIR) +
                                                           "/assets/fonts/FredokaOne-Regular.ttf"));
    }
    void SetUp() override {
        engine = std::make_unique<DisplayEngine>(nullptr, 720, 1280, Rect{0, 0, 720, 1280});
        engine->start();
        screen = std::make_shared<Sprite>();
        engine->stage()->addChild(screen);
    }

    // A name field as the app lays it out: 520 × 70 at x 100, at most 26 units.
    std::shared_ptr<TextInput> field(float y = 100) {
        auto in = std::make_shared<TextInput>(520, 70);
        in->setMaxChars(26);
        in->setPosition(100, y);
        screen->addChild(in);
        return in;
    }
    // Counts the input's events by type.
    std::vector<std::string>& record(TextInput& in) {
        for (const auto* t :
             {&TextInput::FOCUS_IN, &TextInput::FOCUS_OUT, &TextInput::CHANGE, &TextInput::ENTER}) {
            subs.push_back(
                in.addEventListener(*t, [this](Event& e) { events.push_back(e.type()); }));
        }
        return events;
    }
    void type(const std::string& s) {
        TextInputEvent e(Device::TEXT_INPUT, s);
        device.dispatchEvent(e);
    }
    void key(Key k) {
        KeyEvent e(Device::KEY_DOWN, k);
        device.dispatchEvent(e);
    }
    void paste(const std::string& s) {
        TextInputEvent e(Device::PASTE, s);
        device.dispatchEvent(e);
    }
    void compose(const std::string& s, int cursor) {
        TextEditingEvent e(Device::TEXT_EDITING, s, cursor, 0);
        device.dispatchEvent(e);
    }
    void tap(float x, float y) {
        engine->stage()->processTouch(TouchPhase::Began, x, y);
        engine->stage()->processTouch(TouchPhase::Ended, x, y);
    }

    Device device{DeviceOptions{.headless = true}};
    std::unique_ptr<DisplayEngine> engine;
    std::shared_ptr<Sprite> screen;
    std::vector<Subscription> subs;
    std::vector<std::string> events;
};

using Strings = std::vector<std::string>;

TEST_F(TextInputTest, TypingGoesToTheFocusedInputOnly) {
    auto in = field();
    record(*in);
    type("lost");  // nothing has the focus yet
    EXPECT_EQ(in->text(), "");
    in->setFocus();
    type("Zo");
    type("\xC3\xAB");          // ë
    type(" \xE6\x9D\x8E");     // a space and 李
    type("\xF0\x9F\x92\x98");  // 💘
    EXPECT_EQ(in->text(), "Zo\xC3\xAB \xE6\x9D\x8E\xF0\x9F\x92\x98");
    EXPECT_EQ(in->textField()->text(), in->text());
    EXPECT_EQ(events, (Strings{"focusIn", "change", "change", "change", "change"}));
    // setText replaces without a change event.
    in->setText("Ann");
    EXPECT_EQ(in->text(), "Ann");
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(TextInputTest, LimitCountsUtf16UnitsAndRefusesWholeCharacters) {
    const std::string a25(25, 'a'), heart = "\xF0\x9F\x92\x98", li = "\xE6\x9D\x8E";
    const std::string thumbTone = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // 👍🏽, 4 units
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 8 units
    const std::string eAcute = "e\xCC\x81";

    struct Case {
        const char* what;
        std::string before, typed, after;
    };
    const std::vector<Case> cases = {
        {"full: a letter is refused", std::string(26, 'a'), "b", std::string(26, 'a')},
        {"one unit left: an emoji (2 units) is refused whole", a25, heart, a25},
        {"one unit left: a BMP character fits", a25, li, a25 + li},
        {"two units left: the emoji fits", std::string(24, 'a'), heart,
         std::string(24, 'a') + heart},
        {"a long piece keeps the characters that fit", std::string(23, 'a'), "bcdef",
         std::string(23, 'a') + "bcd"},
        {"the first character that does not fit ends the piece", a25, heart + "b", a25},
        {"invalid UTF-8 becomes U+FFFD, one unit", "", "x\xFFy", "x\xEF\xBF\xBDy"},
        {"a single line drops control characters", "", "a\nb\tc\r", "abc"},
        {"two units left: the emoji would fit, its modifier not: neither goes in",
         std::string(24, 'a'), thumbTone, std::string(24, 'a')},
        {"a family of 8 units with 7 left is refused whole", std::string(19, 'a'), family,
         std::string(19, 'a')},
        {"with 8 left it goes in", std::string(18, 'a'), family, std::string(18, 'a') + family},
        {"a letter and its mark go in together or not at all", std::string(25, 'a'), eAcute,
         std::string(25, 'a')},
        {"a piece is cut after its last whole character", std::string(20, 'a'), "b" + family + "c",
         std::string(20, 'a') + "b"},
    };
    for (const auto& c : cases) {
        auto in = field();
        in->setText(c.before);
        in->setFocus();
        type(c.typed);
        EXPECT_EQ(in->text(), c.after) << c.what;
        EXPECT_LE(TextInput::utf16Length(in->text()), 26) << c.what;
        in->removeFromParent();
    }
    EXPECT_EQ(TextInput::utf16Length("a" + li + heart), 4);

    // setText and a tighter limit cut on whole characters too.
    auto in = field();
    in->setText(std::string(30, 'z'));
    EXPECT_EQ(in->text(), std::string(26, 'z'));
    in->setText(a25 + heart);
    EXPECT_EQ(in->text(), a25);
    in->setText("ab" + heart + "c");
    in->setMaxChars(3);
    EXPECT_EQ(in->text(), "ab");
    in->setMaxChars(0);  // no limit
    in->setText(std::string(100, 'q'));
    EXPECT_EQ(in->text().size(), 100u);
    EXPECT_THROW(in->setMaxChars(-1), std::logic_error);
}

TEST_F(TextInputTest, BackspaceAndDeleteRemoveOneWholeCharacter) {
    auto in = field();
    in->setText("a\xC3\xA9\xF0\x9F\x92\x98\xE6\x9D\x8E");  // a é 💘 李
    in->setFocus();
    record(*in);
    key(Key::Backspace);
    EXPECT_EQ(in->text(), "a\xC3\xA9\xF0\x9F\x92\x98");
    key(Key::Backspace);
    EXPECT_EQ(in->text(), "a\xC3\xA9");
    // The caret moves by characters: left over é, then delete it from the other side.
    key(Key::Left);
    EXPECT_EQ(in->caretIndex(), 1u);
    key(Key::Delete);
    EXPECT_EQ(in->text(), "a");
    type("\xF0\x9F\x92\x98");  // typed at the caret
    key(Key::Home);
    type("b");
    EXPECT_EQ(in->text(), "ba\xF0\x9F\x92\x98");
    key(Key::End);
    key(Key::Backspace);
    key(Key::Backspace);
    key(Key::Backspace);
    EXPECT_EQ(in->text(), "");
    const auto changes = events.size();
    key(Key::Backspace);  // nothing left to remove: no change
    EXPECT_EQ(events.size(), changes);
}

// Editing as Chromium's <input dir=auto> edits, recorded from it with
// tests/web/editing_reference.mjs: the caret steps over whole characters in the order they were
// typed (Left goes back in a left-to-right line, forward in a right-to-left one), Delete removes
// a whole character, Backspace one code point except within emoji sequences, flags and keycaps.
// Offsets are in UTF-16 units, as the browser gives them.
TEST_F(TextInputTest, EditingFollowsABrowsersField) {
    struct Step {
        Key key;
        std::string text;
        int caret;
    };
    struct Case {
        std::string text;
        Key start;
        std::vector<Step> steps;
    };
    const Key L = Key::Left, R = Key::Right, B = Key::Backspace, D = Key::Delete;
    const std::string ali = "Ali \u0645\u062D\u0645\u062F 2",
                      sara = "Sara \u0633\u0627\u0631\u0629",
                      mohammedAli = "\u0645\u062D\u0645\u062F Ali";
    const std::string priyanka = "\u092A\u094D\u0930\u093F\u092F\u0902\u0915\u093E";  // प्रियंका
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string thumbTone = "\U0001F44D\U0001F3FD";
    const std::vector<Case> cases = {
        {ali, Key::End, {{L, ali, 9}, {L, ali, 8}, {L, ali, 7}}},
        {sara,
         Key::Home,
         {{R, sara, 1},
          {R, sara, 2},
          {R, sara, 3},
          {R, sara, 4},
          {R, sara, 5},
          {R, sara, 6},
          {R, sara, 7},
          {R, sara, 8},
          {R, sara, 9},
          {R, sara, 9}}},
        {mohammedAli, Key::End, {{L, mohammedAli, 8}, {R, mohammedAli, 7}, {R, mohammedAli, 6}}},
        {priyanka,
         Key::End,
         {{B, "\u092A\u094D\u0930\u093F\u092F\u0902\u0915", 7},
          {B, "\u092A\u094D\u0930\u093F\u092F\u0902", 6},
          {B, "\u092A\u094D\u0930\u093F\u092F", 5}}},
        {priyanka, Key::Home, {{R, priyanka, 4}, {D, "\u092A\u094D\u0930\u093F\u0915\u093E", 4}}},
        {"\u0E17\u0E35\u0E48\u0E19\u0E32",  // ที่นา
         Key::End,
         {{L, "\u0E17\u0E35\u0E48\u0E19\u0E32", 4},
          {L, "\u0E17\u0E35\u0E48\u0E19\u0E32", 3},
          {B, "\u0E17\u0E35\u0E19\u0E32", 2}}},
        {"\u0645\u064F\u062D\u064E\u0645\u064E\u0651\u062F",  // مُحَمَّد
         Key::End,
         {{B, "\u0645\u064F\u062D\u064E\u0645\u064E\u0651", 7},
          {B, "\u0645\u064F\u062D\u064E\u0645\u064E", 6},
          {B, "\u0645\u064F\u062D\u064E\u0645", 5}}},
        {"\u05E9\u05B8\u05C2\u05E8\u05B8\u05D4",  // שָׂרָה
         Key::End,
         {{B, "\u05E9\u05B8\u05C2\u05E8\u05B8", 5},
          {B, "\u05E9\u05B8\u05C2\u05E8", 4},
          {B, "\u05E9\u05B8\u05C2", 3}}},
        {"Jose\u0301", Key::End, {{B, "Jose", 4}, {B, "Jos", 3}}},
        {"Ann " + family, Key::End, {{B, "Ann ", 4}, {B, "Ann", 3}}},
        {"\U0001F1EF\U0001F1F5\U0001F1F0\U0001F1F7",
         Key::End,
         {{B, "\U0001F1EF\U0001F1F5", 4}, {B, "", 0}}},
        {"a1\uFE0F\u20E3", Key::End, {{B, "a", 1}}},
        {"a" + thumbTone,
         Key::End,
         {{L, "a" + thumbTone, 1}, {R, "a" + thumbTone, 5}, {B, "a", 1}}},
        {"\u2764\uFE0Fx", Key::End, {{L, "\u2764\uFE0Fx", 2}, {B, "x", 0}}},
        {"\u1100\u1161\u11A8", Key::End, {{B, "\u1100\u1161", 2}, {B, "\u1100", 1}}},
        {thumbTone + "a" + family, Key::Home, {{D, "a" + family, 0}, {D, family, 0}, {D, "", 0}}},
    };
    for (const auto& c : cases) {
        auto in = field();
        in->setMaxChars(0);
        in->setText(c.text);
        in->setFocus();
        key(c.start);
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            const Step& st = c.steps[k];
            key(st.key);
            EXPECT_EQ(in->text(), st.text) << c.text << ", key " << k + 1;
            EXPECT_EQ(TextInput::utf16Length(in->text().substr(0, in->caretIndex())), st.caret)
                << c.text << ", key " << k + 1;
        }
        in->removeFromParent();
    }
}

TEST_F(TextInputTest, PasteDropsLineBreaksAndFillsToTheLimitOnAWholeCharacter) {
    auto in = field();
    paste("not focused");
    EXPECT_EQ(in->text(), "");
    in->setFocus();
    record(*in);
    type("Ann ");
    // 4 + 20 units, then a family of 8 that does not fit whole: the paste ends before it.
    paste("Maria\r\nda Silva\tSan\x01tos " +
          std::string("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7") +
          " Oliveira");
    EXPECT_EQ(in->text(), "Ann Mariada SilvaSantos ");
    EXPECT_EQ(TextInput::utf16Length(in->text()), 24);
    EXPECT_EQ(events.back(), "change");
    EXPECT_EQ(in->caretIndex(), in->text().size());
    // Pasted at the caret.
    key(Key::Home);
    paste("\xF0\x9F\x98\x8D\xF0\x9F\x98\x8D");  // 2 emoji, room for 1
    EXPECT_EQ(in->text(),
              "\xF0\x9F\x98\x8D"
              "Ann Mariada SilvaSantos ");
}

TEST_F(TextInputTest, CaretAtTheEndStandsAtTheLineEndInMixedText) {
    // "Ali محمد 2": the Arabic and the digit after it run right to left, so the text's last
    // character is drawn mid-line; the caret after it stands at the line's right end, as in a
    // browser's field. In a right-to-left line, at its left end.
    for (const auto& [text, rtl] : std::vector<std::pair<std::string, bool>>{
             {"Ali \u0645\u062D\u0645\u062F 2", false}, {"\u05D3\u05E0\u05D4 12", true}}) {
        auto in = field();
        in->setFocus();
        type(text);
        const Rect shown = in->textField()->getBounds(in.get());
        const float end = rtl ? shown.x + TextField::GUTTER : shown.right() - TextField::GUTTER;
        EXPECT_NEAR(in->caret()->x(), end, 1.0f) << text;
        in->removeFromParent();
    }
}

TEST_F(TextInputTest, EnterReportsAndGivesUpTheFocus) {
    auto in = field();
    in->setFocus();
    record(*in);
    EXPECT_TRUE(device.textInputActive());
    key(Key::Enter);
    EXPECT_EQ(events, (Strings{"enter", "focusOut"}));
    EXPECT_FALSE(in->hasFocus());
    EXPECT_FALSE(device.textInputActive());
}

TEST_F(TextInputTest, FocusMovesBetweenInputs) {
    auto upper = field(100), lower = field(600);
    std::vector<std::string> log;
    for (auto* in : {upper.get(), lower.get()}) {
        const std::string tag = in == upper.get() ? "upper:" : "lower:";
        for (const auto* t : {&TextInput::FOCUS_IN, &TextInput::FOCUS_OUT}) {
            subs.push_back(
                in->addEventListener(*t, [&log, tag](Event& e) { log.push_back(tag + e.type()); }));
        }
    }
    upper->setFocus();
    upper->setFocus();  // already focused: nothing happens
    lower->setFocus();
    EXPECT_EQ(log, (Strings{"upper:focusIn", "upper:focusOut", "lower:focusIn"}));
    EXPECT_EQ(TextInput::focused(), lower.get());
    EXPECT_FALSE(upper->caret()->visible());
    EXPECT_TRUE(lower->caret()->visible());
    EXPECT_TRUE(device.textInputActive());  // the keyboard stays up across the move
    type("Bo");
    EXPECT_EQ(upper->text(), "");
    EXPECT_EQ(lower->text(), "Bo");
    lower->clearFocus();
    EXPECT_EQ(TextInput::focused(), nullptr);
    EXPECT_FALSE(device.textInputActive());
    type("x");
    EXPECT_EQ(lower->text(), "Bo");
}

TEST_F(TextInputTest, TouchBeganOutsideClearsTheFocus) {
    // The app's arrangement: a touch area beneath an untouchable field, a popup above both.
    auto area = std::make_shared<Quad>(520, 80);
    area->setPosition(100, 90);
    screen->addChild(area);
    auto in = field(100);
    in->setTouchable(false);
    record(*in);
    in->setFocus();

    tap(300, 130);  // on the area, under the field
    EXPECT_TRUE(in->hasFocus());
    tap(300, 95);  // on the area, above the field's top
    EXPECT_FALSE(in->hasFocus());
    EXPECT_FALSE(device.textInputActive());

    in->setFocus();
    auto popup = std::make_shared<Quad>(300, 300);
    popup->setPosition(200, 50);
    screen->addChild(popup);
    tap(300, 130);  // over the field, but on the popup drawn above it
    EXPECT_FALSE(in->hasFocus());
    popup->removeFromParent();

    in->setFocus();
    engine->stage()->processTouch(TouchPhase::Began, 50, 1000);  // empty stage
    EXPECT_FALSE(in->hasFocus());
    engine->stage()->processTouch(TouchPhase::Ended, 50, 1000);
    EXPECT_EQ(events,
              (Strings{"focusIn", "focusOut", "focusIn", "focusOut", "focusIn", "focusOut"}));

    // A touchable input takes the focus when a touch on it ends.
    in->setTouchable(true);
    tap(300, 130);
    EXPECT_TRUE(in->hasFocus());
}

TEST_F(TextInputTest, LeavingTheStageClearsTheFocus) {
    auto in = field();
    in->setFocus();
    record(*in);
    screen->removeFromParent();  // an ancestor goes
    EXPECT_EQ(events, (Strings{"focusOut"}));
    EXPECT_EQ(TextInput::focused(), nullptr);
    EXPECT_FALSE(device.textInputActive());
    in->setFocus();  // off the stage it cannot take the focus
    EXPECT_FALSE(in->hasFocus());

    engine->stage()->addChild(screen);
    in->setFocus();
    ASSERT_TRUE(in->hasFocus());
    screen->removeChild(in);  // the input itself goes
    EXPECT_EQ(TextInput::focused(), nullptr);
    in.reset();
    EXPECT_EQ(TextInput::focused(), nullptr);
}

TEST_F(TextInputTest, CompositionIsShownButNotCommitted) {
    auto in = field();
    in->setText("Li ");
    in->setFocus();
    record(*in);
    compose("ni", 2);
    EXPECT_EQ(in->text(), "Li ");
    EXPECT_EQ(in->composition(), "ni");
    EXPECT_EQ(in->textField()->text(), "Li ni");
    EXPECT_TRUE(in->getChildByName("composition")->visible());
    const float caretAtEnd = in->caret()->x();
    compose("ni", 0);  // the caret follows the composition's cursor
    EXPECT_LT(in->caret()->x(), caretAtEnd);
    key(Key::Backspace);  // the input method edits its own composition
    EXPECT_EQ(in->text(), "Li ");
    EXPECT_TRUE(events.empty());

    type("\xE4\xBD\xA0");  // the input method commits 你
    EXPECT_EQ(in->text(), "Li \xE4\xBD\xA0");
    EXPECT_EQ(in->composition(), "");
    EXPECT_FALSE(in->getChildByName("composition")->visible());
    EXPECT_EQ(events, (Strings{"change"}));

    // A composition may run past the limit; what is committed may not.
    in->setText(std::string(26, 'a'));
    compose("hao", 3);
    EXPECT_EQ(in->textField()->text(), std::string(26, 'a') + "hao");
    type("\xE5\xA5\xBD");
    EXPECT_EQ(in->text(), std::string(26, 'a'));
    EXPECT_EQ(in->composition(), "");
    // Losing the focus drops an unfinished composition.
    compose("zai", 3);
    in->clearFocus();
    EXPECT_EQ(in->textField()->text(), in->text());
}

TEST_F(TextInputTest, CaretBlinksOnTheFrameClockAtTheEndOfTheText) {
    auto in = field();
    EXPECT_FALSE(in->caret()->visible());
    in->setFocus();
    auto& clock = engine->juggler();
    std::vector<bool> seen;
    for (int i = 0; i < 8; ++i) {
        seen.push_back(in->caret()->visible());
        clock.advanceTime(0.25);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, false, true, true, false, false}));
    // Typing shows it at once and starts the cycle again.
    type("A");
    EXPECT_TRUE(in->caret()->visible());
    clock.advanceTime(0.4);
    EXPECT_TRUE(in->caret()->visible());
    in->clearFocus();
    clock.advanceTime(2.0);
    EXPECT_FALSE(in->caret()->visible());
    EXPECT_EQ(clock.size(), 0u);  // no blink left running

    // Centred: empty, the caret stands in the middle; it stays at the end of the text as it grows.
    in->setText("");
    in->setFocus();
    EXPECT_NEAR(in->caret()->x(), 260, TextInput::CARET_WIDTH);
    type("Annabel");
    const Rect text = in->textField()->getBounds(in.get());
    EXPECT_NEAR(in->caret()->x(), text.right() - TextField::GUTTER, 1.0f);
    EXPECT_NEAR(text.x + text.width / 2, 260, 1.0f);
}

TEST_F(TextInputTest, LongTextShrinksToStayOnOneLineInsideTheBox) {
    auto in = field();
    const float nominal = in->textField()->fontSize();
    in->setFocus();
    type("Wolfgang Amadeus Mozartowski");  // 26 kept, wider than the box at the nominal size
    ASSERT_EQ(TextInput::utf16Length(in->text()), 26);
    const Rect box = in->getBounds(nullptr), text = in->textField()->getBounds(nullptr);
    EXPECT_LT(in->textField()->fontSize(), nominal);
    EXPECT_GE(text.x, box.x);
    EXPECT_LE(in->caret()->getBounds(nullptr).right(), box.right() + 0.5f);
    EXPECT_FLOAT_EQ(box.width, 520);  // the input keeps its box
    EXPECT_FLOAT_EQ(box.height, 70);
    // Short again, the text grows back to its nominal size.
    in->setText("Amy");
    EXPECT_FLOAT_EQ(in->textField()->fontSize(), nominal);
}

}  // namespace
