// faults_test.cpp -- the real game with a picture missing and with no sound output to be had.
#include "game_session.h"

#include "error_dialog_view.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

using std::chrono::milliseconds;

// Empty when the display shows the error dialog for "Invalid handle" (error 258) in its middle.
// The line that names the failing step is left out: which number names a step is the
// platform's own affair.
std::string invalidHandleDialogMismatch(const Frame& frame)
{
    const auto layout = platform::layoutErrorDialog(frame.width, frame.height);
    platform::Image expected(frame.width, frame.height);
    platform::paintErrorDialog(expected, layout, platform::errorDialogText(258, 0, "Invalid handle"),
        platform::DialogButton::none);
    const platform::Rect& box = layout.box;
    constexpr int stepLineTop = 30, stepLineBottom = 46;
    for (int y = box.y; y < box.y + box.height; ++y) {
        if (y >= box.y + stepLineTop && y < box.y + stepLineBottom) continue;
        for (int x = box.x; x < box.x + box.width; ++x)
            if (!frame.holds(x, y) || frame.at(x, y) != (expected.at(x, y) & 0xFFFFFFu))
                return "the dialog differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return {};
}

TEST(Faults, aMissingKeyboardPictureBringsTheDialogWhereItIsDrawnYesGoesOnAndNoEndsTheGame)
{
    support::TempFolder copy;
    SessionOptions options;
    options.programFolder = copyOfGame(copy.path(), "_00.jpg");
    ASSERT_NE(options.programFolder, "");
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");

    // Start-up does not stop for it: the game announces itself, then fails to draw the keyboard.
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Generating song..."}}), "");
    EXPECT_EQ(session.waitForScreen(invalidHandleDialogMismatch, 10s), "");

    // Yes skips the drawing only: the hint and "Get ready..." are printed over the old screen.
    ASSERT_TRUE(session.pressKey("y"));
    EXPECT_EQ(session.waitForClearedScreen({{1, 68, "H = Help"}, {12, 30, "GenerGet ready...."}}, 10s), "");
    EXPECT_TRUE(session.watch().waitForKey(10s).has_value()) << "the first note did not show";
    // The keyboard after the note needs the missing picture again.
    EXPECT_EQ(session.waitForScreen(invalidHandleDialogMismatch, 10s), "");
    ASSERT_TRUE(session.pressKey("n"));
    EXPECT_EQ(session.game().waitForExit(milliseconds(10000)), std::optional<int>(0));
}

TEST(Faults, aSoundOutputThatCannotBeOpenedEndsTheGameWithStatus10001AtTheFirstNote)
{
    SessionOptions options;
    options.environment = {{"SDL_AUDIODRIVER", "nonexistent"}};
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Generating song..."}}), "");
    ASSERT_TRUE(session.watch().waitFor("00", 10s));
    EXPECT_EQ(session.waitForText(12, 35, "Get ready...", 1s), "");
    ASSERT_FALSE(session.game().waitForExit(milliseconds(0)).has_value()) << "ended before its first note";
    // An exit status keeps its low eight bits: 10001 reads as 17.
    EXPECT_EQ(session.game().waitForExit(milliseconds(20000)), std::optional<int>(10001 & 0xFF));
}

} // namespace
} // namespace e2e
