// mode_set_keys.h -- the player's keys kept while the classic library sets a display mode.
#pragma once

namespace platform {

// While one stands, the key presses and releases that the X server sends the game as the classic
// library sets a display mode reach the game as any others do. The library throws away every event
// waiting on its connection at three points of a mode set, to be rid of the window changes it
// makes itself; a key pressed and let go meanwhile would never show, neither as an event nor in
// the key state it reads afresh after the mode. Everything else is thrown away as the library
// means it to be. Leaving full screen, it lets go of the keyboard before its window is back
// beneath the pointer, and where the keyboard follows the pointer (no window manager gives the
// window the input focus) keys go to the root window meanwhile: the program takes the root's keys
// too while the mode is set. An SDL 1.2 over SDL 2 keeps what comes meanwhile itself.
class KeysKeptThroughModeSet {
public:
    // classic: whether the classic library sets the mode; nothing is done for any other.
    explicit KeysKeptThroughModeSet(bool classic);
    ~KeysKeptThroughModeSet();
    KeysKeptThroughModeSet(const KeysKeptThroughModeSet&) = delete;
    KeysKeptThroughModeSet& operator=(const KeysKeptThroughModeSet&) = delete;

private:
    bool classic_;
    void* display_ = nullptr; // the library's connection, where the root's key events were asked for
    long rootEvents_ = 0;     // what the program asked of the root window before
};

} // namespace platform
