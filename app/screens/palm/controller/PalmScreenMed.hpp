// The palm test's mediator.
#pragma once

#include "app/screens/picture/controller/PictureScreenMed.hpp"

class PalmScreenMed : public PictureScreenMed {
public:
    PalmScreenMed();
};
