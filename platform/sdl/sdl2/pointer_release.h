// pointer_release.h -- letting go of the pointer that SDL holds with full screen.
#pragma once

#include "sdl/sdl2/sdl2_calls.h"

namespace platform {

// The game never asks to hold the pointer, but SDL 1.2 takes hold of it with every full-screen
// mode. Classic SDL 1.2 lets go when asked. An SDL 1.2 over SDL 2 holds it in full screen whatever
// it is asked and may keep holding it in the window after, where the buttons on the window's frame
// then get no clicks; on Wayland its hold confines the pointer to the window, and from the second
// trip back to the window on the pointer stays caught there. This finds out once which of the two
// the library is, and lets go of the pointer beneath it too.
class PointerHold {
public:
    // Called by SdlDisplay::openWindow: looks for the SDL 2 beneath, and its calls that find the
    // game's window and take the hold off it.
    static PointerHold find();
    // Called after every display mode is set: lets go of the pointer, also beneath SDL 1.2.
    void release() const;

private:
    using SetWindowHold = void (*)(void*, int); // SDL_SetWindowGrab

    Sdl2WindowFromNumber windowFromNumber_ = nullptr;
    SetWindowHold setWindowHold_ = nullptr;
};

} // namespace platform
