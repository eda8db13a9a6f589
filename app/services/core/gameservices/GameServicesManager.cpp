/*
 * Routes each game-services call to one adapter out of a map keyed by platform name. Registration
 * fills the map and starts the adapter; every later operation asks current() for the adapter and
 * drops the call when it gets nullptr. The manager keeps no sign-in or score state itself, so
 * results and failures are the adapter's business.
 */
#include "app/services/core/gameservices/GameServicesManager.hpp"

#include "app/services/core/APIManager.hpp"
#include "app/services/core/QuentaConfig.hpp"

// The one instance is built on the first call, and the language makes that construction
// thread-safe.
GameServicesManager& GameServicesManager::instance() {
    static GameServicesManager manager;
    return manager;
}

void GameServicesManager::registerModel(const std::string& platform,
                                        std::shared_ptr<IGameServicesModel> model) {
    // A null adapter is ignored, and one registered earlier under the name stays in place.
    if (!model) return;
    _gameServiceModels[platform] = model;
    // start runs at once, whether or not the hub is initialised and even when the name is not the
    // current platform's.
    model->start();
}

// Returns a non-owning pointer: the map holds the adapter, so use the result at once and do not
// keep it across a later registerModel or resetForTests.
IGameServicesModel* GameServicesManager::current() const {
    if (!APIManager::isInitialized()) return nullptr;
    // The platform is looked up on each call, so a changed QuentaConfig::platform takes effect
    // with the next operation.
    const auto it = _gameServiceModels.find(QuentaConfig::platform);
    return it == _gameServiceModels.end() ? nullptr : it->second.get();
}

void GameServicesManager::signIn() {
    if (auto* m = current()) m->signIn();
}
void GameServicesManager::signOut() {
    if (auto* m = current()) m->signOut();
}
void GameServicesManager::showAllLeaderboards(const std::string& leaderboardId) {
    if (auto* m = current()) m->showAllLeaderboards(leaderboardId);
}
void GameServicesManager::showAchievements() {
    if (auto* m = current()) m->showAchievements();
}
void GameServicesManager::submitScore(const std::string& leaderboardId, std::int32_t score,
                                      const std::string& scoreTag) {
    if (auto* m = current()) m->submitScore(leaderboardId, score, scoreTag);
}
void GameServicesManager::unlockAchievement(const std::string& achievementId) {
    if (auto* m = current()) m->unlockAchievement(achievementId);
}
void GameServicesManager::revealAchievement(const std::string& achievementId) {
    if (auto* m = current()) m->revealAchievement(achievementId);
}
void GameServicesManager::incrementAchievement(const std::string& achievementId,
                                               std::int32_t steps) {
    if (auto* m = current()) m->incrementAchievement(achievementId, steps);
}
void GameServicesManager::loadAchievements(bool forceReload) {
    if (auto* m = current()) m->loadAchievements(forceReload);
}
// An absent id is handed on as it is; the adapter decides how to present it to its service.
void GameServicesManager::loadLeaderboards(const std::optional<std::string>& leaderboardId,
                                           bool forceReload) {
    if (auto* m = current()) m->loadLeaderboards(leaderboardId, forceReload);
}
void GameServicesManager::loadScores(const std::string& leaderboardId, std::int32_t timeSpan,
                                     bool playerCentered, bool forceReload) {
    if (auto* m = current()) m->loadScores(leaderboardId, timeSpan, playerCentered, forceReload);
}
bool GameServicesManager::checkSignedIn() {
    auto* m = current();
    return m && m->checkSignedIn();
}
