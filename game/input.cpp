// input.cpp -- waitForRelease, playerInput with its key zones and judging, and loseGame.
#include "input.h"

#include "commands.h"
#include "notes.h"

#include <cmath>
#include <cstdio>

namespace game {

void waitForRelease(platform::Platform& machine)
{
    bool tookOne = machine.takeMouseRecord() != platform::no;
    while (machine.mouseButton(1) == platform::yes) {
        // The button is still down; with nothing waiting, sleep until the next record comes.
        if (!tookOne)
            machine.waitForMouseRecord();
        tookOne = machine.takeMouseRecord() != platform::no;
    }
}

const KeyZone* keyAt(double x, double y)
{
    for (const KeyZone& zone : keyZones) {
        if (x > zone.left && x < zone.right && y > zone.top && y < zone.bottom)
            return &zone;
    }
    return nullptr;
}

namespace {

// A left press: the key's note, if it hit one, then the hold, the bare keyboard and the release.
void playPressedKey(platform::Platform& machine, GameState& state)
{
    if (const KeyZone* zone = keyAt(machine.mouseX(), machine.mouseY())) {
        showNote(machine, state, zone->code);
        state.played += zone->code;
    }
    machine.wait(0.4);
    showNote(machine, state, restCode);
    waitForRelease(machine);
}

bool playedMatchesSong(const GameState& state)
{
    return state.song.compare(0, state.played.size(), state.played) == 0;
}

void printScoreLine(platform::Platform& machine, const GameState& state)
{
    // The wrong note is the last one in played; the ones before it were right.
    const double score = double(state.played.size()) / 2 - 1;
    machine.locate(14, 30);
    machine.print("YOU GOT ");
    machine.print(numberItem(score));
    machine.print(" OUT OF ");
    machine.print(numberItem(state.noteCount));
    machine.endLine();
}

} // namespace

std::optional<Entry> playerInput(platform::Platform& machine, GameState& state)
{
    waitForRelease(machine);
    state.played.clear();
    for (;;) {
        const bool tookRecord = machine.takeMouseRecord() != platform::no;
        if (machine.mouseButton(1) != platform::no)
            playPressedKey(machine, state);
        if (state.freePlay == 0 && !playedMatchesSong(state))
            return loseGame(machine, state);
        if (const auto left = commandStep(machine, state))
            return left;
        if (state.played.size() > std::size_t(state.roundEnd))
            return std::nullopt;
        // A pass that found nothing: sleep until a record or a key arrives, as polling would see them.
        if (!tookRecord && state.lastKey.empty())
            machine.waitForMouseRecordOrKey();
    }
}

Entry loseGame(platform::Platform& machine, const GameState& state)
{
    playTune(machine, state, state.loseTune, [&] {
        machine.printAt(12, 30, "WRONG NOTE!  YOU LOSE!");
        printScoreLine(machine, state);
    });
    machine.wait(2);
    return Entry::newGame;
}

std::string numberItem(double value)
{
    const char sign = value < 0 ? '-' : ' ';
    const double size = std::fabs(value);
    char digits[32];
    if (size == std::floor(size) && size < 1e15)
        std::snprintf(digits, sizeof digits, "%.0f", size);
    else
        std::snprintf(digits, sizeof digits, "%.7g", size);
    return sign + std::string(digits) + ' ';
}

} // namespace game
