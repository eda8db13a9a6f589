// Owns the one screen manager, maps screen names to screen classes and popup names to popup
// classes, and records the current and previous screen names.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/modules/screenmanager/controller/ScreenManager.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModelData.hpp"

class ScreenManagerModel {
public:
    static inline const std::string ALERT = "ScreenManagerModel_Popup_Alert";
    static inline const std::string CONFIRMATION = "ScreenManagerModel_Popup_Confirmation";
    static inline const std::string BOARD_POPUP = "ScreenManagerModel_Popup_Board";

    using ScreenFactory = std::function<std::shared_ptr<ScreenBase>()>;
    using PopupFactory = std::function<std::shared_ptr<ScreenBase>(const std::any& data)>;

    ScreenManagerModel();

    std::shared_ptr<IScreenManager> manager;

    void changeScreen(const std::string& name, int time = 1, const std::string& transition = "",
                      bool cache = true, std::any parameter = {});
    void init(const ScreenManagerModelData& data) { _data = data; }
    const ScreenManagerModelData& screenModelData() const { return _data; }

    // Screen and popup classes by name (the app's own are registered when the model is made;
    // tests add their own).
    void registerScreen(const std::string& name, ScreenFactory factory) {
        _screenList[name] = std::move(factory);
    }
    void registerPopup(const std::string& name, PopupFactory factory) {
        _popupList[name] = std::move(factory);
    }
    // nullptr when no popup of that name exists.
    std::shared_ptr<ScreenBase> createPopup(const std::string& name, const std::any& data) const;
    bool hasScreen(const std::string& name) const { return _screenList.count(name) != 0; }

private:
    void registerScreens();

    ScreenManagerModelData _data;
    std::map<std::string, ScreenFactory> _screenList;
    std::map<std::string, PopupFactory> _popupList;
};
