// game.cpp -- the game's one loop: every jump comes back here as the entry to go on at.
#include "game.h"

#include "game_state.h"
#include "song.h"
#include "startup.h"

namespace game {

void run(platform::Platform& machine)
{
    GameState state;
    startUp(machine, state);
    Entry next = Entry::newGame;
    while (next != Entry::quitGame)
        next = next == Entry::newGame ? newGame(machine, state) : playTurn(machine, state);
    quitGame(machine, state);
}

} // namespace game
