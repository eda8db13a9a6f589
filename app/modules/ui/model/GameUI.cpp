/*
 * Builds buttons, switches and text fields, taking pictures by name from one installed source.
 * Button and text-switch labels are drawn over their picture into a new texture, so changing such
 * a label means building the control again. The source must be installed before a control with
 * pictures is made; the plain text makers and the width measurement do not need it. An unsupported
 * button or switch style, a missing source or a missing picture throws std::logic_error, while an
 * unreadable button font is only logged.
 */
#include "app/modules/ui/model/GameUI.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/GameConfig.hpp"
#include "platform/controls/ThreeSliceImage.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/display/Fonts.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/RenderTexture.hpp"

namespace {

// A function-local static, created on first use and shared by every lookup. It is empty until
// getTexture fills it.
GameUI::TextureSource& source() {
    static GameUI::TextureSource s;
    return s;
}

// The three looks of a framed button: picture and glow colour.
struct Look {
    // A reference, not a copy, so the named string must outlive the look; the class constants used
    // below last as long as the program.
    const std::string& picture;
    std::uint32_t glow;
};
// The order is up, pressed, disabled, and buttonOf relies on it. Up and pressed name the same
// picture, so only their glow tells them apart.
const Look kLooks[3] = {{GameUI::BUTTON_UP, GameUI::GLOW_UP},
                        {GameUI::BUTTON_PRESSED, GameUI::GLOW_PRESSED},
                        {GameUI::BUTTON_DISABLED, GameUI::GLOW_DISABLED}};

void requireStyle(const std::string& style, const std::string& expected) {
    if (style != expected)
        throw std::logic_error("GameUI: there are no pictures for the style " + style);
}

// The button font is registered the first time a button needs it.
void ensureButtonFont() {
    // After a failure the name stays unregistered, so the next button tries again and logs again.
    if (pf::Fonts::has(GameUI::BUTTON_FONT)) return;
    const auto bytes = pf::Files::readInstallFile(GameUI::BUTTON_FONT_FILE);
    if (!bytes || !pf::Fonts::registerBytes(GameUI::BUTTON_FONT, *bytes))
        pf::log("GameUI: cannot read the font " + GameUI::BUTTON_FONT_FILE);
}

std::shared_ptr<pf::TextField> label(float w, float h, const std::string& text,
                                     const std::string& font, int size, std::uint32_t color) {
    auto tf = std::make_shared<pf::TextField>(w, h, text, font, static_cast<float>(size), color);
    tf->setHAlign(pf::HAlign::Center);
    tf->setVAlign(pf::VAlign::Center);
    return tf;
}

// Draws the look's picture, then the label over it, into a new texture of the picture's size.
pf::TexturePtr bake(pf::DisplayObject& picture, float w, float h, float scale,
                    pf::DisplayObject& text) {
    // The caller passes the source picture's own scale, so the baked texture keeps the same pixels
    // per unit.
    pf::RenderTexture target(w, h, scale);
    target.drawBundled([&] {
        target.draw(picture);
        target.draw(text);
    });
    return target.texture();
}

std::shared_ptr<pf::Button> buttonOf(const pf::TexturePtr looks[3]) {
    // Our button takes up, pressed and disabled; there is no hover on a touch screen and the
    // label lives only in the pictures.
    return std::make_shared<pf::Button>(looks[0], looks[1], looks[2]);
}

}  // namespace

pf::GlowFilter GameUI::glow(std::uint32_t color) {
    return pf::GlowFilter(color, 1.0f, 3.0f, 3.0f, 10.0f, 2);
}

void GameUI::getTexture(TextureSource s, const std::string& description) {
    pf::log("GAME UI GET TEXTURE SET: " + description);
    // Replaces any earlier source. Controls that are already built keep the textures they hold.
    source() = std::move(s);
}

void GameUI::resetForTests() {
    // The next picture lookup throws until a source is installed again.
    source() = nullptr;
}

// Never returns null, so the makers use the result unchecked. A missing source and an unknown name
// throw with different messages.
pf::TexturePtr GameUI::picture(const std::string& name) {
    if (!source()) throw std::logic_error("GameUI: no texture source is set");
    pf::TexturePtr t = source()(name);
    if (!t) throw std::logic_error("GameUI: the texture set has no picture " + name);
    return t;
}

void GameUI::attach(pf::DisplayObject& control, ClickHandler onClick) {
    // Without a handler no listener is added; calling an empty std::function on a trigger would
    // throw std::bad_function_call.
    if (!onClick) return;
    // The control owns the listener, so it lives exactly as long as the control.
    control
        .addEventListener(pf::DisplayEvents::TRIGGERED,
                          [onClick = std::move(onClick)](pf::Event&) { onClick(); })
        .release();
}

std::shared_ptr<pf::Button> GameUI::createButton(const std::string& text, ClickHandler onClick,
                                                 const std::string& style) {
    // Checked first, so a wrong style throws before the font is loaded or a picture is looked up.
    requireStyle(style, BUTTON_WINDOW);
    ensureButtonFont();
    pf::TexturePtr looks[3];
    for (int i = 0; i < 3; ++i) {
        const pf::TexturePtr t = picture(kLooks[i].picture);
        pf::Image image(t);
        // The label is centred in a box 5 units taller than the picture, which sets the text 2.5
        // units below the picture's middle. The texture itself keeps the picture's height.
        auto tf = label(t->width(), t->height() + 5, text, BUTTON_FONT, 20, 0xFFFFFF);
        tf->setGlow(glow(kLooks[i].glow));
        looks[i] = bake(image, t->width(), t->height(), t->scale(), *tf);
    }
    auto button = buttonOf(looks);
    attach(*button, std::move(onClick));
    return button;
}

std::shared_ptr<pf::Button> GameUI::create3ScaleButton(const std::string& text,
                                                       ClickHandler onClick,
                                                       const std::string& style, int maxWidth,
                                                       int width) {
    requireStyle(style, BUTTON_WINDOW);
    // The limit wins over the wish: a width of 200 with the default maxWidth of 150 gives 150.
    const float target = static_cast<float>(std::min(width, maxWidth));
    pf::TexturePtr looks[3];
    for (int i = 0; i < 3; ++i) {
        const pf::TexturePtr t = picture(kLooks[i].picture);
        // The cut leaves a middle strip 2 units wide: a picture 60 wide is split into 29, 2 and
        // 29.
        pf::ThreeSliceImage image(t, t->width() * 0.5f - 1, 2);
        image.setWidth(target);
        // The size is read back from the widened image, so the label and the texture follow the
        // button's real size and not the source picture's.
        const float w = image.width(), h = image.height();
        // Being 20 units narrower and starting at 10, the label keeps 10 units free on each side;
        // a button 150 wide leaves it 130.
        auto tf = label(w - 20, h + 5, text, GameConfig::MAIN_FONT, 20, 0xFFFFFF);
        tf->setX(10);
        // A label stays on one line and shrinks to fit.
        tf->setWordWrap(false);
        tf->setAutoScale(true);
        tf->setGlow(glow(kLooks[i].glow));
        looks[i] = bake(image, w, h, t->scale(), *tf);
    }
    auto button = buttonOf(looks);
    attach(*button, std::move(onClick));
    return button;
}

std::shared_ptr<pf::SwitchButton> GameUI::createSwitchButtonWithTexture(
    const std::string& onTexture, const std::string& offTexture, ClickHandler onClick) {
    // Both pictures are used as they are, with no label drawn over them.
    auto sw = std::make_shared<pf::SwitchButton>(picture(onTexture), picture(offTexture));
    attach(*sw, std::move(onClick));
    return sw;
}

std::shared_ptr<pf::SwitchButton> GameUI::createSwitchButtonWithText(const std::string& onText,
                                                                     const std::string& offText,
                                                                     ClickHandler onClick,
                                                                     const std::string& style) {
    requireStyle(style, SWITCHBUTTON_OPTIONS);
    const pf::TexturePtr t = picture(SWITCH_FACE);
    // Both faces share one picture and differ only in their text and its colour, white for on and
    // black for off. The image and the label are needed only until bake returns.
    const auto face = [&](const std::string& text, std::uint32_t color) {
        pf::Image image(t);
        auto tf = label(t->width(), t->height() + 1, text, GameConfig::MAIN_FONT, 17, color);
        return bake(image, t->width(), t->height(), t->scale(), *tf);
    };
    auto sw = std::make_shared<pf::SwitchButton>(face(onText, 0xFFFFFF), face(offText, 0x000000));
    attach(*sw, std::move(onClick));
    return sw;
}

std::shared_ptr<pf::TextField> GameUI::createText(int width, int height, const std::string& text,
                                                  int size, std::uint32_t color,
                                                  const std::string& style) {
    auto tf = std::make_shared<pf::TextField>(static_cast<float>(width), static_cast<float>(height),
                                              text, GameConfig::MAIN_FONT, static_cast<float>(size),
                                              color, true);
    tf->setHAlign(pf::HAlign::Center);
    // No style is refused here: anything other than TEXT_BORDER simply gets no glow.
    if (style == TEXT_BORDER) tf->setGlow(glow(GLOW_UP));
    return tf;
}

std::shared_ptr<pf::TextField> GameUI::createHorizontalAutoSizedText(int height,
                                                                     const std::string& text,
                                                                     int size, std::uint32_t color,
                                                                     const std::string& style) {
    // The width of 1 is a placeholder that the horizontal auto size replaces with the measured
    // one.
    auto tf = createText(1, height, text, size, color, style);
    tf->setVAlign(pf::VAlign::Top);
    tf->setAutoSize(pf::AutoSize::Horizontal);
    // Fixed at the measured size from here on.
    const float w = tf->boxWidth(), h = tf->boxHeight();
    // The size has to be read before auto size is turned off. Setting it explicitly afterwards
    // holds the box, so a longer text set later does not widen it.
    tf->setAutoSize(pf::AutoSize::None);
    tf->setBoxSize(w, h);
    return tf;
}

int GameUI::getLongestString(const std::vector<std::string>& texts, int size) {
    float widest = 0;
    for (const auto& text : texts) {
        // A throwaway field for measuring; its starting width of 10 does not matter, because auto
        // size sets the width from the text.
        pf::TextField tf(10, 30, text, GameConfig::MAIN_FONT, static_cast<float>(size));
        tf.setAutoSize(pf::AutoSize::Horizontal);
        widest = std::max(widest, tf.boxWidth());
    }
    return static_cast<int>(widest);
}
