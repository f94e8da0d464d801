// flood_test.cpp -- a storm of pointer movements and key presses while the game is busy playing.
#include "flood.h"
#include "game_session.h"
#include "proc_stats.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

using std::chrono::milliseconds;

constexpr int pointerMoves = 200000;
constexpr int keyPresses = 5000;
constexpr long allowedGrowthKb = 20 * 1024;

TEST(InputFlood, duringTheAnnouncementAndPlaybackLeavesMemoryFlatAndTheGameStillPlaysAndAnswersEscape)
{
    GameSession session;
    ASSERT_EQ(session.trouble(), "");
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Generating song..."}}), "");
    const long before = residentKb(session.game().pid());
    ASSERT_GT(before, 0);

    // The game reads no input while it announces and plays back: everything piles up meanwhile.
    // None of these keys is a command, and no button is held.
    Display* display = openDisplay(session.display());
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(floodPointer(display, pointerMoves, {0, 0}, {639, 479}));
    ASSERT_TRUE(floodKeys(display, keyPresses, {"a", "z", "1", "space", "Left", "F5"}));
    closeDisplay(display);

    // The first playback may have come while the flood went on; the player's turn after it takes
    // what the flood left waiting, and only then the click behind it.
    const auto first = session.watch().history();
    std::string firstNote;
    for (const auto& sighting : first)
        if (firstNote.empty() && zoneOf(sighting.shown)) firstNote = sighting.shown;
    if (firstNote.empty()) firstNote = session.waitForFirstNote().value_or("");
    ASSERT_NE(firstNote, "") << "no playback after the flood";
    // Still a game: the right note, lit once all that waited ahead of it is taken, leads to the
    // second turn. However long the taking lasts on a loaded machine: the benchmarks time it.
    ASSERT_TRUE(session.playKey(firstNote, 2 * patience)) << session.story();
    // The memory is read once the flood has gone through the game.
    const long after = residentKb(session.game().pid());
    RecordProperty("residentKbBefore", int(before));
    RecordProperty("residentKbAfter", int(after));
    EXPECT_LT(after - before, allowedGrowthKb) << "resident memory went from " << before << " kB to " << after << " kB";

    const auto turnTwo = session.watchNotes(2);
    ASSERT_EQ(turnTwo.size(), 2u);
    EXPECT_EQ(turnTwo.front(), firstNote);
    ASSERT_TRUE(session.pressKey("Escape"));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0));
}

} // namespace
} // namespace e2e
