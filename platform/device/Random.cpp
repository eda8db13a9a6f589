#include "platform/device/Random.hpp"

namespace pf {

Random& Random::instance() {
    static Random r;
    return r;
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
