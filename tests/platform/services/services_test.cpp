// services_test.cpp -- waits in milliseconds, the error slot, random numbers, the program's folder.
#include "services/error_slot.h"
#include "platform.h"
#include "services/program_folder.h"
#include "services/random_source.h"
#include "services/wait_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(WaitTime, SecondsBecomeWholeMillisecondsWithTheFractionDropped)
{
    // The dropped fraction has a small tolerance: 0.0009996 s is 0.9996 ms and must give 1, while
    // 0.000999 s is 0.999 ms and must give 0, so neither plain truncation nor rounding to nearest
    // passes.
    struct Case {
        double seconds;
        std::uint32_t milliseconds;
    } cases[] = {
        {0.0, 0}, {0.25, 250}, {0.35, 350}, {0.4, 400}, {0.6, 600}, {0.2, 200}, {0.1, 100}, {1.0, 1000},
        {2.0, 2000}, {0.0019, 1}, {0.000999, 0}, {0.0009996, 1}, {1.2345678, 1234}, {0.7, 700}, {2.3, 2300},
        {2147483.647, 2147483647u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(waitMilliseconds(c.seconds), c.milliseconds);
    }
}

TEST(WaitTime, OutOfRangeIsRefused)
{
    // 2147483.648 s is one millisecond past the largest wait accepted above, 2^31 - 1 ms; NaN
    // compares false with every bound, so a range check has to be written to refuse it.
    for (const double seconds : {-0.001, -1.0, 2147483.648, 1e300, std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), std::nan("")}) {
        SCOPED_TRACE(seconds);
        EXPECT_FALSE(waitMilliseconds(seconds));
    }
}

TEST(ErrorSlot, TheFirstErrorIsKeptUntilReported)
{
    ErrorSlot slot;
    EXPECT_FALSE(slot.pending());
    EXPECT_TRUE(slot.record(invalidHandleError));
    // A second error is dropped, not queued: record() answers false and the slot still holds the
    // first until clear().
    EXPECT_FALSE(slot.record(illegalFunctionCall));
    EXPECT_EQ(slot.pending(), invalidHandleError);
    slot.clear();
    EXPECT_FALSE(slot.pending());
    EXPECT_TRUE(slot.record(illegalFunctionCall));
    EXPECT_EQ(slot.pending(), illegalFunctionCall);
}

TEST(ErrorSlot, Messages)
{
    EXPECT_EQ(errorMessage(5), "Illegal function call");
    EXPECT_EQ(errorMessage(258), "Invalid handle");
}

TEST(RandomNumbers, NeverOneEvenFromTheLargestBits)
{
    EXPECT_EQ(unitInterval(0), 0.0);
    // All 64 bits set would round up to 2^64 as a double, and dividing by 2^64 would then give
    // exactly 1.0.
    EXPECT_LT(unitInterval(~std::uint64_t(0)), 1.0);
    EXPECT_EQ(unitInterval(std::uint64_t(1) << 63), 0.5);
}

TEST(RandomNumbers, UniformOverTheUnitInterval)
{
    RandomSource random;
    // A fixed seed repeats the same draws, so the bucket bounds don't fail by chance.
    random.seed(12345);
    int buckets[10] = {};
    constexpr int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        const double x = random.next();
        ASSERT_GE(x, 0.0);
        // Checked before the bucket is chosen, as 1.0 would index buckets[10], past the end.
        ASSERT_LT(x, 1.0);
        ++buckets[int(x * 10)];
    }
    for (int count : buckets) {
        // Each bucket expects 10000 draws and must stay strictly between 9000 and 11000.
        EXPECT_GT(count, draws / 10 * 9 / 10);
        EXPECT_LT(count, draws / 10 * 11 / 10);
    }
}

TEST(RandomNumbers, SeededFromTheClockTwoRunsDiffer)
{
    RandomSource first;
    RandomSource second;
    first.seedFromClock();
    // The pause lets the clock move on, so that the two seeds differ.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    second.seedFromClock();
    std::vector<double> a, b;
    for (int i = 0; i < 10; ++i) {
        a.push_back(first.next());
        b.push_back(second.next());
    }
    EXPECT_NE(a, b);
}

TEST(ProgramFolder, FolderOfAPath)
{
    EXPECT_EQ(folderOf("/opt/quavermimic/quavermimic"), "/opt/quavermimic");
    EXPECT_EQ(folderOf("build/quavermimic"), "build");
    EXPECT_EQ(folderOf("quavermimic"), ".");
    // The root keeps its slash; cutting at the last one would leave an empty name.
    EXPECT_EQ(folderOf("/quavermimic"), "/");
}

} // namespace
} // namespace platform
