// The hub and the two services this app keeps off. Built twice: as shipped (both off: no
// database file, no game-services adapter, no line of theirs) and with both build settings on
// (the hub opens the database with its state row and registers the game-services adapter,
// which starts, before it announces itself).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/services/core/APIManager.hpp"
#include "app/services/core/ApiManagerEvent.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/ad/AdManager.hpp"
#include "app/services/core/db/DBConnectorModel.hpp"
#include "app/services/core/gameservices/GameServicesManager.hpp"
#include "platform/sdk/gameservices/GameServicesSimulator.hpp"
#include "tests/unit/services/ServicesTestSupport.hpp"

namespace {

class HubSwitchesTest : public svc::ServicesTest {};

TEST_F(HubSwitchesTest, TheHubStartsTheSwitchedServicesOnlyWhenTheBuildSwitchesThemOn) {
    ASSERT_EQ(QuentaConfig::IS_DB_ACTIVE, bool(SWITCHES_ON));
    ASSERT_EQ(QuentaConfig::IS_GOOGLE_GAME_SERVICES_ACTIVE, bool(SWITCHES_ON));
    const auto dbFile = std::filesystem::path(pf::Files::dataDir()) / QuentaConfig::DB_NAME;
    std::filesystem::remove(dbFile);
    pf::GameServicesSimulator::instance().reset();
    bool dbOpenAtAnnouncement = false;
    bool adapterAtAnnouncement = false;
    auto entry = APIManager::dispatcher.addEventListener(
        ApiManagerEvent::API_MANAGER_INITIALIZED, [&](pf::Event&) {
            dbOpenAtAnnouncement = bool(DBConnectorModel::instance().proxyData.connection);
            adapterAtAnnouncement = GameServicesManager::instance().hasModel("android");
        });

    startHub();

    auto& hub = APIManager::instance();
    EXPECT_EQ(&hub.dbManager(), &DBConnectorModel::instance());
    EXPECT_EQ(&hub.gameServiceManager(), &GameServicesManager::instance());
    EXPECT_EQ(dbOpenAtAnnouncement, bool(SWITCHES_ON));
    EXPECT_EQ(adapterAtAnnouncement, bool(SWITCHES_ON));
    EXPECT_EQ(std::filesystem::exists(dbFile), bool(SWITCHES_ON));
    if (SWITCHES_ON) {
        ASSERT_TRUE(hub.dbManager().checkGameStateExist());
        EXPECT_EQ(hub.dbManager().getGameState()->typeName(), "GameStateDataVO");
        // The adapter started on the simulated layer and answers through the manager.
        hub.gameServiceManager().submitScore("board", 5);
        EXPECT_EQ(svc::logCount("Not signed in!"), 1);
        hub.gameServiceManager().signIn();
        pf::GameServicesSimulator::instance().answerSignIn(std::nullopt);
        svc::pumpUntilIdle();
        EXPECT_TRUE(hub.gameServiceManager().checkSignedIn());
    } else {
        EXPECT_FALSE(hub.gameServiceManager().checkSignedIn());
        EXPECT_TRUE(pf::GameServicesSimulator::instance().requests().empty());
        EXPECT_EQ(svc::logIndex("Google Play game services"), -1);
        EXPECT_EQ(svc::logIndex("database"), -1);
    }
    std::filesystem::remove(dbFile);
}

TEST_F(HubSwitchesTest, ADatabaseThatCannotBeOpenedLeavesTheHubStartingAsUsual) {
    if (!SWITCHES_ON) GTEST_SKIP() << "the database is off in this build";
    const auto dbFile = std::filesystem::path(pf::Files::dataDir()) / QuentaConfig::DB_NAME;
    std::filesystem::remove_all(dbFile);
    std::filesystem::create_directory(dbFile);
    startHub();
    EXPECT_GE(svc::logIndex("error database connection onConnectionError"), 0);
    EXPECT_TRUE(APIManager::instance().adManager().model("admob"));
    std::filesystem::remove_all(dbFile);
}

}  // namespace
