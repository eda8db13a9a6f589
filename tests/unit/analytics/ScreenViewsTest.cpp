// The real app headless against a loopback collector: every screen change made after the
// service hub has started reaches the collector as one screen view with its screen's name;
// the first change, to the main menu at start, comes before and is not recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/GameContext.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/analytics/AnalyticsList.hpp"
#include "app/services/core/analytics/AnalyticsManager.hpp"
#include "platform/mvc/Context.hpp"
#include "platform/sdk/analytics/GoogleAnalyticsSdk.hpp"
#include "tests/unit/analytics/CollectorServer.hpp"
#include "tests/unit/app/AppHarness.hpp"

namespace {

using Names = std::vector<std::string>;

class ScreenViews : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() /
               ("cupidore-screenviews-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        pf::Files::setDataDir(data.string());
        reset();
        pf::GoogleAnalyticsSdk::setCollectorUrl(collector.url());
    }
    void TearDown() override {
        app.reset();
        reset();
        std::filesystem::remove_all(data);
    }
    static void reset() {
        APIManager::resetForTests();
        pf::GoogleAnalyticsSdk::instance().reset();
    }

    CollectorServer collector;
    std::filesystem::path data;
    std::unique_ptr<AppHarness> app;
};

TEST_F(ScreenViews, EachChangeAfterTheHubStartedIsOneHitWithItsScreenName) {
    app = std::make_unique<AppHarness>();
    ASSERT_EQ(app->script("settle\nwait 1\n"), 0);
    ASSERT_TRUE(APIManager::isInitialized());
    ASSERT_TRUE(AnalyticsManager::instance().model(AnalyticsList::GOOGLE_ANALYTICS));
    const Names changes = {ScreenList::NAME, ScreenList::MAIN_MENU, ScreenList::NAME};
    for (const std::string& name : changes) {
        ScreenChangeEvent change(ScreenChangeEvent::CHANGE_SCREEN, name, ScreenTransition::INSTANT);
        app->game().context()->dispatch(change);
        app->seconds(1);
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (collector.values("cd").size() < changes.size() &&
           std::chrono::steady_clock::now() < giveUp) {
        app->frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    app->seconds(1);
    EXPECT_EQ(collector.values("cd", "screenview"), changes);
    EXPECT_EQ(collector.values("cd").size(), changes.size())
        << "the change at start is not recorded";
}

}  // namespace
