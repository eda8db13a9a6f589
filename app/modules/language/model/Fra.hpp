// The French table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Fra : public BaseLanguage {
public:
    Fra();
};
