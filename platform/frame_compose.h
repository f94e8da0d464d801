// frame_compose.h -- the display's picture for one refresh: the screen image on a black field.
#pragma once

#include "display_layout.h"
#include "image.h"

namespace platform {

// Paints the display-sized frame black and copies the screen image into it with its top-left
// corner at the origin, unscaled, clipped to the frame. No screen image: the frame stays black.
void composeFrame(Image& frame, const Image* screen, DisplayOrigin origin);

} // namespace platform
