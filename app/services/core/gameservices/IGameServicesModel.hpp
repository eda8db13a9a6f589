// The contract of a game-services adapter: sign-in, leaderboards, scores and achievements.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// GameServicesManager holds adapters through this interface and calls them without knowing the
// service behind them. Operations return nothing, so an adapter has to report outcomes in its own
// way.
class IGameServicesModel {
public:
    virtual ~IGameServicesModel() = default;

    // Called by GameServicesManager::registerModel right after the adapter is stored, before any
    // operation is forwarded to it.
    virtual void start() = 0;
    virtual void signIn() = 0;
    virtual void signOut() = 0;
    virtual void showAllLeaderboards(const std::string& leaderboardId) = 0;
    virtual void showAchievements() = 0;
    virtual void submitScore(const std::string& leaderboardId, std::int32_t score,
                             const std::string& scoreTag = "") = 0;
    virtual void unlockAchievement(const std::string& achievementId) = 0;
    virtual void revealAchievement(const std::string& achievementId) = 0;
    virtual void incrementAchievement(const std::string& achievementId, std::int32_t steps) = 0;
    virtual void loadAchievements(bool forceReload = false) = 0;
    virtual void loadLeaderboards(const std::optional<std::string>& leaderboardId = std::nullopt,
                                  bool forceReload = false) = 0;
    // Default arguments follow the static type of the call, so overrides and the manager must
    // repeat these same values.
    virtual void loadScores(const std::string& leaderboardId, std::int32_t timeSpan = 2,
                            bool playerCentered = false, bool forceReload = false) = 0;
    virtual bool checkSignedIn() = 0;
};
