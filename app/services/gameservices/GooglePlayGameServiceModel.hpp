// The game-services adapter for Android: sign-in, leaderboards, scores and achievements on our
// game-services layer. It logs what it does and what the service answers, and sends
// "GooglePlayGameServiceModel_userSignedIn", "..._userCanceledSignIn" (a sign-in failing with
// the service's error id 0) and "..._scoreSubmitted" on the hub's dispatcher. Operations that
// need a player only log "Not signed in!" while nobody is signed in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/services/core/gameservices/IGameServicesModel.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/sdk/gameservices/GameServicesSdk.hpp"

namespace pf {
class GameServicesSdkEvent;
}

class GooglePlayGameServiceModel : public IGameServicesModel {
public:
    static inline const std::string USER_SIGNED_IN = "GooglePlayGameServiceModel_userSignedIn";
    static inline const std::string USER_CANCELED_SIGN_IN =
        "GooglePlayGameServiceModel_userCanceledSignIn";
    static inline const std::string SCORE_SUBMITTED = "GooglePlayGameServiceModel_scoreSubmitted";

    // The SDK comes from the layer's factory when start runs, unless one is given.
    explicit GooglePlayGameServiceModel(std::function<std::shared_ptr<pf::GameServicesSdk>()>
                                            makeSdk = &pf::GameServicesSdk::create);

    void start() override;
    void signIn() override;
    void signOut() override;
    void showAllLeaderboards(const std::string& leaderboardId) override;
    void showAchievements() override;
    void submitScore(const std::string& leaderboardId, std::int32_t score,
                     const std::string& scoreTag = "") override;
    void unlockAchievement(const std::string& achievementId) override;
    void revealAchievement(const std::string& achievementId) override;
    void incrementAchievement(const std::string& achievementId, std::int32_t steps) override;
    void loadAchievements(bool forceReload = false) override;
    void loadLeaderboards(const std::optional<std::string>& leaderboardId = std::nullopt,
                          bool forceReload = false) override;
    void loadScores(const std::string& leaderboardId, std::int32_t timeSpan = 2,
                    bool playerCentered = false, bool forceReload = false) override;
    bool checkSignedIn() override;

private:
    void listen(const std::string& type,
                void (GooglePlayGameServiceModel::*handler)(const pf::GameServicesSdkEvent&));
    void onSignedIn(const pf::GameServicesSdkEvent& e);
    void onSignedOut(const pf::GameServicesSdkEvent& e);
    void onScoreSubmitted(const pf::GameServicesSdkEvent& e);
    void onAchievementUnlocked(const pf::GameServicesSdkEvent& e);
    void onAchievementIncremented(const pf::GameServicesSdkEvent& e);
    void onAchievementRevealed(const pf::GameServicesSdkEvent& e);
    void onViewDismissed(const pf::GameServicesSdkEvent& e);
    void onLeaderboardsLoaded(const pf::GameServicesSdkEvent& e);
    void onScoresLoaded(const pf::GameServicesSdkEvent& e);
    void onAchievementsLoaded(const pf::GameServicesSdkEvent& e);
    void onFailed(const pf::GameServicesSdkEvent& e);

    std::function<std::shared_ptr<pf::GameServicesSdk>()> _makeSdk;
    std::shared_ptr<pf::GameServicesSdk> _sdk;
    std::vector<pf::Subscription> _subs;
};
