// The Arabic table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Ara : public BaseLanguage {
public:
    Ara();
};
