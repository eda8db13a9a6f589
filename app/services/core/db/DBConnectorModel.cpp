#include "app/services/core/db/DBConnectorModel.hpp"

#include <filesystem>

#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/db/CustomClassRegisterer.hpp"
#include "app/services/core/db/DBQueryList.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/sdk/serializer/RecordSerializer.hpp"

DBConnectorModel& DBConnectorModel::instance() {
    static DBConnectorModel model;
    return model;
}

DBConnection& DBConnectorModel::connection() {
    if (!proxyData.connection || !proxyData.connection->isOpen())
        throw DBError("DBConnectorModel: the database is not open");
    return *proxyData.connection;
}

void DBConnectorModel::init() {
    CustomClassRegisterer::registerAll();
    disconnect();
    auto conn = std::make_shared<DBConnection>();
    const std::string file =
        (std::filesystem::path(pf::Files::dataDir()) / QuentaConfig::DB_NAME).string();
    bool opened = false;
    conn->onOpened = [&opened] { opened = true; };
    conn->onFailed = [](const std::string& why) {
        pf::log("error database connection onConnectionError");
        pf::log("DBConnectorModel: " + why);
    };
    conn->open(file, DBConnection::Mode::ReadWriteCreate);
    if (!opened) return;
    proxyData.connection = conn;
    proxyData.dbFile = file;
    conn->execute(DBQueryList::CREATE_APPLICATION_TABLE);
    if (!checkGameStateExist()) insertApplicationData();
}

bool DBConnectorModel::checkGameStateExist() {
    return !connection().execute(DBQueryList::GET_GAME_STATE).empty();
}

void DBConnectorModel::insertApplicationData() {
    const GameStateDataVO fresh;
    connection().execute(DBQueryList::INSERT_APPLICATION_DATA,
                         {{"@version", QuentaConfig::GAME_VERSION_ANDROID},
                          {"@gamestate", DBConnection::Blob{pf::RecordSerializer::write(fresh)}}});
}

std::shared_ptr<GameStateDataVO> DBConnectorModel::getGameState() {
    const auto rows = connection().execute(DBQueryList::GET_GAME_STATE);
    if (rows.empty() || rows.front().empty()) return nullptr;
    const auto* blob = std::get_if<DBConnection::Blob>(&rows.front().front());
    if (!blob) {
        pf::log("DBConnectorModel: the stored game state is not a blob");
        return nullptr;
    }
    auto record = pf::RecordSerializer::read(blob->bytes);
    auto state = std::dynamic_pointer_cast<GameStateDataVO>(record);
    if (record && !state)
        pf::log("DBConnectorModel: the stored record is a " + record->typeName() +
                ", not a game state");
    return state;
}

void DBConnectorModel::updateGameState(const GameStateDataVO& state) {
    connection().execute(DBQueryList::UPDATE_GAME_STATE,
                         {{"@gamestate", DBConnection::Blob{pf::RecordSerializer::write(state)}}});
}

void DBConnectorModel::dropDatabase() {
    connection().execute(DBQueryList::DROP_APPLICATION_TABLE);
}

void DBConnectorModel::disconnect() {
    if (!proxyData.connection) return;
    proxyData.connection->onOpened = nullptr;
    proxyData.connection->onFailed = nullptr;
    proxyData.dbFile.reset();
    proxyData.connection->close();
    proxyData.connection.reset();
}

bool DBConnectorModel::validateDb(const std::string& file) {
    DBConnection probe;
    if (probe.open(file, DBConnection::Mode::ReadOnly)) {
        probe.close();
        return true;
    }
    pf::log("Cannot find database");
    return false;
}
