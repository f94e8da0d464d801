// whole_game_test.cpp -- a player who knows nothing of the song wins by watching and clicking back.
#include "game_session.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

const std::vector<std::string> winningScale{"C1", "D1", "E1", "F1", "G1", "A1", "B1", "C2"};

TEST(WholeGame, aPlayerWhoRepeatsEveryPlaybackWinsWithTheScaleAndANewGameBegins)
{
    GameSession session;
    ASSERT_EQ(session.trouble(), "");
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Generating song..."}}), "");

    // Each playback repeats the earlier notes and adds one; the player clicks them all back.
    ASSERT_EQ(session.winTurns(10).size(), 10u) << "the game did not play ten turns that grow by one note; " << session.story();

    EXPECT_EQ(session.watchNotes(8), winningScale) << session.story();
    // The scale's last note stays two seconds with the text over it.
    EXPECT_EQ(session.waitForPictureWith("C2", {{12, 35, "YOU DID IT!"}}), "");
    EXPECT_EQ(session.waitForClearedScreen({{12, 30, "Generating song..."}}), "");
    EXPECT_TRUE(session.waitForFirstNote().has_value()) << "the next game played nothing";
    EXPECT_FALSE(session.game().waitForExit(std::chrono::milliseconds(0)).has_value());
}

} // namespace
} // namespace e2e
