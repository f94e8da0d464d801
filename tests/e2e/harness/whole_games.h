// whole_games.h -- whole games played as a player would, on any desktop: one won, one lost, and
// every note the screen showed found in what the sound output was sent.
#pragma once

#include "game_session.h"

#include <string>
#include <vector>

namespace e2e {

// The tunes that end a game, as the screen shows them.
extern const std::vector<std::string> winningScale;
extern const std::vector<std::string> losingJingle;

// A game lost on purpose.
struct LostGame {
    const char* rule;
    int turn;           // the turn in which the player goes wrong
    int rightNotes;     // notes of that turn played right before the wrong one
    const char* scoreLine;
};

void PrintTo(const LostGame& game, std::ostream* out);

// From a game's start, before its first note: every playback repeated back exactly for ten
// turns, the winning scale with its text, and the next game's "Generating song...". Fails the
// test (as ASSERT does) where the game goes otherwise.
void winAGame(GameSession& session);

// From a game's start, before its first note: the turns before the game's turn won, then the
// right notes and a wrong one, the losing jingle with its text and score, and the next game's
// "Generating song...". Fails the test where the game goes otherwise.
void loseAGame(GameSession& session, const LostGame& game);

// Empty when the sound output carries every note the watcher has seen since it began, in the
// order seen: each within a couple of seconds of the one before, and a clicked one after its
// click. Otherwise the first note not heard.
std::string unheardNote(GameSession& session);

} // namespace e2e
