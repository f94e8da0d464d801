// keys_test.cpp -- the keyboard commands and the ways out, on the real game.
#include "game_session.h"

#include "screen_areas.h"
#include "x_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace e2e {
namespace {

using std::chrono::milliseconds;

const std::vector<Line> helpPage = [] {
    std::vector<Line> lines;
    for (const support::PrintedText& line : support::helpPage) lines.push_back({line.row, line.column, line.text});
    return lines;
}();

const Line generating{12, 30, "Generating song..."};

class Keys : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(session.trouble(), "");
        const auto note = session.waitForFirstNote();
        ASSERT_TRUE(note.has_value()) << "the first turn played nothing";
        firstNote = *note;
    }

    // True when no sighting since the watch began showed a screen that is not the keyboard.
    bool keyboardStayed(std::size_t since)
    {
        const auto history = session.watch().history();
        return std::none_of(history.begin() + long(since), history.end(), [](const Sighting& s) { return s.shown.empty(); });
    }

    GameSession session;
    std::string firstNote;
};

TEST_F(Keys, helpShowsItsPageAndTheKeyThatClosesItIsNotACommand)
{
    ASSERT_TRUE(session.pressKey("h"));
    EXPECT_EQ(session.waitForClearedScreen(helpPage), "");
    // The watcher must have seen the page, or the keyboard's return would be no new sighting.
    ASSERT_TRUE(session.watch().waitFor("", patience));
    // N closes the page and does nothing else: the turn goes on where it was.
    ASSERT_TRUE(session.pressKey("n"));
    ASSERT_TRUE(session.watch().waitFor("00", patience));
    EXPECT_EQ(session.waitForText(1, 68, "H = Help", patience), "");
    const std::size_t closed = session.watch().history().size();
    ASSERT_TRUE(session.playKey(firstNote));
    const auto turnTwo = session.watchNotes(2);
    ASSERT_EQ(turnTwo.size(), 2u);
    EXPECT_EQ(turnTwo.front(), firstNote);
    EXPECT_TRUE(keyboardStayed(closed)) << "the screen left the keyboard after the help page: N was taken as a command";
}

// "Any key" is any: a modifier or a lock key pressed alone closes the page too, and the turn goes on.
TEST_F(Keys, shiftCtrlAltOrCapsLockAloneClosesTheHelpPage)
{
    for (const char* key : {"Shift_L", "Control_L", "Alt_L", "Caps_Lock"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(session.pressKey("h"));
        ASSERT_EQ(session.waitForClearedScreen(helpPage), "");
        ASSERT_TRUE(session.watch().waitFor("", patience));
        ASSERT_TRUE(session.pressKey(key));
        ASSERT_TRUE(session.watch().waitFor("00", patience)) << "the help page stayed up";
        EXPECT_EQ(session.waitForText(1, 68, "H = Help"), "");
    }
    ASSERT_TRUE(session.pressKey("Caps_Lock")); // as the player found it
    EXPECT_TRUE(session.playKey(firstNote)) << "the turn did not go on after the help page";
}

TEST_F(Keys, freePlayAnnouncesItselfAndSoundsClicksWithoutJudgingAndFLeavesIt)
{
    ASSERT_TRUE(session.pressKey("f"));
    EXPECT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");
    ASSERT_TRUE(session.watch().waitFor("00", patience));
    // Any keys in any order: each shows, none is judged, nothing is played back.
    for (const char* code : {"C2", "E1", "E1", "C1", "A1"}) ASSERT_TRUE(session.playKey(code)) << code;
    session.watch().skipToNow();
    EXPECT_FALSE(session.watch().next(2s).has_value()) << "the screen changed with no click in free play";
    ASSERT_TRUE(session.pressKey("shift+f"));
    EXPECT_EQ(session.waitForClearedScreen({generating}), "");
    EXPECT_TRUE(session.waitForFirstNote().has_value()) << "normal play did not come back";
}

TEST_F(Keys, repeatPlaysTheSameTurnAgainAndForgetsTheNotesAlreadyClicked)
{
    ASSERT_TRUE(session.playKey(firstNote));
    const auto turnTwo = session.watchNotes(2);
    ASSERT_EQ(turnTwo.size(), 2u);
    ASSERT_TRUE(session.waitForRest());
    ASSERT_TRUE(session.playKey(turnTwo[0]));
    ASSERT_TRUE(session.pressKey("shift+r"));
    EXPECT_EQ(session.watchNotes(2), turnTwo);
    ASSERT_TRUE(session.waitForRest());
    // The turn starts over: both notes again, then the third turn.
    ASSERT_TRUE(session.playKey(turnTwo[0]));
    ASSERT_TRUE(session.playKey(turnTwo[1]));
    const auto turnThree = session.watchNotes(3);
    ASSERT_EQ(turnThree.size(), 3u);
    EXPECT_TRUE(std::equal(turnTwo.begin(), turnTwo.end(), turnThree.begin()));
}

TEST_F(Keys, newGameClearsTheScreenAndMakesASongThatIsPlayedFromItsFirstNote)
{
    ASSERT_TRUE(session.pressKey("n"));
    EXPECT_EQ(session.waitForClearedScreen({generating}), "");
    // Over the keyboard picture, with the hint that every picture brings.
    EXPECT_EQ(session.waitForPictureWith("00", {{12, 35, "Get ready..."}, {1, 68, "H = Help"}}), "");
    EXPECT_TRUE(session.waitForFirstNote().has_value());
}

struct WayOut {
    const char* rule;
    std::function<bool(GameSession&)> act;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.rule; }

class WaysOut : public Keys, public testing::WithParamInterface<WayOut> {};

// "At once": no prompt, no message and no key to await, so the game ends with no more input.
// How soon it ends is measured by the benchmarks (bench/): on a loaded machine a deadline here
// would only time the load.
TEST_P(WaysOut, endTheGameAtOnceWithStatusZero)
{
    ASSERT_TRUE(GetParam().act(session));
    const auto status = session.game().waitForExit(patience);
    ASSERT_TRUE(status.has_value()) << "still running with no more input";
    EXPECT_EQ(*status, 0);
}

const WayOut waysOut[] = {
    {"escape", [](GameSession& s) { return s.pressKey("Escape"); }},
    {"theWindowsCloseButton",
        [](GameSession& s) { return s.gameWindow() != 0 && support::sendDeleteWindow(s.display(), s.gameWindow()); }},
};

INSTANTIATE_TEST_SUITE_P(Quit, WaysOut, testing::ValuesIn(waysOut),
    [](const testing::TestParamInfo<WayOut>& info) { return std::string(info.param.rule); });

} // namespace
} // namespace e2e
