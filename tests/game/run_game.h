// run_game.h -- runs the game on the fake platform and scripts the player's moves by turns.
#pragma once

#include "fake_platform.h"

#include <functional>
#include <optional>
#include <vector>

namespace fake {

// How a run of the game ended: by its own quit, or stopped when the script ran dry.
struct Outcome {
    bool ended = false;
    std::optional<Blocked> ranDryIn;
};

// Runs game::run on the machine until it returns or the script runs dry.
Outcome runGame(FakePlatform& machine);

// The n-th time the game blocks with nothing scripted, the n-th step scripts what comes next;
// after the last step the script runs dry.
void onIdleSteps(FakePlatform& machine, std::vector<std::function<void()>> steps);

// The random draws that make the game's next song this one (codes back to back, "C1E1...").
std::vector<double> drawsForSong(const std::string& song);

} // namespace fake
