// frame.cpp -- reading pixels back from the X server.
#include "frame.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace e2e {

namespace {

// Turns what an X window shows into 0xRRGGBB frames, whatever channel layout the server uses, and
// masks or saves such frames. openDisplay sets a process-wide error handler that returns instead
// of exiting, and grab leans on it: a window that vanishes between two requests then shows up as a
// failed call, answered with an empty frame. grab clips the rectangle, fetches it as one image and
// converts it row by row, through channelOf and eightBits where the layout is not the plain 32-bit
// one.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Where a colour channel sits in a pixel of the visual, and how wide it is.
struct Channel {
    int shift = 0;
    int bits = 0;
};

// The zero bits below the mask give the shift and the run of ones gives the width: 0xF800 yields
// shift 11, bits 5. A zero mask has to return first, since the first loop would never meet a set
// bit.
Channel channelOf(unsigned long mask)
{
    Channel channel;
    if (mask == 0) return channel;
    while (!(mask & 1)) {
        mask >>= 1;
        ++channel.shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++channel.bits;
    }
    return channel;
}

// Narrow channels are stretched so that their maximum becomes 255: in five bits, 31 gives 255 and
// 16 gives 131. Wider ones lose their low bits.
std::uint32_t eightBits(unsigned long pixel, Channel channel)
{
    if (channel.bits == 0) return 0;
    const unsigned long value = (pixel >> channel.shift) & ((1ul << channel.bits) - 1);
    return channel.bits >= 8 ? std::uint32_t(value >> (channel.bits - 8))
                             : std::uint32_t(value * 255 / ((1ul << channel.bits) - 1));
}

} // namespace

Display* openDisplay(const std::string& name)
{
    static std::once_flag handlerSet;
    // The watcher reads on a thread of its own while the test reads and acts on another.
    std::call_once(handlerSet, [] {
        // Xlib wants this ahead of its other calls, so it runs once, before the first connection
        // is opened.
        XInitThreads();
        XSetErrorHandler(ignoreXError);
    });
    return XOpenDisplay(name.c_str());
}

void closeDisplay(Display* display)
{
    if (display) XCloseDisplay(display);
}

Frame grab(Display* display, Window window, int left, int top, int width, int height)
{
    Frame frame;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return frame;
    // The far edges are taken before left and top are clamped: a rectangle from -10 with width 50
    // must end at 40, not at 50.
    const int right = std::min(left + width, attributes.width);
    const int bottom = std::min(top + height, attributes.height);
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (right <= left || bottom <= top) return frame;

    XImage* image = XGetImage(display, window, left, top, unsigned(right - left), unsigned(bottom - top), AllPlanes, ZPixmap);
    if (!image) return frame;
    frame.left = left;
    frame.top = top;
    frame.width = right - left;
    frame.height = bottom - top;
    frame.rgb.resize(std::size_t(frame.width) * std::size_t(frame.height));

    const Channel red = channelOf(image->red_mask);
    const Channel green = channelOf(image->green_mask);
    const Channel blue = channelOf(image->blue_mask);
    // In this layout each 32-bit word already reads as 0xRRGGBB under an unused top byte, so
    // masking that byte off replaces a call per pixel.
    const bool plain32 = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && red.shift == 16 &&
        green.shift == 8 && blue.shift == 0 && red.bits == 8 && green.bits == 8 && blue.bits == 8;
    for (int y = 0; y < frame.height; ++y) {
        std::uint32_t* out = &frame.rgb[std::size_t(y) * std::size_t(frame.width)];
        if (plain32) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + std::size_t(y) * std::size_t(image->bytes_per_line));
            for (int x = 0; x < frame.width; ++x) out[x] = row[x] & 0xFFFFFFu;
        } else {
            for (int x = 0; x < frame.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                out[x] = eightBits(pixel, red) << 16 | eightBits(pixel, green) << 8 | eightBits(pixel, blue);
            }
        }
    }
    // Frees the pixel data along with the image, so no row pointer may be used after it.
    XDestroyImage(image);
    return frame;
}

Frame grabAll(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    return grab(display, window, 0, 0, attributes.width, attributes.height);
}

void blackenCorner(Frame& frame, int reach)
{
    // Starting at 0 or later keeps a reach larger than the frame within it; a reach of 0 changes
    // nothing.
    for (int y = std::max(0, frame.height - reach); y < frame.height; ++y)
        for (int x = std::max(0, frame.width - reach); x < frame.width; ++x)
            frame.rgb[std::size_t(y) * std::size_t(frame.width) + std::size_t(x)] = 0;
}

bool writePpm(const Frame& frame, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", frame.width, frame.height);
    std::vector<unsigned char> row(std::size_t(frame.width) * 3);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t pixel = frame.rgb[std::size_t(y) * std::size_t(frame.width) + std::size_t(x)];
            row[std::size_t(x) * 3] = (pixel >> 16) & 0xFF;
            row[std::size_t(x) * 3 + 1] = (pixel >> 8) & 0xFF;
            row[std::size_t(x) * 3 + 2] = pixel & 0xFF;
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    return std::fclose(file) == 0;
}

} // namespace e2e
