// image_place.cpp -- reading the screen image wherever, and at whatever size, the display shows it.
#include "image_place.h"

#include <cstdlib>
#include <vector>

namespace e2e {

namespace {

constexpr int imageWidth = 640;
constexpr int imageHeight = 480;

// Decoders of one picture may differ by a step or two in a channel; a scaler that blends may
// move a colour further at an edge, but not in the middle of a plain area.
bool near(std::uint32_t a, std::uint32_t b)
{
    return coloursNear(a, b, 12);
}

// Blocks near the picture's four corners, where the game prints nothing in play; a little inside,
// clear of a pointer resting in the display's corner.
constexpr int cornerBlock = 12;
constexpr int cornerInset = 12;

bool cornersMatch(const Frame& display, const ImagePlace& place, const Picture& base)
{
    constexpr int far = imageWidth - cornerInset - cornerBlock, low = imageHeight - cornerInset - cornerBlock;
    for (Point corner : {Point{cornerInset, cornerInset}, Point{far, cornerInset}, Point{cornerInset, low}, Point{far, low}})
        for (int y = corner.y; y < corner.y + cornerBlock; ++y)
            for (int x = corner.x; x < corner.x + cornerBlock; ++x) {
                const Point d = place.onDisplay({x, y});
                if (!display.holds(d.x, d.y) ||
                    !near(display.at(d.x, d.y), base.rgb[std::size_t(y) * std::size_t(base.width) + std::size_t(x)]))
                    return false;
            }
    return true;
}

bool showsKeyboard(const Frame& display, const ImagePlace& place, const KeyLooks& looks, const Picture& base)
{
    return cornersMatch(display, place, base) && !looks.shown(imageView(display, place), {0, 0}).empty();
}

// Points that every keyboard picture shares and that stand out from a black desktop: the case
// and the black keys on a coarse grid, away from the white keys (one of them may be pressed).
std::vector<Point> landmarks(const Picture& base)
{
    std::vector<Point> points;
    for (int y = 8; y < imageHeight; y += 16)
        for (int x = 4; x < imageWidth; x += 8) {
            const bool onWhiteKeys =
                x >= keyZones.front().area.left && x <= keyZones.back().area.right && y >= keyTop && y <= keyBottom;
            const std::uint32_t c = base.rgb[std::size_t(y) * std::size_t(base.width) + std::size_t(x)];
            const int brightness = int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
            if (!onWhiteKeys && brightness > 3 * 48) points.push_back({x, y});
        }
    return points;
}

} // namespace

ImagePlace fittedPlace(int displayWidth, int displayHeight)
{
    const bool barsAtTheSides = displayWidth * imageHeight > displayHeight * imageWidth;
    const int width = barsAtTheSides ? displayHeight * imageWidth / imageHeight : displayWidth;
    const int height = barsAtTheSides ? displayHeight : displayWidth * imageHeight / imageWidth;
    return ImagePlace({(displayWidth - width) / 2, (displayHeight - height) / 2}, width, height);
}

ImagePlace centredPlace(int displayWidth, int displayHeight)
{
    return ImagePlace({(displayWidth - imageWidth) / 2, (displayHeight - imageHeight) / 2});
}

Frame imageView(const Frame& display, const ImagePlace& place)
{
    Frame view;
    view.width = imageWidth;
    view.height = imageHeight;
    view.rgb.assign(std::size_t(imageWidth) * imageHeight, 0);
    for (int y = 0; y < imageHeight; ++y) {
        const int dy = place.onDisplay({0, y}).y;
        if (dy < display.top || dy >= display.top + display.height) continue;
        for (int x = 0; x < imageWidth; ++x) {
            const int dx = place.onDisplay({x, y}).x;
            if (display.holds(dx, dy)) view.rgb[std::size_t(y) * imageWidth + std::size_t(x)] = display.at(dx, dy);
        }
    }
    return view;
}

Frame textView(const Frame& display, const ImagePlace& place)
{
    Frame view = imageView(display, place);
    if (!place.scaled()) return view;
    for (std::uint32_t& pixel : view.rgb) {
        const int r = int(pixel >> 16) & 0xFF, g = int(pixel >> 8) & 0xFF, b = int(pixel) & 0xFF;
        const bool grey = std::abs(r - g) < 24 && std::abs(g - b) < 24 && std::abs(r - b) < 24;
        if (grey) pixel = r + g + b >= 3 * 128 ? 0xFFFFFFu : 0u;
    }
    return view;
}

std::optional<ImagePlace> findScreenImage(const Frame& display, const KeyLooks& looks, const Picture& base)
{
    if (base.width != imageWidth || base.height != imageHeight) return std::nullopt;
    for (const ImagePlace& place : {fittedPlace(display.width, display.height), centredPlace(display.width, display.height)})
        if (showsKeyboard(display, place, looks, base)) return place;
    // A window: the first place, row by row, where the keyboard's landmarks all stand.
    const std::vector<Point> marks = landmarks(base);
    if (marks.empty()) return std::nullopt;
    const auto baseAt = [&](Point p) { return base.rgb[std::size_t(p.y) * std::size_t(base.width) + std::size_t(p.x)]; };
    for (int y = display.top; y + imageHeight <= display.top + display.height; ++y)
        for (int x = display.left; x + imageWidth <= display.left + display.width; ++x) {
            bool all = true;
            for (std::size_t i = 0; all && i < marks.size(); ++i)
                all = near(display.at(x + marks[i].x, y + marks[i].y), baseAt(marks[i]));
            if (!all) continue;
            const ImagePlace place({x, y});
            if (showsKeyboard(display, place, looks, base)) return place;
        }
    return std::nullopt;
}

std::string describePlace(const ImagePlace& place)
{
    return std::to_string(place.width) + " x " + std::to_string(place.height) + " at (" + std::to_string(place.origin.x) +
        ", " + std::to_string(place.origin.y) + ")";
}

std::string borderMismatch(const Frame& display, const ImagePlace& place)
{
    for (int y = display.top; y < display.top + display.height; ++y)
        for (int x = display.left; x < display.left + display.width; ++x) {
            const bool inside = x >= place.origin.x && x < place.origin.x + place.width && y >= place.origin.y &&
                y < place.origin.y + place.height;
            if (!inside && display.at(x, y) != 0)
                return "not black at (" + std::to_string(x) + ", " + std::to_string(y) + ") outside the image, " +
                    describePlace(place);
        }
    return {};
}

} // namespace e2e
