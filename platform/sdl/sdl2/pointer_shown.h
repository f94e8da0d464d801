// pointer_shown.h -- the pointer shown or hidden over the game, and never held by its hiding.
#pragma once

#include "sdl/sdl2/sdl2_calls.h"

#include <optional>

namespace platform {

// Shows or hides the pointer over the game; `sdl2` is SDL 2's calls beneath an SDL 1.2 over it
// (nothing beneath the classic library). Hidden through an SDL 1.2 over SDL 2 while its window is
// full screen (which it always holds), the pointer goes into SDL 2's relative mode, which on Wayland
// locks it where it stands: moves made meanwhile reach the game as moves of its own pointer only,
// and the compositor's pointer stays put. Beneath an SDL 1.2 over SDL 2 the pointer is shown and
// hidden by SDL 2 itself, which holds nothing for it.
// Work-around (sdl12-compat 1.2.60 to 1.2.78): a pointer hidden in full screen turns SDL 2's relative mode on.
void showPointerOverGame(const std::optional<Sdl2Calls>& sdl2, bool shown);

} // namespace platform
