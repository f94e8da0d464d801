// icon_art.cpp -- draws the icon: the art's keyboard for the pictures, matching shapes for the SVG.
#include "icon_art.h"

#include "icon_layout.h"
#include "keyboard_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace packaging {
namespace {

// How much of pixel (x, y) lies inside a w x h box with corners rounded by radius r.
double roundedCoverage(int x, int y, double w, double h, double r)
{
    // A 4 x 4 grid of points at the cells' centres (0.125, 0.375, 0.625, 0.875 into the pixel), so
    // coverage moves in steps of 1/16.
    constexpr int samples = 4;
    int in = 0;
    for (int j = 0; j < samples; ++j) {
        for (int i = 0; i < samples; ++i) {
            const double u = x + (i + 0.5) / samples;
            const double v = y + (j + 0.5) / samples;
            // The nearest point of the box shrunk by r on every side. Away from the corners at
            // most one axis differs, so only corner points can lie farther than r. Needs 2r no
            // larger than w or h, or clamp's bounds cross.
            const double cx = std::clamp(u, r, w - r);
            const double cy = std::clamp(v, r, h - r);
            if ((u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r)
                ++in;
        }
    }
    return double(in) / (samples * samples);
}

struct Rgb {
    double r, g, b;
};

Rgb scaled(Rgb c, double f) { return {c.r * f, c.g * f, c.b * f}; }

std::string svgColour(Rgb c)
{
    // Clamping keeps each channel at two hex digits; 300 becomes ff.
    char text[32];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", int(std::lround(std::clamp(c.r, 0.0, 255.0))),
                  int(std::lround(std::clamp(c.g, 0.0, 255.0))), int(std::lround(std::clamp(c.b, 0.0, 255.0))));
    return text;
}

std::string number(double value)
{
    char text[32];
    // Six significant digits without trailing zeros: 256 stays 256 and 1.5 stays 1.5.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string stop(double offset, Rgb c)
{
    return "<stop offset=\"" + number(offset) + "\" stop-color=\"" + svgColour(c) + "\"/>";
}

// A vertical gradient in art coordinates from y1 to y2.
std::string gradient(const std::string& id, double y1, double y2, const std::string& stops)
{
    return "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + number(y1) +
           "\" x2=\"0\" y2=\"" + number(y2) + "\">" + stops + "</linearGradient>\n";
}

std::string rect(double left, double top, double right, double bottom, const std::string& fill)
{
    return "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" + number(right - left) +
           "\" height=\"" + number(bottom - top) + "\" fill=\"" + fill + "\"/>\n";
}

// A box with only its top or only its bottom corners rounded, as the keys are.
std::string halfRoundedBox(double left, double top, double right, double bottom, double r, bool roundTop,
                           const std::string& fill)
{
    const std::string l = number(left), t = number(top), rt = number(right), b = number(bottom), rr = number(r);
    // Both outlines run clockwise, which is why each arc has sweep flag 1; the straight corners
    // are plain line ends and Z closes the last side.
    std::string d;
    if (roundTop)
        d = "M" + l + " " + b + "V" + number(top + r) + "A" + rr + " " + rr + " 0 0 1 " + number(left + r) + " " + t +
            "H" + number(right - r) + "A" + rr + " " + rr + " 0 0 1 " + rt + " " + number(top + r) + "V" + b + "Z";
    else
        d = "M" + l + " " + t + "H" + rt + "V" + number(bottom - r) + "A" + rr + " " + rr + " 0 0 1 " +
            number(right - r) + " " + b + "H" + number(left + r) + "A" + rr + " " + rr + " 0 0 1 " + l + " " +
            number(bottom - r) + "Z";
    return "<path d=\"" + d + "\" fill=\"" + fill + "\"/>\n";
}

// The colours and rows of the keyboard art, so the vector icon looks like the pictures.
constexpr Rgb woodTop{118, 56, 36};
constexpr Rgb woodBottom{72, 31, 21};
// These rows and columns repeat constants private to keyboard_art.cpp, so a change there must be
// made here as well.
constexpr double caseTop = 290, caseBottom = 474;
constexpr double fallboardBottom = 336, brassLine = 328;
constexpr double bedLeft = 108, bedRight = 549, feltTop = 336, bedTop = 341, bedBottom = 459;
// Entry k stands for the gap between white keys k and k + 1; 2 is absent because no black key lies
// between E and F.
constexpr int blackKeyAfter[] = {0, 1, 3, 4, 5};
constexpr double blackHalfWidth = 12, blackTop = 298, blackBottom = 342;

std::string whiteKeyGradient(const std::string& id, bool pressed)
{
    const Rgb front = pressed ? Rgb{188, 78, 12} : Rgb{251, 248, 239};
    const Rgb back = pressed ? Rgb{142, 52, 6} : Rgb{232, 226, 210};
    // keyFaceBottom is the last row of the face, so the lower edge is one further down.
    const double top = tools::keyFaceTop, bottom = tools::keyFaceBottom + 1;
    const double lipTop = bottom - (pressed ? 4 : 7);
    const double shadow = pressed ? 24 : 14;
    // Turns an art row into the gradient's 0 to 1 offset. The stops below must keep rising, so the
    // shadow has to end above the lip.
    auto at = [&](double y) { return (y - top) / (bottom - top); };
    // Shadow at the back, a nearly even face, a white glint half a row above the lip, then the
    // darker lip. SVG blends between neighbouring stops, so the glint fades out within half a row
    // on both sides.
    return gradient(id, top, bottom,
                    stop(0, back) + stop(at(top + shadow), front) + stop(at(lipTop - 1), scaled(front, 0.97)) +
                        stop(at(lipTop - 0.5), {255, 255, 255}) + stop(at(lipTop), scaled(front, 0.86)) +
                        stop(1, scaled(front, 0.81)));
}

} // namespace

std::vector<std::uint8_t> drawIconPixels(int size)
{
    if (size < 1)
        return {};
    // At size 48 the band is 36 rows starting at row 6. At size 22 it is 16.5 rounded to 17, and
    // the five rows left over split into two above and three below.
    const int bandHeight = std::max(1, int(std::lround(size * iconKeyboardHeight)));
    const int bandTop = (size - bandHeight) / 2;
    const tools::RgbImage keyboard = tools::drawKeyboard(iconPressedKey, size, bandHeight, iconView);
    const double radius = size * iconCornerRadius;
    // Zero alpha everywhere to begin with, so the rows above and below the band stay transparent
    // without being visited.
    std::vector<std::uint8_t> rgba(std::size_t(size) * std::size_t(size) * 4, 0);
    for (int y = 0; y < bandHeight; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* from = keyboard.at(x, y);
            // y counts from the top of the band, while the output index counts from the top of the
            // tile.
            std::uint8_t* to = &rgba[(std::size_t(bandTop + y) * std::size_t(size) + std::size_t(x)) * 4];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            // Corner pixels keep their full colour and lose only alpha, the unmultiplied form PNG
            // stores. Half coverage, 8 points of 16, gives 127.5, rounded to 128.
            to[3] = std::uint8_t(std::lround(255 * roundedCoverage(x, y, size, bandHeight, radius)));
        }
    }
    return rgba;
}

std::string drawIconSvg()
{
    // Must agree with the 256 written out in the width, height and viewBox of the returned text.
    constexpr double side = 256;
    const double bandHeight = side * iconKeyboardHeight;
    const double bandTop = (side - bandHeight) / 2;
    // 256 / 478 is about 0.54 across and 192 / 174 about 1.10 down, so the art is narrowed and
    // slightly stretched, not scaled evenly.
    const double scaleX = side / (iconView.right - iconView.left);
    const double scaleY = bandHeight / (iconView.bottom - iconView.top);

    std::string defs;
    // In tile units, and used on the outer group, outside the uneven scaling, so the corners stay
    // circular.
    defs += "<clipPath id=\"tile\"><rect x=\"0\" y=\"" + number(bandTop) + "\" width=\"" + number(side) +
            "\" height=\"" + number(bandHeight) + "\" rx=\"" + number(side * iconCornerRadius) + "\"/></clipPath>\n";
    // Gradient rows are art rows because the shapes that use them sit inside the scaled group. The
    // ids must match the url(#...) fills below.
    defs += gradient("wood", caseTop, caseBottom, stop(0, woodTop) + stop(1, woodBottom));
    defs += gradient("felt", feltTop, bedTop, stop(0, {150, 22, 34}) + stop(1, {98, 12, 22}));
    defs += gradient("bed", bedTop, bedBottom, stop(0, {8, 7, 8}) + stop(1, {26, 20, 18}));
    defs += gradient("blackFace", blackTop + 1, blackBottom - 7, stop(0, {62, 62, 74}) + stop(1, {30, 30, 36}));
    defs += whiteKeyGradient("whiteKey", false);
    defs += whiteKeyGradient("pressedKey", true);

    std::string art;
    // Later shapes cover earlier ones, so the order runs from the wood at the back to the black
    // keys on top.
    art += rect(iconView.left, iconView.top, iconView.right, iconView.bottom, "url(#wood)");
    // The fallboard stands a little back from the rim, in shadow.
    art += "<rect x=\"" + number(iconView.left) + "\" y=\"" + number(caseTop + 4) + "\" width=\"" +
           number(iconView.right - iconView.left) + "\" height=\"" + number(fallboardBottom - caseTop - 4) +
           "\" fill=\"#000000\" fill-opacity=\"0.18\"/>\n";
    art += rect(bedLeft, brassLine, bedRight, brassLine + 1.5, svgColour({196, 156, 82}));
    art += rect(bedLeft, feltTop, bedRight, bedTop, "url(#felt)");
    art += rect(bedLeft, bedTop, bedRight, bedBottom, "url(#bed)");
    art += "<rect x=\"" + number(bedLeft) + "\" y=\"" + number(bedBottom) + "\" width=\"" +
           number(bedRight - bedLeft) + "\" height=\"2\" fill=\"" + svgColour({200, 140, 100}) +
           "\" fill-opacity=\"0.4\"/>\n";
    // firstColumn and lastColumn both belong to the key, hence the added 1 for its right edge.
    for (int k = 0; k < tools::keyCount; ++k) {
        const double left = tools::keyFaces[k].firstColumn, right = tools::keyFaces[k].lastColumn + 1.0;
        art += halfRoundedBox(left, tools::keyFaceTop, right, tools::keyFaceBottom + 1.0, 3.5, false,
                              k == iconPressedKey ? "url(#pressedKey)" : "url(#whiteKey)");
    }
    for (int after : blackKeyAfter) {
        // The middle of the gap: were one key to end at column 160 and the next to start at 165,
        // the centre would be (161 + 165) / 2 = 163.
        const double centre = (tools::keyFaces[after].lastColumn + 1 + tools::keyFaces[after + 1].firstColumn) / 2.0;
        const double left = centre - blackHalfWidth, right = centre + blackHalfWidth;
        art += halfRoundedBox(left, blackTop, right, blackBottom, 3, true, svgColour({20, 20, 25}));
        art += rect(left + 3, blackTop + 1, right - 3, blackBottom - 7, "url(#blackFace)");
        art += rect(left + 3, blackBottom - 7, right - 3, blackBottom - 5.5, svgColour({96, 96, 110}));
    }

    // Transforms apply from right to left: the view's corner moves to the origin, is scaled, then
    // drops to the band. Art point (89, 295) lands at (0, 32) and (567, 469) at (256, 224).
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
           "<title>Quavermimic</title>\n<defs>\n" +
           defs + "</defs>\n<g clip-path=\"url(#tile)\">\n<g transform=\"translate(0 " + number(bandTop) +
           ") scale(" + number(scaleX) + " " + number(scaleY) + ") translate(" + number(-iconView.left) + " " +
           number(-iconView.top) + ")\">\n" + art + "</g>\n</g>\n</svg>\n";
}

} // namespace packaging
