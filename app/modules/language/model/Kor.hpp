// The Korean table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Kor : public BaseLanguage {
public:
    Kor();
};
