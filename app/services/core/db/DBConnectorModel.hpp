// The local game-state database: the file "quenta.db" in the data folder, its table
// "application" and the one row (id 1) whose blob holds the whole serialised game state.
// Statements run synchronously, one connection at a time. Failures to open are logged and
// stop `init`; a damaged file is moved aside and a fresh one made in its place; any other
// failing statement throws DBError to the caller.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "app/services/core/db/DBConnectorModelDataVO.hpp"
#include "app/services/core/db/GameStateDataVO.hpp"

class DBConnectorModel {
public:
    // The most a serialised game state may take. A game's whole state is a few kilobytes; this
    // leaves ample room while the state is read and written whole on the main thread, and a
    // read stays small even at its worst (a stored value takes 1 byte, the value read back
    // some 60): a larger state is not stored, and a larger stored blob is not read.
    static constexpr std::size_t MAX_GAME_STATE_BYTES = 256 * 1024;

    static DBConnectorModel& instance();

    DBConnectorModelDataVO proxyData;

    // Registers the record types, opens (or creates) the file, creates the table if needed and
    // inserts the state row if it is missing. A connection that was open is closed first.
    // A file that is damaged or holds another table of that name is moved aside (logged) and
    // replaced by a fresh one; a directory, FIFO or link in its place is left alone (logged).
    void init();
    bool checkGameStateExist();
    void insertApplicationData();
    // The state of row 1, or nullptr when there is no row or its blob cannot be read or is
    // over MAX_GAME_STATE_BYTES (logged).
    std::shared_ptr<GameStateDataVO> getGameState();
    // Throws DBError, storing nothing, for a state over MAX_GAME_STATE_BYTES.
    void updateGameState(const GameStateDataVO& state);
    void dropDatabase();
    void disconnect();
    // Whether the file can be opened as a database for reading.
    bool validateDb(const std::string& file);

private:
    DBConnectorModel() = default;
    DBConnection& connection();
    // A connection to the file, or nullptr after its failure was logged; `failure` tells why.
    std::shared_ptr<DBConnection> open(const std::string& file, DBConnection::Failure& failure);
    bool hasApplicationColumns(DBConnection& conn);
};
