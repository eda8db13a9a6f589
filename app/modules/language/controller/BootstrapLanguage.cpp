#include "app/modules/language/controller/BootstrapLanguage.hpp"

#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/language/model/LanguageModel.hpp"
#include "platform/device/Log.hpp"
#include "platform/mvc/Context.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"

void BootstrapLanguage::execute() {
    auto& injector = context().injector();
    injector.mapSingleton<LanguageModel>();
    // Created at once: its constructor selects the language.
    (void)injector.getInstance<LanguageModel>();
    // The test adverts drawn above the app are named in its language.
    const auto& lang = LanguageManager::data();
    pf::AdSimulator::instance().setAccessLabels(lang.advert, lang.closeAdvert);
    pf::log("LANGUAGE MODEL BOOTSTRAP");
}
