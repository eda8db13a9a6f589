/*
 * Plays the social networks for runs without a browser. One shared simulator holds the scripted
 * settings and the records of what was asked; the layers it hands out keep little more than an app
 * id and work directly on that state. A request is recorded at once, and where it has an answer of
 * its own, that is posted to the main-thread queue. Events then go through the simulator to the
 * layer made last. Tests steer it by its methods, scripts by the "social" command.
 */
#include "platform/sdk/social/SocialSimulator.hpp"

#include <sstream>

#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/sdk/social/SocialSdkEvent.hpp"

namespace pf {

// The layer the simulator hands out: every call goes to the simulator, which records it.
class SimulatedSocialSdk : public SocialSdk,
                           public std::enable_shared_from_this<SimulatedSocialSdk> {
public:
    // The layer keeps the id for its dialog addresses, while the simulator's list gains an entry
    // for every call, repeats included.
    void initFacebook(const std::string& appId) override {
        _appId = appId;
        sim()._appIds.push_back(appId);
    }

    bool isLoggedIn() const override { return sim()._loggedIn; }

    void login(const std::string& readPermissions) override {
        auto& s = sim();
        s._logins.push_back(readPermissions);
        // A prepared answer serves one login: it is copied, cleared and posted, so the next login
        // waits again. Until the posted answer runs, _loginPending stays as it was, and a further
        // answerLogin is normally kept for the following login.
        if (s._nextAnswer) {
            const LoginAnswer answer = *s._nextAnswer;
            s._nextAnswer.reset();
            later([answer] { sim().finishLogin(answer); });
        } else {
            s._loginPending = true;
        }
    }

    // Sends no event by itself; whoever drives the simulator ends the dialog with notify. The
    // address comes from the same builder the browser layer uses.
    void showFeedDialog(const FeedDialog& dialog) override {
        const std::string address = feedDialogAddress(_appId, dialog);
        sim()._feedDialogs.push_back({dialog, address});
        log("SocialSimulator: feed dialog \"" + dialog.title + "\"");
    }

    void requestGraph(const std::string& path) override {
        sim()._graphRequests.push_back(path);
        later([path] {
            auto& s = sim();
            // The login state is read on delivery, so a login that ends between the request and
            // its answer counts.
            if (!s._loggedIn) {
                s.notify(REQUEST_FAILED, "not logged in");
            } else if (path == "me") {
                s.sendGraphAnswer(path, std::vector<SocialProfile>{s._profile});
            } else {
                // Only the exact path "me" yields the profile; another path, such as "me/friends",
                // gets a raw response with people unset.
                s.sendGraphAnswer(path, std::nullopt);
            }
        });
    }

    bool isTweetSheetAvailable() const override { return sim()._tweetSheet; }

    void showTweetSheet(const std::string& text, std::function<void(TweetOutcome)> done) override {
        sim()._tweets.push_back(text);
        // Taken at the call, so a later setTweetOutcome does not change a tweet already under way.
        const TweetOutcome outcome = sim()._tweetOutcome;
        later([done = std::move(done), outcome] {
            if (done) done(outcome);
        });
    }

    bool hasShareSheet() const override { return sim()._shareSheet.has_value(); }

    void showShareSheet(const ShareSheet& sheet, std::function<void(ShareOutcome)> done) override {
        sim()._shareSheets.push_back(sheet);
        // With no sheet set, hasShareSheet is false, and a caller that shows one anyway gets
        // Failed.
        const ShareOutcome outcome = sim()._shareSheet.value_or(ShareOutcome::Failed);
        log("SocialSimulator: share sheet \"" + sheet.title + "\" " + sheet.link);
        later([done = std::move(done), outcome] {
            if (done) done(outcome);
        });
    }

private:
    using LoginAnswer = SocialSimulator::LoginAnswer;
    static SocialSimulator& sim() { return SocialSimulator::instance(); }

    // Answers come later, as a network's do, and only while this layer lives.
    void later(std::function<void()> fn) {
        // The asking layer must still live for the answer to run, but its events go to the layer
        // made last, which may be another one.
        std::weak_ptr<SimulatedSocialSdk> weak = weak_from_this();
        MainThreadQueue::instance().post([weak, fn = std::move(fn)] {
            if (weak.lock()) fn();
        });
    }

    std::string _appId;
};

namespace {
// Keeps the simulator's command known from the start of the program.
[[maybe_unused]] const bool kCommandRegistered = (SocialSimulator::instance(), true);
}  // namespace

// Built on first use, so the order in which source files initialise their statics does not matter.
SocialSimulator& SocialSimulator::instance() {
    static SocialSimulator simulator;
    return simulator;
}

SocialSimulator::SocialSimulator() {
    ScriptFacility::add("social", *this);
}

std::shared_ptr<SocialSdk> SocialSimulator::makeSdk() {
    auto sdk = std::make_shared<SimulatedSocialSdk>();
    // Held weakly, so the caller decides how long the layer lives. A newer layer takes over the
    // events; calls on an older one are still recorded.
    _live = sdk;
    return sdk;
}

void SocialSimulator::answerLogin(LoginAnswer answer) {
    if (_loginPending) {
        finishLogin(answer);
    } else {
        // Only one answer is kept: a second call before the next login replaces the first.
        _nextAnswer = answer;
    }
}

void SocialSimulator::finishLogin(LoginAnswer answer) {
    // Cleared before notifying, because a listener may start a new login at once, and clearing
    // afterwards would wipe out its pending mark. Likewise _loggedIn is set before LOGGED_IN goes
    // out.
    _loginPending = false;
    if (answer == LoginAnswer::Ok) {
        _loggedIn = true;
        notify(SocialSdk::LOGGED_IN);
    } else if (answer == LoginAnswer::Cancel) {
        notify(SocialSdk::LOGIN_CANCELLED);
    } else {
        notify(SocialSdk::LOGIN_FAILED, "the simulated login failed");
    }
}

// Goes out inside this call and does not look at the login state.
void SocialSimulator::sendGraphAnswer(const std::string& path,
                                      std::optional<std::vector<SocialProfile>> people) {
    SocialSdkEvent event(SocialSdk::RAW_RESPONSE, path, std::move(people));
    dispatch(event);
}

void SocialSimulator::notify(const std::string& type, const std::string& message) {
    SocialSdkEvent event(type, message);
    dispatch(event);
}

void SocialSimulator::dispatch(SocialSdkEvent& event) {
    // The locked pointer keeps the layer alive even if a listener drops the last other reference.
    // With no layer alive, the event is lost.
    if (auto sdk = _live.lock()) sdk->dispatchEvent(event);
}

ScriptOutcome SocialSimulator::socialCommand(const std::string& args) {
    std::istringstream in(args);
    // Words that are missing stay empty, which is how "supported" passes and "supported now" does
    // not. A third word, as in "login ok now", is refused before anything changes.
    std::string what, how, extra;
    in >> what >> how >> extra;
    const std::string usage =
        "social needs supported, unsupported, login ok|cancel|fail or "
        "sheet none|shared|text|download|cancel|fail";
    if (!extra.empty()) return {false, usage};
    if (what == "supported" && how.empty()) {
        _supported = true;
    } else if (what == "unsupported" && how.empty()) {
        _supported = false;
    } else if (what == "login" && how == "ok") {
        answerLogin(LoginAnswer::Ok);
    } else if (what == "login" && how == "cancel") {
        answerLogin(LoginAnswer::Cancel);
    } else if (what == "login" && how == "fail") {
        answerLogin(LoginAnswer::Fail);
    } else if (what == "sheet" && how == "none") {
        _shareSheet.reset();
    } else if (what == "sheet" && how == "shared") {
        _shareSheet = ShareOutcome::Shared;
    } else if (what == "sheet" && how == "text") {
        _shareSheet = ShareOutcome::SharedText;
    } else if (what == "sheet" && how == "download") {
        _shareSheet = ShareOutcome::Downloaded;
    } else if (what == "sheet" && how == "cancel") {
        _shareSheet = ShareOutcome::Cancelled;
    } else if (what == "sheet" && how == "fail") {
        _shareSheet = ShareOutcome::Failed;
    } else {
        return {false, usage};
    }
    return {};
}

void SocialSimulator::reset() {
    _supported = true;
    _loggedIn = false;
    _loginPending = false;
    _nextAnswer.reset();
    // Repeats the default in the header; the two must be changed together.
    _profile = {"1000", "Test User", "test.user@example.com"};
    _tweetSheet = true;
    _tweetOutcome = TweetOutcome::Finished;
    _appIds.clear();
    _logins.clear();
    _feedDialogs.clear();
    _graphRequests.clear();
    _tweets.clear();
    _shareSheet.reset();
    _shareSheets.clear();
    // Layers made before the reset receive no more events from the simulator, even if they still
    // live.
    _live.reset();
}

ScriptOutcome SocialSimulator::runScriptCommand(const std::string& verb, const std::string& args) {
    if (verb == "social") return socialCommand(args);
    return {false, "unknown command " + verb};
}

}  // namespace pf
