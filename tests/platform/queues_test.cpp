// queues_test.cpp -- the keyboard queue's 15 entries and its key-press signal; the mouse ring.
#include "key_queue.h"
#include "mouse_ring.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The loop queues 'a' to 'o', fifteen entries. The sixteenth push must return false and leave the
// stored ones untouched, which the pops then show by giving the same letters back in the order
// they went in.
TEST(KeyQueue, HoldsFifteenOldestFirstAndLosesTheSixteenth)
{
    KeyQueue queue;
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(queue.push({std::uint8_t('a' + i), 0}));
    EXPECT_FALSE(queue.push({'z', 0}));
    EXPECT_EQ(queue.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        // pop gives an empty optional once nothing is left, so the ASSERT has to come before the
        // entry is read.
        const std::optional<KeyEntry> entry = queue.pop();
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->character, std::uint8_t('a' + i));
    }
    EXPECT_FALSE(queue.pop());
    // Room again once read.
    EXPECT_TRUE(queue.push({'z', 0}));
}

// The press signal lives apart from the entries: a press that queues nothing sets it, and neither
// a refused push nor a pop changes that.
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
    queue.clearPressSignal();
    queue.push({'b', 0}); // lost to the full queue, but still a press
    EXPECT_TRUE(queue.pressSignalled());
    queue.pop();
    EXPECT_TRUE(queue.pressSignalled());
}

class MouseRingTest : public ::testing::Test {
protected:
    // The ring is built around a record that is already current, so current() has an answer before
    // any mouse event.
    MouseRing ring{{10, 20, 0}};
};

TEST_F(MouseRingTest, StartsWithOneRecordCurrentAndNothingWaiting)
{
    EXPECT_EQ(ring.current(), (MouseRecord{10, 20, 0}));
    EXPECT_FALSE(ring.take());
    EXPECT_EQ(ring.current(), (MouseRecord{10, 20, 0}));
}

// Presses and releases pass only the button that changed, and the ring combines it with the
// buttons of the newest record, not the current one. A right press after a waiting left press
// therefore gives both bits, and releasing left leaves right alone. A move passes the whole button
// state.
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
    EXPECT_EQ(ring.current(), expected[3]);
}

TEST_F(MouseRingTest, AFullRingLosesItsCurrentRecordAndTheOldestWaitingBecomesCurrent)
{
    // 65,535 records fill every slot but the current one.
    for (std::size_t i = 0; i < MouseRing::capacity - 1; ++i)
        ring.appendMoved(std::int16_t(i % 30000), 0, 0);
    EXPECT_EQ(ring.waitingCount(), MouseRing::capacity - 1);
    EXPECT_EQ(ring.current(), (MouseRecord{10, 20, 0}));
    // One append too many has to reuse the slot of the current record. The waiting count stays at
    // 65,535 because one record arrives while the oldest waiting one becomes current without a
    // take.
    ring.appendMoved(-1, -1, middleButtonBit);
    EXPECT_EQ(ring.waitingCount(), MouseRing::capacity - 1);
    EXPECT_EQ(ring.current(), (MouseRecord{0, 0, 0})); // the first appended, never taken
    // The next take continues with the second record appended, so the overflow cost exactly one
    // record, {10, 20, 0}.
    ASSERT_TRUE(ring.take());
    EXPECT_EQ(ring.current(), (MouseRecord{1, 0, 0}));
    EXPECT_EQ(ring.newest(), (MouseRecord{-1, -1, middleButtonBit}));
}

TEST_F(MouseRingTest, ResetDropsWhatWaitsAndKeepsTheNewestButtons)
{
    ring.appendPressed(1, 1, leftButtonBit);
    ring.appendMoved(2, 2, leftButtonBit);
    // A reset gives a new position but carries the held button over from the newest record.
    // Without that, the release that follows would not match any button known to be down.
    ring.reset(300, 200);
    EXPECT_FALSE(ring.hasWaiting());
    EXPECT_EQ(ring.current(), (MouseRecord{300, 200, leftButtonBit}));
    EXPECT_EQ(ring.newest(), ring.current());
    ring.appendReleased(4, 4, leftButtonBit);
    ASSERT_TRUE(ring.take());
    EXPECT_EQ(ring.current(), (MouseRecord{4, 4, 0}));
}

} // namespace
} // namespace platform
