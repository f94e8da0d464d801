// lost_game_test.cpp -- a wrong note: the losing jingle, its text and the score line, then a new game.
#include "game_session.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

const std::vector<std::string> losingJingle{"B1", "F1", "B1", "F1", "B1", "F1", "B1", "F1"};

struct LostGame {
    const char* rule;
    int turn;           // the turn in which the player goes wrong
    int rightNotes;     // notes of that turn played right before the wrong one
    const char* scoreLine;
};

// A score of 0 or 1 shows a digit that "10" shows too, so its glyph is checked against that one.
const LostGame lostGames[] = {
    {"aWrongFirstNoteScoresNothing", 1, 0, "YOU GOT  0  OUT OF  10 "},
    {"theScoreCountsTheRightNotesOfTheLastTurnOnly", 3, 1, "YOU GOT  1  OUT OF  10 "},
};

void PrintTo(const LostGame& game, std::ostream* out) { *out << game.rule; }

class LostGameTest : public testing::TestWithParam<LostGame> {};

TEST_P(LostGameTest, showsTheJingleWithItsTextAndTheScoreThenBeginsANewGame)
{
    const LostGame& game = GetParam();
    GameSession session;
    ASSERT_EQ(session.trouble(), "");
    ASSERT_EQ(session.winTurns(game.turn - 1).size(), std::size_t(game.turn - 1)) << session.story();

    const auto notes = session.watchNotes(game.turn);
    ASSERT_EQ(notes.size(), std::size_t(game.turn));
    ASSERT_TRUE(session.watch().waitFor("00", 10s));
    for (int i = 0; i < game.rightNotes; ++i) ASSERT_TRUE(session.playKey(notes[std::size_t(i)]));
    // The wrong note shows its key; the keyboard after it is drawn only for a moment before the jingle.
    const std::string wrong = anotherKey(notes[std::size_t(game.rightNotes)]);
    session.watch().skipToNow();
    ASSERT_TRUE(session.clickKey(wrong));
    ASSERT_TRUE(session.watch().waitFor(wrong, 10s));

    EXPECT_EQ(session.watchNotes(8), losingJingle) << session.story();
    // The jingle's last note stays two seconds under both lines.
    EXPECT_EQ(session.waitForPictureWith("F1", {{12, 30, "WRONG NOTE!  YOU LOSE!"}, {14, 30, game.scoreLine}}), "");
    EXPECT_EQ(session.waitForClearedScreen({{12, 30, "Generating song..."}}), "");
    EXPECT_TRUE(session.waitForFirstNote().has_value()) << "the new game played nothing";
}

INSTANTIATE_TEST_SUITE_P(Rules, LostGameTest, testing::ValuesIn(lostGames),
    [](const testing::TestParamInfo<LostGame>& info) { return std::string(info.param.rule); });

} // namespace
} // namespace e2e
