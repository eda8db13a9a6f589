/*
 * Hands the palm screen's list name to the base mediator, which does the rest.
 */
#include "app/screens/palm/controller/PalmScreenMed.hpp"

#include "app/modules/screenmanager/model/ScreenList.hpp"

PalmScreenMed::PalmScreenMed() : PictureScreenMed(ScreenList::PALM) {}
