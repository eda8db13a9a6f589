/*
 * Maps a type's name to the factory that makes a record of it, so that reading stored bytes can
 * build the right class from the name alone.
 */
#include "platform/sdk/serializer/RecordTypes.hpp"

#include <map>

namespace pf {
namespace {
std::map<std::string, RecordTypes::Factory>& factories() {
    static std::map<std::string, RecordTypes::Factory> f;
    return f;
}
}  // namespace

void RecordTypes::registerType(const std::string& name, Factory factory) {
    // A name registered again takes the new factory.
    factories()[name] = std::move(factory);
}

bool RecordTypes::isRegistered(const std::string& name) {
    return factories().count(name) != 0;
}

std::shared_ptr<Record> RecordTypes::create(const std::string& name) {
    const auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

void RecordTypes::clearForTests() {
    factories().clear();
}

}  // namespace pf
