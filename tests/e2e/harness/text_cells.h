// text_cells.h -- reading the game's text grid off the screen, cell by cell, for any font.
//
// The grid has 80 columns by 30 rows of 8 x 16 cells, counted from 1, laid from the screen
// image's top-left corner. A printed character paints its whole cell white on black, so a cell
// of text holds nothing but pure white and pure black, and at least one white pixel unless it
// is a blank. Equal characters of one text must show equal glyphs.
#pragma once

#include "frame.h"
#include "key_zones.h"

#include <array>
#include <string>
#include <vector>

namespace e2e {

constexpr int cellWidth = 8;
constexpr int cellHeight = 16;
constexpr int gridColumns = 80;
constexpr int gridRows = 30;

enum class CellLook {
    blank, // all black
    glyph, // white on black, some white
    other, // any other colour, or outside the frame
};

// A cell's pixels, one byte per row, bit 7 leftmost: set where the pixel is white.
using Glyph = std::array<unsigned char, cellHeight>;

// The top-left pixel of a cell in the frame's window.
inline Point cellCorner(Point origin, int row, int column)
{
    return {origin.x + (column - 1) * cellWidth, origin.y + (row - 1) * cellHeight};
}

// What the cell at (row, column) shows; its glyph when asked for.
CellLook cellLook(const Frame& frame, Point origin, int row, int column, Glyph* glyph = nullptr);

// How the frame shows the text cells: as drawn, or read back from an image the library scaled
// (textView), where one character may look different from cell to cell at a fractional scale.
enum class Reading { exact, scaled };

// Empty when the text stands printed at (row, column): each blank cell black, each other cell
// white on black with some white, equal characters with equal glyphs (when read exactly), and
// neither neighbouring cell in the row a glyph. Otherwise a description of the first thing that is wrong.
std::string textMismatch(const Frame& frame, Point origin, int row, int column, const std::string& text,
    Reading reading = Reading::exact);

inline bool textShown(const Frame& frame, Point origin, int row, int column, const std::string& text)
{
    return textMismatch(frame, origin, row, column, text).empty();
}

// A line of text at its cells.
struct Line {
    int row;
    int column;
    std::string text;
};

// Empty when the screen image holds these lines and nothing else: every other cell all black,
// as on a cleared screen. Otherwise the first thing that is wrong.
std::string clearedScreenMismatch(const Frame& frame, Point origin, const std::vector<Line>& lines,
    Reading reading = Reading::exact);

// The whole grid as read off a frame, cell by cell: what the screen watcher keeps of each screen
// it saw, so a text shown for a moment can be checked after it has gone.
struct Cells {
    std::vector<CellLook> looks; // gridRows x gridColumns, row by row
    std::vector<Glyph> glyphs;   // the glyph of each glyph cell, zero elsewhere
};

Cells readCells(const Frame& frame, Point origin);
// A 640 x 480 frame whose cells read as these (origin 0, 0): each glyph white on black, each blank
// black, anything else grey; the checks above give on it what they gave on the frame read.
Frame drawCells(const Cells& cells);

// The frame's text cells as a picture of characters, '#' for a glyph, '.' for a blank and ' '
// for anything else, one line per row: what a failure message shows.
std::string gridSketch(const Frame& frame, Point origin);

} // namespace e2e
