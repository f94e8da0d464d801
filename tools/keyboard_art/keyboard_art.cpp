// keyboard_art.cpp -- paints the keyboard sample by sample, so any size comes from one description.
#include "keyboard_art.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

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

// The game prints white on black (the hint at the top right, the messages in the middle), so
// around the case the picture is black too and the texts read as part of it.
constexpr Colour backdrop{0, 0, 0};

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
    // A pressed key glows a deep amber, dark enough beside the cream of a key at rest that any eye
    // tells the two apart by brightness alone, not only by hue.
    const Colour front = pressed ? Colour{188, 78, 12} : Colour{251, 248, 239};
    const Colour back = pressed ? Colour{142, 52, 6} : Colour{232, 226, 210};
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

// Each white key carries its note's letter, drawn as strokes so every size of the art gets it smooth.
// The letters stand in the middle of the face, on rows of the screen where the game never prints.
constexpr char keyLetters[keyCount + 1] = "CDEFGABC";
constexpr double letterWidth = 14;  // between the strokes' middle lines
constexpr double letterHeight = 22;
constexpr double letterTop = 365;
constexpr double letterStroke = 3.2;
constexpr Colour inkAtRest{70, 60, 52};
constexpr Colour inkPressed{255, 228, 184};

struct Point {
    double x, y;
};

struct Segment {
    Point from, to;
};

// A letter's strokes as line segments in its box, 0..1 across and 0..1 down.
class Strokes {
public:
    Strokes& line(std::initializer_list<Point> points)
    {
        const Point* previous = nullptr;
        for (const Point& p : points) {
            if (previous)
                segments_.push_back({*previous, p});
            previous = &p;
        }
        return *this;
    }
    // Part of the ellipse centred on c with radii r, from angle `from` to `to` in degrees,
    // counter-clockwise as seen on the screen (0 to the right, 90 up).
    Strokes& arc(Point c, Point r, double from, double to)
    {
        const int pieces = int(std::ceil(std::abs(to - from) / 7.5));
        Point previous{};
        for (int i = 0; i <= pieces; ++i) {
            const double a = (from + (to - from) * i / pieces) * 3.14159265358979323846 / 180;
            const Point p{c.x + r.x * std::cos(a), c.y - r.y * std::sin(a)};
            if (i > 0)
                segments_.push_back({previous, p});
            previous = p;
        }
        return *this;
    }
    const std::vector<Segment>& segments() const { return segments_; }

private:
    std::vector<Segment> segments_;
};

const std::vector<Segment>& letterStrokes(char letter)
{
    static const std::vector<Segment> letters[] = {
        Strokes().arc({0.5, 0.5}, {0.5, 0.5}, 45, 315).segments(),                          // C
        Strokes().line({{0.45, 0}, {0, 0}, {0, 1}, {0.45, 1}}).arc({0.45, 0.5}, {0.55, 0.5}, -90, 90).segments(), // D
        Strokes().line({{1, 0}, {0, 0}, {0, 1}, {1, 1}}).line({{0, 0.5}, {0.8, 0.5}}).segments(), // E
        Strokes().line({{1, 0}, {0, 0}, {0, 1}}).line({{0, 0.5}, {0.8, 0.5}}).segments(),        // F
        Strokes().arc({0.5, 0.5}, {0.5, 0.5}, 45, 360).line({{1, 0.5}, {0.55, 0.5}}).segments(), // G
        Strokes().line({{0, 1}, {0.5, 0}, {1, 1}}).line({{0.2, 0.62}, {0.8, 0.62}}).segments(),   // A
        Strokes()
            .line({{0.55, 0}, {0, 0}, {0, 1}, {0.6, 1}})
            .line({{0, 0.48}, {0.55, 0.48}})
            .arc({0.55, 0.24}, {0.4, 0.24}, -90, 90)
            .arc({0.6, 0.74}, {0.4, 0.26}, -90, 90)
            .segments(), // B
    };
    static const std::string order = "CDEFGAB";
    return letters[order.find(letter)];
}

double distanceToSegment(Point p, Segment s)
{
    const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - s.from.x) * dx + (p.y - s.from.y) * dy) / length2, 0.0, 1.0) : 0;
    const double ex = s.from.x + t * dx - p.x, ey = s.from.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Whether the art point (u, v) lies on the letter of key k. The letter's box starts on a whole
// art pixel, so equal letters on different keys are drawn alike to the last sample.
bool onLetter(int k, double u, double v)
{
    const double left = std::floor((keyFaces[k].firstColumn + keyFaces[k].lastColumn + 1) / 2.0) - letterWidth / 2;
    const double reach = letterStroke / 2;
    if (u < left - reach || u > left + letterWidth + reach || v < letterTop - reach ||
        v > letterTop + letterHeight + reach)
        return false;
    // Measured in art pixels, so the stroke is equally thick whichever way it runs.
    const Point p{u, v};
    for (const Segment& s : letterStrokes(keyLetters[k])) {
        const Segment inArt{{left + s.from.x * letterWidth, letterTop + s.from.y * letterHeight},
                            {left + s.to.x * letterWidth, letterTop + s.to.y * letterHeight}};
        if (distanceToSegment(p, inArt) <= reach)
            return true;
    }
    return false;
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
            if (onLetter(k, u, v))
                return k == pressedKey ? inkPressed : inkAtRest;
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
