// The Hindi table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Hin : public BaseLanguage {
public:
    Hin();
};
