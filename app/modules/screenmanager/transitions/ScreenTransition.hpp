// Names the transition kinds and starts the one asked for between two screens.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"

class ScreenTransitionKind;

class ScreenTransition : public std::enable_shared_from_this<ScreenTransition> {
public:
    static inline const std::string FADE = "ScreenTransition_Fade";
    static inline const std::string CROSS_FADE = "ScreenTransition_CrosFade";
    static inline const std::string SLIDE_RIGHT = "ScreenTransition_SlideRight";
    static inline const std::string SLIDE_LEFT = "ScreenTransition_SlideLeft";
    static inline const std::string SLIDE_UP = "ScreenTransition_SlideUp";
    static inline const std::string SLIDE_DOWN = "ScreenTransition_SlideDown";
    static inline const std::string INSTANT = "ScreenTransition_Instant";
    static inline const std::string CIRCLE = "ScreenTransition_Circle";

    // An empty name means the instant kind.
    ScreenTransition(double time, std::function<void()> callback = {}, std::string type = {},
                     std::any parameters = {});

    // Creates and begins the kind that the name selects. A name outside the table starts
    // nothing, so its completion never comes. Whoever starts it keeps it until it completes.
    void start(std::shared_ptr<ScreenBase> oldScreen, std::shared_ptr<ScreenBase> newScreen);

    const std::string& type() const { return _type; }
    double time() const { return _time; }

private:
    void onKindComplete();

    double _time;
    std::string _type;
    std::function<void()> _callback;
    std::any _parameters;
    std::shared_ptr<ScreenTransitionKind> _kind;
};
