// The Japanese table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Jpn : public BaseLanguage {
public:
    Jpn();
};
