/*
 * Decides whether a game service is available and hands out its layer. Each query looks at the
 * forced choice first and at the device second, and create() gives nullptr unless the simulator is
 * both in use and set to supported.
 */
#include "platform/sdk/gameservices/GameServicesSdk.hpp"

#include "platform/device/Device.hpp"
#include "platform/sdk/gameservices/GameServicesSimulator.hpp"

namespace pf {
namespace {
std::optional<bool>& simulatorChoice() {
    static std::optional<bool> choice;
    return choice;
}
}  // namespace

void GameServicesSdk::useSimulator(std::optional<bool> on) {
    simulatorChoice() = on;
}

bool GameServicesSdk::usesSimulator() {
    // Tests whether a choice was made, not its value: a forced false wins even on a headless
    // device. Without a choice, having no device counts as headless.
    if (simulatorChoice()) return *simulatorChoice();
    Device* device = Device::current();
    return !device || device->headless();
}

bool GameServicesSdk::supportedOnThisDevice() {
    return usesSimulator() && GameServicesSimulator::instance().supported();
}

std::shared_ptr<GameServicesSdk> GameServicesSdk::create() {
    if (!supportedOnThisDevice()) return nullptr;
    return GameServicesSimulator::instance().makeSdk();
}

}  // namespace pf
