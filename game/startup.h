// startup.h -- the game's start-up and its shutdown.
#pragma once

#include "game_state.h"

namespace game {

// Makes and shows the screen image, loads the nine pictures, goes full screen, shows the
// pointer, waits a second of black and sets the tunes; the caller then starts the first game.
void startUp(platform::Platform& machine, GameState& state);

// Frees the keyboard picture, then the key pictures C1 to C2, and ends the program.
void quitGame(platform::Platform& machine, const GameState& state);

} // namespace game
