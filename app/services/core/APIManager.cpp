/*
 * Brings up the app's outside services and gives access to their shared instances. init loads the
 * local JSON, and its callback registers the advert and analytics adapters, prepares social and
 * rating, starts the services switched on in the configuration and then announces that the manager
 * is ready. Whether or not that load succeeded, a second JSON is then requested from the internet,
 * and its result is only logged.
 */
#include "app/services/core/APIManager.hpp"

#include "app/services/ad/GoogleAdModel.hpp"
#include "app/services/analytics/GoogleAnalyticsModel.hpp"
#include "app/services/core/ApiManagerEvent.hpp"
#include "app/services/core/PlatformList.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/ad/AdManager.hpp"
#include "app/services/core/ad/AdPublishers.hpp"
#include "app/services/core/analytics/AnalyticsList.hpp"
#include "app/services/core/analytics/AnalyticsManager.hpp"
#include "app/services/core/db/DBConnectorModel.hpp"
#include "app/services/core/gameservices/GameServicesManager.hpp"
#include "app/services/core/moregame/MoreGameManager.hpp"
#include "app/services/core/rate/RateModel.hpp"
#include "app/services/gameservices/GooglePlayGameServiceModel.hpp"
#include "app/services/heyzap/HeyzapAdsModel.hpp"
#include "app/services/social/Facebook.hpp"
#include "platform/device/Device.hpp"
#include "platform/device/Log.hpp"

APIManager& APIManager::instance() {
    // Built on the first call, and every later call returns the same object.
    static APIManager hub;
    return hub;
}

AdManager& APIManager::adManager() {
    return AdManager::instance();
}

MoreGameManager& APIManager::moreGameManager() {
    return MoreGameManager::instance();
}

AnalyticsManager& APIManager::analyticsManager() {
    return AnalyticsManager::instance();
}

Facebook& APIManager::social() {
    return Facebook::instance();
}

RateModel& APIManager::rateModel() {
    return RateModel::instance();
}

GameServicesManager& APIManager::gameServiceManager() {
    return GameServicesManager::instance();
}

DBConnectorModel& APIManager::dbManager() {
    return DBConnectorModel::instance();
}

void APIManager::init() {
    // _started is set as soon as loading begins, while _initialized waits for the services. A
    // second init during the load is therefore ignored too, and does not replace the parser in
    // use.
    if (_started) return;
    _started = true;
    // Held as a member so that the parser outlives this method if the load finishes later.
    _localParser = std::make_unique<ConfigDataParser>();
    _localParser->loadJSON(QuentaConfig::JSON_LOCAL_URL,
                           [this](bool success) { parserCallback(success); });
}

// When the local JSON fails, no adapter is registered, _initialized stays false and no event is
// sent, yet the internet load still goes ahead.
void APIManager::parserCallback(bool success) {
    if (success) {
        pf::log("Quenta json successfully parsed!");
        social().init();
        adManager().registerModel(AdPublishers::HEYZAP, std::make_shared<HeyzapAdsModel>());
        adManager().registerModel(AdPublishers::ADMOB, std::make_shared<GoogleAdModel>());
        analyticsManager().registerModel(AnalyticsList::GOOGLE_ANALYTICS,
                                         std::make_shared<GoogleAnalyticsModel>());
        rateModel().init();
        rateModel().AppLaunch();
        startSwitchedServices();
        // Set after the services are registered and before the event goes out, so a listener finds
        // both the flag and the adapters in place.
        _initialized = true;
        pf::log("apiManagerInitialised");
        ApiManagerEvent event(ApiManagerEvent::API_MANAGER_INITIALIZED);
        dispatcher.dispatchEvent(event);
    } else {
        pf::log("not success");
    }
    // Uses its own parser because this code runs from the local parser's callback; assigning to
    // _localParser here would destroy the object that is calling.
    _internetParser = std::make_unique<ConfigDataParser>();
    _internetParser->loadJSON(QuentaConfig::JSON_INTERNET_URL,
                              [this](bool ok) { parserCallbackForInternet(ok); });
}

void APIManager::startSwitchedServices() {
    if (QuentaConfig::IS_DB_ACTIVE) {
        // A database that cannot be used is a failed outside service: logged, and the library
        // goes on without it.
        try {
            dbManager().init();
        } catch (const std::exception& e) {
            // Only exceptions derived from std::exception end here. Afterwards the game services
            // check below still runs.
            pf::log(std::string("DBConnectorModel: ") + e.what());
        }
    }
    if (QuentaConfig::IS_GOOGLE_GAME_SERVICES_ACTIVE) {
        gameServiceManager().registerModel(PlatformList::ANDROID,
                                           std::make_shared<GooglePlayGameServiceModel>());
    }
}

void APIManager::parserCallbackForInternet(bool success) {
    pf::log(std::string("is adData loaded from url : ") + (success ? "true" : "false"));
}

void APIManager::openStore() {
    std::string link;
    if (QuentaConfig::platform == PlatformList::ANDROID) {
        link = QuentaConfig::ANDROID_STORE_LINK;
    } else if (QuentaConfig::platform == PlatformList::IOS) {
        link = QuentaConfig::IOS_STORE_LINK;
    }
    // The link stays empty on a platform that is neither ANDROID nor IOS, and then nothing is
    // opened or logged.
    if (link.empty()) return;
    pf::Device* device = pf::Device::current();
    // With no current device, openURL is not called and the failure is logged, just as when the
    // device refuses the link.
    if (!device || !device->openURL(link)) pf::log("APIManager cannot open the store page");
}

// Clearing _started lets the next test run init again. The location map and the service instances
// are shared by the whole process, so what one test put there would otherwise reach the next.
void APIManager::resetForTests() {
    APIManager& hub = instance();
    hub._started = false;
    hub._localParser.reset();
    hub._internetParser.reset();
    _initialized = false;
    QuentaConfig::AdLocationMap.clear();
    AdManager::instance().resetForTests();
    MoreGameManager::instance().resetForTests();
    AnalyticsManager::instance().resetForTests();
    Facebook::instance().resetForTests();
    RateModel::instance().resetForTests();
    GameServicesManager::instance().resetForTests();
    DBConnectorModel::instance().disconnect();
}
