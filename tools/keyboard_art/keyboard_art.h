// keyboard_art.h -- the game's keyboard drawn by code: one octave of white keys, C to C.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// The art is laid out on the game's 640 x 480 screen; every other size is a scaled view of it.
constexpr int artWidth = 640;
constexpr int artHeight = 480;
constexpr int keyCount = 8;

// A plain picture: red, green, blue bytes, row by row, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3]; }
};

// A region of the 640 x 480 art, in art pixels: left and top inside, right and bottom outside.
struct ArtBox {
    double left;
    double top;
    double right;
    double bottom;
};

constexpr ArtBox wholeArt{0, 0, artWidth, artHeight};

// The face of each white key (C1 first): inclusive pixel columns and rows of the 640 x 480 art,
// the rectangles in which the game hears a click as that key.
struct KeyFace {
    int firstColumn;
    int lastColumn;
};
constexpr KeyFace keyFaces[keyCount] = {
    {116, 155}, {167, 211}, {220, 268}, {276, 325}, {332, 382}, {389, 439}, {448, 489}, {501, 541},
};
constexpr int keyFaceTop = 343;
constexpr int keyFaceBottom = 454;

// The keyboard in its case, the white keys' faces exactly on keyFaces, the key pressedKey
// (0 = C1 .. 7 = C2; -1 none) lit warm and sunk; view is the part of the art that fills the picture.
RgbImage drawKeyboard(int pressedKey, int width, int height, ArtBox view = wholeArt);

} // namespace tools
