// The GameAnalytics adapter: design events and errors. Part of the library, not registered in
// this app.
#pragma once

#include <string>

#include "app/services/core/analytics/IAnalyticsModel.hpp"

class GameAnalyticModel : public IAnalyticsModel {
public:
    // Initialises the service with the platform's keys and the game version.
    void start() override;
    // A design event: the record's action is its id, its value the value, its label the area.
    void logEvent(const AnalyticLogDataVO& data) override;
    void logScreen(const std::string&) override {}
    // An error event of severity "high".
    void logError(const std::string& text) override;
};
