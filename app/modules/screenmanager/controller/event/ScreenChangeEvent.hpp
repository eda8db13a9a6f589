// Asks for a screen by name, with a transition and its parameter.
#pragma once

#include <any>
#include <string>

#include "app/modules/screenmanager/transitions/ScreenTransition.hpp"
#include "platform/events/Event.hpp"

class ScreenChangeEvent : public pf::Event {
public:
    static inline const std::string CHANGE_SCREEN = "ScreenChangeEvent_ChangeScreen";

    // An empty transition becomes the fade.
    ScreenChangeEvent(const std::string& type, std::string screenName = "",
                      std::string transition = ScreenTransition::FADE, std::any parameter = {})
        : pf::Event(type),
          screenName(std::move(screenName)),
          transition(transition.empty() ? ScreenTransition::FADE : std::move(transition)),
          parameter(std::move(parameter)) {}

    std::string screenName;
    std::string transition;
    std::any parameter;
};
