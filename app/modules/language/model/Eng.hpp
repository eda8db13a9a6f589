// The English table, the only one the app has.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Eng : public BaseLanguage {
public:
    Eng();
};
