/*
 * Maps language codes to table classes and keeps one current table for the whole app. `setLang`
 * makes the table, remembers the code and reports a language tag to the platform, after which
 * `data` and `lang` read from the same instance. It must run before `data`. The lookup goes
 * through a single list, so a new language needs its class and one entry there.
 */
#include "app/modules/language/model/LanguageManager.hpp"

#include <stdexcept>

#include "app/modules/language/model/Ara.hpp"
#include "app/modules/language/model/Deu.hpp"
#include "app/modules/language/model/Eng.hpp"
#include "app/modules/language/model/Fra.hpp"
#include "app/modules/language/model/Hin.hpp"
#include "app/modules/language/model/Ind.hpp"
#include "app/modules/language/model/Ita.hpp"
#include "app/modules/language/model/Jpn.hpp"
#include "app/modules/language/model/Kor.hpp"
#include "app/modules/language/model/Pol.hpp"
#include "app/modules/language/model/Por.hpp"
#include "app/modules/language/model/Rus.hpp"
#include "app/modules/language/model/Spa.hpp"
#include "app/modules/language/model/Tha.hpp"
#include "app/modules/language/model/Tur.hpp"
#include "app/modules/language/model/Vie.hpp"
#include "app/modules/language/model/Zho.hpp"
#include "platform/device/Locale.hpp"

namespace {

// The one instance, created by the first setLang.
std::unique_ptr<LanguageManager>& instanceSlot() {
    static std::unique_ptr<LanguageManager> instance;
    return instance;
}

struct Table {
    const char* code;
    std::unique_ptr<BaseLanguage> (*make)();
};

// Gives every table class a function of the same type, so that its address fits `Table::make`.
template <class T>
std::unique_ptr<BaseLanguage> make() {
    return std::make_unique<T>();
}

// "pt" is Brazilian Portuguese and "zh" Simplified Chinese: the choice from the device's
// locales sends only those variants here.
const Table TABLES[] = {
    {"us", make<Eng>}, {"es", make<Spa>}, {"pt", make<Por>}, {"fr", make<Fra>}, {"de", make<Deu>},
    {"it", make<Ita>}, {"tr", make<Tur>}, {"ru", make<Rus>}, {"pl", make<Pol>}, {"ar", make<Ara>},
    {"hi", make<Hin>}, {"id", make<Ind>}, {"vi", make<Vie>}, {"th", make<Tha>}, {"ja", make<Jpn>},
    {"ko", make<Kor>}, {"zh", make<Zho>},
};

// Compares exactly, so "DE" or "de-DE" finds nothing; callers pass a bare lower-case code.
const Table* find(const std::string& code) {
    for (const Table& t : TABLES) {
        if (code == t.code) return &t;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<BaseLanguage> LanguageManager::create(const std::string& code) {
    const Table* t = find(code);
    return t ? t->make() : std::make_unique<Eng>();
}

bool LanguageManager::hasTable(const std::string& code) {
    return find(code) != nullptr;
}

// Follows the order of TABLES, so "us" comes first only while its entry does.
std::vector<std::string> LanguageManager::codes() {
    std::vector<std::string> out;
    for (const Table& t : TABLES) out.emplace_back(t.code);
    return out;
}

void LanguageManager::setLang(const std::string& code) {
    auto& instance = instanceSlot();
    // The constructor is private, which rules out std::make_unique here.
    if (!instance) instance.reset(new LanguageManager());
    // The new table is complete before the old one is destroyed. References from an earlier `data`
    // call dangle from here on.
    instance->_data = create(code);
    // The code is kept as given, even without a table: after "xx", `lang` returns "xx" while
    // `data` holds the English texts.
    instance->_lang = code;
    // The table codes as language tags: "us" is English, "pt" Brazilian Portuguese and "zh"
    // Simplified Chinese; a code without a table of its own shows the English one.
    const std::string tag = !hasTable(code) || code == US ? "en"
                            : code == "pt"                ? "pt-BR"
                            : code == "zh"                ? "zh-Hans"
                                                          : code;
    pf::Locale::shown(tag);
}

const BaseLanguage& LanguageManager::data() {
    const auto& instance = instanceSlot();
    // An instance has its table once the first `setLang` has returned, so checking the instance is
    // enough.
    if (!instance) throw std::logic_error("Language Instance is null. First assing a language!!");
    return *instance->_data;
}

std::string LanguageManager::lang() {
    const auto& instance = instanceSlot();
    return instance ? instance->_lang : std::string();
}
