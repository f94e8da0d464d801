// text_cells.cpp -- classifying text cells and checking printed lines.
#include "text_cells.h"

#include <map>

namespace e2e {

namespace {

// Classifies each cell of the text grid by its pixels and builds the text checks on that. cellLook
// is the base: it reads one cell of a frame and may hand back its bit pattern, which textMismatch
// compares between equal characters. clearedScreenMismatch runs textMismatch on the expected lines
// first, then wants the remaining cells black. readCells and drawCells are a pair, turning a frame
// into looks and glyphs and back into a frame that classifies the same way.
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t black = 0x000000;

std::string where(int row, int column)
{
    return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

} // namespace

CellLook cellLook(const Frame& frame, Point origin, int row, int column, Glyph* glyph)
{
    const Point corner = cellCorner(origin, row, column);
    // A cell with either of these opposite corners outside the frame counts as other, before any
    // pixel is read.
    if (!frame.holds(corner.x, corner.y) || !frame.holds(corner.x + cellWidth - 1, corner.y + cellHeight - 1))
        return CellLook::other;
    Glyph bits{};
    bool anyWhite = false;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) {
            const std::uint32_t pixel = frame.at(corner.x + x, corner.y + y);
            if (pixel == white) {
                // Column 0 sets 0x80 and column 7 sets 0x01; drawCells undoes this with a shift by
                // 7 - x.
                bits[std::size_t(y)] |= static_cast<unsigned char>(0x80u >> x);
                anyWhite = true;
            } else if (pixel != black) {
                return CellLook::other;
            }
        }
    // Reached only when every pixel was pure white or black, so for other the caller's glyph keeps
    // what it held.
    if (glyph) *glyph = bits;
    return anyWhite ? CellLook::glyph : CellLook::blank;
}

std::string textMismatch(const Frame& frame, Point origin, int row, int column, const std::string& text, Reading reading)
{
    // The last cell is column + size - 1: one character at column 80 fits, two would end at 81 and
    // are refused.
    if (row < 1 || row > gridRows || column < 1 || column + int(text.size()) - 1 > gridColumns)
        return "\"" + text + "\" does not fit the grid at " + where(row, column);
    std::map<char, Glyph> glyphs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int c = column + int(i);
        Glyph glyph;
        const CellLook look = cellLook(frame, origin, row, c, &glyph);
        const std::string what = "'" + std::string(1, text[i]) + "' of \"" + text + "\" at " + where(row, c);
        if (text[i] == ' ') {
            if (look != CellLook::blank) return "the blank " + what + " is not all black";
            continue;
        }
        if (look != CellLook::glyph) return what + (look == CellLook::blank ? " is all black" : " is not white on black");
        // emplace keeps the first glyph stored for a character, so each repeat is compared with
        // the first occurrence. Blanks never get here.
        const auto known = glyphs.emplace(text[i], glyph);
        if (reading == Reading::exact && !known.second && known.first->second != glyph) return what + " differs from the same character before it";
    }
    // "YOU DID IT!" at column 35 fills 35 to 45, so 34 and 46 are looked at. Only a glyph there
    // fails; a cell of another colour passes.
    for (const int c : {column - 1, column + int(text.size())}) {
        if (c < 1 || c > gridColumns) continue;
        if (cellLook(frame, origin, row, c) == CellLook::glyph)
            return "the cell beside \"" + text + "\" at " + where(row, c) + " holds a glyph";
    }
    return {};
}

std::string clearedScreenMismatch(const Frame& frame, Point origin, const std::vector<Line>& lines, Reading reading)
{
    for (const auto& line : lines) {
        const std::string mismatch = textMismatch(frame, origin, line.row, line.column, line.text, reading);
        if (!mismatch.empty()) return mismatch;
    }
    for (int row = 1; row <= gridRows; ++row)
        for (int column = 1; column <= gridColumns; ++column) {
            bool inLine = false;
            // Blanks inside a line's text count as part of the line, since textMismatch has
            // already checked them.
            for (const auto& line : lines)
                inLine = inLine || (row == line.row && column >= line.column && column < line.column + int(line.text.size()));
            if (!inLine && cellLook(frame, origin, row, column) != CellLook::blank)
                return "the cell at " + where(row, column) + " is not black\n" + gridSketch(frame, origin);
        }
    return {};
}

Cells readCells(const Frame& frame, Point origin)
{
    Cells cells;
    cells.looks.reserve(std::size_t(gridRows * gridColumns));
    cells.glyphs.reserve(std::size_t(gridRows * gridColumns));
    for (int row = 1; row <= gridRows; ++row)
        for (int column = 1; column <= gridColumns; ++column) {
            Glyph glyph{};
            cells.looks.push_back(cellLook(frame, origin, row, column, &glyph));
            // One entry goes into both vectors for each cell, so an index means the same cell in
            // either.
            cells.glyphs.push_back(cells.looks.back() == CellLook::glyph ? glyph : Glyph{});
        }
    return cells;
}

Frame drawCells(const Cells& cells)
{
    constexpr std::uint32_t grey = 0x808080;
    Frame frame;
    frame.width = gridColumns * cellWidth;
    frame.height = gridRows * cellHeight;
    frame.rgb.assign(std::size_t(frame.width) * std::size_t(frame.height), black);
    for (std::size_t cell = 0; cell < cells.looks.size(); ++cell) {
        // Reverses the row-by-row order of readCells: index 79 is row 1, column 80, and index 80
        // is row 2, column 1.
        const int row = int(cell) / gridColumns + 1, column = int(cell) % gridColumns + 1;
        // The frame was filled with black, so a blank needs no drawing.
        if (cells.looks[cell] == CellLook::blank) continue;
        const Point corner = cellCorner({0, 0}, row, column);
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x) {
                const bool ink = (cells.glyphs[cell][std::size_t(y)] >> (7 - x)) & 1;
                // An other cell turns grey whatever its glyph bits; being neither pure white nor
                // pure black, it reads back as other.
                frame.rgb[std::size_t(corner.y + y) * std::size_t(frame.width) + std::size_t(corner.x + x)] =
                    cells.looks[cell] == CellLook::other ? grey : ink ? white : black;
            }
    }
    return frame;
}

std::string gridSketch(const Frame& frame, Point origin)
{
    std::string sketch;
    for (int row = 1; row <= gridRows; ++row) {
        for (int column = 1; column <= gridColumns; ++column) {
            switch (cellLook(frame, origin, row, column)) {
            case CellLook::glyph: sketch += '#'; break;
            case CellLook::blank: sketch += '.'; break;
            case CellLook::other: sketch += ' '; break;
            }
        }
        sketch += '\n';
    }
    return sketch;
}

} // namespace e2e
