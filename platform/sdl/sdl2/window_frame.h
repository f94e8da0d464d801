// window_frame.h -- the frame around the game's window on Wayland, beneath an SDL 1.2 over SDL 2.
#pragma once

namespace platform {

struct Backing;

// On Wayland SDL 2 draws the window's frame itself (through libdecor), on top of what the SDL 1.2
// over it knows of the window. Shown or hidden through SDL 2's own call, where the Backing has it;
// elsewhere nothing is done, and the window manager's frame comes and goes with full screen.
// Called by SdlDisplay: hidden before full screen is asked for, shown again as it leaves full screen.
void showWaylandFrame(const Backing& backing, bool shown);

// Has SDL 2's frame drawn anew around the window just made from full screen, so that the frame's
// outer edge takes only the clicks that land on it; the next picture the game shows brings it.
// Called by SdlDisplay once the window's mode is set; nothing where showWaylandFrame does nothing.
// Work-around (libdecor 0.1.1): the shadow drawn as the frame comes back with the window takes every click over the window until the frame is drawn again.
void redrawWaylandFrame(const Backing& backing);

} // namespace platform
