// frame_compose.cpp -- laying the screen image onto the display frame at a refresh.
#include "screen/frame_compose.h"

#include <algorithm>

namespace platform {

void composeFrame(FrameView frame, const Image* screen, DisplayOrigin origin)
{
    int left = 0, right = 0, top = 0, bottom = 0;
    if (screen != nullptr) {
        left = std::clamp(origin.x, 0, frame.width);
        right = std::clamp(origin.x + screen->width, left, frame.width);
        top = std::clamp(origin.y, 0, frame.height);
        bottom = std::clamp(origin.y + screen->height, top, frame.height);
    }
    if (left == right)
        top = bottom = 0; // nothing of the image shows: every row is border
    for (int y = 0; y < frame.height; ++y) {
        Pixel* row = frame.row(y);
        if (y < top || y >= bottom) {
            std::fill_n(row, frame.width, opaqueBlack);
            continue;
        }
        std::fill_n(row, left, opaqueBlack);
        const Pixel* from = &screen->pixels[std::size_t(y - origin.y) * std::size_t(screen->width) + std::size_t(left - origin.x)];
        std::copy_n(from, right - left, row + left);
        std::fill_n(row + right, frame.width - right, opaqueBlack);
    }
}

} // namespace platform
