#include "app/modules/resources/model/EmbedAssets.hpp"

#include "platform/device/BootSteps.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/display/Fonts.hpp"
#include "platform/display/TextLayout.hpp"

EmbedAssets::EmbedAssets() {
    if (pf::Fonts::has(Fredoka)) return;
    const auto bytes = pf::Files::readInstallFile(FONT_FILE);
    if (!bytes) {
        pf::log("EmbedAssets: cannot read the font " + FONT_FILE);
        return;
    }
    pf::Fonts::registerBytes(Fredoka, *bytes);
    pf::Fonts::registerBytes("Fredoka One", *bytes);
    // Names in other scripts and emoji come from the platform's fonts, found in a step of the
    // start of its own.
    pf::BootSteps::next([] { pf::Fonts::addSystemFallbacks(); });
    // The font's layout tables and its shaping of Latin text are made in a step of their own,
    // rather than in the first frame that draws text.
    pf::BootSteps::next([] { pf::TextLayout warm(Fredoka, "Aa"); });
}
