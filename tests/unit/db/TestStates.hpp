// Game states with content, as a game built on the library would define them.
#pragma once

#include <string>

#include "app/services/core/db/GameStateDataVO.hpp"
#include "platform/sdk/serializer/RecordTypes.hpp"

// A state whose every part is derived from one counter, so that any mix of two writes shows.
class ChurnState : public GameStateDataVO {
public:
    static inline const std::string NAME = "ChurnState";
    static constexpr int ENTRIES = 600;  // about 20 KB: several database pages

    int counter = 0;
    pf::RecordValue::List entries;

    static ChurnState make(int n) {
        ChurnState s;
        s.counter = n;
        for (int i = 0; i < ENTRIES; ++i)
            s.entries.emplace_back(std::to_string(n) + "-" + std::to_string(i) + "-padding-text");
        return s;
    }
    // True when every entry belongs to the counter.
    bool consistent() const {
        if (static_cast<int>(entries.size()) != ENTRIES) return false;
        for (int i = 0; i < ENTRIES; ++i) {
            const auto* t = entries[static_cast<std::size_t>(i)].get<std::string>();
            if (!t || *t != std::to_string(counter) + "-" + std::to_string(i) + "-padding-text")
                return false;
        }
        return true;
    }

    std::string typeName() const override { return NAME; }
    pf::RecordValue::Map fields() const override {
        return {{"counter", counter}, {"entries", entries}};
    }
    void setFields(const pf::RecordValue::Map& f) override {
        if (auto it = f.find("counter"); it != f.end())
            if (const auto* d = it->second.get<double>()) counter = static_cast<int>(*d);
        if (auto it = f.find("entries"); it != f.end())
            if (const auto* l = it->second.get<pf::RecordValue::List>()) entries = *l;
    }

    static void registerType() { pf::RecordTypes::registerType<ChurnState>(NAME); }
};
