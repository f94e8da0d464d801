// patience.h -- how long a test waits for a state it expects before it calls it a failure.
#pragma once

#include <chrono>

namespace support {

// Generous for every wait on a state: a loaded two-core machine may hold the game, its X server or
// the test up for seconds, never for this long. A passing test never waits it out.
constexpr std::chrono::seconds patience{60};

} // namespace support
