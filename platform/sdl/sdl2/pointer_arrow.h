// pointer_arrow.h -- the arrow the pointer shows over the game.
#pragma once

namespace platform {

struct Backing;

// The pointer over the game is an arrow. Classic SDL 1.2 draws its own arrow over its windows; an
// SDL 1.2 over SDL 2 leaves SDL 2's default, which on X11 is no shape of its own, so the window
// shows whatever the window beneath shows (an X over a bare X server's root). Where the Backing
// has SDL 2's calls for it, this sets SDL 2's own system arrow, which SDL 2 keeps over its window
// through every later mode. Called by SdlDisplay::openWindow once it knows what lies beneath SDL 1.2.
void showSdl2Arrow(const Backing& backing);

} // namespace platform
