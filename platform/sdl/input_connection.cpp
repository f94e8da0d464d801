// input_connection.cpp -- the display connection's descriptor, on both SDL 1.2s, on X11 and on Wayland.
#include "sdl/input_connection.h"

#include "sdl/backing.h"

#include <SDL.h>
#include <X11/Xlib.h>

namespace platform {

InputConnection::InputConnection(const Backing& backing)
{
    if (backing.windowSystem == Backing::WindowSystem::x11) {
        xConnection_ = backing.connection;
        descriptor_ = ConnectionNumber(static_cast<Display*>(xConnection_));
    } else if (backing.windowSystem == Backing::WindowSystem::wayland) {
        wayland_ = WaylandConnection::find(backing.connection);
        if (wayland_)
            descriptor_ = wayland_->descriptor();
    }
}

bool InputConnection::inputWaiting() const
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
