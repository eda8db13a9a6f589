// The Spanish table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Spa : public BaseLanguage {
public:
    Spa();
};
