/*
 * Constructing the model resolves the language and makes its table current.
 */
#include "app/modules/language/model/LanguageModel.hpp"

#include "app/modules/language/model/LanguageChooser.hpp"
#include "app/modules/language/model/LanguageManager.hpp"

LanguageModel::LanguageModel() {
    LanguageManager::setLang(LanguageChooser::current());
}
