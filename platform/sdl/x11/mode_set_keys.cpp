// mode_set_keys.cpp -- the player's keys kept while the classic library sets a display mode.
#include "sdl/x11/mode_set_keys.h"

#include <X11/Xlib.h>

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

} // namespace

// The classic library calls Xlib's XSync through the program, which defines it here: with a mode
// set under way, a sync that would throw away what waits throws away all but the keys, which wait
// on in the order they came.
// Work-around (SDL 1.2.15): its mode sets call XSync(display, True), which drops the player's keys too.
extern "C" int XSync(Display* display, Bool discard)
{
    static const auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(RTLD_NEXT, "XSync"));
    if (discard == False || keeping.load() == 0)
        return sync(display, discard);
    const int done = sync(display, False);
    std::vector<XEvent> keys;
    while (XEventsQueued(display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (isKey(event))
            keys.push_back(event);
    }
    // Each event put back goes to the front of the queue: the last first.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XPutBackEvent(display, &*key);
    return done;
}

namespace platform {

KeysKeptThroughModeSet::KeysKeptThroughModeSet()
{
    ++keeping;
}

KeysKeptThroughModeSet::~KeysKeptThroughModeSet()
{
    --keeping;
}

} // namespace platform
