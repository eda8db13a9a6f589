// The database model's connection record: the open connection and its file, or none.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/services/core/db/DBConnection.hpp"

struct DBConnectorModelDataVO {
    std::shared_ptr<DBConnection> connection;
    std::optional<std::string> dbFile;
};
