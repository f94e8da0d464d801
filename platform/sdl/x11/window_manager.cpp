// window_manager.cpp -- the window manager's mark on the root window.
#include "sdl/x11/window_manager.h"

#include "sdl/x11/window_info.h"

#include <X11/Xatom.h>

namespace platform {

bool windowManagerRuns()
{
    // Stays false off X11, where the lambda is not run.
    bool runs = false;
    withX11Windows([&](const X11Windows& x11) {
        // True only looks the atom up: None means no client has named it on this server, so the
        // root cannot carry it.
        const Atom check = XInternAtom(x11.display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None)
            return;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(x11.display, DefaultRootWindow(x11.display), check, 0, 1, False, XA_WINDOW, &type,
                &format, &count, &after, &value) == Success) {
            // Success alone is not enough: a root without the property gives it too, with type
            // None and count 0.
            runs = type == XA_WINDOW && count == 1;
            XFree(value);
        }
    });
    return runs;
}

} // namespace platform
