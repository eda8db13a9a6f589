// Our layer over the social networks: Facebook login with read permissions, the feed dialog,
// Graph requests, and the Twitter tweet sheet. Notifications arrive as SocialSdkEvents on the
// layer, on the main thread, never inside the call that caused them.
//
// Two implementations: in a window, the system browser (the feed dialog and the tweet sheet
// are the networks' web pages, and the browser's session is the login); headless or without
// a device, the scriptable SocialSimulator.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/events/EventDispatcher.hpp"

namespace pf {

enum class TweetOutcome { Finished, Failed, Cancelled };

// How a share through the system's share sheet ended: shared with the picture, shared as text
// and link only (no file sharing), the picture downloaded and the link copied (no share at
// all), cancelled by the user, or failed.
enum class ShareOutcome { Shared, SharedText, Downloaded, Cancelled, Failed };

class SocialSdk : public EventDispatcher {
public:
    static inline const std::string LOGGED_IN = "SocialSdk_LoggedIn";
    static inline const std::string LOGIN_FAILED = "SocialSdk_LoginFailed";
    static inline const std::string LOGGED_OUT = "SocialSdk_LoggedOut";
    static inline const std::string LOGIN_CANCELLED = "SocialSdk_LoginCancelled";
    // A Graph answer: graphPath() and people().
    static inline const std::string RAW_RESPONSE = "SocialSdk_RawResponse";
    static inline const std::string REQUEST_FAILED = "SocialSdk_RequestFailed";
    static inline const std::string PUBLISH_PERMISSION_REFUSED =
        "SocialSdk_PublishPermissionRefused";
    static inline const std::string READ_PERMISSION_REFUSED = "SocialSdk_ReadPermissionRefused";
    static inline const std::string DIALOG_FAILED = "SocialSdk_DialogFailed";
    static inline const std::string DIALOG_CANCELLED = "SocialSdk_DialogCancelled";
    static inline const std::string DIALOG_FINISHED = "SocialSdk_DialogFinished";
    static inline const std::string LOGIN_INVALIDATED = "SocialSdk_LoginInvalidated";
    // The dialog could not be shown at all on this device (no browser starts): message() says
    // why. Unlike DIALOG_FAILED, the user saw nothing.
    static inline const std::string DIALOG_UNAVAILABLE = "SocialSdk_DialogUnavailable";

    // The values of a feed dialog, in the dialog's order. Empty links are left out.
    struct FeedDialog {
        std::string title;
        std::string caption;
        std::string message;
        std::string description;
        std::string link;
        std::string picture;
        bool operator==(const FeedDialog&) const = default;
    };

    // What the share sheet hands over: a picture file, a title, a text and a link.
    struct ShareSheet {
        std::string title;
        std::string text;
        std::string link;
        std::string fileName;
        std::shared_ptr<const std::string> png;
    };
    // "shared", "shared_text", "downloaded", "cancelled", "failed".
    static std::string outcomeName(ShareOutcome outcome);

    static inline const std::string FEED_DIALOG_URL = "https://www.facebook.com/dialog/feed";
    static inline const std::string TWEET_URL = "https://twitter.com/intent/tweet";

    // Whether the layer works on this device.
    static bool supportedOnThisDevice();
    // The platform's layer (the browser or the simulator, see above).
    static std::shared_ptr<SocialSdk> create();
    // Forces the simulator on or off; unset chooses by the device (headless: simulator).
    static void useSimulator(std::optional<bool> on);
    static bool usesSimulator();

    // The web feed dialog's address for the values, every one of them URL-encoded.
    static std::string feedDialogAddress(const std::string& appId, const FeedDialog& dialog);
    static std::string tweetAddress(const std::string& text);
    // Percent-encodes everything but letters, digits and "-._~".
    static std::string urlEncode(const std::string& text);

    virtual void initFacebook(const std::string& appId) = 0;
    virtual bool isLoggedIn() const = 0;
    // Starts a login asking for the permissions (comma-separated); ends with LOGGED_IN,
    // LOGIN_CANCELLED or LOGIN_FAILED.
    virtual void login(const std::string& readPermissions) = 0;
    virtual void showFeedDialog(const FeedDialog& dialog) = 0;
    // Answers with RAW_RESPONSE or REQUEST_FAILED.
    virtual void requestGraph(const std::string& path) = 0;
    virtual bool isTweetSheetAvailable() const = 0;
    virtual void showTweetSheet(const std::string& text,
                                std::function<void(TweetOutcome)> done) = 0;
    // Whether the system's share sheet serves here (the browser's); by default not.
    virtual bool hasShareSheet() const { return false; }
    // Opens it; `done` runs on the main thread once it has ended, never inside the call.
    virtual void showShareSheet(const ShareSheet& sheet, std::function<void(ShareOutcome)> done);
};

}  // namespace pf
