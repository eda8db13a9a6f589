// Forwards game-services calls to the adapter registered for the current platform
// (QuentaConfig::platform). Every call but `register` does nothing (checkSignedIn: false)
// while the hub is not initialised or no adapter serves the platform.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/services/core/gameservices/IGameServicesModel.hpp"

class GameServicesManager {
public:
    static GameServicesManager& instance();

    // Stores the adapter under the platform name (replacing an earlier one) and starts it.
    void registerModel(const std::string& platform, std::shared_ptr<IGameServicesModel> model);

    void signIn();
    void signOut();
    void showAllLeaderboards(const std::string& leaderboardId);
    void showAchievements();
    void submitScore(const std::string& leaderboardId, std::int32_t score,
                     const std::string& scoreTag = "");
    void unlockAchievement(const std::string& achievementId);
    void revealAchievement(const std::string& achievementId);
    void incrementAchievement(const std::string& achievementId, std::int32_t steps);
    void loadAchievements(bool forceReload = false);
    void loadLeaderboards(const std::optional<std::string>& leaderboardId = std::nullopt,
                          bool forceReload = false);
    void loadScores(const std::string& leaderboardId, std::int32_t timeSpan = 2,
                    bool playerCentered = false, bool forceReload = false);
    bool checkSignedIn();

    bool hasModel(const std::string& platform) const { return _gameServiceModels.count(platform); }
    void resetForTests() { _gameServiceModels.clear(); }

private:
    GameServicesManager() = default;
    // The adapter to call, or nullptr.
    IGameServicesModel* current() const;

    std::map<std::string, std::shared_ptr<IGameServicesModel>> _gameServiceModels;
};
