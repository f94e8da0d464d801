// whole_game_test.cpp -- a player who knows nothing of the song wins by watching and clicking back.
#include "disk_audio.h"
#include "whole_games.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

TEST(WholeGame, aPlayerWhoRepeatsEveryPlaybackWinsWithTheScaleAndANewGameBegins)
{
    GameSession session;
    ASSERT_EQ(session.trouble(), "");
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Generating song..."}}), "");
    ASSERT_NO_FATAL_FAILURE(winAGame(session));
    EXPECT_TRUE(session.waitForFirstNote().has_value()) << "the next game played nothing";
    EXPECT_FALSE(session.game().waitForExit(std::chrono::milliseconds(0)).has_value());

    // Every note shown sounded, the playbacks', the clicks' and the scale's: a second more of
    // output holds the last one.
    ASSERT_TRUE(waitForFrames(session.audioFile(), framesWritten(session.audioFile()) + std::size_t(session.audioRate())));
    EXPECT_EQ(unheardNote(session), "") << session.story();
}

} // namespace
} // namespace e2e
