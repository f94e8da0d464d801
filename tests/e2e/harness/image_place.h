// image_place.h -- where the game's 640 x 480 screen image stands on the display, and at what size.
//
// Unscaled it stands where its window is, or centred on a larger full screen; sdl12-compat shows a
// full screen as the image scaled to the display with its aspect kept and black bars.
#pragma once

#include "frame.h"
#include "key_looks.h"
#include "key_zones.h"

#include <optional>
#include <string>

namespace e2e {

struct ImagePlace {
    Point origin;
    int width = 640;
    int height = 480;

    ImagePlace() = default;
    ImagePlace(Point corner) : origin(corner) {} // NOLINT: an unscaled image is placed by its corner
    ImagePlace(Point corner, int w, int h) : origin(corner), width(w), height(h) {}

    bool scaled() const { return width != 640 || height != 480; }
    // The display pixel showing an image pixel: the middle of the pixels it was scaled to.
    Point onDisplay(Point image) const
    {
        return {origin.x + (2 * image.x + 1) * width / (2 * 640), origin.y + (2 * image.y + 1) * height / (2 * 480)};
    }
    bool operator==(const ImagePlace& other) const
    {
        return origin.x == other.origin.x && origin.y == other.origin.y && width == other.width && height == other.height;
    }
};

// The screen image centred on a display, scaled to fill it with the aspect kept.
ImagePlace fittedPlace(int displayWidth, int displayHeight);
// The screen image unscaled in the middle of a display.
ImagePlace centredPlace(int displayWidth, int displayHeight);

// The 640 x 480 screen image read out of a frame of the display (left and top 0; black where the
// frame does not reach), so the text and key checks work on it as on an unscaled image.
Frame imageView(const Frame& display, const ImagePlace& place);
// The same for reading text: a scaler that blends leaves greys at the edges of a glyph, and on a
// scaled image each grey counts as whichever of white and black it lies nearer.
Frame textView(const Frame& display, const ImagePlace& place);

// Finds the screen image on a frame of the whole display when it shows the keyboard: the fitted
// or centred full screen, or an unscaled window anywhere (found by the keyboard's case and black
// keys, so the pointer should rest outside them). `base` is the keyboard with no key pressed (_00.jpg).
std::optional<ImagePlace> findScreenImage(const Frame& display, const KeyLooks& looks, const Picture& base);

// A description of the frame around a place, for failure messages: what stands at its corners.
std::string describePlace(const ImagePlace& place);
// Empty when every pixel of the display outside the image at its place is black; else the first one
// that is not.
std::string borderMismatch(const Frame& display, const ImagePlace& place);

} // namespace e2e
