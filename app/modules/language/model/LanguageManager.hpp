// Holds the current language table, chosen by a language code. Views read their texts from
// `data()` when they build their content.
#pragma once

#include <memory>
#include <string>

#include "app/modules/language/model/BaseLanguage.hpp"

class LanguageManager {
public:
    static inline const std::string US = "us";
    static inline const std::string TR = "tr";

    // Makes a fresh table current for the code and remembers the code. Every code gets the
    // English table, since it is the only one there is.
    static void setLang(const std::string& code);

    // The current table; throws std::logic_error before the first setLang. The reference
    // stays valid until the next setLang.
    static const BaseLanguage& data();

    // The code given to the last setLang; empty before the first.
    static std::string lang();

private:
    LanguageManager() = default;

    std::unique_ptr<BaseLanguage> _data;
    std::string _lang;
};
