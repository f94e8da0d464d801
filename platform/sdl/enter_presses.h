// enter_presses.h -- which Enter presses are new ones, from what the library passes on of the two
// Enter keys and what its own key state shows.
//
// An SDL 1.2 passes on a key press only when its own key state shows the key up, and repeats a
// held key with more presses of its own. The classic library also lets go of every key itself,
// with releases of its own, when it sets a display mode or loses the input focus, and then takes
// its key state afresh from the X server: a key still held shows down again with no press passed
// on, and a press made meanwhile may come in that way too, as a key shown down whose press never
// came. Its release then comes alone.
#pragma once

namespace platform {

class EnterPresses {
public:
    // A press passed on by the library: true when it is a new press, false when it is Enter
    // already held (the library's key repeat).
    bool down(int key);
    // A release passed on: true when it is Enter released with its press never passed on, Alt
    // held with it (still held, or let go since), so that it stands for an Alt+Enter press of its
    // own. Neither a release the library owes, nor an Alt released, is a press.
    bool up(int key, bool alt);
    // The library lets go of every key it holds with a release of its own, not the player's: as it
    // sets a display mode (the classic library) or loses the input focus.
    void libraryReleasesAll();
    // At the end of an input pass, the queue drained, the library's key state of an Enter key:
    // true when it shows the key down with no press passed on since its last release, Alt held
    // with it (still held, or let go since): an Alt+Enter press the library took in without
    // passing it on.
    bool keyState(int key, bool down, bool alt);

private:
    struct Enter {
        bool held = false;       // down, as far as the library has passed on or shown
        int libraryReleases = 0; // releases of its own the library is yet to pass on
        bool altLetGo = false;   // Alt released since the key's last press or release
    };

    // Whether Alt was held with the key's press that never came: held now, or let go since the
    // key's last event. Starts the key's watch for Alt afresh.
    static bool withAlt(Enter& enter, bool alt);

    Enter enters_[2]; // Enter, and Enter on the keypad
};

} // namespace platform
