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

PixelPoint surfacePixelBeneath(PixelPoint windowPoint, DisplaySize window, DisplaySize surface)
{
    if (window.width <= 0 || window.height <= 0 || surface.width <= 0 || surface.height <= 0)
        return {};
    // The scaled surface's size: the window's width where the window is the narrower of the two in
    // aspect, else its height, the other side scaled with it and rounded down.
    const long long wide = (long long)window.width * surface.height, high = (long long)window.height * surface.width;
    const int shownWidth = wide <= high ? window.width : int(high / surface.height);
    const int shownHeight = wide <= high ? int(wide / surface.width) : window.height;
    auto beneath = [](int position, int windowSize, int shown, int size) {
        const long long offset = position - (windowSize - shown) / 2;
        if (offset < 0 || shown <= 0)
            return 0;
        return int(std::min<long long>(offset * size / shown, size - 1));
    };
    return {beneath(windowPoint.x, window.width, shownWidth, surface.width),
        beneath(windowPoint.y, window.height, shownHeight, surface.height)};
}

} // namespace platform
