// random_source.h -- the game's chance: uniform numbers in [0, 1), seeded from the clock.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

// 64 random bits as a number x with 0 <= x < 1: the top 53 bits over 2^53, so never 1.
double unitInterval(std::uint64_t bits);

class RandomSource {
public:
    // Seeds from the time of day.
    void seedFromClock();
    void seed(std::uint64_t value) { engine_.seed(value); }
    // The next number, uniform with 0 <= x < 1.
    double next() { return unitInterval(engine_()); }

private:
    std::mt19937_64 engine_;
};

} // namespace platform
