// The name test's mediator: the test screen's, for the name test. A launch link's names, when
// there are any, fill the two fields of the first name test built after it.
#pragma once

#include "app/screens/testscreen/controller/TestScreenMed.hpp"

class NameScreenMed : public TestScreenMed {
public:
    NameScreenMed();

protected:
    void viewBuilt() override;
};
