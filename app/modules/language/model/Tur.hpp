// The Turkish table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Tur : public BaseLanguage {
public:
    Tur();
};
