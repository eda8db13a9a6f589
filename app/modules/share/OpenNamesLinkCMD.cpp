/*
 * Sends the app to the name test's screen when a launch link has left names pending, and does
 * nothing otherwise.
 */
#include "app/modules/share/OpenNamesLinkCMD.hpp"

#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/modules/screenmanager/transitions/ScreenTransition.hpp"
#include "app/modules/share/NamesLink.hpp"
#include "platform/device/Log.hpp"

void OpenNamesLinkCMD::execute() {
    // This only asks whether names are waiting; taking them is left to the name test.
    if (!NamesLink::hasPending()) return;
    pf::log("Opening the name test of the launch link");
    ScreenChangeEvent change(ScreenChangeEvent::CHANGE_SCREEN, ScreenList::NAME,
                             ScreenTransition::INSTANT);
    dispatch(change);
}
