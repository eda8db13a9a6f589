/*
 * Passes share, login and profile requests to the social SDK and handles its answers in one
 * listener, onNotification. init() must come first, because it creates the SDK object and
 * registers that listener. A wall post can span two steps: autoLoginAndWallPost keeps the record
 * and, if the user is not logged in, sets a waiting flag; the later LOGGED_IN event then posts the
 * kept record. shareResult takes this route only where there is no share sheet.
 */
#include "app/services/social/Facebook.hpp"

#include "app/services/analytics/GoogleAnalyticsModel.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/analytics/AnalyticsList.hpp"
#include "app/services/core/analytics/AnalyticsManager.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/PicturesFolder.hpp"
#include "platform/sdk/social/SocialSdkEvent.hpp"

Facebook& Facebook::instance() {
    static Facebook model;
    return model;
}

// Device support is tested first, so an unsupported device gets false on each call and isInited
// stays unset. The flag keeps a repeated call from creating a second SDK object and a second set
// of listeners.
bool Facebook::init() {
    if (!pf::SocialSdk::supportedOnThisDevice()) return false;
    if (isInited) return true;
    isInited = true;
    _sdk = pf::SocialSdk::create();
    _sdk->initFacebook(QuentaConfig::FACEBOOK_APP_ID);
    using S = pf::SocialSdk;
    // All these types go to the same handler, which acts on some of them and lets the rest pass.
    for (const std::string* type :
         {&S::LOGGED_IN, &S::LOGIN_FAILED, &S::LOGGED_OUT, &S::LOGIN_CANCELLED, &S::RAW_RESPONSE,
          &S::REQUEST_FAILED, &S::PUBLISH_PERMISSION_REFUSED, &S::READ_PERMISSION_REFUSED,
          &S::DIALOG_FAILED, &S::DIALOG_CANCELLED, &S::DIALOG_FINISHED, &S::LOGIN_INVALIDATED,
          &S::DIALOG_UNAVAILABLE}) {
        _subscriptions.push_back(
            _sdk->addEventListener(*type, [this](pf::Event& e) { onNotification(e); }));
    }
    pf::log("Facebook: social SDK initialised");
    return true;
}

bool Facebook::isSupported() const {
    return pf::SocialSdk::supportedOnThisDevice();
}

// False also when the hub or the SDK object is missing, so it does not prove that a login has
// begun.
bool Facebook::loginFacebook() {
    if (!APIManager::isInitialized() || !_sdk) return false;
    if (!_sdk->isLoggedIn()) {
        // The result of the login arrives later, as an event in onNotification.
        _sdk->login(READ_PERMISSIONS);
        return false;
    }
    return true;
}

void Facebook::showWallPost() {
    if (!APIManager::isInitialized() || !_sdk || !tempWallPostData) return;
    const WallPostDataVO& data = *tempWallPostData;
    pf::SocialSdk::FeedDialog dialog;
    dialog.title = data.title;
    dialog.caption = data.caption;
    dialog.message = data.message;
    // Info "Your match:" and result "80%" give "Your match: 80%". The blank is added even when
    // either part is empty.
    dialog.description = data.info + " " + data.result;
    dialog.link = data.navigateUrlLink.value_or("");
    dialog.picture = data.imageLink.value_or("");
    _sdk->showFeedDialog(dialog);
}

void Facebook::autoLoginAndWallPost(const WallPostDataVO& data) {
    if (!APIManager::isInitialized()) return;
    pf::log("autoLoginAndWallPost start");
    // Kept before the login check, because showWallPost takes no argument and reads the record
    // from here, now or after the login.
    tempWallPostData = data;
    if (!loginFacebook()) {
        _isAutoLoginActiveForWallPost = true;
    } else {
        showWallPost();
    }
    pf::log("autoLoginAndWallPost end");
}

void Facebook::shareResult(const WallPostDataVO& data, const ShareCardVO& card,
                           const std::function<void(const std::string&)>& saved) {
    if (!APIManager::isInitialized()) return;
    // This branch needs no login and leaves tempWallPostData as it was.
    if (_sdk && _sdk->hasShareSheet()) {
        pf::SocialSdk::ShareSheet sheet;
        sheet.title = data.title;
        sheet.text = data.info;
        // The names link wins when there is one; otherwise the record's own link is used, or an
        // empty string if that is unset.
        sheet.link = card.namesLink.empty() ? data.navigateUrlLink.value_or("") : card.namesLink;
        sheet.fileName = card.fileName;
        sheet.png = card.png;
        pf::log("Share sheet: open");
        // The callback holds its own copy of the link, since sheet is local to this call.
        const std::string target = sheet.link;
        _sdk->showShareSheet(sheet, [target](pf::ShareOutcome outcome) {
            const std::string name = pf::SocialSdk::outcomeName(outcome);
            pf::log("Share sheet: " + name);
            // The hub is tested again because the outcome is reported through a callback, not
            // within the check made above. Without a Google Analytics model the outcome is only
            // logged.
            if (!APIManager::isInitialized()) return;
            auto analytics = std::dynamic_pointer_cast<GoogleAnalyticsModel>(
                AnalyticsManager::instance().model(AnalyticsList::GOOGLE_ANALYTICS));
            if (analytics) analytics->logSocialNetwork(SHARE_SHEET_NETWORK, name, target);
        });
        return;
    }
    // Saving needs both the bytes and a file name. If either is missing or the save fails, `saved`
    // is not called, but the wall post still follows.
    if (card.png && !card.fileName.empty()) {
        if (auto path = pf::PicturesFolder::save(card.fileName, *card.png)) {
            pf::log("Result card saved to " + *path);
            if (saved) saved(*path);
        }
    }
    autoLoginAndWallPost(data);
}

// The outcome is only logged; the caller is not told.
void Facebook::postTweet(const std::string& text) {
    if (!APIManager::isInitialized() || !_sdk || !_sdk->isTweetSheetAvailable()) return;
    _sdk->showTweetSheet(text, [](pf::TweetOutcome outcome) {
        switch (outcome) {
            case pf::TweetOutcome::Finished:
                pf::log("Twitter dialog finished.");
                break;
            case pf::TweetOutcome::Failed:
                pf::log("Twitter dialog failed.");
                break;
            case pf::TweetOutcome::Cancelled:
                pf::log("Twitter dialog canceled.");
                break;
        }
    });
}

// The path "me" must match the one onNotification tests, or the answer would be dropped there.
void Facebook::requestFacebookProfile() {
    if (!_sdk) return;
    _sdk->requestGraph("me");
}

void Facebook::onNotification(pf::Event& event) {
    const std::string& type = event.type();
    if (type == pf::SocialSdk::LOGGED_IN) {
        // Only a login that a share is waiting for opens the dialog. The profile is requested
        // after every login, whether or not a share waits.
        if (_isAutoLoginActiveForWallPost) {
            showWallPost();
            _isAutoLoginActiveForWallPost = false;
        }
        requestFacebookProfile();
    } else if (type == pf::SocialSdk::LOGIN_CANCELLED) {
        // A cancelled login drops the waiting share, so a later login does not open its dialog
        // unexpectedly.
        _isAutoLoginActiveForWallPost = false;
    } else if (type == pf::SocialSdk::RAW_RESPONSE) {
        const auto* answer = event.as<pf::SocialSdkEvent>();
        // Answers for other graph paths, or without a person in them, are dropped before front()
        // is called on the list.
        if (!answer || answer->graphPath() != "me" || !answer->people() ||
            answer->people()->empty())
            return;
        // A copy: the callback may replace itself.
        if (auto callback = profileCallBack) callback(answer->people()->front());
    } else if (type == pf::SocialSdk::DIALOG_UNAVAILABLE) {
        const auto* why = event.as<pf::SocialSdkEvent>();
        pf::log("Facebook: the share cannot be shown: " + (why ? why->message() : std::string()));
        APIManager::dispatcher.dispatchEventWith(SHARE_NOT_SUPPORTED);
    }
    // Failures, refusals, log-outs and dialog outcomes are ignored.
}

// The single instance outlives each test, so its state is put back by hand, the static
// profileCallBack included. The listeners go before the SDK object they were registered on.
void Facebook::resetForTests() {
    _subscriptions.clear();
    _sdk.reset();
    isInited = false;
    tempWallPostData.reset();
    _isAutoLoginActiveForWallPost = false;
    profileCallBack = nullptr;
}
