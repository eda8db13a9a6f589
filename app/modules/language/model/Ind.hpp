// The Indonesian table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Ind : public BaseLanguage {
public:
    Ind();
};
