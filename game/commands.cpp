// commands.cpp -- the command step and showHelp.
#include "commands.h"

#include "notes.h"

#include <array>

namespace game {
namespace {

struct HelpLine {
    int row;
    int column;
    const char* text;
};

constexpr std::array<HelpLine, 12> helpPage{{
    {3, 33, "QUAVERMIMIC"},
    {5, 5, "HOW TO PLAY:"},
    {7, 17, "Use the mouse to playback the notes the computer plays."},
    {8, 17, "The computer will play one note, you repeat it. Then it"},
    {9, 17, "will play two notes, you repeat, and so on.  If you can"},
    {10, 17, "play all notes in the computers song, then you win!"},
    {13, 7, "CONTROLS:"},
    {15, 17, "N = New Game"},
    {17, 17, "R = Repeat Song playback"},
    {19, 17, "F = Toggle free play On/Off"},
    {21, 17, "ESC = Quit Quavermimic"},
    {28, 26, "PRESS ANY KEY TO CONTINUE"},
}};

} // namespace

// Shifts only the bytes a to z, so 'f' (102) becomes 102 - 97 + 65 = 70, 'F'; digits, control
// codes and bytes above 127 pass through unchanged, whatever the locale.
std::string upperCased(std::string text)
{
    for (char& byte : text) {
        if (byte >= 'a' && byte <= 'z')
            byte = char(byte - 'a' + 'A');
    }
    return text;
}

// Reads one key per call and overwrites lastKey even when none was waiting. An Entry tells the
// caller where to resume; nullopt means carry on, as after help or an unknown key.
std::optional<Entry> commandStep(platform::Platform& machine, GameState& state)
{
    state.lastKey = upperCased(machine.readKey());
    if (state.lastKey == escapeKey)
        return Entry::quitGame;
    if (state.lastKey == "F") {
        // Any nonzero value turns to 0, and both directions restart through newGame.
        state.freePlay = state.freePlay == 0 ? 1 : 0;
        return Entry::newGame;
    }
    if (state.lastKey == "H") {
        showHelp(machine, state);
        return std::nullopt;
    }
    if (state.lastKey == "N") {
        state.freePlay = 0;
        return Entry::newGame;
    }
    // In free play R falls through to nullopt and leaves played untouched.
    if (state.lastKey == "R" && state.freePlay == 0) {
        state.played.clear();
        return Entry::replaySong;
    }
    return std::nullopt;
}

// Blocks until a key is pressed; the state is only read, so lastKey still holds "H" afterwards.
void showHelp(platform::Platform& machine, const GameState& state)
{
    machine.clearScreen();
    for (const HelpLine& line : helpPage)
        machine.printAt(line.row, line.column, line.text);
    machine.waitForKeyPress();
    // The key that closed the page, and any other waiting, must not act as a command.
    while (!machine.readKey().empty()) {
    }
    // The help page replaced the screen's contents, so the display is drawn again here.
    showNote(machine, state, restCode);
}

} // namespace game
