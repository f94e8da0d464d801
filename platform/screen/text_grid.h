// text_grid.h -- the 80 x 30 grid of 8 x 16 cells over the screen image, its cursor, wrapping and scrolling.
#pragma once

#include "screen/image.h"

#include <string>

namespace platform {

class TextGrid {
public:
    // The cursor, rows 1..30 and columns 1..80; it may stand at column 81 after printing the 80th column.
    int row() const { return row_; }
    int column() const { return column_; }

    // Paints every pixel opaque black and puts the cursor at row 1, column 1.
    void clear(Image& screen);
    // Moves the cursor; false (cursor kept) for a row outside 1..30 or a column outside 1..80.
    bool locate(int row, int column);
    // Paints each byte's cell opaque (glyph white, the rest black), wrapping at the right edge.
    void print(Image& screen, const std::string& text);
    // Column 1 of the next row; past row 29, rows 2..29 move up one and row 29 is painted black.
    void endLine(Image& screen);

private:
    void paintCell(Image& screen, unsigned char byte) const;

    int row_ = 1;
    int column_ = 1;
};

} // namespace platform
