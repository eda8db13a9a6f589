// The app's one random source. Seedable, so that a headless run with the same seed and
// script is the same every time.
#pragma once

#include <cstdint>
#include <random>

namespace pf {

class Random {
public:
    static Random& instance();
    void seed(std::uint64_t s) { _engine.seed(s); }
    // Uniform in [0, 1).
    double next();
    // Uniform whole number in [0, n); 0 when n is 0.
    std::uint32_t below(std::uint32_t n);

private:
    std::mt19937_64 _engine{0x5EEDu};
};

}  // namespace pf
