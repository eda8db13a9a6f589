#include "app/modules/language/model/LanguageModel.hpp"

#include "app/modules/language/model/LanguageManager.hpp"

LanguageModel::LanguageModel() {
    LanguageManager::setLang(LanguageManager::US);
}
