#include "app/modules/screenmanager/controller/ScreenChangeCMD.hpp"

#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/analytics/AnalyticsManager.hpp"
#include "platform/device/Log.hpp"

void ScreenChangeCMD::execute() {
    auto& e = eventAs<ScreenChangeEvent>();
    auto model = inject<ScreenManagerModel>();
    // The top popup, if any, closes first.
    ScreenPopupEvent close(ScreenPopupEvent::CLOSE_POPUP);
    dispatch(close);
    // A screen view for analytics; dropped until the service library has started.
    APIManager::instance().analyticsManager().logScreen(e.screenName);
    model->changeScreen(e.screenName, 1, e.transition, true, e.parameter);
    pf::log("Screen changed to -> " + e.screenName);
}
