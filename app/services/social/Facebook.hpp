// The social model: shares a result as a wall post. It logs the user in when needed, with a
// fixed set of read permissions, then opens the feed dialog filled from the kept share record.
// It can also open a tweet sheet and fetch the user's own profile. Until the service hub is
// initialised, the login, the wall post, the share and the tweet do nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/services/social/ShareCardVO.hpp"
#include "app/services/social/WallPostDataVO.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/sdk/social/SocialProfile.hpp"
#include "platform/sdk/social/SocialSdk.hpp"

class Facebook {
public:
    static inline const std::string READ_PERMISSIONS = "email,user_likes,user_photos";
    // On the hub's dispatcher when a share could not be shown on this device after all (the
    // desktop's browser does not start): the screen says, as where sharing is not supported.
    static inline const std::string SHARE_NOT_SUPPORTED = "Facebook_ShareNotSupported";

    static Facebook& instance();

    // Called with the user's own profile when it arrives; unset by default.
    static inline std::function<void(const pf::SocialProfile&)> profileCallBack;

    // Starts the social layer; false on a device without one. Later calls return true.
    // Not guarded: the hub calls it before it is initialised.
    bool init();
    // Whether the social layer works on this device. Not guarded.
    bool isSupported() const;
    // True when the user is logged in; otherwise starts the login and returns false.
    bool loginFacebook();
    // Opens the feed dialog for the kept record.
    void showWallPost();
    // The share of the result screens: keeps the record, then opens the dialog at once when
    // logged in, or when the login it starts succeeds.
    void autoLoginAndWallPost(const WallPostDataVO& data);
    // The share of a result with its card. Where the system has a share sheet (the browser),
    // the card, the record's title and info text and the link go through it, and the social
    // hit "share_sheet" records how it ended. Elsewhere (the desktop) the card is saved to the
    // user's pictures folder, `saved` is told where, and the wall post follows as
    // autoLoginAndWallPost makes it. Does nothing while the hub is not initialised.
    void shareResult(const WallPostDataVO& data, const ShareCardVO& card,
                     const std::function<void(const std::string& path)>& saved = {});
    static inline const std::string SHARE_SHEET_NETWORK = "share_sheet";

    // Opens the tweet sheet with the text, when one is available.
    void postTweet(const std::string& text);
    // Asks for the user's own profile; the answer goes to profileCallBack.
    void requestFacebookProfile();

    // `init` has run on a supported device.
    bool isInited = false;
    // The record of the last share request.
    std::optional<WallPostDataVO> tempWallPostData;
    // A wall post waits for a login to finish.
    bool isAutoLoginActiveForWallPost() const { return _isAutoLoginActiveForWallPost; }

    // Tests only: back to the state at load.
    void resetForTests();

private:
    Facebook() = default;
    void onNotification(pf::Event& event);

    bool _isAutoLoginActiveForWallPost = false;
    std::shared_ptr<pf::SocialSdk> _sdk;
    std::vector<pf::Subscription> _subscriptions;
};
