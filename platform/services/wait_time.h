// wait_time.h -- a wait in seconds as whole milliseconds.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The longest wait the game may ask for, in seconds.
constexpr double longestWaitSeconds = 2147483.647;

// seconds x 1000 with the fraction of a millisecond dropped, after rounding to the nearest
// microsecond so that decimal seconds such as 0.35 give their exact milliseconds.
// Nothing for a negative, too long or not-a-number wait.
std::optional<std::uint32_t> waitMilliseconds(double seconds);

} // namespace platform
