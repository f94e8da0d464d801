// dialog_look.cpp -- the error dialog as the player sees it, written out here: its box, title bar,
// buttons and every pixel of its texts in the console font.
#include "dialog_look.h"

#include "console_glyphs.h"

#include <vector>

namespace e2e {

namespace {

// The dialog for "Invalid handle", written out: a 320 x 140 grey box in the middle of the display
// with a black frame, a blue title bar holding the caption in white, the lines in black below it,
// and two buttons, Yes and No, near its bottom. Places are from the box's top-left corner; each
// text is painted cell by cell in the console font's own rows.
constexpr int boxWidth = 320, boxHeight = 140;
constexpr std::uint32_t dialogGrey = 0xC0C0C0, titleBlue = 0x000080, white = 0xFFFFFF, black = 0x000000;

struct DialogText {
    int x, y;
    const char* text;
    std::uint32_t ink, paper;
};

const DialogText invalidHandleTexts[] = {
    {12, 5, "Unhandled Error #258", white, titleBlue},
    {12, 48, "Invalid handle", black, dialogGrey},
    {12, 66, "Continue?", black, dialogGrey},
    {104, 110, "Yes", black, dialogGrey},
    {196, 110, "No", black, dialogGrey},
};

struct DialogPixel {
    int x, y;
    std::uint32_t rgb;
};

const DialogPixel dialogFrame[] = {
    {0, 70, black},          // the box's left edge
    {319, 70, black},        // its right edge
    {160, 0, black},         // its top edge
    {160, 139, black},       // its bottom edge
    {310, 13, titleBlue},    // the title bar
    {310, 70, dialogGrey},   // the box's face
    {80, 118, black},        // the Yes button's left edge
    {84, 118, dialogGrey},   // its face
    {168, 118, black},       // the No button's left edge
    {172, 118, dialogGrey},  // its face
    {160, 118, dialogGrey},  // the gap between the buttons
};

struct Known {
    int x, y;
    std::uint32_t rgb;
};

// Every pixel the written-out dialog fixes, on the display.
std::vector<Known> knownPixels(int left, int top)
{
    std::vector<Known> known;
    for (const DialogPixel& pixel : dialogFrame)
        known.push_back({left + pixel.x, top + pixel.y, pixel.rgb});
    for (const DialogText& line : invalidHandleTexts)
        for (int i = 0; line.text[i] != 0; ++i) {
            const support::GlyphRows rows = support::consoleGlyph(line.text[i]).value_or(support::GlyphRows{});
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x) {
                    const bool ink = (rows[std::size_t(y)] << x) & 0x80;
                    known.push_back({left + line.x + 8 * i + x, top + line.y + y, ink ? line.ink : line.paper});
                }
        }
    return known;
}

// Empty when at most `strays` of the fixed pixels are further than `tolerance` from their colour.
std::string writtenDialogMismatch(const Frame& frame, int tolerance, long strays)
{
    const int left = (frame.width - boxWidth) / 2, top = (frame.height - boxHeight) / 2;
    long strayed = 0;
    for (const Known& pixel : knownPixels(left, top))
        if (!frame.holds(pixel.x, pixel.y) || !coloursNear(frame.at(pixel.x, pixel.y), pixel.rgb, tolerance))
            if (++strayed > strays)
                return "the dialog differs at (" + std::to_string(pixel.x) + ", " + std::to_string(pixel.y) + ")";
    return {};
}

} // namespace

std::string invalidHandleDialogMismatch(const Frame& frame)
{
    return writtenDialogMismatch(frame, 0, 0);
}

std::string blendedDialogMismatch(const Frame& frame)
{
    return writtenDialogMismatch(frame, 48, long(knownPixels(0, 0).size()) / 20);
}

} // namespace e2e
