// Fuzz target: the stored-record reader on untrusted bytes, as it takes a blob from the
// database. Beyond the sanitizers, it checks that whatever it reads can be written again and
// that the bytes written are a fixed point: read back, they give the same record and the same
// bytes. A record type that keeps every field it is given, and the game state, which keeps
// none, are registered, so nested values and ignored fields are both reached.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/services/core/db/GameStateDataVO.hpp"
#include "platform/device/Log.hpp"
#include "platform/sdk/serializer/RecordSerializer.hpp"
#include "platform/sdk/serializer/RecordTypes.hpp"

namespace {

class KeepsAll : public pf::Record {
public:
    pf::RecordValue::Map values;
    std::string typeName() const override { return "KeepsAll"; }
    pf::RecordValue::Map fields() const override { return values; }
    void setFields(const pf::RecordValue::Map& f) override { values = f; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        pf::Log::setEcho(false);
        pf::Log::setCapture(false);
        pf::RecordTypes::registerType<KeepsAll>("KeepsAll");
        pf::RecordTypes::registerType<GameStateDataVO>(GameStateDataVO::TYPE_NAME);
        return true;
    }();
    (void)ready;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto record = pf::RecordSerializer::read(bytes);
    if (!record) return 0;
    const std::string written = pf::RecordSerializer::write(*record);
    const auto again = pf::RecordSerializer::read(written);
    if (!again || again->typeName() != record->typeName()) __builtin_trap();
    if (pf::RecordSerializer::write(*again) != written) __builtin_trap();
    return 0;
}
