/*
 * Forwards design events and errors to the shared GameAnalytics instance, which start sets up with
 * the current platform's keys; the adapter itself keeps no state.
 */
#include "app/services/analytics/GameAnalyticModel.hpp"

#include "app/services/core/PlatformList.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "platform/sdk/analytics/GameAnalyticsSdk.hpp"

void GameAnalyticModel::start() {
    // Every platform other than ANDROID gets the iOS keys.
    const bool android = QuentaConfig::platform == PlatformList::ANDROID;
    pf::GameAnalyticsSdk::Setup setup;
    setup.secretKey = android ? QuentaConfig::GAME_ANALYTICS_SECRET_KEY_ANDROID
                              : QuentaConfig::GAME_ANALYTICS_SECRET_KEY_IOS;
    setup.gameKey = android ? QuentaConfig::GAME_ANALYTICS_GAME_KEY_ANDROID
                            : QuentaConfig::GAME_ANALYTICS_GAME_KEY_IOS;
    setup.gameVersion = "1.0.0";
    setup.useVendorId = true;
    pf::GameAnalyticsSdk::instance().init(setup);
}

// The SDK takes the value before the label, so keep this argument order when editing.
void GameAnalyticModel::logEvent(const AnalyticLogDataVO& data) {
    pf::GameAnalyticsSdk::instance().sendDesignEvent(data.action, data.value, data.label);
}

void GameAnalyticModel::logError(const std::string& text) {
    pf::GameAnalyticsSdk::instance().sendErrorEvent(text, "high");
}
