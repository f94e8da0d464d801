// keyboard_art.cpp -- paints the keyboard sample by sample, so any size comes from one description.
#include "keyboard_art.h"

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

struct Colour {
    double r, g, b;
};

Colour mix(Colour a, Colour b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scaled(Colour c, double f) { return {c.r * f, c.g * f, c.b * f}; }

// Where the game prints (the hint at the top right, the messages in the middle) the picture must
// stay one flat dark colour, so everything above the case is this and nothing else.
constexpr Colour backdrop{17, 19, 29};

constexpr ArtBox caseBox{84, 290, 572, 474};
constexpr double caseRadius = 16;
constexpr double fallboardBottom = 336;
constexpr ArtBox felt{108, 336, 549, 341};
constexpr ArtBox keyBed{108, 341, 549, 459};
constexpr double brassLine = 328;

constexpr double whiteCorner = 3.5;
constexpr double lipHeight = 7;        // the rounded front edge of a key at rest
constexpr double pressedLipHeight = 4; // a pressed key sinks, so less of its front shows

// Black keys sit behind the white ones, over the gaps C-D, D-E, F-G, G-A and A-B, never
// reaching down into a white key's face.
constexpr int blackKeyAfter[] = {0, 1, 3, 4, 5};
constexpr double blackHalfWidth = 12;
constexpr double blackTop = 298;
constexpr double blackBottom = 342;
constexpr double blackStemBottom = 396;

bool inside(ArtBox b, double u, double v) { return u >= b.left && u < b.right && v >= b.top && v < b.bottom; }

// Inside a box whose chosen corners are rounded with radius r.
bool insideRounded(ArtBox b, double r, bool roundTop, bool roundBottom, double u, double v)
{
    if (!inside(b, u, v))
        return false;
    const bool inTopCorner = roundTop && v < b.top + r;
    const bool inBottomCorner = roundBottom && v > b.bottom - r;
    if (!inTopCorner && !inBottomCorner)
        return true;
    const double cy = inTopCorner ? b.top + r : b.bottom - r;
    double cx;
    if (u < b.left + r)
        cx = b.left + r;
    else if (u > b.right - r)
        cx = b.right - r;
    else
        return true;
    return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r;
}

Colour wood(double u, double v)
{
    const double t = (v - caseBox.top) / (caseBox.bottom - caseBox.top);
    Colour c = mix({118, 56, 36}, {72, 31, 21}, t);
    const double grain = 0.035 * std::sin(v * 0.85 + 2.6 * std::sin(u * 0.021) + 0.7 * std::sin(u * 0.093));
    c = scaled(c, 1.0 + grain);
    // A bevel: light catches the upper rim, the lower rim falls into shadow.
    if (v < caseBox.top + 3)
        c = mix(c, {190, 120, 86}, 0.55 * (1 - (v - caseBox.top) / 3));
    if (v > caseBox.bottom - 4)
        c = scaled(c, 0.7);
    if (u < caseBox.left + 3 || u > caseBox.right - 3)
        c = scaled(c, 0.85);
    return c;
}

Colour whiteKey(double v, bool pressed)
{
    const double top = keyFaceTop;
    const double bottom = keyFaceBottom + 1;
    const double lipTop = bottom - (pressed ? pressedLipHeight : lipHeight);
    const Colour front = pressed ? Colour{255, 198, 98} : Colour{251, 248, 239};
    const Colour back = pressed ? Colour{226, 140, 44} : Colour{232, 226, 210};
    Colour c;
    if (v < lipTop) {
        // The fallboard shades the back of each key; a pressed key, sunk lower, sits deeper in it.
        const double shadowDepth = pressed ? 24 : 14;
        c = mix(back, front, (v - top) / shadowDepth);
        c = mix(c, scaled(front, 0.97), (v - top - shadowDepth) / (lipTop - top - shadowDepth));
        if (v >= lipTop - 1)
            c = mix(c, {255, 255, 255}, 0.5);
    } else {
        c = scaled(front, 0.86 - 0.05 * (v - lipTop) / (bottom - lipTop));
    }
    return c;
}

Colour blackKey(double u, double v, double centre)
{
    const ArtBox body{centre - blackHalfWidth, blackTop, centre + blackHalfWidth, blackBottom};
    const ArtBox topFace{body.left + 3, body.top + 1, body.right - 3, body.bottom - 7};
    if (inside(topFace, u, v))
        return mix({62, 62, 74}, {30, 30, 36}, (v - topFace.top) / (topFace.bottom - topFace.top));
    if (v >= topFace.bottom && v < topFace.bottom + 1.5)
        return {96, 96, 110}; // light along the black key's front edge
    return {20, 20, 25};
}

Colour shade(double u, double v, int pressedKey)
{
    if (!insideRounded(caseBox, caseRadius, true, true, u, v))
        return backdrop;
    for (int after : blackKeyAfter) {
        if (v < blackTop || v >= blackStemBottom)
            break;
        const double gapLeft = keyFaces[after].lastColumn + 1;
        const double gapRight = keyFaces[after + 1].firstColumn;
        const double centre = (gapLeft + gapRight) / 2;
        const ArtBox body{centre - blackHalfWidth, blackTop, centre + blackHalfWidth, blackBottom};
        if (insideRounded(body, 3, true, false, u, v))
            return blackKey(u, v, centre);
        // Between the white keys the black key runs on, seen edge-on down the gap.
        const ArtBox stem{gapLeft + 1, blackBottom, gapRight - 1, blackStemBottom};
        if (insideRounded(stem, (stem.right - stem.left) / 2, false, true, u, v))
            return mix({44, 44, 54}, {14, 14, 18}, (v - stem.top) / (stem.bottom - stem.top));
    }
    for (int k = 0; k < keyCount; ++k) {
        if (v < keyFaceTop || v >= keyFaceBottom + 1)
            break;
        const ArtBox face{double(keyFaces[k].firstColumn), double(keyFaceTop), keyFaces[k].lastColumn + 1.0,
                          keyFaceBottom + 1.0};
        if (insideRounded(face, whiteCorner, false, true, u, v)) {
            Colour c = whiteKey(v, k == pressedKey);
            // A faint line down each side keeps neighbouring keys apart even where the gap is narrow.
            if (u < face.left + 1 || u >= face.right - 1)
                c = scaled(c, 0.9);
            return c;
        }
    }
    if (inside(keyBed, u, v)) {
        // The gaps between keys: the dark bed, a little lighter towards the front.
        return mix({8, 7, 8}, {26, 20, 18}, (v - keyBed.top) / (keyBed.bottom - keyBed.top));
    }
    if (inside(felt, u, v))
        return mix({150, 22, 34}, {98, 12, 22}, (v - felt.top) / (felt.bottom - felt.top));
    Colour c = wood(u, v);
    if (v < fallboardBottom && v > caseBox.top + 4)
        c = scaled(c, 0.82); // the fallboard stands a little back from the rim
    if (v >= brassLine && v < brassLine + 1.5 && u >= felt.left && u < felt.right)
        c = {196, 156, 82};
    if (v >= keyBed.bottom && v < keyBed.bottom + 2)
        c = mix(c, {200, 140, 100}, 0.4); // the front rail's edge
    return c;
}

std::uint8_t toByte(double value) { return std::uint8_t(std::lround(std::clamp(value, 0.0, 255.0))); }

} // namespace

RgbImage drawKeyboard(int pressedKey, int width, int height, ArtBox view)
{
    RgbImage image;
    if (width <= 0 || height <= 0)
        return image;
    image.width = width;
    image.height = height;
    image.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    const double stepU = (view.right - view.left) / width;
    const double stepV = (view.bottom - view.top) / height;
    // Enough samples a pixel to smooth the rounded corners at full size and to average
    // many art pixels into one when the picture is much smaller than the art.
    const int samples = std::clamp(int(std::ceil(4 * std::max(stepU, stepV))), 4, 16);
    std::uint8_t* out = image.rgb.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Colour sum{0, 0, 0};
            for (int j = 0; j < samples; ++j) {
                const double v = view.top + (y + (j + 0.5) / samples) * stepV;
                for (int i = 0; i < samples; ++i) {
                    const double u = view.left + (x + (i + 0.5) / samples) * stepU;
                    const Colour c = shade(u, v, pressedKey);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            const double n = double(samples) * samples;
            *out++ = toByte(sum.r / n);
            *out++ = toByte(sum.g / n);
            *out++ = toByte(sum.b / n);
        }
    }
    return image;
}

} // namespace tools
