/*
 * Sends events, screen views and social interactions to the shared Google Analytics instance.
 * start creates the default tracker with the app's name, version and id for the current platform.
 * Each method here first checks for support and otherwise returns without sending or logging
 * anything.
 */
#include "app/services/analytics/GoogleAnalyticsModel.hpp"

#include <utility>
#include <vector>

#include "app/services/core/PlatformList.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "platform/device/Log.hpp"
#include "platform/sdk/analytics/GoogleAnalyticsSdk.hpp"

void GoogleAnalyticsModel::start() {
    auto& sdk = pf::GoogleAnalyticsSdk::instance();
    if (!sdk.isSupported()) return;
    const bool android = QuentaConfig::platform == PlatformList::ANDROID;
    const std::string& trackingId =
        android ? QuentaConfig::GOOGLE_ANALYTICS_ID_ANDROID : QuentaConfig::GOOGLE_ANALYTICS_ID_IOS;
    sdk.createDefaultTracker(
        trackingId,
        {APP_NAME, android ? QuentaConfig::GAME_VERSION_ANDROID : QuentaConfig::GAME_VERSION_IOS,
         android ? QuentaConfig::APP_ID_ANDROID : QuentaConfig::APP_ID_IOS});
}

void GoogleAnalyticsModel::logEvent(const AnalyticLogDataVO& data) {
    auto& sdk = pf::GoogleAnalyticsSdk::instance();
    if (!sdk.isSupported()) return;
    sdk.sendEvent(data.category, data.action, data.label, data.value);
}

void GoogleAnalyticsModel::logScreen(const std::string& name) {
    auto& sdk = pf::GoogleAnalyticsSdk::instance();
    // Returning here also skips the log line below, so a logged screen name means the view was
    // handed to the SDK.
    if (!sdk.isSupported()) return;
    sdk.sendScreenView(name);
    pf::log("SCREEN NAME : " + name);
}

void GoogleAnalyticsModel::logSocialNetwork(const std::string& network, const std::string& action,
                                            const std::optional<std::string>& target,
                                            const std::map<std::string, std::string>& extra) {
    auto& sdk = pf::GoogleAnalyticsSdk::instance();
    if (!sdk.isSupported()) return;
    // A map iterates in key order, so the parameters are sent sorted by key, not in the order the
    // caller wrote them.
    std::vector<std::pair<std::string, std::string>> params(extra.begin(), extra.end());
    // A missing target is sent as an empty string, the same as a target given empty.
    sdk.sendSocial(network, action, target.value_or(""), params);
}
