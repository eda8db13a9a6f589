// The Brazilian Portuguese table.
#pragma once

#include "app/modules/language/model/BaseLanguage.hpp"

class Por : public BaseLanguage {
public:
    Por();
};
