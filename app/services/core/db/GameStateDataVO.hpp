// The game-state record kept in the database's one row. This app keeps no state in it; a game
// built on the library gives it fields (or registers a type derived from it).
#pragma once

#include "platform/sdk/serializer/Record.hpp"

class GameStateDataVO : public pf::Record {
public:
    static inline const std::string TYPE_NAME = "GameStateDataVO";

    std::string typeName() const override { return TYPE_NAME; }
    pf::RecordValue::Map fields() const override { return {}; }
    void setFields(const pf::RecordValue::Map&) override {}
};
