// window_info.h -- the X connection and top-level window behind SDL's window, for the few
// things SDL 1.2 has no call for.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

// Runs use(display, topLevelWindow) with SDL's hold on the connection, and returns true; returns
// false, running nothing, off X11. The window is 0 while SDL has made none yet.
template <typename Use>
bool withX11Display(Use&& use)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return false;
    if (info.info.x11.lock_func != nullptr)
        info.info.x11.lock_func();
    use(info.info.x11.display, info.info.x11.wmwindow);
    if (info.info.x11.unlock_func != nullptr)
        info.info.x11.unlock_func();
    return true;
}

} // namespace platform
