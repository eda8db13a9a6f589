// A factory of ready-made controls whose labels are drawn into their own textures: framed
// buttons with three looks (up, pressed, disabled), each label carrying a glow in the look's
// colour; a framed button of a chosen width cut in three slices; switch buttons with two
// faces; centred texts with an optional glow border; and the width of the widest of texts.
// Its only state is the texture source that start-up installs (`getTexture`); every call
// looks its pictures up through it. The app's screens build their own controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Button.hpp"
#include "platform/display/SwitchButton.hpp"
#include "platform/display/TextField.hpp"

class GameUI {
public:
    static inline const std::string BUTTON_WINDOW = "GameUI_Button_Window";
    static inline const std::string SWITCHBUTTON_OPTIONS = "GameUI_Switchbutton_Options";
    static inline const std::string TEXT_BORDER = "GameUI_Text_Border";
    static inline const std::string TEXT_NORMAL = "GameUI_Text_Normal";

    // The pictures and font the factory uses.
    static inline const std::string BUTTON_UP = "simpleButtonGreen";
    static inline const std::string BUTTON_PRESSED = "simpleButtonGreen";
    static inline const std::string BUTTON_DISABLED = "simpleButtonGray";
    static inline const std::string SWITCH_FACE = "options_switch_on";
    static inline const std::string BUTTON_FONT = "VIV-Eredozira-Dora";
    // The bundled display font that stands under that name, in the install folder.
    static inline const std::string BUTTON_FONT_FILE = "fonts/LuckiestGuy-Regular.ttf";

    // Glow colours of the three looks; the border of TEXT_BORDER is the up glow.
    static constexpr std::uint32_t GLOW_UP = 0x811505;
    static constexpr std::uint32_t GLOW_PRESSED = 0xF26F17;
    static constexpr std::uint32_t GLOW_DISABLED = 0x3A3A3A;
    // Opacity 1, blur 3 × 3, strength 10, quality 2.
    static pf::GlowFilter glow(std::uint32_t color);

    using TextureSource = std::function<pf::TexturePtr(const std::string& name)>;
    using ClickHandler = std::function<void()>;

    // Write-only: installs the texture source, logging "GAME UI GET TEXTURE SET: " and what
    // the source is.
    static void getTexture(TextureSource source, const std::string& description = "function");

    static std::shared_ptr<pf::Button> createButton(const std::string& text,
                                                    ClickHandler onClick = {},
                                                    const std::string& style = BUTTON_WINDOW);
    static std::shared_ptr<pf::Button> create3ScaleButton(const std::string& text,
                                                          ClickHandler onClick = {},
                                                          const std::string& style = BUTTON_WINDOW,
                                                          int maxWidth = 150, int width = 150);
    static std::shared_ptr<pf::SwitchButton> createSwitchButtonWithTexture(
        const std::string& onTexture, const std::string& offTexture, ClickHandler onClick);
    static std::shared_ptr<pf::SwitchButton> createSwitchButtonWithText(
        const std::string& onText, const std::string& offText, ClickHandler onClick = {},
        const std::string& style = SWITCHBUTTON_OPTIONS);
    static std::shared_ptr<pf::TextField> createText(int width, int height, const std::string& text,
                                                     int size = 18, std::uint32_t color = 0xFFFFFF,
                                                     const std::string& style = TEXT_NORMAL);
    static std::shared_ptr<pf::TextField> createHorizontalAutoSizedText(
        int height, const std::string& text, int size = 18, std::uint32_t color = 0xFFFFFF,
        const std::string& style = TEXT_NORMAL);
    // The width of the widest text set in the main font at `size`, cut to a whole number; 0
    // for no texts.
    static int getLongestString(const std::vector<std::string>& texts, int size = 18);

    static void resetForTests();

private:
    static pf::TexturePtr picture(const std::string& name);
    static void attach(pf::DisplayObject& control, ClickHandler onClick);
};
