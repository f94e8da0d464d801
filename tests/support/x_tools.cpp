// x_tools.cpp -- xdotool for input, Xlib for finding windows and asking them to close, XFixes
// for the pointer's picture.
#include "x_tools.h"

#include "process.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

namespace support {

namespace {

// xdotool can be slow to start on a loaded machine.
constexpr auto toolTimeout = std::chrono::seconds(60);

// unique_ptr does not call its deleter for a null pointer, so a display that failed to open never
// reaches XCloseDisplay.
struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// Set by every X error since it was last cleared (on whichever thread of the test met it).
std::atomic<bool> requestFailed{false};

// A window can vanish between two requests (SDL makes its drawing window anew at each display mode);
// Xlib's own answer to that error ends the whole test binary, so here it only fails the request.
int noteError(Display*, XErrorEvent*)
{
    // Xlib ignores the returned value; the flag is all that is left of the error. A function that
    // relies on it clears it before its requests and reads it after a round trip to the server.
    requestFailed = true;
    return 0;
}

// The error handler belongs to the whole process, not to one connection, and is set before the
// first request can fail. The handle is null when the display cannot be opened, so each caller
// tests it.
DisplayHandle openDisplay(const std::string& name)
{
    XSetErrorHandler(noteError);
    return DisplayHandle(XOpenDisplay(name.c_str()));
}

// Gives nothing both for a window without a title and for one that has gone. The text is copied
// before Xlib's buffer is freed.
std::optional<std::string> fetchName(Display* d, Window w)
{
    char* name = nullptr;
    if (XFetchName(d, w, &name) == 0 || name == nullptr)
        return std::nullopt;
    std::string result = name;
    XFree(name);
    return result;
}

// Searches depth first, the window itself before its children, and stops at the first match. A
// window that vanishes meanwhile only ends its own branch. An untitled window matches nothing, not
// even an empty title, because an empty optional never equals a string.
std::optional<Window> findTitled(Display* d, Window w, const std::string& title)
{
    if (fetchName(d, w) == title)
        return w;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count) == 0)
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i)
        found = findTitled(d, children[i], title);
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

// Waits for xdotool to end. A timeout leaves no status and so counts as failure; the output is
// handed over in either case.
bool xdotool(const std::string& display, const std::vector<std::string>& args, std::string* output)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    Process tool(argv, {{"DISPLAY", display}});
    const std::optional<int> status = tool.waitForExit(toolTimeout);
    if (output != nullptr)
        *output = tool.output();
    return status == 0;
}

bool moveMouse(const std::string& display, int x, int y)
{
    // No --sync: it waits for a motion that never comes when the pointer is already there.
    return xdotool(display, {"mousemove", std::to_string(x), std::to_string(y)});
}

bool click(const std::string& display, int button)
{
    return xdotool(display, {"click", std::to_string(button)});
}

// The button stays down after xdotool has ended, so a later mouseUp with the same button has to
// release it.
bool mouseDown(const std::string& display, int button)
{
    return xdotool(display, {"mousedown", std::to_string(button)});
}

bool mouseUp(const std::string& display, int button)
{
    return xdotool(display, {"mouseup", std::to_string(button)});
}

bool reenterPointer(const std::string& display)
{
    DisplayHandle d = openDisplay(display);
    if (!d)
        return false;
    Display* x = d.get();
    const int screen = DefaultScreen(x);
    // Unmanaged and unseen: it only takes the pointer while it is there.
    XSetWindowAttributes attributes{};
    // Keeps a window manager from framing, moving or delaying the cover, which has to lie over the
    // whole screen.
    attributes.override_redirect = True;
    // An InputOnly window must have border width 0 and depth 0, or the server refuses it. It draws
    // nothing, so the screen's picture stays as it is.
    const Window cover = XCreateWindow(x, RootWindow(x, screen), 0, 0, unsigned(DisplayWidth(x, screen)),
        unsigned(DisplayHeight(x, screen)), 0, 0, InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
    // Cleared before the first sync, so that an error from creating the cover, which arrives only
    // then, counts too.
    requestFailed = false;
    XMapWindow(x, cover);
    // Waits until the server has put the cover up before it is taken away again. The second sync
    // below brings in the remaining errors before the flag is read.
    XSync(x, False);
    XUnmapWindow(x, cover);
    XDestroyWindow(x, cover);
    XSync(x, False);
    return !requestFailed;
}

bool pressKey(const std::string& display, const std::string& keys)
{
    return xdotool(display, {"key", keys});
}

bool pressKeyInWindow(const std::string& display, unsigned long window, const std::string& keys)
{
    return xdotool(display, {"key", "--window", std::to_string(window), keys});
}

// The whole tree is searched and not just the root's children, because a window manager may have
// put the window inside a frame. The first search comes before the deadline is checked, so even a
// zero timeout looks once. A display that cannot be opened gives nothing at once, without trying
// again.
std::optional<unsigned long> waitForWindow(const std::string& display, const std::string& title,
    std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    DisplayHandle d = openDisplay(display);
    if (!d)
        return std::nullopt;
    for (;;) {
        if (const std::optional<Window> w = findTitled(d.get(), DefaultRootWindow(d.get()), title))
            return *w;
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::optional<std::string> windowTitle(const std::string& display, unsigned long window)
{
    DisplayHandle d = openDisplay(display);
    if (!d)
        return std::nullopt;
    return fetchName(d.get(), window);
}

namespace {

// The window's attributes on a connection of its own, or nothing when either cannot be had.
struct WindowLook {
    // Kept open along with the attributes, so that the caller can ask more about the window on the
    // same connection.
    DisplayHandle display;
    XWindowAttributes attributes;
};

std::optional<WindowLook> lookAtWindow(const std::string& display, unsigned long window)
{
    WindowLook look{openDisplay(display), {}};
    // For a window that does not exist the call returns 0, since noteError lets the program go on
    // after the error.
    if (!look.display || XGetWindowAttributes(look.display.get(), window, &look.attributes) == 0)
        return std::nullopt;
    return look;
}

} // namespace

std::optional<WindowPlace> windowPlace(const std::string& display, unsigned long window)
{
    std::optional<WindowLook> look = lookAtWindow(display, window);
    if (!look)
        return std::nullopt;
    const DisplayHandle& d = look->display;
    const XWindowAttributes& attributes = look->attributes;
    int x = 0, y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame, so the window's own origin is translated to the root. Leaving borders aside, a window
    // at (4, 24) in a frame at (100, 50) gives (104, 74). The size is the window's own, without
    // the frame.
    if (!XTranslateCoordinates(d.get(), window, DefaultRootWindow(d.get()), 0, 0, &x, &y, &child))
        return std::nullopt;
    return WindowPlace{x, y, attributes.width, attributes.height};
}

// The setting belongs to the X server and outlasts this connection, so a test that changes it has
// to set it back. True means that the display was opened and the request handed over.
bool setServerKeyRepeat(const std::string& display, bool on)
{
    DisplayHandle d = openDisplay(display);
    if (!d)
        return false;
    if (on)
        XAutoRepeatOn(d.get());
    else
        XAutoRepeatOff(d.get());
    XSync(d.get(), False);
    return true;
}

std::optional<SizeLimits> sizeLimits(const std::string& display, unsigned long window)
{
    const std::optional<WindowLook> look = lookAtWindow(display, window);
    if (!look)
        return std::nullopt;
    XSizeHints hints{};
    long supplied = 0;
    SizeLimits limits;
    // A window without these hints exists but sets no bounds, so the answer is all zeros and not
    // nothing.
    if (XGetWMNormalHints(look->display.get(), window, &hints, &supplied) == 0)
        return limits;
    // The flags tell which fields the window filled in, and each pair is taken by itself: a window
    // that gives only a minimum of 320x240 keeps 0x0 as its maximum.
    if ((hints.flags & PMinSize) != 0) {
        limits.minWidth = hints.min_width;
        limits.minHeight = hints.min_height;
    }
    if ((hints.flags & PMaxSize) != 0) {
        limits.maxWidth = hints.max_width;
        limits.maxHeight = hints.max_height;
    }
    return limits;
}

bool sendDeleteWindow(const std::string& display, unsigned long window)
{
    DisplayHandle d = openDisplay(display);
    if (!d)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d.get(), "WM_PROTOCOLS", False);
    // Format 32 means that the message is read from data.l: first the protocol asked for, then a
    // time stamp.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(d.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // Cleared after the atoms were fetched, so that only the sending decides the result.
    requestFailed = false;
    // With an empty event mask the event goes to the client that created the window. A nonzero
    // result does not yet say that the window exists, hence the sync before the flag is read.
    const bool sent = XSendEvent(d.get(), window, False, NoEventMask, &event) != 0;
    XSync(d.get(), False); // the answer to a bad window comes only now
    return sent && !requestFailed;
}

bool hasWindowManager(const std::string& display)
{
    DisplayHandle d = openDisplay(display);
    if (!d)
        return false;
    // WM_S0 is the selection for screen 0; a manager that holds only another screen's is not
    // found.
    if (XGetSelectionOwner(d.get(), XInternAtom(d.get(), "WM_S0", False)) == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // Asks for one item of type WINDOW. A missing property, or one of another type, still returns
    // Success but with a count of 0, so both have to be checked.
    const bool named = XGetWindowProperty(d.get(), DefaultRootWindow(d.get()),
        XInternAtom(d.get(), "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW, &type, &format, &count,
        &left, &data) == Success && count == 1;
    if (data != nullptr)
        XFree(data);
    return named;
}

std::optional<std::uint32_t> pixelAt(const std::string& display, int x, int y)
{
    DisplayHandle d = openDisplay(display);
    if (!d)
        return std::nullopt;
    requestFailed = false;
    // A point outside the root window is an error to the server and gives a null image.
    XImage* image = XGetImage(d.get(), DefaultRootWindow(d.get()), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    // Keeps the low 24 bits, as the bits above them need not be zero: 0xFF336699 becomes 0x336699.
    const std::uint32_t pixel = std::uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
}

std::optional<PointerImage> pointerImage(const std::string& display)
{
    DisplayHandle d = openDisplay(display);
    int events = 0, errors = 0;
    // The display is tested first, because the query needs an open one. XFixes has to be asked for
    // before its other calls are used.
    if (!d || !XFixesQueryExtension(d.get(), &events, &errors))
        return std::nullopt;
    XFixesCursorImage* cursor = XFixesGetCursorImage(d.get());
    if (cursor == nullptr)
        return std::nullopt;
    PointerImage image{cursor->width, cursor->height, cursor->xhot, cursor->yhot, {}};
    // Xlib hands each 32-bit pixel over in an unsigned long.
    for (int i = 0; i < image.width * image.height; ++i)
        image.pixels.push_back(std::uint32_t(cursor->pixels[i]));
    // The pixels lie in the same block as the cursor, so they are copied out before this frees
    // both.
    XFree(cursor);
    return image;
}

// Finds the box around what the picture shows, then tests in turn the hot spot, the height, the
// left edge, the widening and the top-right corner. The first test that fails gives the reason,
// and later ones rely on those before them.
std::string notAnArrow(const PointerImage& image)
{
    // A pixel counts as shown from half opacity on (alpha 128 of 255), so a faint shadow does not
    // stretch the shape.
    auto shown = [&](int x, int y) { return (image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] >> 24) >= 0x80; };
    // The bounds start inside out, so the first shown pixel sets all four; right stays -1 when
    // there is none.
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (shown(x, y)) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
    const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height) + " pointer";
    if (right < 0)
        return size + " shows nothing";
    // The hot spot may lie up to 2 pixels from the corner in each direction, which leaves room for
    // an outline.
    if (std::abs(image.hotX - left) > 2 || std::abs(image.hotY - top) > 2)
        return size + " points at (" + std::to_string(image.hotX) + ", " + std::to_string(image.hotY)
            + "), away from the top-left corner (" + std::to_string(left) + ", " + std::to_string(top) + ") of its shape";
    const int height = bottom - top + 1;
    // From 8 rows on, the upper half has at least 4 rows for the tests below.
    if (height < 8)
        return size + " is " + std::to_string(height) + " pixels high";
    // The unbroken run of shown pixels from the left edge of the shape, with rows counted from its
    // top; 0 means that the row does not touch the edge.
    auto widthAt = [&](int row) {
        int x = left;
        while (x <= right && shown(x, top + row))
            ++x;
        return x - left;
    };
    // Only the upper half is tested, since an arrow narrows again towards its tail. In a shape 16
    // rows high these are rows 0 to 7, each at least as wide as the one above.
    for (int row = 0; row < height / 2; ++row) {
        if (widthAt(row) == 0)
            return size + ": no left edge at row " + std::to_string(row) + " below the tip";
        if (row > 0 && widthAt(row) < widthAt(row - 1))
            return size + " narrows at row " + std::to_string(row) + " below the tip";
    }
    // Equal widths pass the loop, so a plain bar would too. With 16 rows and a tip 1 pixel wide,
    // row 7 must be at least 4 wide.
    if (widthAt(height / 2 - 1) < widthAt(0) + 3)
        return size + " does not widen below its tip";
    // Looks at the right edge of the shape in its top row and a quarter of the way down, row 4 of
    // 16.
    if (shown(right, top) || shown(right, top + height / 4))
        return size + " covers the top-right corner of its shape";
    return "";
}

// The deadline is checked before each reading, so a zero timeout reads nothing and gives the first
// text. The pause comes only after a reading that was no arrow.
std::string waitForArrow(const std::string& display, std::chrono::milliseconds timeout)
{
    std::string why = "no pointer picture";
    for (const auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
        const std::optional<PointerImage> image = pointerImage(display);
        why = image ? notAnArrow(*image) : "no pointer picture";
        if (why.empty())
            break;
    }
    return why;
}

std::optional<FrameExtents> frameExtents(const std::string& display, unsigned long window)
{
    DisplayHandle d = openDisplay(display);
    if (!d)
        return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    requestFailed = false;
    const int status = XGetWindowProperty(d.get(), window, XInternAtom(d.get(), "_NET_FRAME_EXTENTS", False), 0, 4,
        False, XA_CARDINAL, &type, &format, &count, &left, &data);
    std::optional<FrameExtents> extents;
    // Nothing means that the window could not be asked. A window without the property still gives
    // Success with a count of 0, and so the zeros of a frameless window.
    if (status == Success && !requestFailed) {
        extents = FrameExtents{};
        if (count == 4) {
            // Xlib hands over 32-bit property items as an array of long, which is wider than 32
            // bits on 64-bit Linux, so the data must be read as long. The property's order is
            // left, right, top, bottom, the same as the struct's: 4, 4, 24, 4 is a frame with 24
            // pixels on top.
            const long* sides = reinterpret_cast<const long*>(data);
            extents = FrameExtents{int(sides[0]), int(sides[1]), int(sides[2]), int(sides[3])};
        }
    }
    if (data != nullptr)
        XFree(data);
    return extents;
}

} // namespace support
