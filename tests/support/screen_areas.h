// screen_areas.h -- where the game hears clicks and what it prints where, in screen pixels: the tests'
// own copy, written from the game's rules and not from its code, for every test to share.
#pragma once

#include <array>
#include <string_view>

namespace support {

// Inclusive pixel bounds.
struct Area {
    int left;
    int top;
    int right;
    int bottom;

    constexpr bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The rows every key hears a click on.
constexpr int keyTop = 343;
constexpr int keyBottom = 454;

struct KeyZone {
    const char* code; // the note code, as the game names its keys
    const char* note; // the note code in lower case, as the files are named
    Area area;
};

// The click rectangle of each key, C1 first: a click on its first or last pixel counts, one beside
// it does not.
constexpr std::array<KeyZone, 8> keyZones{{
    {"C1", "c1", {116, keyTop, 155, keyBottom}},
    {"D1", "d1", {167, keyTop, 211, keyBottom}},
    {"E1", "e1", {220, keyTop, 268, keyBottom}},
    {"F1", "f1", {276, keyTop, 325, keyBottom}},
    {"G1", "g1", {332, keyTop, 382, keyBottom}},
    {"A1", "a1", {389, keyTop, 439, keyBottom}},
    {"B1", "b1", {448, keyTop, 489, keyBottom}},
    {"C2", "c2", {501, keyTop, 541, keyBottom}},
}};

// A text the game prints, at its row and column of the 80 x 30 grid of 8 x 16 cells, counted from 1.
struct PrintedText {
    int row;
    int column;
    const char* text;
};

// The pixels of a text's cells.
constexpr Area cellsOf(const PrintedText& t)
{
    const int length = int(std::string_view(t.text).size());
    return {8 * (t.column - 1), 16 * (t.row - 1), 8 * (t.column - 1 + length) - 1, 16 * t.row - 1};
}

// What the game prints while it plays, over a picture or where one may have been.
constexpr PrintedText playTexts[] = {
    {1, 68, "H = Help"},
    {12, 30, "Generating song..."},
    {12, 35, "Get ready..."},
    {12, 30, "Free Play mode..."},
    {12, 35, "YOU DID IT!"},
    {12, 30, "WRONG NOTE!  YOU LOSE!"},
    {14, 30, "YOU GOT  3  OUT OF  10 "}, // the score line: 23 characters whatever the score, 0 to 9
};

// The help page, line by line as the player must read it, on a cleared screen.
constexpr PrintedText helpPage[] = {
    {3, 33, "QUAVERMIMIC"},
    {5, 5, "HOW TO PLAY:"},
    {7, 17, "Use the mouse to playback the notes the computer plays."},
    {8, 17, "The computer will play one note, you repeat it. Then it"},
    {9, 17, "will play two notes, you repeat, and so on.  If you can"},
    {10, 17, "play all notes in the computers song, then you win!"},
    {13, 7, "CONTROLS:"},
    {15, 17, "N = New Game"},
    {17, 17, "R = Repeat Song playback"},
    {19, 17, "F = Toggle free play On/Off"},
    {21, 17, "ESC = Quit Quavermimic"},
    {28, 26, "PRESS ANY KEY TO CONTINUE"},
};

} // namespace support
