#include "app/modules/language/controller/BootstrapLanguage.hpp"

#include "app/modules/language/model/LanguageModel.hpp"
#include "platform/device/Log.hpp"
#include "platform/mvc/Context.hpp"

void BootstrapLanguage::execute() {
    auto& injector = context().injector();
    injector.mapSingleton<LanguageModel>();
    // Created at once: its constructor selects the language.
    (void)injector.getInstance<LanguageModel>();
    pf::log("LANGUAGE MODEL BOOTSTRAP");
}
