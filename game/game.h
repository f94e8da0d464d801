// game.h -- the game's one sequential routine, from start-up to quit.
#pragma once

#include "platform.h"

namespace game {

// Runs on the game thread: start-up, then games until Esc; ends with the platform's end of the program.
void run(platform::Platform& machine);

} // namespace game
