// The Google Analytics adapter: screen views and events as hits of the platform's layer.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/services/core/analytics/IAnalyticsModel.hpp"

class GoogleAnalyticsModel : public IAnalyticsModel {
public:
    // The app's name as the hits carry it.
    static inline const std::string APP_NAME = "Cupidore";

    // Makes the default tracker with the platform's tracking id, when the layer is supported.
    void start() override;
    void logEvent(const AnalyticLogDataVO& data) override;
    // Sends a screen view, then logs "SCREEN NAME : " and the name.
    void logScreen(const std::string& name) override;
    // Errors go nowhere with this service.
    void logError(const std::string&) override {}
    // A social interaction (not part of the adapter contract).
    void logSocialNetwork(const std::string& network, const std::string& action,
                          const std::optional<std::string>& target = std::nullopt,
                          const std::map<std::string, std::string>& extra = {});
};
