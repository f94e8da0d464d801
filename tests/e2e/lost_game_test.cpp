// lost_game_test.cpp -- a wrong note: the losing jingle, its text and the score line, then a new game.
#include "whole_games.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

// A score of 0 or 1 shows a digit that "10" shows too, so its glyph is checked against that one.
const LostGame lostGames[] = {
    {"aWrongFirstNoteScoresNothing", 1, 0, "YOU GOT  0  OUT OF  10 "},
    {"theScoreCountsTheRightNotesOfTheLastTurnOnly", 3, 1, "YOU GOT  1  OUT OF  10 "},
};

class LostGameTest : public testing::TestWithParam<LostGame> {};

TEST_P(LostGameTest, showsTheJingleWithItsTextAndTheScoreThenBeginsANewGame)
{
    GameSession session;
    ASSERT_EQ(session.trouble(), "");
    ASSERT_NO_FATAL_FAILURE(loseAGame(session, GetParam()));
    EXPECT_TRUE(session.waitForFirstNote().has_value()) << "the new game played nothing";
}

INSTANTIATE_TEST_SUITE_P(Rules, LostGameTest, testing::ValuesIn(lostGames),
    [](const testing::TestParamInfo<LostGame>& info) { return std::string(info.param.rule); });

} // namespace
} // namespace e2e
