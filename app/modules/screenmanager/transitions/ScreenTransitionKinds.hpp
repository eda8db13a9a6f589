// The factory of transition kinds by name.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "app/modules/screenmanager/transitions/ScreenTransitionKind.hpp"

// nullptr for a name outside the table.
std::shared_ptr<ScreenTransitionKind> createTransitionKind(
    const std::string& type, std::shared_ptr<ScreenBase> oldScreen,
    std::shared_ptr<ScreenBase> newScreen, double time, ScreenTransitionKind::Completion onComplete,
    const std::any& parameters);
