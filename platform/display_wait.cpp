// display_wait.cpp -- the display connection's descriptor, on both SDL 1.2s.
#include "display_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

DisplayWait DisplayWait::find()
{
    DisplayWait wait;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return wait;
    // The classic library draws through a second connection of its own; input comes on this one.
    wait.connection_ = info.info.x11.display;
    wait.descriptor_ = ConnectionNumber(info.info.x11.display);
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
