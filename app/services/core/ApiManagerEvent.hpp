// The hub's announcement on its shared dispatcher: the configuration has been read and the
// services have started. No payload, no bubbling.
#pragma once

#include <string>

#include "platform/events/Event.hpp"

class ApiManagerEvent : public pf::Event {
public:
    static inline const std::string API_MANAGER_INITIALIZED = "apiManagerInitialised";

    explicit ApiManagerEvent(const std::string& type) : pf::Event(type, false) {}
};
