/*
 * Keeps one adapter per name in a map and repeats each log call over it in name order, once the
 * service hub reports that it is initialised.
 */
#include "app/services/core/analytics/AnalyticsManager.hpp"

#include "app/services/core/APIManager.hpp"

AnalyticsManager& AnalyticsManager::instance() {
    static AnalyticsManager manager;
    return manager;
}

void AnalyticsManager::registerModel(const std::string& name,
                                     std::shared_ptr<IAnalyticsModel> model) {
    // A null adapter is refused here because the log methods call through every stored pointer
    // without a check.
    if (!model) return;
    _analyticModelDic[name] = model;
    model->start();
}

std::shared_ptr<IAnalyticsModel> AnalyticsManager::model(const std::string& name) const {
    auto it = _analyticModelDic.find(name);
    return it == _analyticModelDic.end() ? nullptr : it->second;
}

void AnalyticsManager::logEvent(const AnalyticLogDataVO& data) {
    if (!APIManager::isInitialized()) return;
    // An exception from one adapter would leave the loop, so the adapters after it would miss the
    // event.
    for (const auto& [name, model] : _analyticModelDic) model->logEvent(data);
}

void AnalyticsManager::logScreen(const std::string& name) {
    if (!APIManager::isInitialized()) return;
    for (const auto& [key, model] : _analyticModelDic) model->logScreen(name);
}

void AnalyticsManager::logError(const std::string& text) {
    if (!APIManager::isInitialized()) return;
    for (const auto& [name, model] : _analyticModelDic) model->logError(text);
}
