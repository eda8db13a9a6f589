/*
 * Chooses the social layer a program gets and implements the one that works through the system
 * browser. SocialSdk::create asks usesSimulator, which follows a forced choice or else the device,
 * and returns the simulator's layer or a new BrowserSocialSdk. The browser layer builds web
 * addresses with the static helpers and hands them to the device. Results it produces itself go
 * through the main-thread queue, so a listener or callback hears of them after the requesting call
 * has returned.
 */
#include "platform/sdk/social/SocialSdk.hpp"

#include "platform/device/Device.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/UrlCodec.hpp"
#include "platform/sdk/social/SocialSdkEvent.hpp"
#include "platform/sdk/social/SocialSimulator.hpp"
#include "platform/sdk/social/WebShareSheet.hpp"

namespace pf {
namespace {

// Three states: unset lets the device decide, true and false override it. The reference lets
// useSimulator write the same object that usesSimulator reads.
std::optional<bool>& simulatorChoice() {
    static std::optional<bool> choice;
    return choice;
}

// False covers both a missing device and a link the device did not open.
bool openInBrowser(const std::string& address) {
    Device* device = Device::current();
    return device && device->openURL(address);
}

// The address in the system browser, not waiting for it; `failed` with why, when no browser
// took it.
void openInBrowserLater(const std::string& address,
                        std::function<void(const std::string&)> failed) {
    // Without a device the failure is still posted, not called here, so the caller need not expect
    // its callback inside this call.
    Device* device = Device::current();
    if (!device) {
        MainThreadQueue::instance().post([failed = std::move(failed)] { failed("no device"); });
        return;
    }
    device->openURLInBackground(
        address, [failed = std::move(failed)](bool opened, const std::string& why) {
            // Success is silent: `failed` runs only when nothing opened, and an empty reason gets
            // a general text.
            if (!opened) failed(why.empty() ? "the system did not open the link" : why);
        });
}

// The desktop layer: the networks' web pages in the system browser, whose session is the login.
class BrowserSocialSdk : public SocialSdk, public std::enable_shared_from_this<BrowserSocialSdk> {
public:
    // Only stored, and read when a feed dialog address is built, so a dialog shown before this
    // call carries an empty app_id.
    void initFacebook(const std::string& appId) override { _appId = appId; }

    bool isLoggedIn() const override { return true; }

    // The permissions are not used and no page opens; LOGGED_IN simply follows from the queue.
    void login(const std::string&) override { later(LOGGED_IN); }

    void showFeedDialog(const FeedDialog& dialog) override {
        // The device may answer after the layer is gone. A weak pointer lets the layer die
        // meanwhile, and the late answer is then dropped.
        std::weak_ptr<BrowserSocialSdk> weak = weak_from_this();
        openInBrowserLater(feedDialogAddress(_appId, dialog), [weak](const std::string& why) {
            if (auto self = weak.lock()) {
                SocialSdkEvent event(DIALOG_UNAVAILABLE, "no browser could be started: " + why);
                self->dispatchEvent(event);
            }
        });
    }

    void requestGraph(const std::string&) override {
        // Without the network's own login there is no token for the Graph.
        later(REQUEST_FAILED, "no Graph access through the browser");
    }

    bool isTweetSheetAvailable() const override { return Device::current() != nullptr; }

    void showTweetSheet(const std::string& text, std::function<void(TweetOutcome)> done) override {
        // Finished means that the tweet page was opened; whether the user posted is not known
        // here.
        const TweetOutcome outcome =
            openInBrowser(tweetAddress(text)) ? TweetOutcome::Finished : TweetOutcome::Failed;
        MainThreadQueue::instance().post([done = std::move(done), outcome] {
            if (done) done(outcome);
        });
    }

    bool hasShareSheet() const override { return WebShareSheet::available(); }

    void showShareSheet(const ShareSheet& sheet, std::function<void(ShareOutcome)> done) override {
        WebShareSheet::show(sheet, std::move(done));
    }

private:
    // Needs a layer owned by a shared_ptr, as create makes it; otherwise the weak pointer is empty
    // and the event is dropped.
    void later(const std::string& type, const std::string& message = {}) {
        std::weak_ptr<BrowserSocialSdk> weak = weak_from_this();
        MainThreadQueue::instance().post([weak, type, message] {
            if (auto self = weak.lock()) {
                SocialSdkEvent event(type, message);
                self->dispatchEvent(event);
            }
        });
    }

    std::string _appId;
};

}  // namespace

// Takes effect for later calls; layers already created stay what they are.
void SocialSdk::useSimulator(std::optional<bool> on) {
    simulatorChoice() = on;
}

// A forced choice wins over the device. Forced off with no device, create still returns a browser
// layer while supportedOnThisDevice says false.
bool SocialSdk::usesSimulator() {
    if (simulatorChoice()) return *simulatorChoice();
    Device* device = Device::current();
    return !device || device->headless();
}

bool SocialSdk::supportedOnThisDevice() {
    if (usesSimulator()) return SocialSimulator::instance().supported();
    return Device::current() != nullptr;
}

std::shared_ptr<SocialSdk> SocialSdk::create() {
    if (usesSimulator()) return SocialSimulator::instance().makeSdk();
    return std::make_shared<BrowserSocialSdk>();
}

void SocialSdk::showShareSheet(const ShareSheet&, std::function<void(ShareOutcome)> done) {
    MainThreadQueue::instance().post([done = std::move(done)] {
        if (done) done(ShareOutcome::Failed);
    });
}

std::string SocialSdk::outcomeName(ShareOutcome outcome) {
    switch (outcome) {
        case ShareOutcome::Shared:
            return "shared";
        case ShareOutcome::SharedText:
            return "shared_text";
        case ShareOutcome::Downloaded:
            return "downloaded";
        case ShareOutcome::Cancelled:
            return "cancelled";
        // Leaves the switch for the shared return below, which also names values outside the enum.
        case ShareOutcome::Failed:
            break;
    }
    return "failed";
}

std::string SocialSdk::urlEncode(const std::string& text) {
    return UrlCodec::encode(text);
}

// For app id "12", title "A b" and all else empty, the query is
// app_id=12&display=page&name=A%20b&caption=&message=&description=. Empty texts keep their keys,
// while an empty link or picture drops its key.
std::string SocialSdk::feedDialogAddress(const std::string& appId, const FeedDialog& dialog) {
    std::string address = FEED_DIALOG_URL + "?app_id=" + urlEncode(appId) + "&display=page";
    address += "&name=" + urlEncode(dialog.title);
    address += "&caption=" + urlEncode(dialog.caption);
    address += "&message=" + urlEncode(dialog.message);
    address += "&description=" + urlEncode(dialog.description);
    if (!dialog.link.empty()) address += "&link=" + urlEncode(dialog.link);
    if (!dialog.picture.empty()) address += "&picture=" + urlEncode(dialog.picture);
    // Where the browser lands once the post is made: the post's own link.
    if (!dialog.link.empty()) address += "&redirect_uri=" + urlEncode(dialog.link);
    return address;
}

std::string SocialSdk::tweetAddress(const std::string& text) {
    return TWEET_URL + "?text=" + urlEncode(text);
}

}  // namespace pf
