// error_dialog_view_test.cpp -- the error dialog's words, where it sits, its buttons, and what it paints.
#include "screen/error_dialog_view.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace platform {
namespace {

// A colour the dialog itself must not use, so a pixel still holding it was not painted and one
// without it was.
constexpr Pixel backdrop = 0xFF336699u;

// The error number goes into the caption and the step into the first line, with no space after its
// colon. The message is passed on word for word.
TEST(ErrorDialogTextTest, SaysTheErrorTheStepTheMessageAndAsks)
{
    const struct {
        int error, step;
        const char* message;
        const char* caption;
        const char* line;
    } cases[] = {
        {258, 12, "Invalid handle", "Unhandled Error #258", "Line:12"},
        {5, 3, "Illegal function call", "Unhandled Error #5", "Line:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const ErrorDialogText text = errorDialogText(c.error, c.step, c.message);
        EXPECT_EQ(text.caption, c.caption);
        EXPECT_EQ(text.lines[0], c.line);
        EXPECT_EQ(text.lines[1], c.message);
        EXPECT_EQ(text.lines[2], "Continue?");
    }
}

// Right and bottom edges are compared as x + width and y + height, one past the last pixel, so a
// rectangle that touches the outer edge still counts as inside.
bool inside(const Rect& outer, const Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
        && inner.y + inner.height <= outer.y + outer.height;
}

// The 1 x 1 rectangle serves as a point. The halves are whole-number divisions, so the point stays
// inside for any width and height of at least 1.
Rect centre(const Rect& r)
{
    return {r.x + r.width / 2, r.y + r.height / 2, 1, 1};
}

// The parameter is the display's width and height, so the layout and hit tests each run once for
// every display size listed below.
class DialogOnDisplayTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(DialogOnDisplayTest, BoxIsCentredWithTwoButtonsSideBySide)
{
    const auto [width, height] = GetParam();
    const DialogLayout layout = layoutErrorDialog(width, height);
    const Rect& box = layout.box;
    // The middle is worked out in doubles with a tolerance of one pixel, because an odd difference
    // between display and box cannot be split evenly.
    EXPECT_NEAR(box.x + box.width / 2.0, width / 2.0, 1.0);
    EXPECT_NEAR(box.y + box.height / 2.0, height / 2.0, 1.0);
    // The later checks on the buttons rely on the box lying wholly on the display.
    EXPECT_TRUE(inside({0, 0, width, height}, box));
    EXPECT_GE(box.width, 160);
    EXPECT_GE(box.height, 100);
    EXPECT_TRUE(inside(box, layout.yesButton));
    EXPECT_TRUE(inside(box, layout.noButton));
    EXPECT_EQ(layout.yesButton.y, layout.noButton.y);
    EXPECT_LE(layout.yesButton.x + layout.yesButton.width, layout.noButton.x) << "Yes left of No, apart";
    EXPECT_GE(layout.yesButton.height, 16) << "a label fits";
}

// Buttons include their top-left pixel and end before x + width and y + height, so the last pixel
// that hits is at width - 1, height - 1. The pixel at yes.x + yes.width must hit nothing, which
// requires at least one free pixel between the buttons.
TEST_P(DialogOnDisplayTest, HitTestsFindEachButtonAndNothingElse)
{
    const auto [width, height] = GetParam();
    const DialogLayout layout = layoutErrorDialog(width, height);
    const Rect& yes = layout.yesButton;
    const Rect& no = layout.noButton;
    const struct {
        const char* where;
        int x, y;
        DialogButton expected;
    } cases[] = {
        {"middle of Yes", centre(yes).x, centre(yes).y, DialogButton::yes},
        {"top-left pixel of Yes", yes.x, yes.y, DialogButton::yes},
        {"bottom-right pixel of Yes", yes.x + yes.width - 1, yes.y + yes.height - 1, DialogButton::yes},
        {"middle of No", centre(no).x, centre(no).y, DialogButton::no},
        {"bottom-right pixel of No", no.x + no.width - 1, no.y + no.height - 1, DialogButton::no},
        {"just right of No", no.x + no.width, centre(no).y, DialogButton::none},
        {"just above Yes", centre(yes).x, yes.y - 1, DialogButton::none},
        {"between the buttons", yes.x + yes.width, centre(yes).y, DialogButton::none},
        {"the title bar", centre(layout.box).x, layout.box.y + 5, DialogButton::none},
        {"outside the box", 0, 0, DialogButton::none},
        {"off the display", -10, height + 10, DialogButton::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(dialogButtonAt(layout, c.x, c.y), c.expected);
    }
}

// The last argument names each run after its display, such as 640x480. GoogleTest accepts only
// letters, digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Displays, DialogOnDisplayTest,
    ::testing::Values(std::make_pair(640, 480), std::make_pair(800, 600), std::make_pair(1920, 1080)),
    [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

// Each call paints on a fresh backdrop with the same layout and text, so two results of one size
// can differ only through the highlighted button.
Image paintedDialog(int width, int height, DialogButton highlighted)
{
    Image frame(width, height, backdrop);
    paintErrorDialog(frame, layoutErrorDialog(width, height), errorDialogText(258, 12, "Invalid handle"), highlighted);
    return frame;
}

// Checking both sides of the box's edge shows that the box is filled without holes and that
// nothing spills out of it.
TEST(ErrorDialogPaintTest, PaintsOnlyInsideTheBoxInDistinctColours)
{
    const Image frame = paintedDialog(800, 600, DialogButton::none);
    const Rect box = layoutErrorDialog(800, 600).box;
    std::set<Pixel> colours;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (box.contains(x, y)) {
                ASSERT_NE(frame.at(x, y), backdrop) << x << "," << y;
                colours.insert(frame.at(x, y));
            } else {
                ASSERT_EQ(frame.at(x, y), backdrop) << x << "," << y;
            }
        }
    EXPECT_GE(colours.size(), 4u) << "box, title bar, caption and text differ";
    // Every colour found inside must have alpha 0xFF, or the display beneath could show through.
    for (Pixel p : colours)
        EXPECT_EQ(p >> 24, 0xFFu) << "the dialog is opaque";
}

TEST(ErrorDialogPaintTest, TextAndCaptionShowInTheirPlaces)
{
    const Image frame = paintedDialog(640, 480, DialogButton::none);
    const DialogLayout layout = layoutErrorDialog(640, 480);
    // The title bar takes the box's top; the caption is the one bright colour painted on it.
    const Pixel titleBar = frame.at(layout.box.x + layout.box.width - 6, layout.box.y + 6);
    const Pixel face = frame.at(layout.box.x + layout.box.width / 2, layout.yesButton.y - 4);
    EXPECT_NE(titleBar, face);
    // Only exact matches are counted, so the ink has to be pure white or pure black. The
    // comparison adds 1 or 0 for each pixel.
    auto countIn = [&](const Rect& r, Pixel colour) {
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                n += frame.at(x, y) == colour;
        return n;
    };
    // The box is split at 24 pixels from its top: caption ink is counted above, and the text lines
    // below as far as the top of the buttons. That keeps the button labels out of the text count.
    const Rect titleArea{layout.box.x, layout.box.y, layout.box.width, 24};
    const Rect textArea{layout.box.x, layout.box.y + 24, layout.box.width, layout.yesButton.y - layout.box.y - 24};
    EXPECT_GT(countIn(titleArea, opaqueWhite), 100) << "the caption's ink";
    EXPECT_GT(countIn(textArea, opaqueBlack), 300) << "three lines of text";
    // Neither button is highlighted here, so both are drawn in the same state and their black
    // counts can be compared.
    EXPECT_GT(countIn(layout.yesButton, opaqueBlack), countIn(layout.noButton, opaqueBlack))
        << "\"Yes\" has more ink than \"No\"";
}

// Each highlighted dialog is compared pixel by pixel with the plain one. A difference outside the
// pressed button fails at once, and those inside must cover more than half of its area, so a
// changed outline alone is not enough.
TEST(ErrorDialogPaintTest, HighlightChangesOnlyThatButton)
{
    const DialogLayout layout = layoutErrorDialog(640, 480);
    const Image plain = paintedDialog(640, 480, DialogButton::none);
    for (DialogButton pressed : {DialogButton::yes, DialogButton::no}) {
        SCOPED_TRACE(pressed == DialogButton::yes ? "Yes" : "No");
        const Rect& button = pressed == DialogButton::yes ? layout.yesButton : layout.noButton;
        const Image highlighted = paintedDialog(640, 480, pressed);
        int changed = 0;
        for (int y = 0; y < plain.height; ++y)
            for (int x = 0; x < plain.width; ++x)
                if (plain.at(x, y) != highlighted.at(x, y)) {
                    ASSERT_TRUE(button.contains(x, y)) << x << "," << y;
                    ++changed;
                }
        EXPECT_GT(changed, button.width * button.height / 2) << "the pressed look is plain to see";
    }
}

TEST(ErrorDialogPaintTest, DisplaySmallerThanTheBoxIsClipped)
{
    // The frame is only 90 high, less than the 100 the box takes on the larger displays, so
    // painting has to stop at the frame's edges. The box must still reach the top-left pixel.
    const Image frame = paintedDialog(200, 90, DialogButton::yes);
    EXPECT_NE(frame.at(0, 0), backdrop);
    EXPECT_EQ(frame.pixels.size(), 200u * 90u);
}

} // namespace
} // namespace platform
