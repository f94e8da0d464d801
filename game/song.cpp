// song.cpp -- newGame, the turn loop from replaySong, the winning scale, random songs.
#include "song.h"

#include "input.h"
#include "notes.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

void playBack(platform::Platform& machine, const GameState& state)
{
    for (int p = 1; p <= state.roundEnd; p += 2) {
        showNote(machine, state, codeAt(state.song, p));
        machine.wait(0.25);
        showNote(machine, state, restCode);
        machine.wait(0.1);
    }
    machine.wait(0.4);
}

Entry winningScale(platform::Platform& machine, const GameState& state)
{
    playTune(machine, state, state.winTune, [&] { machine.printAt(12, 35, "YOU DID IT!"); });
    machine.wait(2);
    return Entry::newGame;
}

} // namespace

NoteCode noteForDraw(double x)
{
    // A generator that broke its promise of x < 1 still gives a note of the octave.
    const double n = std::clamp(std::floor(x * 8 + 1), 1.0, double(keyCount));
    return keys[std::size_t(n) - 1].code;
}

std::string randomSong(platform::Platform& machine, int count)
{
    std::string song;
    for (int i = 0; i < count; ++i)
        song += noteForDraw(machine.nextRandom());
    return song;
}

Entry newGame(platform::Platform& machine, GameState& state)
{
    state.noteCount = 10;
    if (state.freePlay == 0) {
        machine.clearScreen();
        machine.printAt(12, 30, "Generating song...");
        machine.seedRandomFromClock();
        state.song = randomSong(machine, state.noteCount);
        machine.wait(2);
        showNote(machine, state, restCode);
        machine.printAt(12, 35, "Get ready...");
        machine.wait(2);
    } else {
        // Free play keeps the last song and leaves the generator alone.
        machine.clearScreen();
        machine.printAt(12, 30, "Free Play mode...");
        machine.wait(2);
        showNote(machine, state, restCode);
    }
    state.roundEnd = 1;
    return Entry::replaySong;
}

Entry playTurn(platform::Platform& machine, GameState& state)
{
    if (state.freePlay == 0)
        playBack(machine, state);
    if (const auto left = playerInput(machine, state))
        return *left;
    if (state.freePlay == 0) {
        machine.wait(0.6);
        state.roundEnd = std::int16_t(state.roundEnd + 2);
        if (std::size_t(state.roundEnd) > state.song.size())
            return winningScale(machine, state);
    }
    // One key at most, and it never waits; anything but Esc is dropped here.
    if (machine.readKey() == escapeKey)
        return Entry::quitGame;
    return Entry::replaySong;
}

} // namespace game
