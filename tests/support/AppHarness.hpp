// Runs the real app headless inside a test: the device on the virtual clock, the entry class,
// and the driver for scripted input, screenshots and dumps.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/CupidoreMain.hpp"
#include "app/Game.hpp"
#include "app/GameConfig.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "platform/automation/Driver.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/sdk/analytics/GoogleAnalyticsSdk.hpp"
#include "tests/support/TempDir.hpp"

struct AppHarnessOptions {
    int width = 1080, height = 1920;
    // A user data folder that outlives the harness (a later run reads it); empty: one of its
    // own, removed with it.
    std::string dataDir;
    // No collector in tests unless a test serves one: a closed local port.
    std::string collectorUrl = "http://127.0.0.1:9/collect";
};

class AppHarness {
public:
    explicit AppHarness(int width = 1080, int height = 1920) : AppHarness(sized(width, height)) {}
    explicit AppHarness(const AppHarnessOptions& options) {
        const int width = options.width, height = options.height;
        pf::Log::setEcho(false);
        pf::Log::setCapture(true);
        pf::Log::clear();
        resetConfig();
        pf::Files::setInstallDir(std::string(CUPIDORE_SOURCE_DIR) + "/assets");
        // A data folder of its own: launch counts and client ids never come from the user's.
        if (options.dataDir.empty()) _ownData.emplace("cupidore-app-");
        pf::Files::setDataDir(_ownData ? _ownData->string() : options.dataDir);
        // No remote configuration in tests unless a test serves one: a closed local port.
        QuentaConfig::JSON_INTERNET_URL = "http://127.0.0.1:9/quentaConfig.json";
        pf::GoogleAnalyticsSdk::setCollectorUrl(options.collectorUrl);
        device =
            std::make_unique<pf::Device>(pf::DeviceOptions{true, width, height, false, "test"});
        std::string error;
        if (!device->open(&error)) throw std::runtime_error(error);
        app = std::make_unique<CupidoreMain>(*device);
        driver = std::make_unique<pf::Driver>(*device, app->engine(), "");
    }
    ~AppHarness() {
        driver.reset();
        app.reset();
        // Let worker completions of this run land and be dropped before the next one starts.
        pf::MainThreadQueue::instance().drain();
        device.reset();
        resetConfig();
        // The run is over, as a process would end: its tracker goes (its queue is on disk).
        pf::GoogleAnalyticsSdk::instance().reset();
    }

    static AppHarnessOptions sized(int width, int height) {
        AppHarnessOptions options;
        options.width = width;
        options.height = height;
        return options;
    }
    static void resetConfig() {
        GameConfig::permanentAssetsLoaded = false;
        GameConfig::colorChangeInterval = 2;
        GameConfig::colorChangeTime = 1;
        GameConfig::RESOLUTION = {720, 960};
    }

    pf::DisplayEngine& engine() { return app->engine(); }
    Game& game() { return *std::static_pointer_cast<Game>(engine().root()); }
    void frames(int n) { driver->frames(n); }
    void seconds(double s) { driver->frames(static_cast<int>(s * 60 + 0.5)); }
    // Runs a driver script; returns its exit status.
    int script(const std::string& text) {
        std::string error;
        if (!driver->loadText(text, &error)) {
            ADD_FAILURE() << error;
            return 2;
        }
        return driver->run();
    }

    std::unique_ptr<pf::Device> device;
    std::unique_ptr<CupidoreMain> app;
    std::unique_ptr<pf::Driver> driver;

private:
    std::optional<test_support::TempDir> _ownData;
};
