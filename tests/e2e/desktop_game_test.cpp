// desktop_game_test.cpp -- whole games on a player's desktop of 1024 x 768, under a window manager
// (openbox) or natively on Wayland (weston): played through the real window with real clicks and
// keys, the screen read back wherever the desktop shows it, and the sound read back from
// the sound server's monitor.
#include "desktop_shell.h"
#include "disk_audio.h"
#include "whole_games.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;

// Turn 2 lost after its first note was played right.
const LostGame lostInTurnTwo{"lostInTurnTwo", 2, 1, "YOU GOT  1  OUT OF  10 "};

class DesktopGame : public ::testing::TestWithParam<support::Shell> {};

INSTANTIATE_TEST_SUITE_P(, DesktopGame, ::testing::Values(testedShell), shellCaseName);

// One start of the game carries it all, as each start on a desktop costs seconds: a won game, a
// lost one, then free play over every key, each note shown also heard, and Esc.
TEST_P(DesktopGame, aWonGameAndALostOneSoundEveryNoteShownAndEscEndsTheGame)
{
    SessionOptions options;
    options.screenWidth = desktopWidth;
    options.screenHeight = desktopHeight;
    options.shell = GetParam();
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    // The pointer, drawn over the picture by a compositor, leaves the middle once the window has gone full screen.
    ASSERT_TRUE(session.restPointerOnceFullScreen());

    // Black with its one line, full screen: the image unscaled in the middle (classic SDL 1.2,
    // whose only mode here is the desktop's) or scaled to fill the screen (sdl12-compat).
    std::string why;
    const auto fullScreen = session.findClearedScreen({{12, 30, "Generating song..."}},
        {centredPlace(desktopWidth, desktopHeight), fittedPlace(desktopWidth, desktopHeight)}, patience, &why);
    ASSERT_TRUE(fullScreen) << why;
    const auto keyboard = session.findKeyboard();
    ASSERT_TRUE(keyboard) << "the keyboard did not show";
    // Looking elsewhere would start the watcher afresh, and the notes heard are those it saw.
    ASSERT_TRUE(*keyboard == *fullScreen) << "the keyboard shows as " << describePlace(*keyboard)
                                          << ", the first screen as " << describePlace(*fullScreen);

    ASSERT_NO_FATAL_FAILURE(winAGame(session));
    ASSERT_NO_FATAL_FAILURE(loseAGame(session, lostInTurnTwo));
    ASSERT_TRUE(session.waitForFirstNote().has_value()) << "the third game played nothing";

    ASSERT_TRUE(session.restPointer());
    ASSERT_TRUE(session.pressKey("f"));
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");
    ASSERT_TRUE(session.watch().waitFor("00", patience));
    for (const KeyZone& zone : keyZones) EXPECT_TRUE(session.playKey(zone.code)) << zone.code << " missed; " << session.story();

    // A second more of output holds the last note.
    ASSERT_TRUE(waitForFrames(session.audioFile(), framesWritten(session.audioFile()) + std::size_t(session.audioRate())));
    EXPECT_EQ(unheardNote(session), "") << session.story();

    ASSERT_TRUE(session.pressKey("Escape"));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0));
}

} // namespace
} // namespace e2e
