#include "platform/device/Random.hpp"

#include <chrono>

namespace pf {

Random& Random::instance() {
    static Random r;
    return r;
}

std::uint64_t Random::entropySeed() {
    try {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // No entropy source: the clock still differs from launch to launch.
        return static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }
}

double Random::next() {
    // 53 random bits: exact doubles in [0, 1), independent of the library's distributions.
    return static_cast<double>(_engine() >> 11) * (1.0 / 9007199254740992.0);
}

std::uint32_t Random::below(std::uint32_t n) {
    if (n == 0) return 0;
    return static_cast<std::uint32_t>(next() * n);
}

}  // namespace pf
