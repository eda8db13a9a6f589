// The statements of the game-state database. Values enter only through the named parameters.
#pragma once

#include <string>

class DBQueryList {
public:
    static inline const std::string CREATE_APPLICATION_TABLE =
        "CREATE TABLE IF NOT EXISTS application ("
        "id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "applicationData BLOB, "
        "version TEXT NOT NULL, "
        "firstOpenDate TEXT NOT NULL DEFAULT '0', "
        "cloud BLOB, "
        "ppaEvent BLOB, "
        "gamestate BLOB)";
    static inline const std::string DROP_APPLICATION_TABLE = "DROP TABLE IF EXISTS application";
    static inline const std::string UPDATE_GAME_STATE =
        "UPDATE application SET gamestate = @gamestate WHERE id = 1";
    // The state's size in bytes, then the state itself only when it is at most @maxBytes, so
    // that an oversized blob is never loaded.
    static inline const std::string GET_GAME_STATE =
        "SELECT length(gamestate), "
        "CASE WHEN length(gamestate) <= CAST(@maxBytes AS INTEGER) THEN gamestate END "
        "FROM application WHERE id = 1";
    // Whether row 1 exists, without reading its blob.
    static inline const std::string CHECK_GAME_STATE = "SELECT 1 FROM application WHERE id = 1";
    // The row is made with id 1, the one every other statement reads: an auto-increment id
    // would be 2, 3, ... once row 1 had been deleted.
    static inline const std::string INSERT_APPLICATION_DATA =
        "INSERT INTO application (id, version, gamestate) VALUES (1, @version, @gamestate)";
    // The columns of the table as it is, to tell a file made by something else.
    static inline const std::string APPLICATION_COLUMNS = "PRAGMA table_info(application)";
};
