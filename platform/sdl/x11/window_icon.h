// window_icon.h -- the window's icon, drawn when the game is built by the installed icons' own art
// (window_icon.cpp is written by tools/icons/make_window_icon).
#pragma once

#include <cstdint>

namespace platform {

// Big enough for a dock, small enough for the old icon pixmap of X11 window managers.
constexpr int windowIconSide = 48;

// windowIconSide x windowIconSide pixels, row by row, as 0xAARRGGBB.
extern const std::uint32_t windowIconPixels[windowIconSide * windowIconSide];

} // namespace platform
