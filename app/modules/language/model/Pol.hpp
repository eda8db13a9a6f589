// The Polish table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Pol : public BaseLanguage {
public:
    Pol();
};
