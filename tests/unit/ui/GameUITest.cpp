// The UI factory in the running app, headless. Start-up installs its picture source; then a
// contact sheet of every control it makes is put on screen, written as a screenshot and a
// dump (build folder, factory-sheet/), and the dump is checked against the controls' sizes:
// buttons as large as their picture, three-slice buttons of the chosen width (capped by the
// maximum), switch faces of the switch picture, text boxes as asked, auto-sized texts as wide
// as their text, and the longest string as wide as the widest of them. The looks carry their
// glows, labels exist only in the pictures, and handlers run on a tap.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/GameConfig.hpp"
#include "app/modules/ui/model/GameUI.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "tests/support/AppHarness.hpp"

namespace {

using Json = nlohmann::json;

// How many opaque pixels of the texture are near the colour.
int pixelsNear(const pf::Texture& t, std::uint32_t rgb) {
    int n = 0;
    const pf::PixelRect& r = t.region();
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            const std::uint32_t p = t.pixelAt(x, y);
            if ((p >> 24) < 200) continue;
            int d = 0;
            for (int s = 0; s < 24; s += 8)
                d += std::abs(int((p >> s) & 0xFF) - int((rgb >> s) & 0xFF));
            n += d < 60;
        }
    }
    return n;
}

class GameUITest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<AppHarness>(1080, 1920);
        ASSERT_EQ(app->script("settle\nwait 1\n"), 0);
        ASSERT_TRUE(GameConfig::permanentAssetsLoaded);
    }
    void TearDown() override {
        app.reset();
        GameUI::resetForTests();
    }

    // Puts a control on the sheet under a name.
    template <class T>
    std::shared_ptr<T> put(std::shared_ptr<T> o, const std::string& name, float x, float y) {
        o->setName(name);
        o->setPosition(x, y);
        sheet->addChild(o);
        return o;
    }
    void caption(const std::string& text, float y) {
        auto tf =
            std::make_shared<pf::TextField>(680, 26, text, GameConfig::MAIN_FONT, 16, 0xFFE9F0);
        tf->setHAlign(pf::HAlign::Left);
        put(tf, "", 20, y);
    }
    std::shared_ptr<pf::Image> look(const pf::TexturePtr& t, const std::string& name, float x,
                                    float y) {
        return put(std::make_shared<pf::Image>(t), name, x, y);
    }

    std::unique_ptr<AppHarness> app;
    std::shared_ptr<pf::Sprite> sheet = std::make_shared<pf::Sprite>();
};

TEST_F(GameUITest, StartUpGivesTheFactoryItsPicturesBeforeTheFirstScreen) {
    int source = -1, firstScreen = -1;
    const auto& lines = pf::Log::lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "GAME UI GET TEXTURE SET: AssetModel.getPermanentAsset") source = int(i);
        if (firstScreen < 0 && lines[i].find("ScreenList_MainMenu") != std::string::npos)
            firstScreen = int(i);
    }
    ASSERT_GE(source, 0);
    EXPECT_LT(source, firstScreen);
    EXPECT_THROW(GameUI::createButton("X", {}, "GameUI_Button_Other"), std::logic_error);
    EXPECT_THROW(GameUI::createSwitchButtonWithTexture("Heart", "NoSuchPicture", {}),
                 std::logic_error);
}

TEST_F(GameUITest, ContactSheetOfEveryControlMatchesItsSizes) {
    auto backdrop = std::make_shared<pf::Quad>(720, float(GameConfig::RESOLUTION.y), 0x4A2A5E);
    put(backdrop, "backdrop", 0, 0);

    caption("createButton \"PLAY\": up, pressed, disabled", 20);
    int clicks = 0;
    auto button = GameUI::createButton("PLAY", [&] { ++clicks; });
    look(button->upState(), "button.up", 20, 50);
    look(button->downState(), "button.pressed", 260, 50);
    look(button->disabledState(), "button.disabled", 500, 50);

    caption("create3ScaleButton \"Continue\": width 100, 150, 260 (max 300); 260 (max 150)", 140);
    const int widths[][2] = {{100, 150}, {150, 150}, {260, 300}, {260, 150}};
    const float slots[][2] = {{20, 170}, {140, 170}, {310, 170}, {20, 260}};
    std::vector<std::shared_ptr<pf::Button>> sliced;
    for (int i = 0; i < 4; ++i) {
        sliced.push_back(GameUI::create3ScaleButton("Continue", {}, GameUI::BUTTON_WINDOW,
                                                    widths[i][1], widths[i][0]));
        look(sliced.back()->upState(), "slice." + std::to_string(i), slots[i][0], slots[i][1]);
    }
    look(sliced[2]->downState(), "slice.2.pressed", 190, 260);
    look(sliced[2]->disabledState(), "slice.2.disabled", 460, 260);

    caption(
        "createSwitchButtonWithText \"ON\" / \"OFF\": on face, off face; live button and switch",
        350);
    auto sw = GameUI::createSwitchButtonWithText("ON", "OFF");
    look(sw->onFace(), "switch.on", 20, 380);
    look(sw->offFace(), "switch.off", 160, 380);
    int flips = 0;
    auto live = put(GameUI::createSwitchButtonWithText("Sound", "Mute", [&] { ++flips; }),
                    "liveSwitch", 300, 380);
    put(button, "liveButton", 440, 375);

    caption("createText 300 x 40, size 18: plain, bordered (boxes shaded)", 470);
    put(std::make_shared<pf::Quad>(300, 40, 0x6B4A80), "", 20, 500);
    put(std::make_shared<pf::Quad>(300, 40, 0x6B4A80), "", 360, 500);
    put(GameUI::createText(300, 40, "Find your match"), "text.plain", 20, 500);
    put(GameUI::createText(300, 40, "Find your match", 18, 0xFFFFFF, GameUI::TEXT_BORDER),
        "text.border", 360, 500);

    caption("createHorizontalAutoSizedText, height 40, size 24: plain, bordered", 570);
    auto autoPlain = GameUI::createHorizontalAutoSizedText(40, "Cupidore", 24);
    put(std::make_shared<pf::Quad>(autoPlain->boxWidth(), 40, 0x6B4A80), "", 20, 600);
    put(autoPlain, "auto.plain", 20, 600);
    put(GameUI::createHorizontalAutoSizedText(40, "Love is in the air", 24, 0xFFFFFF,
                                              GameUI::TEXT_BORDER),
        "auto.border", 260, 600);

    caption("getLongestString at size 18, with its width as a bar", 670);
    const std::vector<std::string> list = {"Name test", "Palm test", "Photo test of two people",
                                           "More Games"};
    const int longest = GameUI::getLongestString(list);
    float y = 700;
    std::vector<float> measured;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto tf = put(GameUI::createHorizontalAutoSizedText(26, list[i]),
                      "list." + std::to_string(i), 20, y);
        measured.push_back(tf->boxWidth());
        y += 30;
    }
    put(std::make_shared<pf::Quad>(float(longest), 6, 0xFFD23F), "longest.bar", 20, y + 4);
    auto result = std::make_shared<pf::TextField>(
        200, 26, "= " + std::to_string(longest) + " units", GameConfig::MAIN_FONT, 16, 0xFFD23F);
    result->setHAlign(pf::HAlign::Left);
    put(result, "longest.value", 30 + float(longest), y - 8);

    app->game().addChild(sheet);
    const std::string out = UI_SHEET_DIR;
    std::filesystem::create_directories(out);
    ASSERT_TRUE(app->driver->screenshot(out + "/contact-sheet.png"));
    ASSERT_TRUE(app->driver->dump(out + "/contact-sheet.jsonl"));

    // The dump, by name: canvas bounds of every named object of the sheet.
    std::map<std::string, Json> byName;
    std::ifstream in(out + "/contact-sheet.jsonl");
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line);
        if (!j["name"].get<std::string>().empty()) byName[j["name"]] = j;
    }
    const auto size = [&](const std::string& name) {
        const Json& j = byName.at(name);
        return std::pair<float, float>(j["w"].get<float>(), j["h"].get<float>());
    };
    using Size = std::pair<float, float>;
    for (const char* name : {"button.up", "button.pressed", "button.disabled", "liveButton"})
        EXPECT_EQ(size(name), Size(200, 70)) << name;
    EXPECT_EQ(size("slice.0"), Size(100, 70));
    EXPECT_EQ(size("slice.1"), Size(150, 70));
    EXPECT_EQ(size("slice.2"), Size(260, 70));
    EXPECT_EQ(size("slice.3"), Size(150, 70)) << "the maximum caps the width";
    EXPECT_EQ(size("slice.2.pressed"), Size(260, 70));
    for (const char* name : {"switch.on", "switch.off", "liveSwitch"})
        EXPECT_EQ(size(name), Size(120, 60)) << name;
    EXPECT_EQ(size("text.plain"), Size(300, 40));
    EXPECT_EQ(size("text.border"), Size(300, 40));
    EXPECT_EQ(size("auto.plain").second, 40);
    EXPECT_GT(size("auto.border").first, size("auto.plain").first);
    float widest = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto [w, h] = size("list." + std::to_string(i));
        EXPECT_FLOAT_EQ(w, measured[i]);
        EXPECT_EQ(h, 26);
        widest = std::max(widest, w);
    }
    EXPECT_EQ(longest, int(widest));
    EXPECT_EQ(size("longest.bar").first, float(longest));
    EXPECT_EQ(GameUI::getLongestString({}), 0);
    EXPECT_EQ(GameUI::getLongestString({"Photo test of two people"}, 36),
              GameUI::getLongestString({"Name test", "Photo test of two people"}, 36));

    // Each look's label carries its glow colour; the gray look has no green, the green looks
    // no gray face.
    EXPECT_GT(pixelsNear(*button->upState(), GameUI::GLOW_UP), 40);
    EXPECT_GT(pixelsNear(*button->downState(), GameUI::GLOW_PRESSED), 40);
    EXPECT_EQ(pixelsNear(*button->upState(), GameUI::GLOW_PRESSED), 0);
    EXPECT_GT(pixelsNear(*button->disabledState(), GameUI::GLOW_DISABLED), 40);
    EXPECT_GT(pixelsNear(*sliced[2]->upState(), GameUI::GLOW_UP), 40);
    EXPECT_EQ(pixelsNear(*sw->onFace(), GameUI::GLOW_UP), 0) << "switch texts have no glow";
    EXPECT_GT(pixelsNear(*sw->offFace(), 0x000000), 20) << "the off text is black";
    // Labels live only in the pictures: no text field inside the buttons.
    for (const auto& [name, j] : byName) {
        if (j["path"].get<std::string>().find("liveButton/") != std::string::npos) {
            EXPECT_NE(j["type"], "TextField") << j["path"];
        }
    }

    // Handlers run on a tap; the switch flips to its other face first.
    ASSERT_EQ(app->script("tap liveButton\ntap liveSwitch\nwait 0.1\n"), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(flips, 1);
    EXPECT_FALSE(live->isOn());
    EXPECT_EQ(live->image()->texture(), live->offFace());
}

}  // namespace
