// idle_sleep_test.cpp -- the main thread's sleep between input passes, seen from the probe
// program: an idle game sleeps long, input ends the sleep at once, a held key keeps the passes
// short, and going full screen holds no pointer. On a bare X server, or natively on Wayland (weston)
// where the probe speaks Wayland.
#include "desktop.h"
#include "probe_library.h"
#include "patience.h"
#include "process.h"
#include "x_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using support::Process;
using support::Shell;

using support::patience;

class IdleSleep : public ::testing::TestWithParam<Shell> {
protected:
    void SetUp() override
    {
        desktop_ = std::make_unique<support::Desktop>(GetParam(), 640, 480);
        ASSERT_TRUE(desktop_->running()) << desktop_->trouble();
    }

    const std::string& display() const { return desktop_->display(); }

    // Starts the probe with a routine and waits until it says "ready". Its window covers the
    // 640 x 480 screen, so screen and window positions are the same: on the bare server the window
    // stands at the corner, and on Wayland, where the compositor places windows, it goes full screen.
    // A screen argument of the probe's ("fullonmove") may be given.
    std::unique_ptr<Process> launch(const std::string& routine, const std::string& screen = "")
    {
        std::vector<std::string> args{QUAVER_PROBE, routine};
        support::Environment environment = desktop_->environment();
        // The window goes full screen from its frame, which must not leave it standing off.
        if (!screen.empty())
            args.push_back(screen);
        else if (GetParam() == Shell::weston)
            args.push_back("full");
        auto probe = std::make_unique<Process>(args, environment);
        EXPECT_TRUE(probe->waitForLine("ready", patience)) << probe->output();
        return probe;
    }

    // Moves the pointer to (x, y) from one pixel aside until the probe reports it there: the
    // window may come up on the compositor a moment after the probe is ready.
    bool pointAt(Process& probe, int x, int y)
    {
        const std::string seen = "mouse " + std::to_string(x) + " " + std::to_string(y) + " 0";
        for (const auto deadline = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < deadline;) {
            if (!support::moveMouse(display(), x + 1, y) || !support::moveMouse(display(), x, y))
                return false;
            if (probe.waitForLine(seen, 500ms))
                return true;
        }
        return false;
    }

    // Ends the probe with the key q, as its routines do, and expects it gone with status 0.
    void quit(Process& probe)
    {
        ASSERT_TRUE(support::pressKey(display(), "q"));
        const std::optional<int> status = probe.waitForExit(patience);
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, 0) << probe.output();
    }

private:
    std::unique_ptr<support::Desktop> desktop_;
};

INSTANTIATE_TEST_SUITE_P(,
    IdleSleep,
#ifdef QUAVER_ON_WAYLAND
    ::testing::Values(Shell::weston),
#else
    ::testing::Values(Shell::none),
#endif
    [](const ::testing::TestParamInfo<Shell>& info) { return std::string(support::shellName(info.param)); });

bool ranOut(const std::string& line) { return line.rfind("slept ", 0) == 0; }
bool woken(const std::string& line) { return line.rfind("woken ", 0) == 0; }

// Where the probe's line stands that ended the main thread's last long sleep before line `index`
// ("slept N" when the sleep ran its whole time, "woken N" when the display connection ended it, N
// the input passes so far), or the count of lines when there was none.
std::size_t sleepEndBefore(const std::vector<std::string>& lines, std::size_t index)
{
    for (std::size_t i = std::min(index, lines.size()); i-- > 0;)
        if (ranOut(lines[i]) || woken(lines[i]))
            return i;
    return lines.size();
}

// Where the last line equal to `line` stands, or the count of lines when none is.
std::size_t lastIndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    for (std::size_t i = lines.size(); i-- > 0;)
        if (lines[i] == line)
            return i;
    return lines.size();
}


// What the sleep is found on: the library that runs (the classic one though a sound library loads
// an SDL 2 beside it), the window system it speaks, every SDL 2 call reached beneath an SDL 1.2 over
// SDL 2 and none beneath the classic library, and the connection input arrives on.
TEST_P(IdleSleep, TheBackEndKnowsTheLibraryAndTheWindowSystemBeneathIt)
{
    auto probe = launch("backing");
    const std::string expected = std::string("backing ") + (probeRunsOnCompat() ? "overSdl2" : "classic") + " "
        + (GetParam() == Shell::weston ? "wayland" : "x11") + " calls " + (probeRunsOnCompat() ? "4" : "-1")
        + " connection yes";
    // Said at the main thread's first pass, which may come before or after the game thread's "ready".
    std::optional<std::string> said;
    for (const std::string& line : probe->lines())
        if (line.rfind("backing ", 0) == 0)
            said = line;
    if (!said)
        said = probe->waitForLine("backing ", patience);
    ASSERT_TRUE(said) << probe->output();
    EXPECT_EQ(*said, expected);
    ASSERT_TRUE(pointAt(*probe, 320, 240)) << probe->output();
    quit(*probe);
}

// An idle game sleeps: each of the main thread's long sleeps is followed by exactly one input pass,
// and no pass comes between. The display connection may end a sleep with nothing for the game (the
// compositor's ping as the pointer enters, its answer to the pointer's picture), which is fine
// when that pass is the only one and the next sleep follows; with nothing arriving, the wakes die
// down and each sleep runs its whole time. The game is idle once it has said "ready" and a sleep
// has run its whole time after it: before, the main thread may still be acting on what the game
// asked at its start (the switch to full screen, the pointer shown), which wakes it with no sleep
// the probe sees.
TEST_P(IdleSleep, AnIdleMainThreadMakesNoInputPassWithoutACause)
{
    auto probe = launch("count");
    // Over the window, so that the key q reaches it; this routine reports no pointer moves.
    ASSERT_TRUE(support::moveMouse(display(), 320, 240));
    constexpr std::size_t wholeSleepsInARow = 4;
    // A few wakes of the connection's own; a stream of them would be a busy loop.
    constexpr std::size_t sleepEndsAllowed = 24;
    for (std::size_t inARow = 0; inARow < wholeSleepsInARow;) {
        ASSERT_TRUE(probe->waitForLine("slept ", patience)) << "the main thread never slept long while idle\n" << probe->output();
        const std::vector<std::string> lines = probe->lines();
        const auto ready = std::find(lines.begin(), lines.end(), "ready");
        std::vector<long> passesAtSleepEnd;
        inARow = 0;
        for (auto line = std::find_if(ready, lines.end(), ranOut); line != lines.end(); ++line) {
            if (!ranOut(*line) && !woken(*line))
                continue;
            passesAtSleepEnd.push_back(std::stol(line->substr(6)));
            inARow = ranOut(*line) ? inARow + 1 : 0;
        }
        for (std::size_t i = 1; i < passesAtSleepEnd.size(); ++i)
            ASSERT_EQ(passesAtSleepEnd[i] - passesAtSleepEnd[i - 1], 1) << probe->output();
        ASSERT_LE(passesAtSleepEnd.size(), sleepEndsAllowed) << "the wakes never died down\n" << probe->output();
    }
    quit(*probe);
}

// Input ends the long sleep at once: a click made while the main thread sleeps is taken without
// waiting for the sleep to run out. The click may, rarely, land in the moment between two sleeps,
// so a few clicks are allowed for one to come during a sleep.
TEST_P(IdleSleep, AClickDuringTheIdleSleepEndsItAtOnce)
{
    auto probe = launch("input");
    ASSERT_TRUE(pointAt(*probe, 100, 200)) << probe->output();
    const std::string where = "mouse 100 200 ";
    std::vector<std::string> endings;
    for (int attempt = 0; attempt < 5 && (endings.empty() || !woken(endings.back())); ++attempt) {
        ASSERT_TRUE(probe->waitForLine("slept ", patience)) << probe->output();
        ASSERT_TRUE(support::click(display(), 1));
        ASSERT_TRUE(probe->waitForLine(where + "1", patience)) << probe->output();
        ASSERT_TRUE(probe->waitForLine(where + "0", patience)) << probe->output();
        const std::vector<std::string> lines = probe->lines();
        const std::size_t ending = sleepEndBefore(lines, lastIndexOf(lines, where + "1"));
        endings.push_back(ending < lines.size() ? lines[ending] : "");
    }
    EXPECT_TRUE(woken(endings.back())) << "every click waited for the sleep to run out\n" << probe->output();
    quit(*probe);
}

// Input that was read off the connection before the sleep (a present or a mode set waiting for
// the server reads whatever came with the answer) is taken at once: the descriptor will not
// announce it again, and the sleep must not begin. The probe reads a button press ahead so and
// says when the main thread takes it from SDL. A try counts when nothing else came between; when
// the press came before the probe waited for it, or more input came after it, the next try arms
// the read ahead again.
TEST_P(IdleSleep, InputReadAheadOfTheSleepIsTakenWithoutSleeping)
{
    auto probe = launch("readahead");
    ASSERT_TRUE(pointAt(*probe, 100, 200)) << probe->output();
    bool counted = false;
    for (int attempt = 0; attempt < 5 && !counted; ++attempt) {
        ASSERT_TRUE(support::pressKey(display(), "s"));
        ASSERT_TRUE(probe->waitForLine("armed", patience)) << probe->output();
        ASSERT_TRUE(probe->waitForLine("slept ", patience)) << probe->output();
        ASSERT_TRUE(support::mouseDown(display(), 1));
        ASSERT_TRUE(probe->waitForLine("mouse 100 200 1", patience)) << probe->output();
        ASSERT_TRUE(support::mouseUp(display(), 1));
        ASSERT_TRUE(probe->waitForLine("mouse 100 200 0", patience)) << probe->output();
        // The read ahead has said so before the release it may have read was taken.
        const std::vector<std::string> lines = probe->lines();
        const std::size_t read = lastIndexOf(lines, "read ahead");
        const std::size_t taken = lastIndexOf(lines, "button taken");
        if (read < lastIndexOf(lines, "armed") || taken < read || taken == lines.size())
            continue;
        const std::size_t ending = sleepEndBefore(lines, taken);
        if (ending > read && woken(lines[ending]))
            continue;
        counted = true;
        EXPECT_LT(ending, read) << "the press read ahead waited for a sleep to run out\n" << probe->output();
    }
    EXPECT_TRUE(counted) << "the press never came alone after the read ahead began\n" << probe->output();
    quit(*probe);
}

// Going full screen holds no pointer: the pointer, over the window and hidden until the game shows
// it after full screen, is neither taken into the relative mode of the SDL 2 beneath nor locked on
// Wayland (where SDL 2 makes a lock of a hidden pointer's warp). Held so, it would stay where it
// stood for the moves made before it is shown, out of step with the mouse from then on.
TEST_P(IdleSleep, GoingFullScreenWithThePointerHiddenNeverHoldsIt)
{
    if (!probeRunsOnCompat())
        GTEST_SKIP() << "the classic library has no SDL 2 beneath it";
    auto probe = launch("input", "fullonmove");
    bool seen = false;
    for (const auto deadline = std::chrono::steady_clock::now() + patience; !seen && std::chrono::steady_clock::now() < deadline;) {
        ASSERT_TRUE(support::moveMouse(display(), 321, 240) && support::moveMouse(display(), 320, 240));
        seen = probe->waitForLine("mouse ", 500ms).has_value();
    }
    ASSERT_TRUE(seen) << probe->output();
    ASSERT_TRUE(probe->waitForLine(" full", patience)) << probe->output();
    // Once the main thread sleeps, what the switch asked of the compositor has reached it.
    ASSERT_TRUE(probe->waitForLine("slept ", patience)) << probe->output();
    ASSERT_TRUE(support::moveMouse(display(), 101, 200) && support::moveMouse(display(), 100, 200));
    ASSERT_TRUE(support::pressKey(display(), "k"));
    ASSERT_TRUE(probe->waitForLine("shown", patience)) << probe->output();
    EXPECT_TRUE(pointAt(*probe, 100, 200)) << "the pointer stayed where it was held\n" << probe->output();
    quit(*probe);
    const std::vector<std::string> lines = probe->lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "relative mode on"), 0) << probe->output();
}

// On Wayland the full-screen window is never the one the compositor is asked to hold the pointer
// over: the SDL 1.2 over SDL 2 holds the pointer with every full-screen mode, asking SDL 2 for the
// hold when it finds none, and SDL 2 asks the compositor just after the window went full screen,
// which a compositor may fail at (weston 14 crashes where its pointer is over no surface then).
// The back end holds the pointer while the window is still a window, and lets go after the mode.
TEST_P(IdleSleep, FullScreenOnWaylandFindsThePointerHeldAlready)
{
    if (GetParam() != Shell::weston || !probeRunsOnCompat())
        GTEST_SKIP() << "the hold is asked of a Wayland compositor by the SDL 2 beneath";
    auto probe = launch("input");
    // Over the window, so that the key q reaches it.
    ASSERT_TRUE(pointAt(*probe, 320, 240)) << probe->output();
    quit(*probe);
    const std::vector<std::string> lines = probe->lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "full screen asked with the pointer held"), 1) << probe->output();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "full screen asked with the pointer free"), 0) << probe->output();
}

// While the main thread sleeps on the Wayland connection, another reader of it (SDL 3 has one on a
// thread of its own, for the pointer's picture) cannot take what comes off the socket, where the
// sleep would never see it: such a reader waits until the sleep is over. The probe's reader starts
// as a sleep begins; where the library's own reader holds the connection too (SDL 3), the reads go
// on only when something comes, which the pointer's moves bring.
TEST_P(IdleSleep, NoOtherReaderTakesFromTheWaylandConnectionDuringTheSleep)
{
    if (GetParam() != Shell::weston)
        GTEST_SKIP() << "the X11 connection is read by one thread";
    auto probe = launch("input");
    ASSERT_TRUE(pointAt(*probe, 320, 240)) << probe->output();
    ASSERT_TRUE(support::pressKey(display(), "r"));
    ASSERT_TRUE(probe->waitForLine("key 114", patience)) << probe->output();
    // The reader begins with the sleep after the first that runs its whole time.
    for (int sleeps = 0; sleeps < 2; ++sleeps)
        ASSERT_TRUE(probe->waitForLine("slept ", patience)) << probe->output();
    std::optional<std::string> read;
    for (const auto deadline = std::chrono::steady_clock::now() + patience; !read && std::chrono::steady_clock::now() < deadline;) {
        for (const std::string& line : probe->lines())
            if (line.rfind("rival read ", 0) == 0)
                read = line;
        if (!read) {
            ASSERT_TRUE(pointAt(*probe, 320, 240)) << probe->output();
        }
    }
    ASSERT_TRUE(read) << probe->output();
    EXPECT_EQ(*read, "rival read after the sleep") << probe->output();
    quit(*probe);
}

// A held key repeats (after 500 ms, then every 30 ms) by the library's clock inside the input pass,
// so while it is held the main thread keeps its passes short and never sleeps long.
TEST_P(IdleSleep, AHeldKeyRepeatsWithNoLongSleepWhileItIsHeld)
{
    auto probe = launch("input");
    ASSERT_TRUE(pointAt(*probe, 320, 240)) << probe->output();
    ASSERT_TRUE(probe->waitForLine("slept ", patience)) << probe->output();
    ASSERT_TRUE(support::xdotool(display(), {"keydown", "f"}));
    constexpr int presses = 4;
    for (int i = 0; i < presses; ++i)
        ASSERT_TRUE(probe->waitForLine("key 102", patience)) << "the held key stopped repeating\n" << probe->output();
    ASSERT_TRUE(support::xdotool(display(), {"keyup", "f"}));
    const std::vector<std::string> lines = probe->lines();
    std::vector<std::size_t> keyLines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "key 102")
            keyLines.push_back(i);
    ASSERT_GE(keyLines.size(), std::size_t(presses));
    for (std::size_t i = keyLines.front(); i < keyLines[presses - 1]; ++i)
        EXPECT_NE(lines[i].rfind("slept ", 0), 0u) << "a long sleep while the key was held: " << probe->output();
    quit(*probe);
}

} // namespace
