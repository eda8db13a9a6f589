/*
 * Maps the screen model as a singleton and binds four request events to two commands.
 * ScreenChangeCMD and ScreenPopupCMD both inject that model when they run, so this has to execute
 * before the first request is dispatched.
 */
#include "app/modules/screenmanager/controller/BootstrapScreenManager.hpp"

#include "app/modules/screenmanager/controller/ScreenChangeCMD.hpp"
#include "app/modules/screenmanager/controller/ScreenPopupCMD.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "platform/mvc/Context.hpp"

void BootstrapScreenManager::execute() {
    auto& ctx = context();
    ctx.injector().mapSingleton<ScreenManagerModel>();
    ctx.commandMap().mapEvent<ScreenChangeCMD, ScreenChangeEvent>(ScreenChangeEvent::CHANGE_SCREEN);
    // The three popup requests share one command, which tells them apart by the event's type.
    ctx.commandMap().mapEvent<ScreenPopupCMD, ScreenPopupEvent>(ScreenPopupEvent::SHOW_POPUP);
    ctx.commandMap().mapEvent<ScreenPopupCMD, ScreenPopupEvent>(ScreenPopupEvent::CLOSE_POPUP);
    ctx.commandMap().mapEvent<ScreenPopupCMD, ScreenPopupEvent>(ScreenPopupEvent::CLOSE_ALL_POPUPS);
}
