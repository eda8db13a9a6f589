/*
 * Plays the game service from scripted state. A call on the layer records its request, takes any
 * failure waiting for its kind and posts the answer to the main-thread queue; when that runs, the
 * event is filled from the simulator's content and dispatched to the layer made last. Sign-in
 * differs: its outcome comes from answerSignIn(), which may be called before or after the request.
 * The layer holds no state of its own, so sign-in, player and content live in the one simulator
 * instance and outlast any layer.
 */
#include "platform/sdk/gameservices/GameServicesSimulator.hpp"

#include <functional>
#include <sstream>

#include "platform/device/MainThreadQueue.hpp"
#include "platform/sdk/gameservices/GameServicesSdkEvent.hpp"

namespace pf {

// The layer the simulator hands out: every request is recorded and answered later, as a
// service's would be, and only while this layer lives.
class SimulatedGameServicesSdk : public GameServicesSdk,
                                 public std::enable_shared_from_this<SimulatedGameServicesSdk> {
public:
    void signIn() override {
        auto& s = sim();
        s._requests.push_back("signIn");
        // An outcome decided in advance is used up by this request and still delivered through the
        // queue. It is copied out first because reset() destroys the stored one. With none
        // decided, the request stays pending until answerSignIn() ends it.
        if (s._nextSignIn) {
            const auto answer = *s._nextSignIn;
            s._nextSignIn.reset();
            later([answer] { sim().finishSignIn(answer); });
        } else {
            s._signInPending = true;
        }
    }

    void signOut() override {
        sim()._requests.push_back("signOut");
        // Takes effect at once, so isSignedIn() is already false before SIGNED_OUT arrives.
        sim()._signedIn = false;
        later([] {
            GameServicesSdkEvent e(SIGNED_OUT);
            sim().dispatch(e);
        });
    }

    bool isSignedIn() const override { return sim()._signedIn; }
    GamePlayer currentPlayer() const override {
        return sim()._signedIn ? sim()._player : GamePlayer{};
    }

    void showLeaderboard(const std::string& id) override {
        sim()._requests.push_back("showLeaderboard " + id);
        answer(VIEW_DISMISSED, nullptr);
    }

    void showAchievements() override {
        sim()._requests.push_back("showAchievements");
        answer(VIEW_DISMISSED, nullptr);
    }

    void submitScore(const std::string& id, std::int32_t score, const std::string& tag) override {
        sim()._requests.push_back("submitScore " + id + " " + std::to_string(score) + " " + tag);
        // The id is captured by value: the lambda runs after this call has returned, when the
        // caller's string may be gone.
        answer("submitScore", SCORE_SUBMITTED, [id, score](GameServicesSdkEvent& e) {
            e.leaderboardId = id;
            e.score = score;
        });
    }

    void unlockAchievement(const std::string& id) override {
        sim()._requests.push_back("unlockAchievement " + id);
        answer("unlockAchievement", ACHIEVEMENT_UNLOCKED,
               [id](GameServicesSdkEvent& e) { e.achievementId = id; });
    }

    void revealAchievement(const std::string& id) override {
        sim()._requests.push_back("revealAchievement " + id);
        answer("revealAchievement", ACHIEVEMENT_REVEALED,
               [id](GameServicesSdkEvent& e) { e.achievementId = id; });
    }

    void incrementAchievement(const std::string& id, std::int32_t steps) override {
        sim()._requests.push_back("incrementAchievement " + id + " " + std::to_string(steps));
        answer("incrementAchievement", ACHIEVEMENT_INCREMENTED,
               [id, steps](GameServicesSdkEvent& e) {
                   e.achievementId = id;
                   e.steps = steps;
               });
    }

    void loadAchievements(bool force) override {
        sim()._requests.push_back(std::string("loadAchievements ") + (force ? "force" : "cached"));
        // The content is read when the answer is delivered, so an achievement added after the
        // request but before the queue runs is included. The force flag shows only in the request
        // record.
        answer("loadAchievements", ACHIEVEMENTS_LOADED,
               [](GameServicesSdkEvent& e) { e.achievements = sim()._achievements; });
    }

    void loadLeaderboards(const std::string& id, bool force) override {
        sim()._requests.push_back("loadLeaderboards " + id + (force ? " force" : " cached"));
        answer("loadLeaderboards", LEADERBOARDS_LOADED, [id](GameServicesSdkEvent& e) {
            // An unknown id is no failure: LEADERBOARDS_LOADED arrives with an empty list.
            for (const auto& b : sim()._leaderboards)
                if (id.empty() || b.id == id) e.leaderboards.push_back(b);
        });
    }

    void loadScores(const std::string& id, std::int32_t span, bool centred, bool force) override {
        sim()._requests.push_back("loadScores " + id + " " + std::to_string(span) +
                                  (centred ? " centred" : " top") + (force ? " force" : " cached"));
        answer("loadScores", SCORES_LOADED, [id](GameServicesSdkEvent& e) {
            e.leaderboardId = id;
            // Uses find() because operator[] would add an entry for an unknown board. Such a board
            // loads with no scores. The time span and centring are recorded but do not filter or
            // reorder the result.
            const auto it = sim()._scores.find(id);
            if (it != sim()._scores.end()) e.scores = it->second;
        });
    }

private:
    static GameServicesSimulator& sim() { return GameServicesSimulator::instance(); }

    // Posts work that runs only if this layer still exists by then. The weak pointer keeps a
    // queued answer from prolonging the layer's life; weak_from_this() needs the layer to be owned
    // by a shared_ptr, as makeSdk() arranges.
    void later(std::function<void()> fn) {
        std::weak_ptr<SimulatedGameServicesSdk> weak = weak_from_this();
        MainThreadQueue::instance().post([weak, fn = std::move(fn)] {
            if (weak.lock()) fn();
        });
    }

    // Success, or the failure set up for this kind of request.
    void answer(const std::string& kind, const std::string& type,
                std::function<void(GameServicesSdkEvent&)> fill) {
        // Taken at the time of the request, not of the answer: a failure set up while this answer
        // is queued hits the next request of the kind instead.
        auto failure = sim().takeFailure(kind);
        later([kind, type, fill = std::move(fill), failure] {
            if (failure) {
                GameServicesSdkEvent e(FAILED);
                e.failureKind = kind;
                e.errorId = failure->errorId;
                e.reason = failure->reason;
                sim().dispatch(e);
                return;
            }
            GameServicesSdkEvent e(type);
            if (fill) fill(e);
            sim().dispatch(e);
        });
    }
    // For views, whose answer carries no data. The event type doubles as the failure kind, and the
    // null fill is skipped on delivery.
    void answer(const std::string& type, std::nullptr_t) { answer(type, type, nullptr); }
};

namespace {
// Keeps the simulator's command known from the start of the program.
[[maybe_unused]] const bool kCommandRegistered = (GameServicesSimulator::instance(), true);

// Reads a trailing argument that may contain blanks: after "player g-7" has been read from "player
// g-7 Red Fox", this gives "Red Fox". With nothing left it gives an empty string.
std::string restOf(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}
}  // namespace

// Built on first use, so it can be reached during static initialization in whatever order that
// runs.
GameServicesSimulator& GameServicesSimulator::instance() {
    static GameServicesSimulator simulator;
    return simulator;
}

GameServicesSimulator::GameServicesSimulator() {
    ScriptFacility::add("gameservices", *this);
}

std::shared_ptr<GameServicesSdk> GameServicesSimulator::makeSdk() {
    auto sdk = std::make_shared<SimulatedGameServicesSdk>();
    // Only a weak reference is kept: the caller owns the layer, and making another one redirects
    // later events to the new one.
    _live = sdk;
    return sdk;
}

void GameServicesSimulator::answerSignIn(std::optional<Failure> failure) {
    if (_signInPending) {
        finishSignIn(failure);
    } else {
        // Fills the outer optional even when failure is empty. An empty outer means nothing is
        // decided, while a filled outer with an empty inner means the next sign-in succeeds.
        _nextSignIn = std::move(failure);
    }
}

void GameServicesSimulator::finishSignIn(const std::optional<Failure>& failure) {
    // State changes come before the dispatch, so a listener sees the finished sign-in and can
    // start a new one from its handler without its pending mark being wiped afterwards.
    _signInPending = false;
    if (!failure) {
        _signedIn = true;
        GameServicesSdkEvent e(GameServicesSdk::SIGNED_IN);
        e.player = _player;
        dispatch(e);
        return;
    }
    GameServicesSdkEvent e(GameServicesSdk::FAILED);
    e.failureKind = "signIn";
    e.errorId = failure->errorId;
    e.reason = failure->reason;
    dispatch(e);
}

std::optional<GameServicesSimulator::Failure> GameServicesSimulator::takeFailure(
    const std::string& kind) {
    const auto it = _failNext.find(kind);
    if (it == _failNext.end()) return std::nullopt;
    // Copied before the erase, which destroys the stored entry. Each failure thus serves one
    // request, and the next of that kind succeeds unless another is set up.
    Failure f = it->second;
    _failNext.erase(it);
    return f;
}

void GameServicesSimulator::dispatch(GameServicesSdkEvent& event) {
    // The lock holds the layer alive through the dispatch, even if a listener releases the last
    // other reference. With no layer the event is dropped.
    if (auto sdk = _live.lock()) sdk->dispatchEvent(event);
}

ScriptOutcome GameServicesSimulator::command(const std::string& args) {
    // Arguments are parsed into locals and checked before anything is stored, so a command refused
    // for its arguments leaves the simulator as it was.
    std::istringstream in(args);
    std::string what;
    in >> what;
    const auto bad = [&](const std::string& usage) {
        return ScriptOutcome{false, "gameservices " + usage};
    };
    if (what == "supported" || what == "unsupported") {
        _supported = what == "supported";
    } else if (what == "signin") {
        std::string how;
        in >> how;
        if (how == "ok") {
            answerSignIn(std::nullopt);
        } else if (how == "cancel") {
            answerSignIn(Failure{0, "the user cancelled the sign-in"});
        } else if (how == "fail") {
            int id = 0;
            if (!(in >> id)) return bad("signin fail needs an error id");
            answerSignIn(Failure{id, "the simulated sign-in failed"});
        } else {
            return bad("signin needs ok, cancel or fail ID");
        }
    } else if (what == "player") {
        GamePlayer p;
        in >> p.id;
        p.name = restOf(in);
        if (p.id.empty()) return bad("player needs ID NAME");
        _player = p;
    } else if (what == "leaderboard") {
        GameLeaderboard b;
        if (!(in >> b.id >> b.scoreOrder)) return bad("leaderboard needs ID ORDER NAME");
        b.name = restOf(in);
        addLeaderboard(b);
    } else if (what == "score") {
        std::string board;
        GameScore s;
        if (!(in >> board >> s.rawScore >> s.rank >> s.player.id))
            return bad("score needs BOARD RAW RANK PLAYER_ID PLAYER_NAME");
        s.player.name = restOf(in);
        // The display texts are the plain numbers: "score main 900 2 g-7 Red Fox" gives "900" and
        // "2" on board main.
        s.displayScore = std::to_string(s.rawScore);
        s.displayRank = std::to_string(s.rank);
        // A constant instead of the clock, so repeated runs load identical data.
        s.timestamp = 1700000000000;
        addScore(board, s);
    } else if (what == "achievement") {
        GameAchievement a;
        if (!(in >> a.id >> a.type >> a.state >> a.currentSteps >> a.totalSteps))
            return bad("achievement needs ID TYPE STATE STEPS TOTAL NAME");
        a.name = restOf(in);
        a.description = "About " + a.name;
        a.lastUpdated = 1700000000000;
        addAchievement(a);
    } else if (what == "fail") {
        std::string kind;
        Failure f;
        if (!(in >> kind >> f.errorId)) return bad("fail needs KIND ID REASON");
        f.reason = restOf(in);
        // The kind is not checked against the known requests; a misspelt one is stored and simply
        // never matches.
        failNext(kind, f);
    } else if (what == "clear") {
        // Leaves the player, the sign-in state, the support flag and the request record alone;
        // reset() covers those too.
        _leaderboards.clear();
        _scores.clear();
        _achievements.clear();
        _failNext.clear();
    } else {
        return bad(
            "needs supported, unsupported, signin, player, leaderboard, score, "
            "achievement, fail or clear");
    }
    return {};
}

void GameServicesSimulator::reset() {
    _supported = true;
    _signedIn = false;
    _signInPending = false;
    _nextSignIn.reset();
    _player = {"g-1000", "Test Player"};
    _leaderboards.clear();
    _scores.clear();
    _achievements.clear();
    _failNext.clear();
    _requests.clear();
    // Cuts off the layer handed out earlier: its owner may keep it, but events reach a layer again
    // only after the next makeSdk().
    _live.reset();
}

ScriptOutcome GameServicesSimulator::runScriptCommand(const std::string& verb,
                                                      const std::string& args) {
    if (verb == "gameservices") return command(args);
    return {false, "unknown command " + verb};
}

}  // namespace pf
