// window_pointer.h -- the pointer's place on the window, beneath an SDL 1.2 over an SDL 2 that
// hands it on rounded to the nearest surface pixel.
#pragma once

#include "screen/display_layout.h"
#include "sdl/sdl2/event_watch.h"
#include "sdl/sdl2/sdl2_calls.h"

#include <deque>
#include <optional>

namespace platform {

struct Backing;

// Where the pointer stood on the window at each of SDL 2's mouse events, told by the back end's
// watch of them, kept until the SDL 1.2 event made of it is read, so that every position reaches
// the game as the surface pixel beneath the pointer. Where the Backing says SDL 2 hands positions
// on exactly, it listens to nothing and positions pass as they came. Main thread only: SDL 2 makes
// its events inside the main thread's calls into SDL 1.2, as they read the window system.
class WindowPointer {
public:
    WindowPointer(const Backing& backing, Sdl2EventWatch& watch);
    ~WindowPointer();
    WindowPointer(const WindowPointer&) = delete;
    WindowPointer& operator=(const WindowPointer&) = delete;

    // Called by SdlEvents after every display mode set or tried since the window opened: what SDL 2
    // saw before it was on the old window.
    void modeSet();
    // Called by SdlEvents for each SDL 1.2 mouse event that holds a button or a motion, in the
    // order read: the surface pixel beneath the pointer for the event that SDL 1.2 put at `seen`.
    PixelPoint beneath(bool button, PixelPoint seen, DisplaySize surface);
    // Where the pointer stands now, as the surface pixel beneath it; nothing where SDL 1.2's own
    // answer is exact.
    std::optional<PixelPoint> now(DisplaySize surface) const;

private:
    struct Sighting {
        bool button;           // a press or a release, else a motion
        PixelPoint seen;       // where SDL 2 put it on the surface
        PixelPoint window;     // where the pointer stood on the window
        DisplaySize windowSize;
    };

    static void onEvent(void* self, const void* event);

    Sdl2EventWatch& watch_;
    std::optional<Sdl2Calls> sdl2_; // only while listening
    std::deque<Sighting> sightings_;
};

} // namespace platform
