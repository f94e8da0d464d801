// window_frame.h -- the frame around the game's window on Wayland, beneath an SDL 1.2 over SDL 2.
#pragma once

namespace platform {

struct Backing;

// On Wayland SDL 2 draws the window's frame itself (through libdecor), on top of what the SDL 1.2
// over it knows of the window. Shown or hidden through SDL 2's own call, where the Backing has it;
// elsewhere nothing is done, and the window manager's frame comes and goes with full screen.
// Called by SdlDisplay: hidden before full screen is asked for, shown again as it leaves full screen.
void showWaylandFrame(const Backing& backing, bool shown);

} // namespace platform
