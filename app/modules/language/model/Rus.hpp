// The Russian table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Rus : public BaseLanguage {
public:
    Rus();
};
