// random_source.cpp -- the random generator behind the game's songs.
#include "services/random_source.h"

#include <chrono>

namespace platform {

double unitInterval(std::uint64_t bits)
{
    return double(bits >> 11) * 0x1.0p-53;
}

void RandomSource::seedFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    seed(std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

} // namespace platform
