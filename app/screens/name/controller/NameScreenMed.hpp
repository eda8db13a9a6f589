// The name test's mediator: the test screen's, for the name test.
#pragma once

#include "app/screens/testscreen/controller/TestScreenMed.hpp"

class NameScreenMed : public TestScreenMed {
public:
    NameScreenMed();
};
