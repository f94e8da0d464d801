// frame_compose.cpp -- laying the screen image onto the display frame at a refresh.
#include "frame_compose.h"

#include <algorithm>

namespace platform {

void composeFrame(Image& frame, const Image* screen, DisplayOrigin origin)
{
    std::fill(frame.pixels.begin(), frame.pixels.end(), opaqueBlack);
    if (screen == nullptr)
        return;
    // Clips to both images: with origin.x = -10, left is 0 and each row's copy starts at screen
    // column 10.
    const int left = std::max(0, origin.x);
    const int right = std::min(frame.width, origin.x + screen->width);
    const int top = std::max(0, origin.y);
    const int bottom = std::min(frame.height, origin.y + screen->height);
    // An empty height merely skips the loop below, but an empty width would still form addresses
    // past a row's end.
    if (left >= right)
        return;
    for (int y = top; y < bottom; ++y)
        std::copy_n(screen->pixels.begin() + std::ptrdiff_t(y - origin.y) * screen->width + (left - origin.x),
            right - left, &frame.at(left, y));
}

} // namespace platform
