// The service library's hub. The app reaches the services only through it and hears from them
// only through its shared `dispatcher` ("apiManagerInitialised", the AdsModelEvent types).
// Until the configuration has been read (isInitialized), service operations do nothing.
#pragma once

#include <memory>
#include <string>

#include "app/services/core/ConfigDataParser.hpp"
#include "platform/events/EventDispatcher.hpp"

class AdManager;
class AnalyticsManager;
class Facebook;
class RateModel;
class MoreGameManager;
class GameServicesManager;
class DBConnectorModel;

class APIManager {
public:
    static APIManager& instance();

    // Made when the program loads, before the hub. Events are sent by type text.
    static inline pf::EventDispatcher dispatcher;

    // False until the start sequence has run to its end; never reset.
    static bool isInitialized() { return _initialized; }

    // Each manager's own singleton.
    AdManager& adManager();
    AnalyticsManager& analyticsManager();
    Facebook& social();
    RateModel& rateModel();
    MoreGameManager& moreGameManager();
    GameServicesManager& gameServiceManager();
    DBConnectorModel& dbManager();

    // Starts the start sequence and returns at once: the local configuration is read
    // asynchronously, on its arrival the services start and "apiManagerInitialised" is sent,
    // then the remote copy is fetched. Main thread; later calls do nothing.
    void init();
    // Opens the maker's page in the platform's app store.
    void openStore();

    // Tests only: back to the state at load (not initialised, no map, no adapters).
    static void resetForTests();

private:
    APIManager() = default;
    void parserCallback(bool success);
    void parserCallbackForInternet(bool success);
    // The services this app keeps switched off, started only when a build switches them on.
    void startSwitchedServices();

    static inline bool _initialized = false;
    bool _started = false;
    std::unique_ptr<ConfigDataParser> _localParser;
    std::unique_ptr<ConfigDataParser> _internetParser;
};
