// input.h -- the player's turn: clicks on the keys, judging, the losing jingle and its score.
#pragma once

#include "game_state.h"

#include <optional>
#include <string>

namespace game {

// Takes mouse records until the current one shows the left button up; takes one even if it already is.
void waitForRelease(platform::Platform& machine);

// The key whose zone holds the point, or nullptr for none.
const KeyZone* keyAt(double x, double y);

// Reads the player's notes into played until it holds more than roundEnd characters (nothing
// returned), or leaves for the entry that a wrong note or a command chose.
std::optional<Entry> playerInput(platform::Platform& machine, GameState& state);

// The losing jingle with the score line over every note, then 2 s; ends in a new game.
Entry loseGame(platform::Platform& machine, const GameState& state);

// A number as the score line prints it: a blank (or minus) for the sign, the digits, a blank.
std::string numberItem(double value);

} // namespace game
