// screen_areas.h -- where the game hears clicks and where it prints, in screen pixels.
#pragma once

#include <string_view>

namespace soundtest {

// Inclusive pixel bounds.
struct Area {
    int left;
    int top;
    int right;
    int bottom;
};

struct KeyZone {
    const char* note; // the note code in lower case, as the files are named
    Area area;
};

// The click rectangle of each key, C1 first; all share rows 343 to 454.
constexpr KeyZone keyZones[] = {
    {"c1", {116, 343, 155, 454}}, {"d1", {167, 343, 211, 454}}, {"e1", {220, 343, 268, 454}},
    {"f1", {276, 343, 325, 454}}, {"g1", {332, 343, 382, 454}}, {"a1", {389, 343, 439, 454}},
    {"b1", {448, 343, 489, 454}}, {"c2", {501, 343, 541, 454}},
};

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

// The rows on which the help page prints (on a cleared screen): 3, 5, 7 to 10, 13, 15, 17, 19, 21, 28.
constexpr int helpRows[] = {3, 5, 7, 8, 9, 10, 13, 15, 17, 19, 21, 28};

} // namespace soundtest
