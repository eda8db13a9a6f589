/*
 * Translates between the app's game-services interface and the SDK, which answers through events.
 * start obtains the SDK and subscribes a handler to each event type used; operations then log and
 * forward, and the handlers log the answers. Only three outcomes go on to the hub's dispatcher: a
 * sign-in, a cancelled sign-in and a submitted score. Everything depends on _sdk, which stays null
 * until start succeeds, and operations needing a player pass through checkSignedIn first.
 */
#include "app/services/gameservices/GooglePlayGameServiceModel.hpp"

#include "app/services/core/APIManager.hpp"
#include "platform/device/Log.hpp"
#include "platform/sdk/gameservices/GameServicesSdkEvent.hpp"

namespace {
// The event carries its type alone, so hub listeners learn that something happened but not the
// player, score or board.
void send(const std::string& type) {
    pf::Event event(type);
    APIManager::dispatcher.dispatchEvent(event);
}
}  // namespace

// The factory is only stored here; no SDK is made until start runs.
GooglePlayGameServiceModel::GooglePlayGameServiceModel(
    std::function<std::shared_ptr<pf::GameServicesSdk>()> makeSdk)
    : _makeSdk(std::move(makeSdk)) {}

// Subscribes a member function to one SDK event type. It needs _sdk to be set, and the
// subscription is kept in _subs. The lambda captures this, so the adapter must not be destroyed
// while the subscription can still deliver events.
void GooglePlayGameServiceModel::listen(
    const std::string& type,
    void (GooglePlayGameServiceModel::*handler)(const pf::GameServicesSdkEvent&)) {
    _subs.push_back(_sdk->addEventListener(type, [this, handler](pf::Event& e) {
        // An event of another class is ignored, so handlers can rely on the game-services fields
        // being there.
        if (const auto* g = e.as<pf::GameServicesSdkEvent>()) (this->*handler)(*g);
    }));
}

void GooglePlayGameServiceModel::start() {
    // The device test comes first, so the factory is not run where the service is unsupported. The
    // second test also assigns _sdk; an empty factory counts the same as one that returns null.
    if (!pf::GameServicesSdk::supportedOnThisDevice() ||
        !(_sdk = _makeSdk ? _makeSdk() : nullptr)) {
        pf::log("Google Play game services are not supported on this platform (not Android).");
        return;
    }
    // Drops the subscriptions of an earlier start. Without this, a factory that returned the same
    // SDK again would have each event handled twice.
    _subs.clear();
    using S = pf::GameServicesSdk;
    listen(S::SIGNED_IN, &GooglePlayGameServiceModel::onSignedIn);
    listen(S::SIGNED_OUT, &GooglePlayGameServiceModel::onSignedOut);
    listen(S::SCORE_SUBMITTED, &GooglePlayGameServiceModel::onScoreSubmitted);
    listen(S::ACHIEVEMENT_UNLOCKED, &GooglePlayGameServiceModel::onAchievementUnlocked);
    listen(S::ACHIEVEMENT_INCREMENTED, &GooglePlayGameServiceModel::onAchievementIncremented);
    listen(S::ACHIEVEMENT_REVEALED, &GooglePlayGameServiceModel::onAchievementRevealed);
    listen(S::VIEW_DISMISSED, &GooglePlayGameServiceModel::onViewDismissed);
    listen(S::LEADERBOARDS_LOADED, &GooglePlayGameServiceModel::onLeaderboardsLoaded);
    listen(S::SCORES_LOADED, &GooglePlayGameServiceModel::onScoresLoaded);
    listen(S::ACHIEVEMENTS_LOADED, &GooglePlayGameServiceModel::onAchievementsLoaded);
    listen(S::FAILED, &GooglePlayGameServiceModel::onFailed);
}

// Needs only the SDK, not a signed-in player. The outcome comes back through onSignedIn or
// onFailed, not from this call.
void GooglePlayGameServiceModel::signIn() {
    if (!_sdk) return;
    pf::log("Attempting to sign in...");
    _sdk->signIn();
    pf::log("Waiting for sign in response...");
}

void GooglePlayGameServiceModel::signOut() {
    if (!_sdk) return;
    pf::log("Signing out.");
    _sdk->signOut();
}

// True implies that _sdk is set, which is why the operations below use it without a null test of
// their own. It also writes the log line whenever the answer is no, so a plain query logs too.
bool GooglePlayGameServiceModel::checkSignedIn() {
    if (_sdk && _sdk->isSignedIn()) return true;
    pf::log("Not signed in!");
    return false;
}

void GooglePlayGameServiceModel::showAllLeaderboards(const std::string& leaderboardId) {
    if (!checkSignedIn()) return;
    pf::log("Showing leaderboards...");
    _sdk->showLeaderboard(leaderboardId);
}

void GooglePlayGameServiceModel::showAchievements() {
    if (!checkSignedIn()) return;
    pf::log("Showing achievements...");
    _sdk->showAchievements();
}

// Forwarding is not confirmation: the hub hears of the score only when the SDK's SCORE_SUBMITTED
// event reaches onScoreSubmitted.
void GooglePlayGameServiceModel::submitScore(const std::string& leaderboardId, std::int32_t score,
                                             const std::string& scoreTag) {
    if (!checkSignedIn()) return;
    pf::log("Submitting score of " + std::to_string(score) + " to leaderboard id " + leaderboardId);
    _sdk->submitScore(leaderboardId, score, scoreTag);
}

void GooglePlayGameServiceModel::unlockAchievement(const std::string& achievementId) {
    if (!checkSignedIn()) return;
    pf::log("Unlocking achievement id " + achievementId);
    _sdk->unlockAchievement(achievementId);
}

void GooglePlayGameServiceModel::revealAchievement(const std::string& achievementId) {
    if (!checkSignedIn()) return;
    pf::log("Revealing achievement id " + achievementId);
    _sdk->revealAchievement(achievementId);
}

// The step count is passed on unchecked; the amount reported later by onAchievementIncremented
// comes from the event, not from this argument.
void GooglePlayGameServiceModel::incrementAchievement(const std::string& achievementId,
                                                      std::int32_t steps) {
    if (!checkSignedIn()) return;
    pf::log("Incrementing achievement " + achievementId + " by " + std::to_string(steps) + "...");
    _sdk->incrementAchievement(achievementId, steps);
}

void GooglePlayGameServiceModel::loadAchievements(bool forceReload) {
    if (!checkSignedIn()) return;
    pf::log("Loading achievements...");
    _sdk->loadAchievements(forceReload);
}

void GooglePlayGameServiceModel::loadLeaderboards(const std::optional<std::string>& leaderboardId,
                                                  bool forceReload) {
    if (!checkSignedIn()) return;
    pf::log("Loading leaderboards metadata...");
    // The SDK call takes a plain string, so an absent id is replaced by a default here.
    _sdk->loadLeaderboards(leaderboardId.value_or(""), forceReload);
}

void GooglePlayGameServiceModel::loadScores(const std::string& leaderboardId, std::int32_t timeSpan,
                                            bool playerCentered, bool forceReload) {
    if (!checkSignedIn()) return;
    pf::log("Loading high scores...");
    _sdk->loadScores(leaderboardId, timeSpan, playerCentered, forceReload);
}

// Tells the hub first, then logs the player's id and name, which the hub event does not carry.
void GooglePlayGameServiceModel::onSignedIn(const pf::GameServicesSdkEvent& e) {
    send(USER_SIGNED_IN);
    pf::log("Player signed in! : " + e.player.id + "[" + e.player.name + "]");
}

// Only logged: no event goes to the hub, so code that must know asks checkSignedIn.
void GooglePlayGameServiceModel::onSignedOut(const pf::GameServicesSdkEvent&) {
    pf::log("Player signed out!");
}

void GooglePlayGameServiceModel::onScoreSubmitted(const pf::GameServicesSdkEvent& e) {
    send(SCORE_SUBMITTED);
    pf::log("Score " + std::to_string(e.score) + " submitted to leaderboard " + e.leaderboardId);
}

void GooglePlayGameServiceModel::onAchievementUnlocked(const pf::GameServicesSdkEvent& e) {
    pf::log("The achievement '" + e.achievementId + "' was unlocked!");
}

void GooglePlayGameServiceModel::onAchievementIncremented(const pf::GameServicesSdkEvent& e) {
    pf::log("The achievement '" + e.achievementId + "' incremented by " + std::to_string(e.steps) +
            " steps!");
}

void GooglePlayGameServiceModel::onAchievementRevealed(const pf::GameServicesSdkEvent& e) {
    pf::log("The achievement '" + e.achievementId + "' is revealed!");
}

void GooglePlayGameServiceModel::onViewDismissed(const pf::GameServicesSdkEvent&) {
    pf::log("Games View dismissed.");
}

// Logs each board, then one summary line. Every name is followed by a comma, so boards A and B
// give "A,B,", and no boards give an empty list.
void GooglePlayGameServiceModel::onLeaderboardsLoaded(const pf::GameServicesSdkEvent& e) {
    std::string names;
    for (const auto& board : e.leaderboards) {
        pf::log("Leaderboard ID:" + board.id);
        pf::log("Leaderboard Name: " + board.name);
        // Any order other than 1 is logged as SMALLER_IS_BETTER.
        pf::log(std::string("Leaderboard Order: ") +
                (board.scoreOrder == 1 ? "LARGER_IS_BETTER" : "SMALLER_IS_BETTER"));
        names += board.name + ",";
    }
    pf::log("Loaded leaderboards: " + names);
}

void GooglePlayGameServiceModel::onScoresLoaded(const pf::GameServicesSdkEvent& e) {
    for (const auto& s : e.scores) {
        // The display text comes from the service, with the raw number beside it for comparison;
        // rank is logged the same way.
        pf::log("Score: " + s.displayScore + " (" + std::to_string(s.rawScore) + ")");
        pf::log("Rank: " + s.displayRank + "(" + std::to_string(s.rank) + ")");
        pf::log("Player: " + s.player.name + " (id=" + s.player.id + ")");
        pf::log("Time: " + std::to_string(s.timestamp));
    }
    pf::log("Loaded " + std::to_string(e.scores.size()) + " scores for board " + e.leaderboardId);
}

void GooglePlayGameServiceModel::onAchievementsLoaded(const pf::GameServicesSdkEvent& e) {
    for (const auto& a : e.achievements) {
        pf::log("Name:" + a.name + " (id=" + a.id + ")");
        pf::log("Description:" + a.description);
        pf::log("Updated at:" + std::to_string(a.lastUpdated));
        // State 0 is the unlocked one; every other state is logged as NO.
        pf::log(std::string("Unlocked? ") + (a.state == 0 ? "YES" : "NO"));
        // Step progress is logged for type 1 alone, for example "3 of 10 steps completed."
        if (a.type == 1)
            pf::log(std::to_string(a.currentSteps) + " of " + std::to_string(a.totalSteps) +
                    " steps completed.");
    }
    pf::log("Loaded " + std::to_string(e.achievements.size()) + " achievements!");
}

void GooglePlayGameServiceModel::onFailed(const pf::GameServicesSdkEvent& e) {
    // Both parts must match: a "signIn" failure with error id 4, or another kind with id 0, is
    // logged without telling the hub. The log line below is written for every failure, a cancelled
    // sign-in included.
    if (e.failureKind == "signIn" && e.errorId == 0) send(USER_CANCELED_SIGN_IN);
    pf::log("ERROR: " + e.failureKind + ": " + e.reason);
}
