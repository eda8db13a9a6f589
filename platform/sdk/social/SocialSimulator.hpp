// The scriptable stand-in for the social networks, serving headless runs and tests: whether
// the layer is supported, how the login under way (or the next one) ends, the profile that a
// "me" request answers with, and a record of everything that was asked of it. It answers the
// driver's "social supported|unsupported", "social login ok|cancel|fail" and
// "social sheet none|shared|text|download|cancel|fail".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/ScriptFacility.hpp"
#include "platform/sdk/social/SocialProfile.hpp"
#include "platform/sdk/social/SocialSdk.hpp"

namespace pf {

class SocialSdkEvent;

class SocialSimulator : public ScriptFacility {
public:
    // The script commands it answers: "social".
    ScriptOutcome runScriptCommand(const std::string& verb, const std::string& args) override;

    enum class LoginAnswer { Ok, Cancel, Fail };

    struct FeedDialogRecord {
        SocialSdk::FeedDialog dialog;
        std::string address;  // what the browser would have opened
    };

    static SocialSimulator& instance();

    void setSupported(bool supported) { _supported = supported; }
    bool supported() const { return _supported; }
    void setLoggedIn(bool loggedIn) { _loggedIn = loggedIn; }
    bool loggedIn() const { return _loggedIn; }

    // Ends the login under way now; with none under way, decides how the next one ends (it
    // then ends on the next drain of the main-thread queue). A login with no answer waits.
    void answerLogin(LoginAnswer answer);
    bool loginPending() const { return _loginPending; }

    // The user a "me" request answers with.
    void setProfile(SocialProfile profile) { _profile = std::move(profile); }
    // A Graph answer as the network would send it, now.
    void sendGraphAnswer(const std::string& path, std::optional<std::vector<SocialProfile>> people);
    // Any other notification, now.
    void notify(const std::string& type, const std::string& message = {});

    void setTweetSheetAvailable(bool available) { _tweetSheet = available; }
    void setTweetOutcome(TweetOutcome outcome) { _tweetOutcome = outcome; }

    // What was asked.
    const std::vector<std::string>& appIds() const { return _appIds; }
    const std::vector<std::string>& logins() const { return _logins; }
    const std::vector<FeedDialogRecord>& feedDialogs() const { return _feedDialogs; }
    const std::vector<std::string>& graphRequests() const { return _graphRequests; }
    const std::vector<std::string>& tweets() const { return _tweets; }
    const std::vector<SocialSdk::ShareSheet>& shareSheets() const { return _shareSheets; }

    // A share sheet that ends with this outcome; none (the default) is a device without one.
    void setShareSheet(std::optional<ShareOutcome> outcome) { _shareSheet = outcome; }

    // The driver's "social" command; the arguments are the rest of the line.
    ScriptOutcome socialCommand(const std::string& args);

    // Back to the defaults (supported, logged out, nothing pending), records cleared.
    void reset();

    // The layer that SocialSdk::create hands out; the simulator notifies the latest one.
    std::shared_ptr<SocialSdk> makeSdk();

private:
    friend class SimulatedSocialSdk;
    SocialSimulator();
    void finishLogin(LoginAnswer answer);
    void dispatch(SocialSdkEvent& event);

    bool _supported = true;
    bool _loggedIn = false;
    bool _loginPending = false;
    std::optional<LoginAnswer> _nextAnswer;
    SocialProfile _profile{"1000", "Test User", "test.user@example.com"};
    bool _tweetSheet = true;
    TweetOutcome _tweetOutcome = TweetOutcome::Finished;
    std::vector<std::string> _appIds;
    std::vector<std::string> _logins;
    std::vector<FeedDialogRecord> _feedDialogs;
    std::vector<std::string> _graphRequests;
    std::vector<std::string> _tweets;
    std::optional<ShareOutcome> _shareSheet;
    std::vector<SocialSdk::ShareSheet> _shareSheets;
    std::weak_ptr<SocialSdk> _live;
};

}  // namespace pf
