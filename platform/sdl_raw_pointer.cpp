// sdl_raw_pointer.cpp -- the X server's raw pointer events, which the game does not read.
#include "sdl_raw_pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/XInput2.h>

namespace platform {

namespace {

int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

void declineRawPointerEvents()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return;
    if (info.info.x11.lock_func != nullptr)
        info.info.x11.lock_func();
    Display* display = info.info.x11.display;
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        // The version is said before any XInput 2 request; the server refuses one lower than SDL
        // said already, and SDL asking for raw events has said one. Refusals here end nothing.
        const XErrorHandler before = XSetErrorHandler(ignoreError);
        int major = 2;
        int minor = 2;
        XIQueryVersion(display, &major, &minor);
        // An empty mask takes back what this program asked for on the root window.
        unsigned char none[XIMaskLen(XI_LASTEVENT)] = {};
        XIEventMask masks[] = {{XIAllMasterDevices, sizeof none, none}, {XIAllDevices, sizeof none, none}};
        XISelectEvents(display, DefaultRootWindow(display), masks, 2);
        XSync(display, False);
        XSetErrorHandler(before);
    }
    if (info.info.x11.unlock_func != nullptr)
        info.info.x11.unlock_func();
}

} // namespace platform
