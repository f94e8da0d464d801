// raw_pointer.h -- the X server's raw pointer events, which the game does not read.
#pragma once

namespace platform {

// Asks the X server to send this program no raw pointer events. SDL 2 behind an SDL 1.2 asks for
// them on the whole desktop for a relative pointer the game never uses: two more events for every
// movement, each with data of its own, which under a storm of movements pile up in Xlib's queue.
// Does nothing off X11, or where the server has no XInput 2.
void declineRawPointerEvents();

} // namespace platform
