// wait_time.cpp -- seconds to milliseconds for the game's waits.
#include "services/wait_time.h"

#include <cmath>

namespace platform {

std::optional<std::uint32_t> waitMilliseconds(double seconds)
{
    if (!(seconds >= 0.0 && seconds <= longestWaitSeconds))
        return std::nullopt;
    const long long microseconds = std::llround(seconds * 1e6);
    return std::uint32_t(microseconds / 1000);
}

} // namespace platform
