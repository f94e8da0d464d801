// song.h -- new games, random songs and the turns of a game.
#pragma once

#include "game_state.h"

#include <cstdint>
#include <string>

namespace game {

// newGame: announces the game (a new song in normal play, the announcement alone in free play)
// and sets the first turn; the loop goes on at replaySong.
Entry newGame(platform::Platform& machine, GameState& state);

// replaySong: one turn from its top. The playback (none in free play), the player's input and
// the turn's end, which may win the game; the key check then goes to the next turn or to quit.
// The player's input may leave early for any entry.
Entry playTurn(platform::Platform& machine, GameState& state);

// The note that a random draw 0 <= x < 1 stands for: the whole part of x * 8 + 1, C1 to C2.
NoteCode noteForDraw(double x);

// A song of count notes drawn from the platform's random numbers, the generator as it stands.
std::string randomSong(platform::Platform& machine, int count);

} // namespace game
