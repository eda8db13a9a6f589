// A small context view tree on a stage, and a journal in which test commands, mediators and
// singletons write what they do, in order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Stage.hpp"
#include "platform/mvc/Context.hpp"

namespace mvctest {

using Journal = std::vector<std::string>;

inline Journal& journal() {
    static Journal entries;
    return entries;
}

inline void note(std::string entry) {
    journal().push_back(std::move(entry));
}

class RootView : public pf::Sprite {};

// An event with a payload, for event-class filtering.
class LabelEvent : public pf::Event {
public:
    LabelEvent(std::string type, std::string label)
        : Event(std::move(type)), label(std::move(label)) {}
    std::string label;
};

class MvcFixture : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    void TearDown() override { journal().clear(); }

    // The context view on the stage and its context started.
    void start() {
        stage->addChild(root);
        context = pf::Context::create(root);
    }
    void post(const std::string& type) {
        pf::Event e(type);
        context->dispatch(e);
    }

    std::shared_ptr<pf::Stage> stage = std::make_shared<pf::Stage>(720.0f, 1280.0f);
    std::shared_ptr<RootView> root = std::make_shared<RootView>();
    std::unique_ptr<pf::Context> context;
};

}  // namespace mvctest
