// notes.cpp -- note presentation: the key picture first, then its sound, then the help hint.
#include "notes.h"

namespace game {

void showNote(platform::Platform& machine, const GameState& state, const std::string& code)
{
    if (code == restCode) {
        machine.drawPicture(state.basePicture);
    } else {
        for (int i = 0; i < keyCount; ++i) {
            if (code == keys[i].code) {
                machine.drawPicture(state.keyPictures[i]);
                machine.playSoundFile(keys[i].sound);
                break;
            }
        }
    }
    // Every picture covers the whole screen, so the hint goes back on after each one.
    machine.printAt(1, 68, "H = Help");
}

NoteCode codeAt(const std::string& tune, int position)
{
    if (position < 1 || std::size_t(position - 1) >= tune.size())
        return "";
    return tune.substr(std::size_t(position - 1), 2);
}

void playTune(platform::Platform& machine, const GameState& state, const std::string& tune,
              const std::function<void()>& caption)
{
    for (int p = 1; std::size_t(p) <= tune.size(); p += 2) {
        showNote(machine, state, codeAt(tune, p));
        caption();
        machine.wait(0.2);
    }
}

} // namespace game
