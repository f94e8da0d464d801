// mode_set_keys.cpp -- the player's keys kept while the classic library sets a display mode.
#include "sdl/x11/mode_set_keys.h"

#include "sdl/x11/window_info.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <vector>
#include <dlfcn.h>

namespace {

// Mode sets run on the main thread; the library may wait for the server on any.
std::atomic<int> keeping{0};

bool isKey(const XEvent& event)
{
    return event.type == KeyPress || event.type == KeyRelease;
}

// The keys kept from what waited, in order, each press made with Alt held led by a press of Alt
// unless one kept leads it already. The library let go of Alt as it began the mode, with a
// release of its own, and takes the keys held afresh from the X server at its end: an Alt that
// the player let go meanwhile shows up then, and a key pressed with it would come as a key alone.
// Where Alt still shows down, the library takes the press of Alt for the one it holds.
std::vector<XEvent> keysWithTheirAlt(Display* display, const std::vector<XEvent>& waited)
{
    const KeyCode leftAlt = XKeysymToKeycode(display, XK_Alt_L);
    const KeyCode rightAlt = XKeysymToKeycode(display, XK_Alt_R);
    auto isAlt = [&](const XEvent& event) {
        return event.xkey.keycode == leftAlt || event.xkey.keycode == rightAlt;
    };
    std::vector<XEvent> keys;
    bool altDown = false; // a press of Alt kept, and no release of it since
    for (const XEvent& event : waited) {
        if (!isKey(event))
            continue;
        if (isAlt(event)) {
            altDown = event.type == KeyPress;
        } else if (event.type == KeyPress && (event.xkey.state & Mod1Mask) != 0 && !altDown && leftAlt != 0) {
            XEvent alt = event;
            alt.xkey.keycode = leftAlt;
            keys.push_back(alt);
            altDown = true;
        }
        keys.push_back(event);
    }
    return keys;
}

} // namespace

// The classic library calls Xlib's XSync through the program, which defines it here: with a mode
// set under way, a sync that would throw away what waits throws away all but the keys, which wait
// on in the order they came, with their Alt.
// Work-around (SDL 1.2.15): its mode sets call XSync(display, True), which drops the player's keys too.
extern "C" int XSync(Display* display, Bool discard)
{
    static const auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(RTLD_NEXT, "XSync"));
    if (discard == False || keeping.load() == 0)
        return sync(display, discard);
    const int done = sync(display, False);
    std::vector<XEvent> waited;
    while (XEventsQueued(display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        waited.push_back(event);
    }
    std::vector<XEvent> keys = keysWithTheirAlt(display, waited);
    // Each event put back goes to the front of the queue: the last first.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XPutBackEvent(display, &*key);
    return done;
}

namespace platform {

KeysKeptThroughModeSet::KeysKeptThroughModeSet(bool classic)
    : classic_(classic)
{
    if (!classic_)
        return;
    ++keeping;
    withX11Windows([&](const X11Windows& x11) {
        Display* display = x11.display;
        const Window root = DefaultRootWindow(display);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, root, &attributes) == 0)
            return;
        display_ = display;
        rootEvents_ = attributes.your_event_mask;
        XSelectInput(display, root, rootEvents_ | KeyPressMask | KeyReleaseMask);
    });
}

KeysKeptThroughModeSet::~KeysKeptThroughModeSet()
{
    if (!classic_)
        return;
    if (display_ != nullptr) {
        withX11Windows([&](const X11Windows& x11) {
            if (x11.display == display_)
                XSelectInput(x11.display, DefaultRootWindow(x11.display), rootEvents_);
        });
    }
    --keeping;
}

} // namespace platform
