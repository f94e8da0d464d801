// queues_test.cpp -- the keyboard queue's 15 entries and its key-press signal; the mouse ring.
#include "input/key_queue.h"
#include "input/mouse_ring.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace platform {

// A failing check shows the records as the game would read them.
static void PrintTo(const MouseRecord& record, std::ostream* out)
{
    *out << "{" << record.x << ", " << record.y << ", buttons " << record.buttons << "}";
}

namespace {

// Fills the queue with 'a' to 'o', so a lost or misplaced entry shows up as a wrong letter. The
// refused 'z' must not push out any of the fifteen, which the loop of reads then proves.
TEST(KeyQueue, HoldsFifteenOldestFirstAndLosesTheSixteenth)
{
    KeyQueue queue;
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(queue.push({std::uint8_t('a' + i), 0}));
    EXPECT_FALSE(queue.push({'z', 0}));
    EXPECT_EQ(queue.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        const std::optional<KeyEntry> entry = queue.pop();
        // The assertion must stop the test here, because the next line reads through the optional
        // and that is undefined when it is empty.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->character, std::uint8_t('a' + i));
    }
    // Reading an empty queue gives an empty optional and leaves the queue usable, as the push
    // after it shows.
    EXPECT_FALSE(queue.pop());
    // Room again once read.
    EXPECT_TRUE(queue.push({'z', 0}));
}

// The signal is kept apart from the entries: it can be set while the queue is empty, and it stays
// set when an entry is read. Code that waits for a fresh press therefore has to clear it first.
TEST(KeyQueue, EveryPressSetsTheSignalAndOnlyClearingResetsIt)
{
    KeyQueue queue;
    EXPECT_FALSE(queue.pressSignalled());
    queue.signalPress(); // a modifier alone
    EXPECT_TRUE(queue.pressSignalled());
    EXPECT_EQ(queue.size(), 0u);
    queue.clearPressSignal();
    for (int i = 0; i < 15; ++i)
        queue.push({'a', 0});
    // The fifteen pushes above set the signal again, so it is cleared here. Only the push that
    // finds no room can then be what sets it.
    queue.clearPressSignal();
    queue.push({'b', 0}); // lost to the full queue, but still a press
    EXPECT_TRUE(queue.pressSignalled());
    queue.pop();
    EXPECT_TRUE(queue.pressSignalled());
}

// Gives each test a fresh ring whose only record is {10, 20, 0}. That record is current from the
// start, so it does not count as waiting.
class MouseRingTest : public ::testing::Test {
protected:
    MouseRing ring{{10, 20, 0}};
};

TEST_F(MouseRingTest, StartsWithOneRecordCurrentAndNothingWaiting)
{
    EXPECT_EQ(ring.current(), (MouseRecord{10, 20, 0}));
    // With nothing waiting, take() returns false and must leave the current record as it was, so
    // the position stays readable between changes.
    EXPECT_FALSE(ring.take());
    EXPECT_EQ(ring.current(), (MouseRecord{10, 20, 0}));
}

// A press or release names one button, which is added to or removed from the buttons of the newest
// record, waiting or not. A movement instead carries the whole button state. Here left, then right
// gives left | right, and releasing left leaves right.
TEST_F(MouseRingTest, ButtonsFollowTheNewestRecord)
{
    ring.appendPressed(1, 2, leftButtonBit);
    ring.appendPressed(3, 4, rightButtonBit);
    ring.appendMoved(5, 6, leftButtonBit | rightButtonBit);
    ring.appendReleased(7, 8, leftButtonBit);
    const MouseRecord expected[] = {{1, 2, leftButtonBit}, {3, 4, leftButtonBit | rightButtonBit},
        {5, 6, leftButtonBit | rightButtonBit}, {7, 8, rightButtonBit}};
    for (const MouseRecord& record : expected) {
        ASSERT_TRUE(ring.take());
        EXPECT_EQ(ring.current(), record);
    }
    EXPECT_FALSE(ring.take());
    // The failed take() leaves the last record current, so the right button still reads as held.
    EXPECT_EQ(ring.current(), expected[3]);
}

TEST_F(MouseRingTest, AFullRingLosesItsCurrentRecordAndTheOldestWaitingBecomesCurrent)
{
    // 65,535 records fill every slot but the current one; the right button goes down and up
    // with every movement, so no two movements in a row fold together.
    for (std::size_t i = 0; i < MouseRing::capacity - 1; ++i)
        ring.appendMoved(std::int16_t(i % 30000), 0, i % 2 == 0 ? 0 : rightButtonBit);
    // One slot belongs to the current record, so the most that can wait is capacity - 1.
    EXPECT_EQ(ring.waitingCount(), MouseRing::capacity - 1);
    EXPECT_EQ(ring.current(), (MouseRecord{10, 20, 0}));
    // This record finds no free slot. The ring drops {10, 20, 0}, makes the oldest waiting record
    // current and stores the new one, so one leaves the waiting records as one joins and the count
    // stays the same.
    ring.appendMoved(-1, -1, middleButtonBit);
    EXPECT_EQ(ring.waitingCount(), MouseRing::capacity - 1);
    EXPECT_EQ(ring.current(), (MouseRecord{0, 0, 0})); // the first appended, never taken
    ASSERT_TRUE(ring.take());
    // The record appended with i = 1 follows the one with i = 0 that the overflow made current, so
    // nothing in between was skipped.
    EXPECT_EQ(ring.current(), (MouseRecord{1, 0, rightButtonBit}));
    EXPECT_EQ(ring.newest(), (MouseRecord{-1, -1, middleButtonBit}));
}

// After a reset one record is left, at the given position but with the buttons of the newest
// record, even though that record was never taken. Without this a button held across the reset
// would be forgotten.
TEST_F(MouseRingTest, ResetDropsWhatWaitsAndKeepsTheNewestButtons)
{
    ring.appendPressed(1, 1, leftButtonBit);
    ring.appendMoved(2, 2, leftButtonBit);
    ring.reset(300, 200);
    EXPECT_FALSE(ring.hasWaiting());
    EXPECT_EQ(ring.current(), (MouseRecord{300, 200, leftButtonBit}));
    EXPECT_EQ(ring.newest(), ring.current());
    // The release works on the buttons the reset carried over: left minus left gives 0.
    ring.appendReleased(4, 4, leftButtonBit);
    ASSERT_TRUE(ring.take());
    EXPECT_EQ(ring.current(), (MouseRecord{4, 4, 0}));
}

// For a movement, `buttons` is the complete state at that moment; the two helpers below take only
// the bit of the button that changed.
MouseChange moved(std::int16_t x, std::int16_t y, std::uint32_t buttons)
{
    return {MouseChange::Kind::moved, x, y, buttons};
}
MouseChange pressed(std::int16_t x, std::int16_t y, std::uint32_t bit)
{
    return {MouseChange::Kind::pressed, x, y, bit};
}
MouseChange released(std::int16_t x, std::int16_t y, std::uint32_t bit)
{
    return {MouseChange::Kind::released, x, y, bit};
}

// Takes every waiting record, oldest first, as the game would one by one.
std::vector<MouseRecord> takeAll(MouseRing& ring)
{
    // take() moves on first and current() reads afterwards, so the record that was current before
    // the call is not in the list. Afterwards the ring has nothing waiting and its last record is
    // current.
    std::vector<MouseRecord> taken;
    while (ring.take())
        taken.push_back(ring.current());
    return taken;
}

constexpr std::uint32_t left = leftButtonBit;
constexpr std::uint32_t right = rightButtonBit;

// A movement overwrites the newest record only when that would not lose the start of a run. After
// 1,1 and 2,2 both are kept; 3,3 then replaces 2,2, and 4,4 replaces 3,3, leaving 1,1 and 4,4. A
// press, a release or a change of buttons ends the run, and the next movement starts another.
TEST(MouseRingFolding, WaitingMovementsFoldButPressesAndReleasesKeepTheirRecordsInOrder)
{
    struct Case {
        const char* rule;
        std::vector<MouseChange> changes;
        std::vector<MouseRecord> taken;
    } cases[] = {
        {"a run of movements keeps its first record and its newest position",
            {moved(1, 1, 0), moved(2, 2, 0), moved(3, 3, 0), moved(4, 4, 0)}, {{1, 1, 0}, {4, 4, 0}}},
        {"two movements stay two", {moved(1, 1, 0), moved(2, 2, 0)}, {{1, 1, 0}, {2, 2, 0}}},
        {"a press and a release each keep their record between runs",
            {moved(1, 1, 0), moved(2, 2, 0), moved(3, 3, 0), pressed(4, 4, left), moved(5, 5, left), moved(6, 6, left),
                moved(7, 7, left), released(8, 8, left), moved(9, 9, 0), moved(10, 10, 0), moved(11, 11, 0)},
            {{1, 1, 0}, {3, 3, 0}, {4, 4, left}, {5, 5, left}, {7, 7, left}, {8, 8, 0}, {9, 9, 0}, {11, 11, 0}}},
        {"other buttons a movement reports start a new run",
            {moved(1, 1, 0), moved(2, 2, 0), moved(3, 3, right), moved(4, 4, right), moved(5, 5, right), moved(6, 6, 0)},
            {{1, 1, 0}, {2, 2, 0}, {3, 3, right}, {5, 5, right}, {6, 6, 0}}},
        {"quick clicks in one place keep every press and release",
            {pressed(7, 7, left), released(7, 7, left), pressed(7, 7, left), released(7, 7, left)},
            {{7, 7, left}, {7, 7, 0}, {7, 7, left}, {7, 7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Each case needs its own ring, as the buttons and the run of one case would otherwise
        // reach into the next. The starting record is already current, so it is absent from the
        // expected lists.
        MouseRing ring{{50, 50, 0}};
        for (const MouseChange& change : c.changes)
            ring.append(change);
        EXPECT_EQ(takeAll(ring), c.taken);
    }
}

// However long the run, it takes up two records. The first is 1,1 and the second ends at 5000 %
// 640 = 520 and 5000 % 480 = 200, so the press is the third record taken, not the 5,001st.
TEST(MouseRingFolding, AFastMouseLeavesTheClickAfterItTwoRecordsAway)
{
    // 5,000 movements during a playback, then the turn's first click.
    MouseRing ring{{0, 0, 0}};
    for (int i = 1; i <= 5000; ++i)
        ring.appendMoved(std::int16_t(i % 640), std::int16_t(i % 480), 0);
    ring.appendPressed(244, 400, left);
    ring.appendReleased(244, 400, left);
    const std::vector<MouseRecord> expected{{1, 1, 0}, {5000 % 640, 5000 % 480, 0}, {244, 400, left}, {244, 400, 0}};
    EXPECT_EQ(takeAll(ring), expected);
}

// Folding may only rewrite a record that still waits. Here 1,1 has been taken, so 2,2 becomes the
// first waiting record of the run, 3,3 the second, and 4,4 overwrites 3,3.
TEST(MouseRingFolding, ARecordNoLongerWaitingNeverChanges)
{
    MouseRing ring{{0, 0, 0}};
    ring.appendMoved(1, 1, 0);
    ASSERT_TRUE(ring.take());
    // The run goes on behind the taken record: its first waiting record stays as it came.
    ring.appendMoved(2, 2, 0);
    ring.appendMoved(3, 3, 0);
    ring.appendMoved(4, 4, 0);
    EXPECT_EQ(ring.current(), (MouseRecord{1, 1, 0}));
    EXPECT_EQ(takeAll(ring), (std::vector<MouseRecord>{{2, 2, 0}, {4, 4, 0}}));

    // Nor does the record a display-mode change makes current.
    ring.appendPressed(5, 5, left);
    // The press at 5,5 is dropped while still waiting, yet its left button passes to the new
    // current record {6, 6, left}. The movements after it have the same buttons but must not fold
    // into it.
    ring.reset(6, 6);
    ring.appendMoved(7, 7, left);
    ring.appendMoved(8, 8, left);
    ring.appendMoved(9, 9, left);
    EXPECT_EQ(ring.current(), (MouseRecord{6, 6, left}));
    EXPECT_EQ(takeAll(ring), (std::vector<MouseRecord>{{7, 7, left}, {9, 9, left}}));
}

// Compares only the buttons with those of the newest record. A difference appends one record with
// the real position and the full button state, even when two buttons are involved; a difference in
// position alone is ignored.
TEST(MouseRingTruth, TheRealStateIsAppendedOnlyWhereTheNewestButtonsDiffer)
{
    struct Case {
        const char* rule;
        std::vector<MouseChange> before;
        MouseRecord real;
        std::vector<MouseRecord> taken;
    } cases[] = {
        {"a release the ring never got", {pressed(1, 1, left)}, {9, 9, 0}, {{1, 1, left}, {9, 9, 0}}},
        {"a press the ring never got", {moved(1, 1, 0)}, {9, 9, left}, {{1, 1, 0}, {9, 9, left}}},
        {"another button held as well", {pressed(1, 1, left)}, {9, 9, left | right}, {{1, 1, left}, {9, 9, left | right}}},
        {"the same buttons elsewhere add nothing", {moved(1, 1, 0)}, {9, 9, 0}, {{1, 1, 0}}},
        {"the same buttons as the start add nothing", {}, {9, 9, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        MouseRing ring{{0, 0, 0}};
        for (const MouseChange& change : c.before)
            ring.append(change);
        // Must come after the changes of the case, since the comparison is with whatever record is
        // newest at this point.
        ring.appendIfButtonsDiffer(c.real);
        EXPECT_EQ(takeAll(ring), c.taken);
    }
}

// The added record counts as a press or release would: it ends the run before it and is never
// overwritten. The movements after it form a run of their own, where 4,4 stays and 6,6 replaces
// 5,5.
TEST(MouseRingTruth, MovementsAfterTheRealStateDoNotFoldIntoIt)
{
    MouseRing ring{{0, 0, 0}};
    ring.appendMoved(1, 1, 0);
    ring.appendMoved(2, 2, 0);
    ring.appendIfButtonsDiffer({3, 3, left});
    ring.appendMoved(4, 4, left);
    ring.appendMoved(5, 5, left);
    ring.appendMoved(6, 6, left);
    const std::vector<MouseRecord> expected{{1, 1, 0}, {2, 2, 0}, {3, 3, left}, {4, 4, left}, {6, 6, left}};
    EXPECT_EQ(takeAll(ring), expected);
}

} // namespace
} // namespace platform
