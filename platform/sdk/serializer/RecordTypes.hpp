// The record types a program can read back from bytes, by the type name stored with them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/serializer/Record.hpp"

namespace pf {

class RecordTypes {
public:
    using Factory = std::function<std::shared_ptr<Record>()>;

    // Registers (or replaces) the factory of a type name.
    static void registerType(const std::string& name, Factory factory);
    template <class T>
    static void registerType(const std::string& name) {
        registerType(name, [] { return std::make_shared<T>(); });
    }
    static bool isRegistered(const std::string& name);
    // A new, default record of the type, or nullptr for a name nobody registered.
    static std::shared_ptr<Record> create(const std::string& name);
    static void clearForTests();
};

}  // namespace pf
