// commands.h -- the keyboard's commands during the player's turn, and the help page.
#pragma once

#include "game_state.h"

#include <optional>
#include <string>

namespace game {

// Reads one key into lastKey, upper-cased, and acts on Esc, F, H, N or R; returns the entry
// that the command leaves for, or nothing to go on with the turn.
std::optional<Entry> commandStep(platform::Platform& machine, GameState& state);

// The help page until a key is pressed; every waiting key is then dropped and the keyboard shown.
void showHelp(platform::Platform& machine, const GameState& state);

// The text with a to z made A to Z, every other byte as it was.
std::string upperCased(std::string text);

} // namespace game
