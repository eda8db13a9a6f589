#include "app/modules/language/model/LanguageManager.hpp"

#include <stdexcept>

#include "app/modules/language/model/Eng.hpp"

namespace {

// The one instance, created by the first setLang.
std::unique_ptr<LanguageManager>& instanceSlot() {
    static std::unique_ptr<LanguageManager> instance;
    return instance;
}

}  // namespace

void LanguageManager::setLang(const std::string& code) {
    auto& instance = instanceSlot();
    if (!instance) instance.reset(new LanguageManager());
    // "us", "tr" and any other code: English is the only table.
    instance->_data = std::make_unique<Eng>();
    instance->_lang = code;
}

const BaseLanguage& LanguageManager::data() {
    const auto& instance = instanceSlot();
    if (!instance) throw std::logic_error("Language Instance is null. First assing a language!!");
    return *instance->_data;
}

std::string LanguageManager::lang() {
    const auto& instance = instanceSlot();
    return instance ? instance->_lang : std::string();
}
