// Fans each analytics call out to every registered adapter. Until the service hub is
// initialised the calls are dropped, not kept for later.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/services/core/analytics/IAnalyticsModel.hpp"

class AnalyticsManager : public IAnalyticsModel {
public:
    static AnalyticsManager& instance();

    // Stores the adapter under the name (an adapter already there is replaced, not stopped)
    // and starts it at once. Not guarded: the hub registers before it is initialised.
    void registerModel(const std::string& name, std::shared_ptr<IAnalyticsModel> model);
    // The adapter under the name, or nullptr.
    std::shared_ptr<IAnalyticsModel> model(const std::string& name) const;

    // Each passes the call to every adapter once the hub is initialised, else does nothing.
    void logEvent(const AnalyticLogDataVO& data) override;
    void logScreen(const std::string& name) override;
    void logError(const std::string& text) override;
    // Does nothing: the adapters start when they are registered.
    void start() override {}

    // Tests only: no adapters.
    void resetForTests() { _analyticModelDic.clear(); }

private:
    AnalyticsManager() = default;
    std::map<std::string, std::shared_ptr<IAnalyticsModel>> _analyticModelDic;
};
