// The Vietnamese table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Vie : public BaseLanguage {
public:
    Vie();
};
