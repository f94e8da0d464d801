// frame.h -- a rectangle of what an X window shows, read back from the server as 0xRRGGBB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Xlib's connection and window types, named without pulling Xlib's macros into every test.
struct _XDisplay;

namespace e2e {

using Display = ::_XDisplay;
using Window = unsigned long;

struct Frame {
    int left = 0; // where the rectangle lies in its window
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb; // 0xRRGGBB, top row first

    bool holds(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
    // The pixel at (x, y) of the window; the rectangle must hold it.
    std::uint32_t at(int x, int y) const { return rgb[std::size_t(y - top) * std::size_t(width) + std::size_t(x - left)]; }
};

// True when no channel of the two 0xRRGGBB colours lies further apart than `tolerance`.
inline bool coloursNear(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || -d > tolerance) return false;
    }
    return true;
}

// Opens a connection whose X errors (a window that vanished, one not yet mapped) are ignored
// instead of ending the test process. nullptr when the server cannot be reached.
Display* openDisplay(const std::string& name);

void closeDisplay(Display* display);

// Reads a rectangle of the window; the rectangle is clipped to the window. An empty frame
// when the window cannot be read (unmapped, gone).
Frame grab(Display* display, Window window, int left, int top, int width, int height);

// The whole window.
Frame grabAll(Display* display, Window window);

// Blackens the last `reach` rows and columns of a whole window's frame at its bottom-right corner,
// where a compositor draws the pointer at rest.
void blackenCorner(Frame& frame, int reach);

// Writes the frame as a binary PPM picture, for a person to look at after a failure.
bool writePpm(const Frame& frame, const std::string& path);

} // namespace e2e
