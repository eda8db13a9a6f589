// The local game-state database: the file "quenta.db" in the data folder, its table
// "application" and the one row (id 1) whose blob holds the whole serialised game state.
// Statements run synchronously, one connection at a time. Failures to open are logged and
// stop `init`; any other failing statement throws DBError to the caller.
#pragma once

#include <memory>
#include <string>

#include "app/services/core/db/DBConnectorModelDataVO.hpp"
#include "app/services/core/db/GameStateDataVO.hpp"

class DBConnectorModel {
public:
    static DBConnectorModel& instance();

    DBConnectorModelDataVO proxyData;

    // Registers the record types, opens (or creates) the file, creates the table if needed and
    // inserts the state row if it is missing. A connection that was open is closed first.
    void init();
    bool checkGameStateExist();
    void insertApplicationData();
    // The state of row 1, or nullptr when there is no row or its blob cannot be read (logged).
    std::shared_ptr<GameStateDataVO> getGameState();
    void updateGameState(const GameStateDataVO& state);
    void dropDatabase();
    void disconnect();
    // Whether the file can be opened as a database for reading.
    bool validateDb(const std::string& file);

private:
    DBConnectorModel() = default;
    DBConnection& connection();
};
