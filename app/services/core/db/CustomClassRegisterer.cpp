/*
 * Must run before a stored game state is read; DBConnectorModel::init calls it first.
 */
#include "app/services/core/db/CustomClassRegisterer.hpp"

#include "app/services/core/db/GameStateDataVO.hpp"
#include "platform/sdk/serializer/RecordTypes.hpp"

void CustomClassRegisterer::registerAll() {
    pf::RecordTypes::registerType<GameStateDataVO>(GameStateDataVO::TYPE_NAME);
}
