// The app's one context: when the root is on the stage it runs the bootstrap command of every
// module, in order, and then the start-up command.
#pragma once

#include "platform/mvc/Context.hpp"

class GameContext : public pf::Context {
public:
    using pf::Context::Context;
    void startup() override;
};
