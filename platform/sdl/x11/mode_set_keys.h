// mode_set_keys.h -- the player's keys kept while the classic library sets a display mode.
#pragma once

namespace platform {

// While one stands, the key presses and releases that the X server sends the game as the classic
// library sets a display mode reach the game as any others do. The library throws away every event
// waiting on its connection at three points of a mode set, to be rid of the window changes it
// makes itself; a key pressed and let go meanwhile would never show, neither as an event nor in
// the key state it reads afresh after the mode. Everything else is thrown away as the library
// means it to be. An SDL 1.2 over SDL 2 reaches Xlib by a lookup of its own, not through the
// program, and keeps what comes meanwhile itself.
class KeysKeptThroughModeSet {
public:
    KeysKeptThroughModeSet();
    ~KeysKeptThroughModeSet();
    KeysKeptThroughModeSet(const KeysKeptThroughModeSet&) = delete;
    KeysKeptThroughModeSet& operator=(const KeysKeptThroughModeSet&) = delete;
};

} // namespace platform
