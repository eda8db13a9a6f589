// Asks for a popup by name with its data record, or for the top popup or all popups to close.
#pragma once

#include <any>
#include <string>

#include "platform/events/Event.hpp"

class ScreenPopupEvent : public pf::Event {
public:
    static inline const std::string SHOW_POPUP = "ScreenPopupEvent_ShowPopup";
    static inline const std::string CLOSE_POPUP = "ScreenPopupEvent_ClosePopup";
    static inline const std::string CLOSE_ALL_POPUPS = "ScreenPopupEvent_CloseAllPopups";

    explicit ScreenPopupEvent(const std::string& type, std::string popupId = "",
                              std::any param = {})
        : pf::Event(type), popupId(std::move(popupId)), _param(std::move(param)) {}

    std::string popupId;
    const std::any& param() const { return _param; }

private:
    std::any _param;
};
