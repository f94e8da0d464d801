// frame_compose.h -- the display's picture for one refresh: the screen image on a black field.
#pragma once

#include "screen/display_layout.h"
#include "screen/image.h"

#include <cstddef>

namespace platform {

// Rows of 32-bit pixels somewhere in memory: a display-sized Image, or the display's own surface.
struct FrameView {
    Pixel* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::size_t pitch = 0; // pixels from one row to the next

    static FrameView of(Image& image) { return {image.pixels.data(), image.width, image.height, std::size_t(image.width)}; }
    Pixel* row(int y) const { return pixels + std::size_t(y) * pitch; }
};

// Copies the screen image into the frame with its top-left corner at the origin, unscaled, clipped,
// and paints every other pixel black. Each pixel is written once, which keeps a refresh cheap.
// No screen image: the frame is all black.
void composeFrame(FrameView frame, const Image* screen, DisplayOrigin origin);

inline void composeFrame(Image& frame, const Image* screen, DisplayOrigin origin)
{
    composeFrame(FrameView::of(frame), screen, origin);
}

} // namespace platform
