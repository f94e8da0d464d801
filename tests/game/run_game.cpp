// run_game.cpp -- the game's runs on the fake, stopped cleanly when the script is spent.
#include "run_game.h"

#include "game.h"
#include "game_state.h"

#include <memory>
#include <utility>

namespace fake {

// The exception unwinds out of game::run, so ended keeps its false and ranDryIn names the wait
// that had no input.
Outcome runGame(FakePlatform& machine)
{
    Outcome outcome;
    try {
        game::run(machine);
        outcome.ended = machine.ended();
    } catch (const ScriptExhausted& dry) {
        outcome.ranDryIn = dry.in;
    }
    return outcome;
}

void onIdleSteps(FakePlatform& machine, std::vector<std::function<void()>> steps)
{
    // The callback outlives this call, so the steps and the counter are held by shared pointers;
    // copies of the callback advance one counter.
    auto pending = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto next = std::make_shared<std::size_t>(0);
    machine.onIdle([pending, next](Blocked) {
        if (*next < pending->size())
            (*pending)[(*next)++]();
    });
}

std::vector<double> drawsForSong(const std::string& song)
{
    std::vector<double> draws;
    for (std::size_t at = 0; at + 1 < song.size(); at += 2) {
        for (int n = 0; n < game::keyCount; ++n) {
            // Aims at the middle of key n's share, away from its edges: with eight keys, n = 2
            // gives 0.3125.
            if (song.compare(at, 2, game::keys[n].code) == 0)
                draws.push_back((n + 0.5) / game::keyCount);
        }
    }
    return draws;
}

} // namespace fake
