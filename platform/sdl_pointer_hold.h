// sdl_pointer_hold.h -- letting go of the pointer that SDL holds with full screen.
#pragma once

namespace platform {

// The game never asks to hold the pointer, but SDL 1.2 takes hold of it with every full-screen
// mode. Classic SDL 1.2 lets go when asked. An SDL 1.2 over SDL 2 holds it in full screen whatever
// it is asked and may keep holding it in the window after, where the buttons on the window's frame
// then get no clicks; on Wayland its hold confines the pointer to the window, and from the second
// trip back to the window on the pointer stays caught there. This finds out once which of the two
// the library is, and lets go of the pointer beneath it too.
class PointerHold {
public:
    // Called by SdlDisplay::openWindow: looks whether the library hands out the SDL 2 window
    // beneath it, and SDL 2's call that takes the hold off a window.
    static PointerHold find();
    // Called after every display mode is set: lets go of the pointer, also beneath SDL 1.2.
    void release() const;

private:
    using WindowBeneath = void* (*)();
    using SetWindowHold = void (*)(void*, int);

    WindowBeneath windowBeneath_ = nullptr;
    SetWindowHold setWindowHold_ = nullptr;
};

} // namespace platform
