// The service library's settings. Account values (identifiers, keys, links, the remote
// configuration address) are supplied when the app is built; the advert locations are filled
// at run time from the JSON configuration.
#pragma once

#include <map>
#include <string>

#include "app/services/core/ad/LocationDataVO.hpp"

class QuentaConfig {
public:
    // "android" or "ios" (PlatformList).
    static std::string platform;

    static const std::string JSON_LOCAL_URL;
    // The remote copy of the configuration. Variable so that a run can point it elsewhere
    // (the desktop's --config-url).
    static std::string JSON_INTERNET_URL;
    static const std::string GameID;

    static const std::string APP_ID_ANDROID;
    static const std::string APP_ID_IOS;
    static const std::string GAME_VERSION_ANDROID;
    static const std::string GAME_VERSION_IOS;
    static const std::string DB_NAME;

    static const std::string GAME_ANALYTICS_SECRET_KEY_ANDROID;
    static const std::string GAME_ANALYTICS_SECRET_KEY_IOS;
    static const std::string GAME_ANALYTICS_GAME_KEY_ANDROID;
    static const std::string GAME_ANALYTICS_GAME_KEY_IOS;
    static const std::string GOOGLE_ANALYTICS_ID_ANDROID;
    static const std::string GOOGLE_ANALYTICS_ID_IOS;
    static const std::string FLURRY_ANDROID_API_KEY;
    static const std::string FLURRY_IOS_API_KEY;

    static const std::string FACEBOOK_APP_ID;
    static const std::string FACEBOOK_CLICK_LINK_ANDROID;
    static const std::string FACEBOOK_CLICK_LINK_IOS;
    static const std::string FACEBOOK_IMAGE_LINK;
    // The app's web page; a shared name test links to it with the two names.
    static const std::string WEB_PAGE_LINK;
    static const std::string FACEBOOK_MESSAGE;
    static const std::string FACEBOOK_CAPTION;
    static const std::string FACEBOOK_POST_TITLE;
    static const std::string FACEBOOK_POST_INFO;
    static const std::string FACEBOOK_POST_RESULT;
    static const std::string TWITTER_POST_ANDROID;
    static const std::string TWITTER_POST_IOS;

    static const std::string RATE_TITLE;
    static const std::string RATE_MESSAGE;

    static std::string CHARTBOOST_APP_ID_ANDROID;
    static std::string CHARTBOOST_APP_SIGNATURE_ANDROID;
    static std::string CHARTBOOST_APP_ID_IOS;
    static std::string CHARTBOOST_APP_SIGNATURE_IOS;

    static std::string ADMOB_ANDROID_BANNER_ID;
    static std::string ADMOB_ANDROID_INTERSTITIAL_ID;
    static std::string ADMOB_IOS_BANNER_ID;
    static std::string ADMOB_IOS_INTERSTITIAL_ID;

    static const std::string VUNGLE_ANDROID_KEY;
    static const std::string VUNGLE_IOS_KEY;
    static const bool VUNGLE_SOUND_ENABLED;

    static const std::string HEYZAP_PUBLISHER_ID;

    static const std::string ANDROID_STORE_LINK;
    static const std::string IOS_STORE_LINK;

    static const std::string TEST_LEADERBOARD_ID1;
    static const std::string TEST_LEADERBOARD_ID2;
    static const std::string TEST_STANDARD_ACHIEVEMENT_ID1;
    static const std::string TEST_STANDARD_ACHIEVEMENT_ID2;
    static const std::string TEST_INCREMENTAL_ACHIEVEMENT_ID1;
    static const std::string TEST_INCREMENTAL_ACHIEVEMENT_ID2;

    // Module switches. The start sequence starts a fixed set of services and reads only the
    // two of the services this app keeps off, the database and game services (build
    // settings QUENTA_IS_DB_ACTIVE and QUENTA_IS_GOOGLE_GAME_SERVICES_ACTIVE, off as shipped).
    static const bool IS_GAME_ANALYTICS_ACTIVE;
    static const bool IS_GOOGLE_ANALYTICS_ACTIVE;
    static const bool IS_FLURRY_ANALYTICS_ACTIVE;
    static const bool IS_FACEBOOK_ACTIVE;
    static const bool IS_GOOGLE_GAME_SERVICES_ACTIVE;
    static const bool IS_CHARTBOOST_ACTIVE;
    static const bool IS_ADMOB_ACTIVE;
    static const bool IS_PUSH_NOTIFICATION_ACTIVE;
    static const bool IS_VUNGLE_ACTIVE;
    static const bool IS_DB_ACTIVE;
    static const bool IS_RATE_ACTIVE;
    static const bool IS_HEYZAP_ACTIVE;
    static bool IS_AD_ACTIVE_AT_START;

    // Location name -> record. Replaced whole by every parse of a file that names this game.
    static std::map<std::string, LocationDataVO> AdLocationMap;
};
