/*
 * Gives the settings their storage and starting values. Identifiers, keys and links are copied
 * from the generated account header, while fixed texts and most module switches are written here,
 * so changing either takes a rebuild. The entries without const can also be changed while the app
 * runs. The strings are built during program load, and their order relative to other source files
 * is not fixed, so initialisers of globals elsewhere must not read them.
 */
#include "app/services/core/QuentaConfig.hpp"

#include "app/services/core/PlatformList.hpp"
// Generated at configure time from the build's account settings.
#include "app/services/core/QuentaAccounts.hpp"

namespace acc = quenta_accounts;

// Copying from PlatformList is sound during load because its inline constants are defined earlier
// in this source file, through the include. This starting value stays in force until other code
// assigns one.
std::string QuentaConfig::platform = PlatformList::ANDROID;

// Has no scheme, so ConfigDataParser::sourceOf treats it as a name in the install folder and not
// as a web address.
const std::string QuentaConfig::JSON_LOCAL_URL = "quentaConfig.json";
std::string QuentaConfig::JSON_INTERNET_URL = acc::JSON_INTERNET_URL;
// Compared exactly, including case, with the "gameId" of each entry in the configuration. If the
// two differ, the parse still succeeds but skips the entry and leaves AdLocationMap unchanged, so
// both must be changed together.
const std::string QuentaConfig::GameID = "cupidoreplus";

const std::string QuentaConfig::APP_ID_ANDROID = acc::APP_ID_ANDROID;
const std::string QuentaConfig::APP_ID_IOS = acc::APP_ID_IOS;
const std::string QuentaConfig::GAME_VERSION_ANDROID = "1.0.0";
const std::string QuentaConfig::GAME_VERSION_IOS = "1.0.0";
const std::string QuentaConfig::DB_NAME = "quenta.db";

const std::string QuentaConfig::GAME_ANALYTICS_SECRET_KEY_ANDROID =
    acc::GAME_ANALYTICS_SECRET_KEY_ANDROID;
const std::string QuentaConfig::GAME_ANALYTICS_SECRET_KEY_IOS = acc::GAME_ANALYTICS_SECRET_KEY_IOS;
const std::string QuentaConfig::GAME_ANALYTICS_GAME_KEY_ANDROID =
    acc::GAME_ANALYTICS_GAME_KEY_ANDROID;
const std::string QuentaConfig::GAME_ANALYTICS_GAME_KEY_IOS = acc::GAME_ANALYTICS_GAME_KEY_IOS;
const std::string QuentaConfig::GOOGLE_ANALYTICS_ID_ANDROID = acc::GOOGLE_ANALYTICS_ID_ANDROID;
const std::string QuentaConfig::GOOGLE_ANALYTICS_ID_IOS = acc::GOOGLE_ANALYTICS_ID_IOS;
const std::string QuentaConfig::FLURRY_ANDROID_API_KEY = acc::FLURRY_ANDROID_API_KEY;
const std::string QuentaConfig::FLURRY_IOS_API_KEY = acc::FLURRY_IOS_API_KEY;

const std::string QuentaConfig::FACEBOOK_APP_ID = acc::FACEBOOK_APP_ID;
const std::string QuentaConfig::FACEBOOK_CLICK_LINK_ANDROID = acc::FACEBOOK_CLICK_LINK_ANDROID;
const std::string QuentaConfig::FACEBOOK_CLICK_LINK_IOS = acc::FACEBOOK_CLICK_LINK_IOS;
const std::string QuentaConfig::FACEBOOK_IMAGE_LINK = acc::FACEBOOK_IMAGE_LINK;
const std::string QuentaConfig::WEB_PAGE_LINK = acc::WEB_PAGE_LINK;
const std::string QuentaConfig::FACEBOOK_MESSAGE = "";
const std::string QuentaConfig::FACEBOOK_CAPTION = "";
const std::string QuentaConfig::FACEBOOK_POST_TITLE = "";
const std::string QuentaConfig::FACEBOOK_POST_INFO = "";
const std::string QuentaConfig::FACEBOOK_POST_RESULT = "";
const std::string QuentaConfig::TWITTER_POST_ANDROID = acc::TWITTER_POST_ANDROID;
const std::string QuentaConfig::TWITTER_POST_IOS = acc::TWITTER_POST_IOS;

// The rate prompt names this app (the shipped setting named another).
const std::string QuentaConfig::RATE_TITLE = "Rate Cupidore";
const std::string QuentaConfig::RATE_MESSAGE = "Please take the time to rate our game.";

// These and the AdMob identifiers below are not const, so the build's values are only their
// starting values.
std::string QuentaConfig::CHARTBOOST_APP_ID_ANDROID = acc::CHARTBOOST_APP_ID_ANDROID;
std::string QuentaConfig::CHARTBOOST_APP_SIGNATURE_ANDROID = acc::CHARTBOOST_APP_SIGNATURE_ANDROID;
std::string QuentaConfig::CHARTBOOST_APP_ID_IOS = acc::CHARTBOOST_APP_ID_IOS;
std::string QuentaConfig::CHARTBOOST_APP_SIGNATURE_IOS = acc::CHARTBOOST_APP_SIGNATURE_IOS;

std::string QuentaConfig::ADMOB_ANDROID_BANNER_ID = acc::ADMOB_ANDROID_BANNER_ID;
std::string QuentaConfig::ADMOB_ANDROID_INTERSTITIAL_ID = acc::ADMOB_ANDROID_INTERSTITIAL_ID;
std::string QuentaConfig::ADMOB_IOS_BANNER_ID = acc::ADMOB_IOS_BANNER_ID;
std::string QuentaConfig::ADMOB_IOS_INTERSTITIAL_ID = acc::ADMOB_IOS_INTERSTITIAL_ID;

const std::string QuentaConfig::VUNGLE_ANDROID_KEY = acc::VUNGLE_ANDROID_KEY;
const std::string QuentaConfig::VUNGLE_IOS_KEY = acc::VUNGLE_IOS_KEY;
const bool QuentaConfig::VUNGLE_SOUND_ENABLED = false;

const std::string QuentaConfig::HEYZAP_PUBLISHER_ID = acc::HEYZAP_PUBLISHER_ID;

const std::string QuentaConfig::ANDROID_STORE_LINK = acc::ANDROID_STORE_LINK;
const std::string QuentaConfig::IOS_STORE_LINK = acc::IOS_STORE_LINK;

const std::string QuentaConfig::TEST_LEADERBOARD_ID1 = "YOUR_LEADERBOARD_ID1";
const std::string QuentaConfig::TEST_LEADERBOARD_ID2 = "YOUR_LEADERBOARD_ID2";
const std::string QuentaConfig::TEST_STANDARD_ACHIEVEMENT_ID1 = "YOUR_ACHIEVEMENT_ID1";
const std::string QuentaConfig::TEST_STANDARD_ACHIEVEMENT_ID2 = "YOUR_ACHIEVEMENT_ID2";
const std::string QuentaConfig::TEST_INCREMENTAL_ACHIEVEMENT_ID1 =
    "YOUR_INCREMENTAL_ACHIEVEMENT_ID1";
const std::string QuentaConfig::TEST_INCREMENTAL_ACHIEVEMENT_ID2 =
    "YOUR_INCREMENTAL_ACHIEVEMENT_ID2";

const bool QuentaConfig::IS_GAME_ANALYTICS_ACTIVE = false;
const bool QuentaConfig::IS_GOOGLE_ANALYTICS_ACTIVE = true;
const bool QuentaConfig::IS_FLURRY_ANALYTICS_ACTIVE = true;
const bool QuentaConfig::IS_FACEBOOK_ACTIVE = true;
// Taken from the build's settings, as is IS_DB_ACTIVE below, so changing it needs no edit here,
// unlike the literal switches around it.
const bool QuentaConfig::IS_GOOGLE_GAME_SERVICES_ACTIVE = acc::IS_GOOGLE_GAME_SERVICES_ACTIVE;
const bool QuentaConfig::IS_CHARTBOOST_ACTIVE = false;
const bool QuentaConfig::IS_ADMOB_ACTIVE = true;
const bool QuentaConfig::IS_PUSH_NOTIFICATION_ACTIVE = false;
const bool QuentaConfig::IS_VUNGLE_ACTIVE = true;
const bool QuentaConfig::IS_DB_ACTIVE = acc::IS_DB_ACTIVE;
const bool QuentaConfig::IS_RATE_ACTIVE = true;
const bool QuentaConfig::IS_HEYZAP_ACTIVE = true;
bool QuentaConfig::IS_AD_ACTIVE_AT_START = true;

// Empty until a parse fills it, and until then AdManager finds no adapter for any location.
// AdManager also advances each record's requestCounter in place, so a new parse that replaces the
// records starts the counting again from the file's values. The map has no lock, so parsing and
// advert requests must stay on one thread.
std::map<std::string, LocationDataVO> QuentaConfig::AdLocationMap;
