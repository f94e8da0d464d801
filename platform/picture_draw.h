// picture_draw.h -- laying a whole picture over the whole screen image.
#pragma once

#include "image.h"

namespace platform {

// Covers the screen exactly with the picture, nearest pixel when the sizes differ, each pixel
// laid over the screen by its alpha (255 replaces, 0 leaves the screen pixel as it was).
void drawPictureOver(Image& screen, const Image& picture);

} // namespace platform
