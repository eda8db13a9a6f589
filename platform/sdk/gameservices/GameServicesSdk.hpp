// Our layer over an online game service: sign-in, leaderboards, scores and achievements.
// Outcomes arrive as GameServicesSdkEvents on the layer, on the main thread, never inside the
// call that caused them.
//
// The desktop has no game service: supportedOnThisDevice() is false and create() gives
// nothing. Headless (or when forced) the scriptable GameServicesSimulator serves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/events/EventDispatcher.hpp"
#include "platform/sdk/gameservices/GameServicesTypes.hpp"

namespace pf {

class GameServicesSdk : public EventDispatcher {
public:
    static inline const std::string SIGNED_IN = "GameServicesSdk_SignedIn";
    static inline const std::string SIGNED_OUT = "GameServicesSdk_SignedOut";
    static inline const std::string SCORE_SUBMITTED = "GameServicesSdk_ScoreSubmitted";
    static inline const std::string ACHIEVEMENT_UNLOCKED = "GameServicesSdk_AchievementUnlocked";
    static inline const std::string ACHIEVEMENT_INCREMENTED =
        "GameServicesSdk_AchievementIncremented";
    static inline const std::string ACHIEVEMENT_REVEALED = "GameServicesSdk_AchievementRevealed";
    static inline const std::string VIEW_DISMISSED = "GameServicesSdk_ViewDismissed";
    static inline const std::string LEADERBOARDS_LOADED = "GameServicesSdk_LeaderboardsLoaded";
    static inline const std::string SCORES_LOADED = "GameServicesSdk_ScoresLoaded";
    static inline const std::string ACHIEVEMENTS_LOADED = "GameServicesSdk_AchievementsLoaded";
    // failureKind, errorId and reason say what failed and why.
    static inline const std::string FAILED = "GameServicesSdk_Failed";

    static bool supportedOnThisDevice();
    static std::shared_ptr<GameServicesSdk> create();
    // Forces the simulator on or off; unset chooses by the device (headless: simulator).
    static void useSimulator(std::optional<bool> on);
    static bool usesSimulator();

    virtual void signIn() = 0;
    virtual void signOut() = 0;
    virtual bool isSignedIn() const = 0;
    virtual GamePlayer currentPlayer() const = 0;
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
    virtual void showAchievements() = 0;
    virtual void submitScore(const std::string& leaderboardId, std::int32_t score,
                             const std::string& tag) = 0;
    virtual void unlockAchievement(const std::string& id) = 0;
    virtual void revealAchievement(const std::string& id) = 0;
    virtual void incrementAchievement(const std::string& id, std::int32_t steps) = 0;
    virtual void loadAchievements(bool forceReload) = 0;
    // An empty id loads every leaderboard.
    virtual void loadLeaderboards(const std::string& leaderboardId, bool forceReload) = 0;
    virtual void loadScores(const std::string& leaderboardId, std::int32_t timeSpan,
                            bool playerCentered, bool forceReload) = 0;
};

}  // namespace pf
