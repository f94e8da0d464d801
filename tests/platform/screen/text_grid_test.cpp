// text_grid_test.cpp -- the text grid: opaque cells, the help hint's cells, wrapping, scrolling, locate, clear.
#include "screen/font.h"
#include "platform.h"
#include "screen/text_grid.h"

#include "console_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace platform {
namespace {

// A colour no print ever paints, so untouched pixels stand out.
constexpr Pixel picture = 0xFF336699u;

// Rows and columns count from 1, as in locate, so the top-left cell is {1, 1}.
struct Cell {
    int row, column;
};

// Subtracting 1 turns the cell into a pixel offset: with cells of 8 x 16, row 3, column 5 starts
// at x 32, y 32.
bool cellIs(const Image& screen, Cell cell, Pixel colour)
{
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x)
            if (screen.at((cell.column - 1) * cellWidth + x, (cell.row - 1) * cellHeight + y) != colour)
                return false;
    return true;
}

// A printed cell: every pixel white or black, and ink (some white) exactly when the glyph has any.
bool cellIsText(const Image& screen, Cell cell, bool inked)
{
    // A single white pixel counts as ink. For a space the caller passes inked as false, and the
    // cell must then be entirely black, not left as it was.
    bool white = false;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) {
            const Pixel p = screen.at((cell.column - 1) * cellWidth + x, (cell.row - 1) * cellHeight + y);
            if (p != opaqueWhite && p != opaqueBlack)
                return false;
            white = white || p == opaqueWhite;
        }
    return white == inked;
}

// Each test gets its own screen filled with the picture colour and a new grid. The grid keeps only
// the cursor side of things here; the image to paint is handed to it with each call.
class TextGridTest : public ::testing::Test {
protected:
    Image screen{screenWidth, screenHeight, picture};
    TextGrid grid;
};

TEST_F(TextGridTest, HelpHintPaintsExactlyItsCellsAndEndsTheLine)
{
    ASSERT_TRUE(grid.locate(1, 68));
    grid.print(screen, "H = Help");
    grid.endLine(screen);

    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            // Column 68 starts at 67 * 8 = 536, and eight characters of 8 pixels end at 599. Row 1
            // covers y 0 to 15.
            const bool inHint = x >= 536 && x <= 599 && y <= 15;
            const Pixel p = screen.at(x, y);
            if (inHint)
                ASSERT_TRUE(p == opaqueWhite || p == opaqueBlack) << x << "," << y;
            else
                ASSERT_EQ(p, picture) << x << "," << y;
        }
    const std::string hint = "H = Help";
    // Index 1 is the space, whose cell must be black all over: a blank character still covers the
    // picture beneath it.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(cellIsText(screen, {1, 68 + i}, hint[std::size_t(i)] != ' '));
    }
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.column(), 1);
}

// Rows read from the console font file itself: "H" fills the middle rows, "g" hangs below the line.
TEST_F(TextGridTest, GlyphPixelsFollowTheConsoleFontRowByRow)
{
    // Row 3, column 5 puts the first glyph at x 32, y 32, which is where the 32s in the comparison
    // below come from.
    ASSERT_TRUE(grid.locate(3, 5));
    grid.print(screen, "Hg");
    for (int i = 0; i < 2; ++i) {
        const char character = "Hg"[i];
        SCOPED_TRACE(character);
        const std::optional<support::GlyphRows> rows = support::consoleGlyph(character);
        ASSERT_TRUE(rows);
        for (int y = 0; y < glyphHeight; ++y)
            for (int x = 0; x < glyphWidth; ++x) {
                // Bit 7 of a row byte is the leftmost pixel. Shifting left by x brings that
                // pixel's bit to 0x80, so x = 7 tests bit 0.
                const bool ink = ((*rows)[std::size_t(y)] << x) & 0x80;
                EXPECT_EQ(screen.at(32 + 8 * i + x, 32 + y), ink ? opaqueWhite : opaqueBlack) << x << "," << y;
            }
    }
}

// Shapes any 8 x 16 font gives these characters; a glyph taken from the wrong place in the font fails them.
TEST(FontTest, PrintableAsciiHasTheRightShapes)
{
    // Finds the first and last rows with ink and merges all rows into one mask, with a bit set for
    // each column used anywhere. A blank glyph leaves top at glyphHeight, bottom at -1 and columns
    // at 0.
    auto inkRows = [](unsigned char c, int& top, int& bottom, unsigned& columns) {
        top = glyphHeight, bottom = -1, columns = 0;
        const std::uint8_t* rows = glyphRows(c);
        for (int y = 0; y < glyphHeight; ++y)
            if (rows[y]) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                columns |= rows[y];
            }
    };
    int top = 0, bottom = 0;
    unsigned columns = 0;
    inkRows(' ', top, bottom, columns);
    EXPECT_EQ(columns, 0u) << "space is blank";
    inkRows('-', top, bottom, columns);
    EXPECT_LE(bottom - top, 2) << "a dash is a thin horizontal bar";
    // This also catches a blank dash: its bottom - top would be negative and pass the check above,
    // but it would use no columns.
    EXPECT_GE(__builtin_popcount(columns), 4);
    inkRows('|', top, bottom, columns);
    EXPECT_GE(bottom - top, 8) << "a bar is tall";
    EXPECT_LE(__builtin_popcount(columns), 2) << "and narrow";
    int dotTop = 0, dotBottom = 0, capTop = 0, capBottom = 0;
    inkRows('.', dotTop, dotBottom, columns);
    inkRows('H', capTop, capBottom, columns);
    // Positions are compared with those of 'H' instead of fixed row numbers, so the test does not
    // depend on where the font puts its baseline.
    EXPECT_GT(dotTop, capTop + 4) << "a full stop sits low";
    EXPECT_EQ(dotBottom, capBottom) << "on the line capitals stand on";
    inkRows('_', top, bottom, columns);
    EXPECT_GT(top, capBottom - 1) << "an underscore lies below the line";

    // 33 to 126 are the printable ASCII characters other than the space. Each is compared with the
    // ones before it, so every pair is checked once, and a repeated or shifted glyph table shows
    // up.
    for (int c = 33; c <= 126; ++c) {
        inkRows(static_cast<unsigned char>(c), top, bottom, columns);
        EXPECT_NE(columns, 0u) << "ASCII " << c << " is blank";
        for (int d = 33; d < c; ++d)
            EXPECT_NE(0, std::memcmp(glyphRows(static_cast<unsigned char>(c)),
                              glyphRows(static_cast<unsigned char>(d)), glyphHeight))
                << "ASCII " << c << " looks like " << d;
    }
}

struct Span {
    int row, firstColumn, count;
};

// length counts copies of one inked letter. The expected cursor column may be 81, the resting
// place after a full row, although locate does not accept it.
struct WrapCase {
    const char* rule;
    Cell start;
    int length;
    Span spans[2]; // where the text lands; count 0 for none
    Cell cursor;
};

// TextGridTest already derives from testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class PrintWrapTest : public TextGridTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(PrintWrapTest, TextLandsInTheRightCells)
{
    const WrapCase& c = GetParam();
    ASSERT_TRUE(grid.locate(c.start.row, c.start.column));
    grid.print(screen, std::string(std::size_t(c.length), 'W'));

    // The whole grid is checked, not just the spans: a cell outside them must still hold the
    // picture colour, so stray printing or an unwanted scroll fails too.
    for (int row = 1; row <= textRows; ++row)
        for (int column = 1; column <= textColumns; ++column) {
            bool printed = false;
            for (const Span& s : c.spans)
                printed = printed || (s.count > 0 && row == s.row && column >= s.firstColumn
                                         && column < s.firstColumn + s.count);
            if (printed)
                ASSERT_TRUE(cellIsText(screen, {row, column}, true)) << row << "," << column;
            else
                ASSERT_TRUE(cellIs(screen, {row, column}, picture)) << row << "," << column;
        }
    EXPECT_EQ(grid.row(), c.cursor.row);
    EXPECT_EQ(grid.column(), c.cursor.column);
}

// Eight characters from column 73 end at column 80 and fit, but from column 74 they would need
// column 81, so the text moves whole to row 6. Only text that starts in column 1 is split: 100
// characters become 80 and 20. From column 10, 90 characters first take a fresh line and are then
// split into 80 and 10.
INSTANTIATE_TEST_SUITE_P(Rules, PrintWrapTest,
    ::testing::Values(
        WrapCase{"fits exactly to column 80, cursor rests past it", {5, 73}, 8, {{5, 73, 8}, {0, 0, 0}}, {5, 81}},
        WrapCase{"one column too long: the line ends first", {5, 74}, 8, {{6, 1, 8}, {0, 0, 0}}, {6, 9}},
        WrapCase{"from column 1 a long text wraps after column 80", {5, 1}, 100, {{5, 1, 80}, {6, 1, 20}}, {6, 21}},
        WrapCase{"a full row from column 1 does not wrap", {5, 1}, 80, {{5, 1, 80}, {0, 0, 0}}, {5, 81}},
        WrapCase{"a long text not from column 1 starts a fresh line", {5, 10}, 90, {{6, 1, 80}, {7, 1, 10}}, {7, 11}},
        WrapCase{"empty text leaves everything", {5, 80}, 0, {{0, 0, 0}, {0, 0, 0}}, {5, 80}},
        WrapCase{"row 30 can be printed on", {30, 1}, 3, {{30, 1, 3}, {0, 0, 0}}, {30, 4}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(TextGridTest, PrintAfterTheLastColumnGoesToTheNextRow)
{
    ASSERT_TRUE(grid.locate(7, 1));
    grid.print(screen, std::string(80, 'A'));
    // Filling the row does not move the cursor down yet. The line ends only when the next
    // character needs a place, so a full row on its own causes no early scroll.
    ASSERT_EQ(grid.column(), 81);
    grid.print(screen, "B");
    EXPECT_TRUE(cellIsText(screen, {8, 1}, true));
    EXPECT_TRUE(cellIs(screen, {8, 2}, picture));
    EXPECT_EQ(grid.row(), 8);
    EXPECT_EQ(grid.column(), 2);
}

// Each text row painted its own colour, so moved rows can be traced.
Pixel rowColour(int row)
{
    return 0xFF000000u | Pixel(row) << 16 | Pixel(row * 3) << 8 | 0x40u;
}

struct EndLineCase {
    const char* rule;
    int fromRow;
    bool scrolls;
    int toRow;
};

// The cases differ in the starting row and in whether ending the line there shifts the picture.
class EndLineTest : public TextGridTest, public ::testing::WithParamInterface<EndLineCase> {};

TEST_P(EndLineTest, MovesOrScrollsRowsOneToTwentyNineOnly)
{
    const EndLineCase& c = GetParam();
    for (int row = 1; row <= textRows; ++row)
        for (int y = (row - 1) * cellHeight; y < row * cellHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                screen.at(x, y) = rowColour(row);
    // Starting in column 40 shows that endLine really returns the cursor to column 1.
    ASSERT_TRUE(grid.locate(c.fromRow, 40));
    grid.endLine(screen);

    EXPECT_EQ(grid.row(), c.toRow);
    EXPECT_EQ(grid.column(), 1);
    for (int row = 1; row <= textRows; ++row) {
        SCOPED_TRACE(row);
        Pixel expected = rowColour(row);
        // After a scroll, rows 1 to 28 each show the row below them, so row 28 holds what was on
        // 29. Row 29 becomes black and row 30 keeps its own colour.
        if (c.scrolls && row <= 28)
            expected = rowColour(row + 1);
        if (c.scrolls && row == 29)
            expected = opaqueBlack;
        for (int column = 1; column <= textColumns; ++column)
            ASSERT_TRUE(cellIs(screen, {row, column}, expected)) << "column " << column;
    }
}

// Ending a line on row 30 scrolls the area above it and takes the cursor up to row 29, so the
// cursor never stays on the fixed bottom row.
INSTANTIATE_TEST_SUITE_P(Rows, EndLineTest,
    ::testing::Values(EndLineCase{"within the area", 1, false, 2},
        EndLineCase{"onto the last scrolling row", 28, false, 29},
        EndLineCase{"from the last scrolling row", 29, true, 29},
        EndLineCase{"from row 30, which never moves", 30, true, 29}),
    [](const auto& info) { return "fromRow" + std::to_string(info.param.fromRow); });

// The 80 X's fill row 29, and the Y needs a new line, which scrolls them to row 28. The Y lands in
// column 1 of the cleared row 29, and row 30 keeps the picture.
TEST_F(TextGridTest, WrappingOnRowTwentyNineScrollsTheTextUp)
{
    ASSERT_TRUE(grid.locate(29, 1));
    grid.print(screen, std::string(80, 'X') + "Y");
    for (int column = 1; column <= textColumns; ++column)
        ASSERT_TRUE(cellIsText(screen, {28, column}, true)) << column;
    EXPECT_TRUE(cellIsText(screen, {29, 1}, true));
    for (int column = 2; column <= textColumns; ++column)
        ASSERT_TRUE(cellIs(screen, {29, column}, opaqueBlack)) << column;
    EXPECT_TRUE(cellIs(screen, {30, 1}, picture));
    EXPECT_EQ(grid.row(), 29);
    EXPECT_EQ(grid.column(), 2);
}

struct LocateCase {
    int row, column;
    bool accepted;
};

// The cursor is put at 12, 34 before each case, because a refused locate must leave both values
// alone, even when only one of the two is out of range. INT_MIN and INT_MAX must be refused before
// any offset is worked out from them, as that arithmetic would overflow.
TEST_F(TextGridTest, LocateAcceptsOnlyTheGrid)
{
    const LocateCase cases[] = {
        {1, 1, true}, {30, 80, true}, {30, 1, true}, {1, 80, true},
        {0, 1, false}, {31, 1, false}, {1, 0, false}, {1, 81, false},
        {-1, -1, false}, {INT_MIN, 5, false}, {5, INT_MAX, false},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
        ASSERT_TRUE(grid.locate(12, 34));
        EXPECT_EQ(grid.locate(c.row, c.column), c.accepted);
        EXPECT_EQ(grid.row(), c.accepted ? c.row : 12);
        EXPECT_EQ(grid.column(), c.accepted ? c.column : 34);
    }
}

TEST_F(TextGridTest, ClearPaintsEverythingBlackAndHomesTheCursor)
{
    ASSERT_TRUE(grid.locate(17, 44));
    // Unlike scrolling, clearing covers the whole image, row 30 included.
    grid.clear(screen);
    for (Pixel p : screen.pixels)
        ASSERT_EQ(p, opaqueBlack);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.column(), 1);
}

} // namespace
} // namespace platform
