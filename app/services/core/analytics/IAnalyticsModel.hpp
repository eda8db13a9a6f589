// The contract of an analytics adapter: each forwards these calls to one outside service.
#pragma once

#include <string>

#include "app/services/core/analytics/AnalyticLogDataVO.hpp"

class IAnalyticsModel {
public:
    virtual ~IAnalyticsModel() = default;
    // A custom event.
    virtual void logEvent(const AnalyticLogDataVO& data) = 0;
    // A screen was shown.
    virtual void logScreen(const std::string& name) = 0;
    virtual void logError(const std::string& text) = 0;
    // Starts the service.
    virtual void start() = 0;
};
