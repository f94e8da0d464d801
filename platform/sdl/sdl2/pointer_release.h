// pointer_release.h -- letting go of the pointer that SDL holds with full screen.
#pragma once

#include "sdl/sdl2/sdl2_calls.h"

#include <optional>

namespace platform {

struct Backing;

// The game never asks to hold the pointer, but SDL 1.2 takes hold of it with every full-screen
// mode; classic SDL 1.2 lets go when asked. The pointer is let go of after every mode, and beneath
// SDL 1.2 too where the Backing has SDL 2's calls.
// Work-around (sdl12-compat 1.2.60 over SDL 2.26): it keeps its hold through full screen and into the window after.
// Work-around (sdl12-compat 1.2.60 on weston 10): after the second trip back to the window its hold traps the pointer.
class PointerRelease {
public:
    // Before the window is up: SDL 1.2's own release alone.
    PointerRelease() = default;
    // Called by SdlDisplay::openWindow once it knows what lies beneath SDL 1.2.
    explicit PointerRelease(const Backing& backing);
    // Called after every display mode is set: lets go of the pointer, also beneath SDL 1.2.
    void release() const;
    // Called just before a full-screen mode is set: on Wayland, takes SDL 2's hold of the pointer
    // while the window is still a window, so that the SDL 1.2 over it, which holds the pointer with
    // every full-screen mode, finds it held and asks the compositor for no hold of the full-screen
    // window; release() lets go as after every mode.
    // Work-around (weston 14): a pointer confined on a full-screen window while the pointer is over no surface crashes it.
    void holdAheadOfFullScreen() const;

private:
    // SDL 2's hold of the pointer over its window taken or let go of, where the Backing has the call.
    void holdBeneath(bool held) const;

    std::optional<Sdl2Calls> sdl2_;
    bool onWayland_ = false;
};

} // namespace platform
