// The input driven end to end: SDL events through the headless device's loop, and the
// automation driver's `type` command.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/automation/Driver.hpp"
#include "platform/controls/TextInput.hpp"
#include "platform/device/Device.hpp"
#include "platform/device/SdlKeys.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Fonts.hpp"

using namespace pf;

namespace {

class HeadlessInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Once per process: registering a name again would pull the bytes from under open fonts.
        if (Fonts::has("Fredoka One")) return;
        ASSERT_TRUE(Fonts::registerFile("Fredoka One", std::string(CUPIDORE_SOURCE_DIR) +
                                                           "/assets/fonts/FredokaOne-Regular.ttf"));
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(device.open(&error)) << error;
        engine = std::make_unique<DisplayEngine>(nullptr, 720, 1280, Rect{0, 0, 540, 960});
        engine->start();
        input = std::make_shared<TextInput>(520, 70);
        input->setMaxChars(26);
        input->setPosition(100, 300);
        engine->stage()->addChild(input);
    }
    void TearDown() override {
        input.reset();
        engine.reset();
    }
    void push(SDL_Event ev) {
        SDL_PushEvent(&ev);
        device.runFrame(*engine);
    }
    void pushText(const char* utf8) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        std::strncpy(ev.text.text, utf8, sizeof ev.text.text - 1);
        push(ev);
    }

    Device device{DeviceOptions{.headless = true, .width = 540, .height = 960}};
    std::unique_ptr<DisplayEngine> engine;
    std::shared_ptr<TextInput> input;
};

TEST_F(HeadlessInput, SdlTextKeysAndCompositionReachTheFocusedInput) {
    pushText("before focus");
    EXPECT_EQ(input->text(), "");
    input->setFocus();
    EXPECT_TRUE(device.textInputActive());
    pushText("Zo\xC3\xAB \xF0\x9F\x92\x98");
    EXPECT_EQ(input->text(), "Zo\xC3\xAB \xF0\x9F\x92\x98");

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = sdlKeyOf(Key::Backspace);
    push(key);
    EXPECT_EQ(input->text(), "Zo\xC3\xAB ");

    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    std::strcpy(edit.edit.text, "ka");
    edit.edit.start = 2;
    push(edit);
    EXPECT_EQ(input->composition(), "ka");
    // The long form hands its text over on the heap; the device frees it.
    SDL_Event ext{};
    ext.type = SDL_TEXTEDITING_EXT;
    const char* longer = "kana kana kana kana kana kana kana";
    ext.editExt.text = static_cast<char*>(SDL_malloc(std::strlen(longer) + 1));
    std::strcpy(ext.editExt.text, longer);
    ext.editExt.start = 4;
    push(ext);
    EXPECT_EQ(input->composition(), longer);
    EXPECT_EQ(input->text(), "Zo\xC3\xAB ");

    pushText("\xE3\x81\x8B");  // committed: か
    EXPECT_EQ(input->text(), "Zo\xC3\xAB \xE3\x81\x8B");
    EXPECT_EQ(input->composition(), "");

    // A tap elsewhere through the device's pointer path hides the keyboard.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 20;
    down.button.y = 900;
    push(down);
    EXPECT_FALSE(input->hasFocus());
    EXPECT_FALSE(device.textInputActive());
}

TEST_F(HeadlessInput, DriverTypingStopsAtTheLimit) {
    Driver driver(device, *engine, "");
    std::string error;
    ASSERT_TRUE(driver.loadText("type ignored\n", &error)) << error;
    EXPECT_EQ(driver.run(), Driver::Ok);
    EXPECT_EQ(input->text(), "");

    input->setFocus();
    // Longer than one SDL text event: the driver sends it in pieces, the limit holds across them.
    ASSERT_TRUE(driver.loadText(
        "type Ana \xE6\x9D\x8E \xF0\x9F\x92\x98\xF0\x9F\x92\x98 Mariajosefinalonger\n"
        "expect text Ana \xE6\x9D\x8E \xF0\x9F\x92\x98\xF0\x9F\x92\x98 Mariajosefinalo\n",
        &error))
        << error;
    EXPECT_EQ(driver.run(), Driver::Ok);
    EXPECT_EQ(TextInput::utf16Length(input->text()), 26);
}

}  // namespace
