// error_dialog_view.cpp -- the error dialog's box, title bar, lines and Yes/No buttons, in the text font.
#include "screen/error_dialog_view.h"

#include "screen/font.h"

#include <algorithm>

namespace platform {
namespace {

// Builds the error dialog's text, places its box and buttons, paints them into a frame and finds
// the button under a point. The layout is computed once from the display size and then handed to
// both painting and hit testing, so both must get the same one for clicks to match what is seen.
// All drawing comes down to clipped rectangle fills and glyph cells, laid from back to front.
// Nothing is kept between calls.
constexpr int boxWidth = 320;
constexpr int boxHeight = 140;
constexpr int titleBarHeight = 20;
constexpr int buttonWidth = 72;
constexpr int buttonHeight = 24;
constexpr int buttonGap = 16;
constexpr int buttonBottomMargin = 10;
constexpr int textLeftMargin = 12;
constexpr int firstLineTop = 30;
constexpr int lineSpacing = 18;

constexpr Pixel boxGrey = 0xFFC0C0C0u;
constexpr Pixel pressedGrey = 0xFFA8A8A8u;
constexpr Pixel shadowGrey = 0xFF808080u;
constexpr Pixel titleBlue = 0xFF000080u;

void fillRect(Image& frame, const Rect& r, Pixel colour)
{
    // Clipping to the frame lets callers pass rectangles that hang over its edge; one wholly
    // outside gives an empty range and paints nothing.
    const int left = std::max(0, r.x), right = std::min(frame.width, r.x + r.width);
    const int top = std::max(0, r.y), bottom = std::min(frame.height, r.y + r.height);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            frame.at(x, y) = colour;
}

// A one-pixel edge just inside the rectangle: its top and left in one colour, bottom and right in another.
void edge(Image& frame, const Rect& r, Pixel topLeft, Pixel bottomRight)
{
    fillRect(frame, {r.x, r.y, r.width, 1}, topLeft);
    fillRect(frame, {r.x, r.y, 1, r.height}, topLeft);
    // Painted after the top and left, so the top-right and bottom-left corner pixels take the
    // bottomRight colour.
    fillRect(frame, {r.x, r.y + r.height - 1, r.width, 1}, bottomRight);
    fillRect(frame, {r.x + r.width - 1, r.y, 1, r.height}, bottomRight);
}

// Lit from the top left when raised; pressed, the light comes from the other side.
void bevel(Image& frame, const Rect& r, bool sunken)
{
    edge(frame, r, sunken ? shadowGrey : opaqueWhite, sunken ? opaqueWhite : shadowGrey);
}

// As many whole glyphs as fit before `right`; a longer text is cut rather than spilling out of the box.
void paintText(Image& frame, int x, int y, int right, const std::string& text, Pixel ink, Pixel paper)
{
    // Read as unsigned char so that bytes from 128 up reach the glyph lookup as 128..255, not as
    // negative numbers.
    for (unsigned char byte : text) {
        if (x + glyphWidth > right)
            break;
        paintGlyph(frame, x, y, byte, ink, paper);
        x += glyphWidth;
    }
}

void paintButton(Image& frame, const Rect& r, const std::string& label, bool pressed)
{
    edge(frame, r, opaqueBlack, opaqueBlack);
    const Rect face{r.x + 1, r.y + 1, r.width - 2, r.height - 2};
    // The face is filled before its bevel and label, which would otherwise be covered. The label's
    // paper must be the same grey, since a glyph cell paints its background too.
    fillRect(frame, face, pressed ? pressedGrey : boxGrey);
    bevel(frame, face, pressed);
    // Pressed, the label sinks one pixel down and to the right with the face.
    const int shift = pressed ? 1 : 0;
    const int textWidth = int(label.size()) * glyphWidth;
    const int x = r.x + (r.width - textWidth) / 2 + shift;
    const int y = r.y + (r.height - glyphHeight) / 2 + shift;
    // The right limit stops one pixel short of the face's edge, keeping the label off the bevel's
    // right column.
    paintText(frame, x, y, face.x + face.width - 1, label, opaqueBlack, pressed ? pressedGrey : boxGrey);
}

} // namespace

ErrorDialogText errorDialogText(int errorNumber, int stepNumber, const std::string& message)
{
    ErrorDialogText text;
    text.caption = "Unhandled Error #" + std::to_string(errorNumber);
    text.lines[0] = "Line:" + std::to_string(stepNumber);
    text.lines[1] = message;
    text.lines[2] = "Continue?";
    return text;
}

DialogLayout layoutErrorDialog(int displayWidth, int displayHeight)
{
    DialogLayout layout;
    // On a display smaller than the box the corner is held at 0, so the right and bottom are what
    // get cut off. On 640 x 480 the box stands at 160, 170.
    layout.box = {std::max(0, (displayWidth - boxWidth) / 2), std::max(0, (displayHeight - boxHeight) / 2),
        boxWidth, boxHeight};
    // Centres the two buttons and their gap as one group: on 640 x 480, 160 + (320 - 144 - 16) / 2
    // = 240 for Yes, and 240 + 72 + 16 = 328 for No.
    const int buttonsLeft = layout.box.x + (boxWidth - 2 * buttonWidth - buttonGap) / 2;
    const int buttonsTop = layout.box.y + boxHeight - buttonBottomMargin - buttonHeight;
    layout.yesButton = {buttonsLeft, buttonsTop, buttonWidth, buttonHeight};
    layout.noButton = {buttonsLeft + buttonWidth + buttonGap, buttonsTop, buttonWidth, buttonHeight};
    return layout;
}

void paintErrorDialog(Image& frame, const DialogLayout& layout, const ErrorDialogText& text,
    DialogButton highlighted)
{
    const Rect& box = layout.box;
    fillRect(frame, box, boxGrey);
    edge(frame, box, opaqueBlack, opaqueBlack);
    bevel(frame, {box.x + 1, box.y + 1, box.width - 2, box.height - 2}, false);

    const Rect title{box.x + 3, box.y + 3, box.width - 6, titleBarHeight};
    fillRect(frame, title, titleBlue);
    // The caption and the three lines share this limit, which leaves the same margin on the right
    // as on the left.
    const int textRight = box.x + box.width - textLeftMargin;
    paintText(frame, box.x + textLeftMargin, title.y + (titleBarHeight - glyphHeight) / 2, textRight,
        text.caption, opaqueWhite, titleBlue);
    for (int i = 0; i < 3; ++i)
        paintText(frame, box.x + textLeftMargin, box.y + firstLineTop + i * lineSpacing, textRight,
            text.lines[i], opaqueBlack, boxGrey);

    paintButton(frame, layout.yesButton, "Yes", highlighted == DialogButton::yes);
    paintButton(frame, layout.noButton, "No", highlighted == DialogButton::no);
}

// The point must be in the same display pixels as the layout. The gap between the buttons belongs
// to neither and gives none.
DialogButton dialogButtonAt(const DialogLayout& layout, int x, int y)
{
    if (layout.yesButton.contains(x, y))
        return DialogButton::yes;
    if (layout.noButton.contains(x, y))
        return DialogButton::no;
    return DialogButton::none;
}

} // namespace platform
