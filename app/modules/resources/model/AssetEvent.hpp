// Posted on the context's bus once the permanent pictures have loaded.
#pragma once

#include <string>

#include "platform/events/Event.hpp"

class AssetEvent : public pf::Event {
public:
    static inline const std::string PERMANENT_ASSETS_LOADED = "AssetModel_PermanentAssetsLoaded";

    explicit AssetEvent(const std::string& type) : pf::Event(type) {}
};
