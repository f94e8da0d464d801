// dialog_click_test.cpp -- the real game with a key's picture missing: a click on that key brings
// up the error dialog, and what the mouse does while it is up still reaches the game.
#include "dialog_look.h"
#include "game_session.h"

#include "screen/error_dialog_view.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

using std::chrono::milliseconds;

// The game runs full screen on a 640 x 480 display: the dialog stands in its middle.
const platform::DialogLayout dialogPlace = platform::layoutErrorDialog(640, 480);

Point middleOf(const platform::Rect& r)
{
    return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST(DialogClick, theReleaseMadeWhileTheDialogIsUpEndsTheClicksReleaseWaitSoAfterYesTheGameReadsKeysAgain)
{
    SessionOptions options;
    options.leftOut = "_e1.jpg";
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Generating song..."}}), "");

    // Free play, read after the first playback; should that note be the E, its dialog is answered Yes.
    ASSERT_TRUE(session.pressKey("f"));
    // The announcement stands for two seconds: seen in the watcher's record however late this looks.
    ASSERT_EQ(session.waitForSeen(
                  [&](const Frame& image, Point at, Reading reading, const std::string&) {
                      if (invalidHandleDialogMismatch(image).empty()) session.pressKey("y");
                      return textMismatch(image, at, 12, 30, "Free Play mode...", reading);
                  },
                  patience),
        "");
    // The keyboard comes after the announcement: from then on the player's turn reads the mouse.
    ASSERT_EQ(session.waitForScreen(
                  [&](const Frame& frame) {
                      return session.looks().shown(frame, session.origin()) == "00" ? "" : "no keyboard yet";
                  },
                  patience),
        "");

    // The left button goes down on the E and the dialog comes up; it is let go while the dialog
    // is up, and Yes is clicked.
    const std::string& x = session.display();
    const Point e = session.origin() + zoneCentre(*zoneOf("E1"));
    ASSERT_TRUE(support::moveMouse(x, e.x, e.y + 1) && support::moveMouse(x, e.x, e.y));
    ASSERT_TRUE(support::mouseDown(x, 1));
    ASSERT_EQ(session.waitForScreen(invalidHandleDialogMismatch, patience), "");
    ASSERT_TRUE(support::mouseUp(x, 1));
    const Point yes = middleOf(dialogPlace.yesButton);
    ASSERT_TRUE(support::moveMouse(x, yes.x, yes.y) && support::click(x, 1));
    const auto dialogGone = [](const Frame& frame) {
        return invalidHandleDialogMismatch(frame).empty() ? "the dialog is still up" : "";
    };
    ASSERT_EQ(session.waitForScreen(dialogGone, patience), "");

    // The pointer rests from here on: only the release made during the dialog can end the
    // click's release wait, after which the game reads Esc. Quitting frees the pictures, and
    // freeing the missing one brings the dialog once more; Yes goes on to the end.
    ASSERT_TRUE(session.pressKey("Escape"));
    ASSERT_EQ(session.waitForScreen(invalidHandleDialogMismatch, patience), "") << "Esc was not read: the game still waits for a release";
    ASSERT_TRUE(session.pressKey("y"));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0));
}

} // namespace
} // namespace e2e
