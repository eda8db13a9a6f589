/*
 * Fills two name-to-factory tables at construction and later builds screens and popups from them.
 * A screen change looks up the factory, records the names, builds the screen and hands it to the
 * shared manager; a popup is only built and returned to the caller. The factory runs on every
 * request, so nothing built is cached in this class.
 */
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"

#include <stdexcept>

#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/screens/mainmenu/view/MainMenuVC.hpp"
#include "app/screens/name/view/NameScreenVC.hpp"
#include "app/screens/palm/view/PalmScreenVC.hpp"
#include "app/screens/photo/view/PhotoScreenVC.hpp"
#include "app/screens/popups/alert/view/PopupAlertVC.hpp"
#include "app/screens/popups/board/view/PopupBoardVC.hpp"
#include "app/screens/popups/confirmation/view/PopupConfirmationVC.hpp"

ScreenManagerModel::ScreenManagerModel() : manager(std::make_shared<ScreenManager>()) {
    registerScreens();
}

void ScreenManagerModel::registerScreens() {
    // The app's screens and popups, by name.
    registerScreen(ScreenList::MAIN_MENU, [] { return std::make_shared<MainMenuVC>(); });
    registerScreen(ScreenList::NAME, [] { return std::make_shared<NameScreenVC>(); });
    registerScreen(ScreenList::PALM, [] { return std::make_shared<PalmScreenVC>(); });
    registerScreen(ScreenList::PHOTO, [] { return std::make_shared<PhotoScreenVC>(); });
    registerPopup(ALERT, [](const std::any& d) { return PopupAlertVC::create(d); });
    registerPopup(CONFIRMATION, [](const std::any& d) { return PopupConfirmationVC::create(d); });
    registerPopup(BOARD_POPUP, [](const std::any& d) { return PopupBoardVC::create(d); });
}

void ScreenManagerModel::changeScreen(const std::string& name, int time,
                                      const std::string& transition, bool cache,
                                      std::any parameter) {
    auto it = _screenList.find(name);
    // Throws before the record is touched, so an unknown name leaves the current and previous
    // names as they were.
    if (it == _screenList.end())
        throw std::logic_error("There is no Screen Registered as : " + name);
    // Cleared on each change and set again below only for a savable screen, so going from a
    // savable screen to a plain one leaves it empty.
    _data.savedScreenBeforeGameClosed = "";
    // Must be copied before the current name is overwritten. Asking for the same screen twice
    // makes both names equal.
    _data.prevScreen = _data.currentScreen;
    _data.currentScreen = name;
    auto screen = it->second();
    if (dynamic_cast<ISavableScreen*>(screen.get())) _data.savedScreenBeforeGameClosed = name;
    manager->show(std::move(screen), time, transition, cache, std::move(parameter));
}

std::shared_ptr<ScreenBase> ScreenManagerModel::createPopup(const std::string& name,
                                                            const std::any& data) const {
    auto it = _popupList.find(name);
    return it == _popupList.end() ? nullptr : it->second(data);
}
