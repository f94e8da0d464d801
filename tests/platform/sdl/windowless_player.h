// windowless_player.h -- a sound player with no window beneath it, as the sound tests run it.
#pragma once

#include "sdl/backing.h"
#include "sdl/sdl2/event_watch.h"
#include "sdl/sound_player.h"

#include <unistd.h>

namespace soundtest {

// A player that ends the process with the game's status when its output cannot open. Its backing
// knows nothing beneath SDL 1.2, so the watch of SDL 2's events watches nothing.
struct WindowlessPlayer {
    platform::Backing backing;
    platform::Sdl2EventWatch watch{backing};
    platform::SoundPlayer player{[] { _exit(platform::audioFailureStatus); }, backing, watch};
};

} // namespace soundtest
