#include "app/screens/name/controller/NameScreenMed.hpp"

#include "app/modules/screenmanager/model/ScreenList.hpp"

NameScreenMed::NameScreenMed() : TestScreenMed(ScreenList::NAME) {}
