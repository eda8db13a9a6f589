// Shared pieces of the juggler tests: a fixed 1/60 s clock and plain numeric properties.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/tween/Juggler.hpp"

namespace pf::test {

inline constexpr double kFrame = 1.0 / 60.0;

class JugglerFixture : public ::testing::Test {
protected:
    // A property over a plain double, keyed by the double's address unless told otherwise.
    static Property prop(double& v, std::string name = "v") { return prop(v, &v, std::move(name)); }
    static Property prop(double& v, const void* target, std::string name) {
        return Property{target, std::move(name), [&v] { return v; }, [&v](double x) { v = x; }};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) juggler.advanceTime(kFrame);
    }

    Juggler juggler;
    std::shared_ptr<int> owner = std::make_shared<int>(0);
};

}  // namespace pf::test
