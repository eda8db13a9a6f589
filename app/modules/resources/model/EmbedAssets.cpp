#include "app/modules/resources/model/EmbedAssets.hpp"

#include "platform/device/BootSteps.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/display/Fonts.hpp"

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
}
