// The scriptable stand-in for a game service, serving headless runs and tests: whether it is
// supported, how the sign-in under way (or the next one) ends, the player, the leaderboards,
// scores and achievements it loads, requests that fail, and a record of every request. It
// answers the driver's "gameservices" command:
//
//   gameservices supported | unsupported
//   gameservices signin ok | cancel | fail ID        (cancel is the service's error id 0)
//   gameservices player ID NAME
//   gameservices leaderboard ID ORDER NAME           (ORDER 1: larger is better)
//   gameservices score BOARD RAW RANK PLAYER_ID PLAYER_NAME
//   gameservices achievement ID TYPE STATE STEPS TOTAL NAME
//   gameservices fail KIND ID REASON                 (the next request of KIND fails)
//   gameservices clear                               (no content, nothing failing)
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/ScriptFacility.hpp"
#include "platform/sdk/gameservices/GameServicesSdk.hpp"

namespace pf {

class GameServicesSdkEvent;

class GameServicesSimulator : public ScriptFacility {
public:
    // The script commands it answers: "gameservices".
    ScriptOutcome runScriptCommand(const std::string& verb, const std::string& args) override;

    struct Failure {
        int errorId = 1;
        std::string reason;
    };

    static GameServicesSimulator& instance();

    void setSupported(bool s) { _supported = s; }
    bool supported() const { return _supported; }
    bool signedIn() const { return _signedIn; }

    // Ends the sign-in under way now; with none under way, decides how the next one ends.
    // errorId 0 is the user cancelling.
    void answerSignIn(std::optional<Failure> failure);
    bool signInPending() const { return _signInPending; }

    void setPlayer(GamePlayer p) { _player = std::move(p); }
    void addLeaderboard(GameLeaderboard b) { _leaderboards.push_back(std::move(b)); }
    void addScore(const std::string& board, GameScore s) { _scores[board].push_back(std::move(s)); }
    void addAchievement(GameAchievement a) { _achievements.push_back(std::move(a)); }
    // The next request of the kind ("submitScore", "unlockAchievement", "incrementAchievement",
    // "revealAchievement", "loadAchievements", "loadLeaderboards", "loadScores") fails.
    void failNext(const std::string& kind, Failure failure) {
        _failNext[kind] = std::move(failure);
    }

    // Every request that reached the service, as "kind arguments...".
    const std::vector<std::string>& requests() const { return _requests; }

    ScriptOutcome command(const std::string& args);
    void reset();

    std::shared_ptr<GameServicesSdk> makeSdk();

private:
    friend class SimulatedGameServicesSdk;
    GameServicesSimulator();
    void finishSignIn(const std::optional<Failure>& failure);
    void dispatch(GameServicesSdkEvent& event);
    std::optional<Failure> takeFailure(const std::string& kind);

    bool _supported = true;
    bool _signedIn = false;
    bool _signInPending = false;
    std::optional<std::optional<Failure>> _nextSignIn;
    GamePlayer _player{"g-1000", "Test Player"};
    std::vector<GameLeaderboard> _leaderboards;
    std::map<std::string, std::vector<GameScore>> _scores;
    std::vector<GameAchievement> _achievements;
    std::map<std::string, Failure> _failNext;
    std::vector<std::string> _requests;
    std::weak_ptr<GameServicesSdk> _live;
};

}  // namespace pf
