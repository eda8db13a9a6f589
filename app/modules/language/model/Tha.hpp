// The Thai table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Tha : public BaseLanguage {
public:
    Tha();
};
