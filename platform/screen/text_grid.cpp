// text_grid.cpp -- printing on the 80 x 30 grid: opaque cells, wrapping at column 80, scrolling rows 1..29.
#include "screen/text_grid.h"

#include "screen/font.h"
#include "platform.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int lastScrollingRow = 29;

// Paints the pixel rows of text rows first..last (counted from 1) in one colour, clipped to the image.
void paintRows(Image& screen, int first, int last, Pixel colour)
{
    const int top = std::max(0, (first - 1) * cellHeight);
    const int bottom = std::min(screen.height, last * cellHeight);
    for (int y = top; y < bottom; ++y)
        std::fill_n(&screen.at(0, y), screen.width, colour);
}

// Text rows 2..29 move up by one; row 1's old text is gone, row 29 comes out blank, row 30 is left alone.
void scrollUp(Image& screen)
{
    const int bottom = std::min(screen.height, lastScrollingRow * cellHeight);
    for (int y = cellHeight; y < bottom; ++y)
        std::copy_n(&screen.at(0, y), screen.width, &screen.at(0, y - cellHeight));
    paintRows(screen, lastScrollingRow, lastScrollingRow, opaqueBlack);
}

} // namespace

void TextGrid::clear(Image& screen)
{
    std::fill(screen.pixels.begin(), screen.pixels.end(), opaqueBlack);
    row_ = 1;
    column_ = 1;
}

bool TextGrid::locate(int row, int column)
{
    if (row < 1 || row > textRows || column < 1 || column > textColumns)
        return false;
    row_ = row;
    column_ = column;
    return true;
}

void TextGrid::print(Image& screen, const std::string& text)
{
    const long long reach = (long long)cellWidth * (column_ - 1) + (long long)cellWidth * (long long)text.size();
    if (column_ != 1 && reach > screenWidth)
        endLine(screen);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (column_ > textColumns)
            endLine(screen);
        paintCell(screen, static_cast<unsigned char>(text[i]));
        ++column_;
    }
}

void TextGrid::endLine(Image& screen)
{
    column_ = 1;
    if (row_ + 1 > lastScrollingRow) {
        scrollUp(screen);
        row_ = lastScrollingRow;
    } else {
        ++row_;
    }
}

void TextGrid::paintCell(Image& screen, unsigned char byte) const
{
    paintGlyph(screen, (column_ - 1) * cellWidth, (row_ - 1) * cellHeight, byte, opaqueWhite, opaqueBlack);
}

} // namespace platform
