// Holds the current language table, chosen by a language code. Views read their texts from
// `data()` when they build their content.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/modules/language/model/BaseLanguage.hpp"

class LanguageManager {
public:
    static inline const std::string US = "us";
    static inline const std::string TR = "tr";

    // Makes a fresh table current for the code and remembers the code. A code without a table
    // of its own gets the English one.
    static void setLang(const std::string& code);

    // The current table; throws std::logic_error before the first setLang. The reference
    // stays valid until the next setLang.
    static const BaseLanguage& data();

    // The code given to the last setLang; empty before the first.
    static std::string lang();

    // A fresh table for the code, English for a code without one.
    static std::unique_ptr<BaseLanguage> create(const std::string& code);
    // Whether the code has a table of its own ("us" has the English one).
    static bool hasTable(const std::string& code);
    // Every code with a table of its own, "us" first.
    static std::vector<std::string> codes();

private:
    LanguageManager() = default;

    std::unique_ptr<BaseLanguage> _data;
    std::string _lang;
};
