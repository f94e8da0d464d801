// shortage_test.cpp -- the real game started under limits that leave it short of descriptors or
// threads: it ends as it does without a display or without a sound output, never by an abort.
#include "dialog_look.h"
#include "game_session.h"
#include "patience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace e2e {
namespace {

using std::chrono::milliseconds;

using support::patience;

// AddressSanitizer reserves terabytes of address space and ThreadSanitizer as much: limits on it
// are for the plain build's game.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// How a run under limits went: ended with a status and its lines (after the error dialog was
// answered No, when it came up), or went through its first note (the key shown and the keyboard
// after it), or neither within the patience.
struct RunEnd {
    std::optional<int> status;
    std::vector<std::string> lines;
    bool dialog = false;
    bool played = false;
};

std::string describe(const RunEnd& end)
{
    if (end.played)
        return "played its first note";
    std::string text = end.status ? "status " + std::to_string(*end.status) : std::string("no end");
    if (end.dialog)
        text += " after the error dialog";
    for (const std::string& line : end.lines)
        text += "\n  " + line;
    return text;
}

bool firstNoteCameAndWent(const ScreenWatch& watch)
{
    const std::vector<Sighting> seen = watch.history();
    const auto key = std::find_if(seen.begin(), seen.end(),
        [](const Sighting& s) { return !s.shown.empty() && s.shown != "00"; });
    return key != seen.end() && std::any_of(key + 1, seen.end(), [](const Sighting& s) { return s.shown == "00"; });
}

// Runs the game under the limits (quaver_limited's settings) until it ends or its first note
// has come and gone; an error dialog that comes up meanwhile is answered No.
RunEnd runUnder(const std::vector<std::string>& limits)
{
    SessionOptions options;
    options.wrapper = {QUAVER_LIMITED};
    options.wrapper.insert(options.wrapper.end(), limits.begin(), limits.end());
    options.wrapper.push_back("--");
    // Silent, and with a driver that writes nothing of its own on standard error.
    options.environment = {{"SDL_AUDIODRIVER", "dummy"}};
    GameSession session(options);
    if (!session.trouble().empty())
        return {std::nullopt, {"trouble: " + session.trouble()}};
    support::Process& game = session.game();
    for (const auto deadline = Clock::now() + patience; Clock::now() < deadline;) {
        if (const std::optional<int> status = game.waitForExit(milliseconds(20)))
            return {status, game.lines()};
        if (firstNoteCameAndWent(session.watch()))
            return {std::nullopt, {}, false, true};
        if (invalidHandleDialogMismatch(session.screen()).empty()) {
            if (!session.pressKey("n"))
                return {std::nullopt, {"the dialog could not be answered"}, true};
            return {game.waitForExit(patience), game.lines(), true};
        }
    }
    return {std::nullopt, {"still running after " + std::to_string(patience.count()) + " s: " + session.story()}};
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The ends the game has when it cannot serve its window (no display: status 1) or its first
// note (no sound output: 10001, read as 17), each said in one line; or, where pictures cannot be
// read, the error dialog, whose No ends it with status 0 and nothing said.
::testing::AssertionResult endsAsDesigned(const RunEnd& end)
{
    const auto said = [&](int status, const std::string& start) {
        return end.status == status && end.lines.size() == 1 && startsWith(end.lines[0], start);
    };
    const bool designed = end.played || (end.dialog && end.status == 0 && end.lines.empty())
        || (!end.dialog && (said(1, "quavermimic: no display: ") || said(10001 & 0xFF, "quavermimic: no sound: ")));
    if (designed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(end);
}

class Shortages : public testing::Test {
protected:
    void SetUp() override
    {
        if (sanitized)
            GTEST_SKIP() << "the game is built with a sanitizer, which cannot run under limits on its address space";
    }
};

// Every limit on descriptors from four (the standard three and one to load the program's
// libraries with) up to the first under which the game plays: each run ends as designed, and one
// of them at the descriptor that wakes the display, the last the start-up takes before the game.
TEST_F(Shortages, everyDescriptorLimitEndsTheGameAsWithoutADisplayOrASoundOutput)
{
    constexpr int mostTried = 64;
    bool wakeWanting = false;
    int limit = 4;
    for (; limit <= mostTried; ++limit) {
        SCOPED_TRACE("nofile=" + std::to_string(limit));
        const RunEnd end = runUnder({"nofile=" + std::to_string(limit)});
        ASSERT_TRUE(endsAsDesigned(end));
        if (end.played)
            break;
        wakeWanting |= !end.lines.empty() && end.lines[0].find("no descriptor to wake the display with") != std::string::npos;
    }
    EXPECT_LE(limit, mostTried) << "the game did not play under any limit up to " << mostTried;
    EXPECT_TRUE(wakeWanting) << "no limit ended the game at the descriptor that wakes the display";
}

// Thread stacks take their size from the stack limit: at 4 GiB each, an address space of 2 GiB
// more than k stacks, far more than the rest of the game uses, leaves room for k threads beside
// the main one.
std::vector<std::string> threadsBeside(int threads)
{
    constexpr std::uint64_t stack = std::uint64_t(4) << 30;
    return {"stack=" + std::to_string(stack), "as=" + std::to_string(stack / 2 + stack * std::uint64_t(threads))};
}

TEST_F(Shortages, noThreadForTheGameEndsItAsWithoutADisplay)
{
    const RunEnd end = runUnder(threadsBeside(0));
    ASSERT_TRUE(end.status && !end.played) << describe(end);
    EXPECT_EQ(*end.status, 1) << describe(end);
    ASSERT_EQ(end.lines.size(), 1u) << describe(end);
    EXPECT_TRUE(startsWith(end.lines[0], "quavermimic: no display: no thread to run the game on")) << describe(end);
}

// With the game thread had, every thread the sound output wants that cannot be had ends the game
// at its first note as when the output cannot be opened, until there are threads enough to play.
TEST_F(Shortages, noThreadForTheSoundEndsTheGameAtItsFirstNoteWith10001)
{
    constexpr int mostTried = 8;
    int threads = 1;
    for (; threads <= mostTried; ++threads) {
        SCOPED_TRACE("threads beside the main one: " + std::to_string(threads));
        const RunEnd end = runUnder(threadsBeside(threads));
        if (end.played)
            break;
        ASSERT_TRUE(endsAsDesigned(end));
        EXPECT_EQ(*end.status, 10001 & 0xFF) << describe(end);
    }
    EXPECT_GT(threads, 1) << "the first note played with no thread but the game's";
    EXPECT_LE(threads, mostTried) << "the game did not play with " << mostTried << " threads";
}

// An address-space limit of so many bytes; and whether a run under one had its game thread: the
// libraries loaded (the loader ends with 127), and the game did not end for want of a display before
// its first call (status 1 but for the screen image).
std::vector<std::string> addressSpace(std::uint64_t bytes) { return {"as=" + std::to_string(bytes)}; }

// The game thread's screen image and the main thread's frame for the display are made at once, on
// two threads: either may be the one that finds no memory left.
constexpr const char* noMemoryToShow[] = {"quavermimic: no display: no memory for the screen image",
    "quavermimic: no display: no memory to show the game with"};

bool forWantOfTheScreenImage(const RunEnd& end)
{
    return !end.played && end.status == 1 && end.lines.size() == 1
        && std::find(std::begin(noMemoryToShow), std::end(noMemoryToShow), end.lines[0]) != std::end(noMemoryToShow);
}

bool hadItsGameThread(const RunEnd& end)
{
    if (end.played || end.dialog)
        return true;
    if (!end.status || *end.status == 127)
        return false;
    return *end.status != 1 || forWantOfTheScreenImage(end);
}

// The screen image is the game's first call, right after its thread's stack: under the least
// address space (to a quarter MiB, found by halving) in which the game thread is had, the game ends
// as a display that cannot be set up, with its one line, never by an abort (of either thread).
TEST_F(Shortages, noRoomForTheScreenImageEndsTheGameAsWithoutADisplay)
{
    constexpr std::uint64_t step = 256 * 1024;
    std::uint64_t without = 16 * 1024 * 1024, with = 256 * 1024 * 1024;
    ASSERT_FALSE(hadItsGameThread(runUnder(addressSpace(without))));
    ASSERT_TRUE(hadItsGameThread(runUnder(addressSpace(with))));
    while (with - without > step) {
        const std::uint64_t middle = (without + with) / 2 / step * step;
        (hadItsGameThread(runUnder(addressSpace(middle))) ? with : without) = middle;
    }
    SCOPED_TRACE("as=" + std::to_string(with));
    const RunEnd end = runUnder(addressSpace(with));
    EXPECT_TRUE(forWantOfTheScreenImage(end)) << describe(end);
}

} // namespace
} // namespace e2e
