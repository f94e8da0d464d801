// enter_presses.h -- Alt+Enter presses that the library swallowed, found again from their releases.
//
// The classic library drops a key press when its own key state already shows the key down. After a
// display-mode change it refills that state from the X server's key map, which can show Enter still
// held from the press that switched; the next Alt+Enter then arrives as a release alone.
#pragma once

namespace platform {

class EnterPresses {
public:
    // A press passed on by the library.
    void down(int key);
    // A release: true when it is Enter with Alt held and its press never came, so it stands for
    // an Alt+Enter press of its own.
    bool upWithoutPress(int key, bool alt);

private:
    bool held_[2] = {false, false}; // Enter, and Enter on the keypad
};

} // namespace platform
