// measure.h -- one run of the benchmark: the game launched on its own Xvfb and played from outside.
#pragma once

#include "figures.h"

namespace bench {

// Launches the game, plays three turns and some free play, and measures on the way.
Figures measureOnce(const Setting& setting);

} // namespace bench
