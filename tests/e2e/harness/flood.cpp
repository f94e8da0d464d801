// flood.cpp -- pointer and key floods.
#include "flood.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace e2e {

namespace {

bool hasXTest(Display* display)
{
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &event, &error, &major, &minor);
}

// The server is asked to catch up now and then, so the flood's own requests never pile up
// in the test's memory; the game's queue takes the flood as it comes.
constexpr int syncEvery = 4096;

} // namespace

bool floodPointer(Display* display, int count, Point topLeft, Point bottomRight)
{
    if (!hasXTest(display)) return false;
    const int width = bottomRight.x - topLeft.x + 1;
    const int height = bottomRight.y - topLeft.y + 1;
    for (int i = 0; i < count; ++i) {
        // Strides prime to the sides: every step moves, and the pointer soon covers the whole rectangle.
        const int x = topLeft.x + int((long(i) * 7) % width);
        const int y = topLeft.y + int((long(i) * 3) % height);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        if (i % syncEvery == syncEvery - 1) XSync(display, False);
    }
    XSync(display, False);
    return true;
}

bool floodKeys(Display* display, int count, const std::vector<std::string>& keys)
{
    if (!hasXTest(display) || keys.empty()) return false;
    std::vector<KeyCode> codes;
    for (const auto& name : keys) {
        const KeySym symbol = XStringToKeysym(name.c_str());
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (code == 0) return false;
        codes.push_back(code);
    }
    for (int i = 0; i < count; ++i) {
        const KeyCode code = codes[std::size_t(i) % codes.size()];
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (i % syncEvery == syncEvery - 1) XSync(display, False);
    }
    XSync(display, False);
    return true;
}

} // namespace e2e
