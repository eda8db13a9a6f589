// The photo test's mediator.
#pragma once

#include "app/screens/palm/controller/PictureScreenMed.hpp"

class PhotoScreenMed : public PictureScreenMed {
public:
    PhotoScreenMed();
};
