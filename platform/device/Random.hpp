// The app's one random source. It starts from the system's entropy, so every launch differs;
// seeded (--seed), a headless run with the same script is the same every time.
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
    // A seed drawn from the system's entropy.
    static std::uint64_t entropySeed();

private:
    Random() : _engine(entropySeed()) {}
    std::mt19937_64 _engine;
};

}  // namespace pf
