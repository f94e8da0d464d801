// measure.h -- one run of the benchmark: the game launched on its own Xvfb and played from outside.
#pragma once

#include "figures.h"

namespace bench {

// Whether the game can be measured natively on a Wayland desktop here.
bool waylandDesktop();

// Launches the game, plays three turns and some free play, and measures on the way.
Figures measureOnce(const Setting& setting, const Target& target);

// The first click of a turn after a flood of pointer movements, with the game and its X server on
// cores that busy loops keep loaded: milliseconds from the press to the key lit, or why it failed.
struct LoadedClick {
    double ms = 0;
    std::string trouble;
};
LoadedClick measureLoadedClick(const Setting& setting, const Target& target);

// The game played through a private sound server: the idle cost of game and server in the four
// idle moments, click to the first audible sample at the sink's monitor, then notes clicked every
// 0.45 to 0.55 s in free play on loaded cores, each compared with its file.
ServerFigures measureThroughServer(const Setting& setting, const Target& target, ServerKind kind);

} // namespace bench
