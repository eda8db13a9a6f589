// The Simplified Chinese table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Zho : public BaseLanguage {
public:
    Zho();
};
