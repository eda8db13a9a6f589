/*
 * Keeps the game state as one serialised blob and guards the way to it. init must come first: it
 * picks or replaces the file, checks the table and only then publishes the connection in
 * proxyData, which every later statement reaches through connection(). Saving runs a
 * GameStateDataVO through the record serializer into the row, and loading runs the blob back
 * through it and checks the record's type. When init gives up, proxyData stays empty and those
 * statements throw DBError.
 */
#include "app/services/core/db/DBConnectorModel.hpp"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/db/CustomClassRegisterer.hpp"
#include "app/services/core/db/DBQueryList.hpp"
#include "app/services/core/db/DamagedDatabases.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/sdk/serializer/RecordSerializer.hpp"

DBConnectorModel& DBConnectorModel::instance() {
    static DBConnectorModel model;
    return model;
}

// The single gate to the open database: callers get a usable reference or a DBError, never a null
// connection, so they need no check of their own.
DBConnection& DBConnectorModel::connection() {
    if (!proxyData.connection || !proxyData.connection->isOpen())
        throw DBError("DBConnectorModel: the database is not open");
    return *proxyData.connection;
}

namespace {

const std::string CONNECTION_ERROR = "error database connection onConnectionError";

// What stands at the database's name when it is not a regular file (nothing for a regular
// file or none at all). Such a thing is left alone: it is not ours to move or replace.
std::optional<std::string> foreignKind(const std::filesystem::path& file) {
    std::error_code ec;
    const auto st = std::filesystem::symlink_status(file, ec);
    // A status that cannot be read counts as nothing foreign; the open that follows then meets the
    // problem and reports it.
    if (ec) return std::nullopt;
    switch (st.type()) {
        case std::filesystem::file_type::not_found:
        case std::filesystem::file_type::regular:
            return std::nullopt;
        case std::filesystem::file_type::directory:
            return "a directory";
        case std::filesystem::file_type::symlink:
            return "a link";
        case std::filesystem::file_type::fifo:
            return "a FIFO";
        default:
            return "not a regular file";
    }
}

}  // namespace

// The result comes from the callbacks: onOpened sets the local flag, onFailed logs the reason.
// Since onOpened refers to that local, the connection must not be opened again after this method
// returns.
std::shared_ptr<DBConnection> DBConnectorModel::open(const std::string& file,
                                                     DBConnection::Failure& failure) {
    auto conn = std::make_shared<DBConnection>();
    bool opened = false;
    conn->onOpened = [&opened] { opened = true; };
    conn->onFailed = [](const std::string& why) {
        pf::log(CONNECTION_ERROR);
        pf::log("DBConnectorModel: " + why);
    };
    conn->open(file, DBConnection::Mode::ReadWriteCreate);
    failure = conn->failure();
    if (!opened) {
        if (failure == DBConnection::Failure::Locked)
            pf::log("DBConnectorModel: " + QuentaConfig::DB_NAME +
                    " is locked by another program; going on without it");
        return nullptr;
    }
    return conn;
}

// Tells the game-state table from another one of the same name, which table creation leaves as it
// is. The name is the second value of each row; all three columns must turn up, in any order, and
// extra columns do no harm.
bool DBConnectorModel::hasApplicationColumns(DBConnection& conn) {
    bool id = false, version = false, gamestate = false;
    for (const auto& row : conn.execute(DBQueryList::APPLICATION_COLUMNS)) {
        const auto* name = row.size() > 1 ? std::get_if<std::string>(&row[1]) : nullptr;
        if (!name) continue;
        id = id || *name == "id";
        version = version || *name == "version";
        gamestate = gamestate || *name == "gamestate";
    }
    return id && version && gamestate;
}

void DBConnectorModel::init() {
    CustomClassRegisterer::registerAll();
    // Emptying proxyData first means that every early return below leaves no connection behind,
    // rather than an old one.
    disconnect();
    const std::string file =
        (std::filesystem::path(pf::Files::dataDir()) / QuentaConfig::DB_NAME).string();
    if (const auto kind = foreignKind(file)) {
        pf::log(CONNECTION_ERROR);
        pf::log("DBConnectorModel: " + QuentaConfig::DB_NAME + " is " + *kind +
                "; left alone, going on without the database");
        return;
    }
    // A damaged file is moved aside once and a fresh one made; a fresh file that fails too
    // is logged and given up on.
    std::shared_ptr<DBConnection> conn;
    // For example, a damaged file fails attempt 0, is moved aside, and attempt 1 creates a new one
    // at the same path. If that is damaged too, attempt > 0 ends init, so at most one file is
    // moved per call.
    for (int attempt = 0; !conn && attempt < 2; ++attempt) {
        DBConnection::Failure failure = DBConnection::Failure::None;
        conn = open(file, failure);
        if (conn) {
            conn->execute(DBQueryList::CREATE_APPLICATION_TABLE);
            if (hasApplicationColumns(*conn)) break;
            // Dropping the last reference closes the database, so the file is no longer open here
            // when it is moved aside.
            conn.reset();
            pf::log(CONNECTION_ERROR);
            pf::log("DBConnectorModel: the table \"application\" of " + QuentaConfig::DB_NAME +
                    " is not the game-state table");
            // The open itself succeeded and left None; setting Damaged sends a wrong table down
            // the same path as a broken file.
            failure = DBConnection::Failure::Damaged;
        }
        // A locked or unwritable file may hold a good state, so it stays where it is and init
        // stops.
        if (failure != DBConnection::Failure::Damaged || attempt > 0) return;
        const auto aside = DamagedDatabases::moveAside(file);
        if (!aside) return;
        pf::log("DBConnectorModel: " + QuentaConfig::DB_NAME + " is damaged: kept as " + *aside +
                ", starting a fresh one");
    }
    if (!conn) return;
    // Has to be set before the row check, because checkGameStateExist and insertApplicationData
    // both go through connection().
    proxyData.connection = conn;
    proxyData.dbFile = file;
    if (!checkGameStateExist()) insertApplicationData();
}

bool DBConnectorModel::checkGameStateExist() {
    return !connection().execute(DBQueryList::CHECK_GAME_STATE).empty();
}

void DBConnectorModel::insertApplicationData() {
    // A default-constructed state is stored, so that a new database already has a row for
    // updateGameState to change.
    const GameStateDataVO fresh;
    connection().execute(DBQueryList::INSERT_APPLICATION_DATA,
                         {{"@version", QuentaConfig::GAME_VERSION_ANDROID},
                          {"@gamestate", DBConnection::Blob{pf::RecordSerializer::write(fresh)}}});
}

std::shared_ptr<GameStateDataVO> DBConnectorModel::getGameState() {
    // The limit is bound as text because a parameter value can only be text, a blob or null.
    const auto rows = connection().execute(DBQueryList::GET_GAME_STATE,
                                           {{"@maxBytes", std::to_string(MAX_GAME_STATE_BYTES)}});
    if (rows.empty() || rows.front().size() < 2) return nullptr;
    const auto& row = rows.front();
    const auto* blob = std::get_if<DBConnection::Blob>(&row[1]);
    if (!blob) {
        const auto* size = std::get_if<std::string>(&row[0]);
        // The size arrives as text, as execute returns numbers. With a limit of 262144, a missing
        // blob with size "300000" is logged as too large, and one with size "12" as not being a
        // blob.
        if (size && std::strtoull(size->c_str(), nullptr, 10) > MAX_GAME_STATE_BYTES) {
            pf::log("DBConnectorModel: the stored game state is " + *size +
                    " bytes, more than the " + std::to_string(MAX_GAME_STATE_BYTES) +
                    " that are read");
        } else {
            pf::log("DBConnectorModel: the stored game state is not a blob");
        }
        return nullptr;
    }
    auto record = pf::RecordSerializer::read(blob->bytes);
    auto state = std::dynamic_pointer_cast<GameStateDataVO>(record);
    // A null record gives a null state without a message here; only a readable record of another
    // type is logged at this point.
    if (record && !state)
        pf::log("DBConnectorModel: the stored record is a " + record->typeName() +
                ", not a game state");
    return state;
}

void DBConnectorModel::updateGameState(const GameStateDataVO& state) {
    std::string bytes = pf::RecordSerializer::write(state);
    // Checked before the statement runs, so the row keeps its earlier state. Exactly 262144 bytes
    // are still stored, 262145 are refused.
    if (bytes.size() > MAX_GAME_STATE_BYTES) {
        const std::string why = "the game state takes " + std::to_string(bytes.size()) +
                                " bytes, more than the " + std::to_string(MAX_GAME_STATE_BYTES) +
                                " that may be stored";
        pf::log("DBConnectorModel: " + why);
        throw DBError(why);
    }
    connection().execute(DBQueryList::UPDATE_GAME_STATE,
                         {{"@gamestate", DBConnection::Blob{std::move(bytes)}}});
}

// The connection stays open and proxyData is unchanged; init has to run again before the game
// state can be used.
void DBConnectorModel::dropDatabase() {
    connection().execute(DBQueryList::DROP_APPLICATION_TABLE);
}

void DBConnectorModel::disconnect() {
    if (!proxyData.connection) return;
    proxyData.connection->onOpened = nullptr;
    proxyData.connection->onFailed = nullptr;
    proxyData.dbFile.reset();
    // Closed explicitly because proxyData is public and the pointer shared: another holder would
    // otherwise keep the database open after the reset.
    proxyData.connection->close();
    proxyData.connection.reset();
}

// Works on a connection of its own, so proxyData is untouched. Read-only mode creates no missing
// file and skips the page check, so true means that the schema could be read, not that every page
// is sound.
bool DBConnectorModel::validateDb(const std::string& file) {
    DBConnection probe;
    if (probe.open(file, DBConnection::Mode::ReadOnly)) {
        probe.close();
        return true;
    }
    pf::log("Cannot find database");
    return false;
}
