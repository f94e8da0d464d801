// picture_draw.h -- laying a whole picture over the whole screen image.
#pragma once

#include "screen/image.h"
#include "pictures/picture.h"

namespace platform {

// Covers the screen exactly with the picture, nearest pixel when the sizes differ, each pixel
// laid over the screen by its alpha (255 replaces, 0 leaves the screen pixel as it was).
// An empty picture draws nothing.
void drawPictureOver(Image& screen, const Image& picture);
// The same for a loaded picture, whole or patched over another: the same pixels either way.
void drawPictureOver(Image& screen, const Picture& picture);

// One picture pixel over one screen pixel: colour channels mixed by the picture's alpha, rounded;
// the result is as opaque as the two together, so over an opaque screen it stays opaque.
Pixel blendOver(Pixel screenPixel, Pixel picturePixel);

} // namespace platform
