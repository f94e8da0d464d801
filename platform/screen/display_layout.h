// display_layout.h -- where the screen image stands on the display, and pointer positions back on the image.
#pragma once

#include <optional>
#include <vector>

namespace platform {

struct DisplaySize {
    int width = 0;
    int height = 0;
};

inline bool operator==(DisplaySize a, DisplaySize b)
{
    return a.width == b.width && a.height == b.height;
}

struct DisplayOrigin {
    int x = 0;
    int y = 0;
};

// The full-screen mode for the screen image: of the listed modes at least 640 x 480, the one whose
// width plus height is least (the first listed on a tie). Nothing when none fits: stay in the window.
std::optional<DisplaySize> chooseFullScreenMode(const std::vector<DisplaySize>& modes);

// The size of surface to ask the library for in the full-screen mode the rule chose. Where that mode
// is the desktop as it stands, the screen image's own 640 x 480, which the back end's library either
// centres unscaled on black or scales to the desktop with its aspect kept and black bars, keeping no
// desktop-sized copy of it either way. Else the mode's own size.
DisplaySize fullScreenSurface(DisplaySize mode, DisplaySize desktop);

// The top-left corner of the screen image centred on a display, each half rounded down.
DisplayOrigin centringOrigin(DisplaySize display);

// A pointer coordinate in display pixels as a screen-image coordinate: the image's edge taken
// off, then held to 0..size-1.
int imageCoordinate(int displayPosition, int imageEdge, int imageSize);

// A point in pixels, from the top-left corner of what it lies on.
struct PixelPoint {
    int x = 0;
    int y = 0;
};

inline bool operator==(PixelPoint a, PixelPoint b)
{
    return a.x == b.x && a.y == b.y;
}

// The surface pixel beneath a point of a window that a surface is scaled to fill with its aspect
// kept: as large as the window holds, centred (each half rounded down) between black bars. The
// point's offset into the scaled surface, scaled down and rounded down, held to the surface, so
// that every surface pixel answers for the window pixels that show it.
PixelPoint surfacePixelBeneath(PixelPoint windowPoint, DisplaySize window, DisplaySize surface);

} // namespace platform
