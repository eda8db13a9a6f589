// The Italian table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Ita : public BaseLanguage {
public:
    Ita();
};
