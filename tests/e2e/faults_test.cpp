// faults_test.cpp -- the real game with a picture missing and with no sound output to be had.
#include "dialog_look.h"
#include "game_session.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

using std::chrono::milliseconds;

TEST(Faults, aMissingKeyboardPictureBringsTheDialogWhereItIsDrawnYesGoesOnAndNoEndsTheGame)
{
    SessionOptions options;
    options.leftOut = "_00.jpg";
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");

    // Start-up does not stop for it: the game announces itself, then fails to draw the keyboard.
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Generating song..."}}), "");
    EXPECT_EQ(session.waitForScreen(invalidHandleDialogMismatch, patience), "");

    // Yes skips the drawing only: the hint and "Get ready..." are printed over the old screen.
    ASSERT_TRUE(session.pressKey("y"));
    EXPECT_EQ(session.waitForClearedScreen({{1, 68, "H = Help"}, {12, 30, "GenerGet ready...."}}, patience), "");
    EXPECT_TRUE(session.watch().waitForKey(patience).has_value()) << "the first note did not show";
    // The keyboard after the note needs the missing picture again.
    EXPECT_EQ(session.waitForScreen(invalidHandleDialogMismatch, patience), "");
    ASSERT_TRUE(session.pressKey("n"));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0));
}

TEST(Faults, aSoundOutputThatCannotBeOpenedEndsTheGameWithStatus10001AtTheFirstNote)
{
    SessionOptions options;
    options.environment = {{"SDL_AUDIODRIVER", "nonexistent"}};
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Generating song..."}}), "");
    // The game runs on to the keyboard with "Get ready...": its first note is still to come.
    EXPECT_EQ(session.waitForPictureWith("00", {{12, 35, "Get ready..."}}), "") << "ended before its first note";
    // An exit status keeps its low eight bits: 10001 reads as 17.
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(10001 & 0xFF));
}

} // namespace
} // namespace e2e
