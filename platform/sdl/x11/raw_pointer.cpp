// raw_pointer.cpp -- the X server's raw pointer events, which the game does not read.
#include "sdl/x11/raw_pointer.h"

#include "sdl/x11/window_info.h"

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
    withX11Windows([](const X11Windows& x11) {
        Display* display = x11.display;
        int opcode = 0;
        int event = 0;
        int error = 0;
        if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
            return;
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
    });
}

} // namespace platform
