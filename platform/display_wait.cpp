// display_wait.cpp -- the display connection's descriptor, on both SDL 1.2s.
#include "display_wait.h"

#include "sdl_x11_access.h"

#include <SDL.h>

namespace platform {

DisplayWait DisplayWait::find()
{
    DisplayWait wait;
    // The classic library draws through a second connection of its own; input comes on this one.
    withX11Display([&](Display* display, Window) {
        wait.connection_ = display;
        wait.descriptor_ = ConnectionNumber(display);
    });
    return wait;
}

bool DisplayWait::inputWaiting() const
{
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0)
        return true;
    // A present or a mode may have read events off the connection while waiting for a reply.
    return connection_ != nullptr && XEventsQueued(static_cast<Display*>(connection_), QueuedAfterFlush) > 0;
}

} // namespace platform
