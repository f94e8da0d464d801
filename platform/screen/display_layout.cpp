// display_layout.cpp -- the full-screen mode rule, the centring and the pointer mapping.
#include "screen/display_layout.h"

#include "platform.h"

#include <algorithm>

namespace platform {

std::optional<DisplaySize> chooseFullScreenMode(const std::vector<DisplaySize>& modes)
{
    std::optional<DisplaySize> best;
    for (const DisplaySize& mode : modes) {
        if (mode.width < screenWidth || mode.height < screenHeight)
            continue;
        if (!best || mode.width + mode.height < best->width + best->height)
            best = mode;
    }
    return best;
}

DisplaySize fullScreenSurface(DisplaySize mode, DisplaySize desktop)
{
    if (mode == desktop)
        return {screenWidth, screenHeight};
    return mode;
}

DisplayOrigin centringOrigin(DisplaySize display)
{
    // Floor division: a display narrower than the image (the window never is) puts the edge left of 0.
    auto half = [](int excess) { return excess >= 0 ? excess / 2 : -((1 - excess) / 2); };
    return {half(display.width - screenWidth), half(display.height - screenHeight)};
}

int imageCoordinate(int displayPosition, int imageEdge, int imageSize)
{
    return std::clamp(displayPosition - imageEdge, 0, imageSize - 1);
}

} // namespace platform
