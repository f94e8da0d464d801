// display_wait.cpp -- the display connection's descriptor, on both SDL 1.2s, on X11 and on Wayland.
#include "sdl/display_wait.h"

#include "sdl/x11/window_info.h"

#include <SDL.h>

namespace platform {

DisplayWait DisplayWait::find()
{
    DisplayWait wait;
    // The classic library draws through a second connection of its own; input comes on this one.
    if (withX11Display([&](Display* display, Window) {
            wait.xConnection_ = display;
            wait.descriptor_ = ConnectionNumber(display);
        }))
        return wait;
    wait.wayland_ = WaylandConnection::find();
    if (wait.wayland_)
        wait.descriptor_ = wait.wayland_->descriptor();
    return wait;
}

bool DisplayWait::inputWaiting() const
{
    // An SDL 1.2 over SDL 2 moves each of SDL 2's events into this queue as SDL 2 makes it, also
    // while a present or a mode set waits for the server.
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0)
        return true;
    // A present or a mode may have read events off the connection while waiting for a reply.
    if (xConnection_ != nullptr)
        return XEventsQueued(static_cast<Display*>(xConnection_), QueuedAfterFlush) > 0;
    return wayland_ && wayland_->eventsWaiting();
}

} // namespace platform
