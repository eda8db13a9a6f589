// The English table: the app's own texts, and the one for every language without a table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Eng : public BaseLanguage {
public:
    Eng();
};
