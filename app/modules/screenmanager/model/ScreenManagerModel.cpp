#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"

#include <stdexcept>

ScreenManagerModel::ScreenManagerModel() : manager(std::make_shared<ScreenManager>()) { registerScreens(); }

void ScreenManagerModel::registerScreens() {
    // The app's screens and popups, by name.
}

void ScreenManagerModel::changeScreen(const std::string& name, int time, const std::string& transition, bool cache,
                                      std::any parameter) {
    auto it = _screenList.find(name);
    if (it == _screenList.end()) throw std::logic_error("There is no Screen Registered as : " + name);
    _data.savedScreenBeforeGameClosed = "";
    _data.prevScreen = _data.currentScreen;
    _data.currentScreen = name;
    auto screen = it->second();
    if (dynamic_cast<ISavableScreen*>(screen.get())) _data.savedScreenBeforeGameClosed = name;
    manager->show(std::move(screen), time, transition, cache, std::move(parameter));
}

std::shared_ptr<ScreenBase> ScreenManagerModel::createPopup(const std::string& name, const std::any& data) const {
    auto it = _popupList.find(name);
    return it == _popupList.end() ? nullptr : it->second(data);
}
