// The photo test's mediator.
#pragma once

#include "app/screens/picture/controller/PictureScreenMed.hpp"

class PhotoScreenMed : public PictureScreenMed {
public:
    PhotoScreenMed();
};
