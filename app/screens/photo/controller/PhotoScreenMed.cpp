/*
 * Supplies the photo screen's own name to the shared picture mediator, which does the rest.
 */
#include "app/screens/photo/controller/PhotoScreenMed.hpp"

#include "app/modules/screenmanager/model/ScreenList.hpp"

PhotoScreenMed::PhotoScreenMed() : PictureScreenMed(ScreenList::PHOTO) {}
