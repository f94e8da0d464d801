// window_info.h -- the X connection and windows behind SDL's window, for the few things SDL 1.2
// has no call for: the one place that reads SDL's window information.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

// SDL's X11 window information.
struct X11Windows {
    Display* display;
    Window window;   // the window SDL draws in
    Window topLevel; // the window the window manager sees, 0 while SDL has made none yet
};

// Runs use(windows) with SDL's hold on the connection, and returns true; returns false, running
// nothing, off X11.
template <typename Use>
bool withX11Windows(Use&& use)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return false;
    if (info.info.x11.lock_func != nullptr)
        info.info.x11.lock_func();
    use(X11Windows{info.info.x11.display, info.info.x11.window, info.info.x11.wmwindow});
    if (info.info.x11.unlock_func != nullptr)
        info.info.x11.unlock_func();
    return true;
}

} // namespace platform
