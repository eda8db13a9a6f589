// The German table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Deu : public BaseLanguage {
public:
    Deu();
};
