// game_thread_test.cpp -- the game thread's side of the SDL platform, with this test as the main thread.
#include "sdl_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Generous: a loaded machine may be slow to schedule the game thread, never this slow.
constexpr auto patience = 60s;

// Something the test can wait for without a deadline that matters.
template <typename F>
bool eventually(F&& holds)
{
    // The condition is tried before the clock is looked at, so one that already holds returns at
    // once. It runs on the test's thread while the game thread works, so it should read atomics or
    // go through the bridge.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The game routine on its own thread over the real game-side platform; the test plays the main thread.
class GameSession {
public:
    // Leaves the thread unstarted, so that a test can queue keys or request a pause before the
    // routine takes its first step.
    GameSession() = default;
    explicit GameSession(std::function<void(Platform&)> routine) { start(std::move(routine)); }
    // Starts the routine; what the test put into the bridge before is there from its first step.
    void start(std::function<void(Platform&)> routine)
    {
        // The routine is copied into the thread, but what it captured by reference stays with the
        // test. Call start once per session: assigning to a std::thread that is still joinable
        // terminates the program.
        thread_ = std::thread([this, routine] {
            routine(*machine_);
            machine_->routineReturned();
        });
    }
    ~GameSession()
    {
        // Whatever the test left blocked is released by a quit, which ends the program.
        bridge_.requestQuit();
        // A session that was never started has no one to report a closing, and waiting for it
        // would use up the full 60 s.
        const std::optional<Closing> closing = thread_.joinable() ? waitForClosing() : std::nullopt;
        if (closing && closing->routineFinished)
            thread_.join();
        else if (thread_.joinable())
            thread_.detach(); // stopped inside the platform for good, as in the real program
    }

    ThreadBridge& bridge() { return bridge_; }

    // Returns an empty optional when the patience runs out, so callers assert on the result before
    // they use it.
    std::optional<Closing> waitForClosing()
    {
        eventually([&] { return bridge_.closing().has_value(); });
        return bridge_.closing();
    }
    std::optional<ErrorDialogText> waitForDialog()
    {
        eventually([&] { return bridge_.dialog().has_value(); });
        return bridge_.dialog();
    }

private:
    // Members are built in the order of their declaration: the platform takes the bridge in its
    // constructor, so the bridge must stay above it.
    ThreadBridge bridge_;
    std::unique_ptr<SdlPlatform> machine_ = std::make_unique<SdlPlatform>(bridge_);
    std::thread thread_;
};

// Takes two platform steps, which count towards the step number in a later error dialog.
void makeScreen(Platform& machine)
{
    machine.showScreenImage(machine.createScreenImage(640, 480, 32));
}

// The expected text is built by errorDialogText itself, so this checks which error and step are
// reported, not the wording. The ASSERT leaves just this helper; the calling test goes on.
void expectDialog(const std::optional<ErrorDialogText>& shown, int error, int step)
{
    ASSERT_TRUE(shown);
    const ErrorDialogText expected = errorDialogText(error, step, errorMessage(error));
    EXPECT_EQ(shown->caption, expected.caption);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown->lines[i], expected.lines[i]);
}

TEST(ErrorDialog, NamesTheFailingStepAndYesGoesOnWithTheNext)
{
    // Declared before the session and therefore destroyed after it, since the routine writes to it
    // by reference.
    std::atomic<int> reached{0};
    GameSession session([&](Platform& machine) {
        makeScreen(machine);      // steps 1, 2
        // Row 31 is one below the last row, so this reports illegalFunctionCall as step 3.
        machine.locate(31, 1);    // step 3
        reached = 1;
        // Counts as three steps, which is why the drawPicture after it is step 7 and not step 5.
        machine.printAt(1, 1, "x"); // steps 4, 5, 6
        machine.drawPicture(-1);  // step 7
        reached = 2;
    });
    expectDialog(session.waitForDialog(), illegalFunctionCall, 3);
    // Still 0 because the game thread is held inside locate until the dialog is answered.
    EXPECT_EQ(reached, 0);
    session.bridge().answerDialog(DialogAnswer::goOn);
    // Once this is 1, locate has returned and the first dialog is done with, so the next wait
    // cannot mistake it for the second. The value 1 cannot be missed either: it stays until the
    // second dialog is answered.
    ASSERT_TRUE(eventually([&] { return reached == 1; }));
    expectDialog(session.waitForDialog(), invalidHandleError, 7);
    session.bridge().answerDialog(DialogAnswer::goOn);
    const std::optional<Closing> closing = session.waitForClosing();
    ASSERT_TRUE(closing);
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(closing->status, 0);
    EXPECT_TRUE(closing->routineFinished);
}

// The refused answer must keep the game thread inside wait for good: the closing comes without
// routineFinished, and the flag after the call stays false.
TEST(ErrorDialog, NoEndsTheProgramWithStatusZeroAndNothingMoreRuns)
{
    std::atomic<bool> after{false};
    GameSession session([&](Platform& machine) {
        machine.wait(-1);
        after = true;
    });
    expectDialog(session.waitForDialog(), illegalFunctionCall, 1);
    session.bridge().answerDialog(DialogAnswer::endProgram);
    const std::optional<Closing> closing = session.waitForClosing();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->status, 0);
    EXPECT_FALSE(closing->routineFinished);
    EXPECT_FALSE(after);
}

TEST(ErrorDialog, EachFailingOperationReportsItsError)
{
    struct Case {
        const char* operation;
        std::function<void(Platform&)> fails;
        int error;
    } cases[] = {
        {"draw the invalid handle", [](Platform& m) { m.drawPicture(invalidHandle); }, invalidHandleError},
        {"draw a freed picture",
            [](Platform& m) {
                // The spare image is not the shown one, so freeing it leaves the screen usable and
                // the error can come just from the stale handle.
                const ImageHandle spare = m.createScreenImage(640, 480, 32);
                m.freePicture(spare);
                m.drawPicture(spare);
            },
            invalidHandleError},
        {"free the invalid handle", [](Platform& m) { m.freePicture(invalidHandle); }, invalidHandleError},
        {"free a picture twice",
            [](Platform& m) {
                // The first free must succeed. If it reported too, a second dialog would follow,
                // and the single answer given below would not bring failingStep to -1.
                const ImageHandle spare = m.createScreenImage(640, 480, 32);
                m.freePicture(spare);
                m.freePicture(spare);
            },
            invalidHandleError},
        {"show the invalid handle", [](Platform& m) { m.showScreenImage(invalidHandle); }, invalidHandleError},
        {"locate row 0", [](Platform& m) { m.locate(0, 1); }, illegalFunctionCall},
        {"locate row 31", [](Platform& m) { m.locate(31, 80); }, illegalFunctionCall},
        {"locate column 0", [](Platform& m) { m.locate(1, 0); }, illegalFunctionCall},
        {"locate column 81", [](Platform& m) { m.locate(30, 81); }, illegalFunctionCall},
        {"wait below 0", [](Platform& m) { m.wait(-0.001); }, illegalFunctionCall},
        {"wait above 2147483.647", [](Platform& m) { m.wait(2147483.648); }, illegalFunctionCall},
        {"wait not a number", [](Platform& m) { m.wait(std::nan("")); }, illegalFunctionCall},
        {"a screen image of another size", [](Platform& m) { m.createScreenImage(320, 200, 32); }, illegalFunctionCall},
        {"a button that does not exist", [](Platform& m) { m.mouseButton(4); }, illegalFunctionCall},
    };
    // A fresh session per case starts the step count and the dialog anew, so one case cannot
    // affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        std::atomic<int> failingStep{0};
        GameSession session([&](Platform& machine) {
            makeScreen(machine);
            // The highest row and column, and the shortest wait below, must be accepted. A report
            // from either would take the one answer meant for the failing call.
            machine.locate(30, 80); // in range: reports nothing
            machine.wait(0);
            c.fails(machine);
            failingStep = -1;
        });
        const std::optional<ErrorDialogText> shown = session.waitForDialog();
        ASSERT_TRUE(shown);
        // The step is left out of the comparison because it differs by case: a call that fails
        // directly is step 5, while the cases that first make a spare image fail later. Step 0 is
        // a placeholder for building the caption.
        EXPECT_EQ(shown->caption, errorDialogText(c.error, 0, errorMessage(c.error)).caption);
        EXPECT_EQ(shown->lines[1], errorMessage(c.error));
        session.bridge().answerDialog(DialogAnswer::goOn);
        // The routine sets -1 after the failing call has returned, so this shows that the game
        // goes on after the answer.
        ASSERT_TRUE(eventually([&] { return failingStep == -1; }));
    }
}

TEST(ErrorDialog, DrawingWithNoScreenShownReportsInvalidHandle)
{
    // Without makeScreen the print is the first step, hence step 1. The dialog is left unanswered;
    // the quit in the session's destructor releases the game thread.
    GameSession session([](Platform& machine) { machine.print("x"); });
    expectDialog(session.waitForDialog(), invalidHandleError, 1);
}

TEST(ProgramEnd, EndProgramClosesWithStatusZeroAndTheGameGoesNoFurther)
{
    std::atomic<bool> after{false};
    GameSession session([&](Platform& machine) {
        machine.endProgram();
        after = true;
    });
    const std::optional<Closing> closing = session.waitForClosing();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->status, 0);
    EXPECT_FALSE(closing->routineFinished);
    // The closing is posted while the game thread is still inside endProgram, so a thread that
    // wrongly went on needs a moment to show itself.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(after);
}

TEST(ProgramEnd, AQuitEndsABlockedWaitAndNothingAfterItRuns)
{
    std::atomic<bool> waiting{false};
    std::atomic<bool> after{false};
    GameSession session([&](Platform& machine) {
        waiting = true;
        machine.waitForKeyPress();
        after = true;
    });
    // The flag is set just before the call, so the quit may arrive shortly before the wait or
    // during it; both must end the program.
    ASSERT_TRUE(eventually([&] { return waiting.load(); }));
    session.bridge().requestQuit();
    const std::optional<Closing> closing = session.waitForClosing();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->status, 0);
    EXPECT_FALSE(after);
}

TEST(ProgramEnd, AQuitDuringTheErrorDialogEndsTheProgram)
{
    GameSession session([](Platform& machine) { machine.drawPicture(-1); });
    ASSERT_TRUE(session.waitForDialog());
    // No answer is given to the dialog: the quit alone has to release the game thread from it.
    session.bridge().requestQuit();
    const std::optional<Closing> closing = session.waitForClosing();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->status, 0);
    EXPECT_FALSE(closing->routineFinished);
}

TEST(Keyboard, WaitForKeyPressNeedsAPressAfterItBeganAndTakesNothing)
{
    std::atomic<bool> started{false};
    std::atomic<bool> returned{false};
    std::string read;
    GameSession session;
    ThreadBridge& bridge = session.bridge();
    bridge.keys().push({'a', 0}); // a press before the call: it must not end the wait
    session.start([&](Platform& machine) {
        started = true;
        machine.waitForKeyPress();
        returned = true;
        read = machine.readKey();
    });
    ASSERT_TRUE(eventually([&] { return started.load(); }));
    // A wait that wrongly accepted the earlier press would return within this time.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(returned);
    // Signals a press without queuing an entry, so the key read afterwards is still the 'a' from
    // before. The signal goes in ahead of the wake, so that the woken thread finds it.
    bridge.keys().signalPress(); // a modifier alone is a press too
    bridge.wake();
    // The string is not atomic, so the test looks at it after the closing, when the routine has
    // finished writing.
    ASSERT_TRUE(session.waitForClosing());
    EXPECT_TRUE(returned);
    EXPECT_EQ(read, "a");
}

TEST(Keyboard, ReadAKeyTakesTheOldestEntryAndGivesEmptyWhenNoneWaits)
{
    std::vector<std::string> read;
    GameSession session;
    session.bridge().keys().push({27, 1});
    session.bridge().keys().push({0, 72});
    session.start([&](Platform& machine) {
        for (int i = 0; i < 3; ++i)
            read.push_back(machine.readKey());
    });
    ASSERT_TRUE(session.waitForClosing());
    // An entry with a character gives one char, 27; an entry whose character is 0 gives two, 0 and
    // 72. The strings are built by length or from a list because a C string would end at the zero.
    const std::vector<std::string> expected{std::string(1, char(27)), std::string{char(0), char(72)}, ""};
    EXPECT_EQ(read, expected);
}

TEST(Pause, HaltsTheGameThreadUntilThePauseEnds)
{
    std::atomic<int> steps{0};
    std::atomic<bool> started{false};
    GameSession session;
    ThreadBridge& bridge = session.bridge();
    // Requested before the thread starts, so that the very first platform call meets the pause.
    bridge.requestPause();
    session.start([&](Platform& machine) {
        started = true;
        machine.readKey(); // halts here
        ++steps;
        machine.readKey();
        ++steps;
    });
    ASSERT_TRUE(eventually([&] { return started.load(); }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(bridge.endPause());
    // The first call ended the pause, so the second has none to end and says so.
    EXPECT_FALSE(bridge.endPause());
    ASSERT_TRUE(session.waitForClosing());
    EXPECT_EQ(steps, 2);
}

TEST(FullScreen, GoFullScreenWaitsForTheMainThreadToAct)
{
    std::atomic<bool> done{false};
    GameSession session([&](Platform& machine) {
        machine.goFullScreen();
        done = true;
    });
    // The main thread's part is split in two, noticing the request and confirming it. The game
    // thread must stay blocked between them, which the 100 ms below checks.
    ASSERT_TRUE(eventually([&] { return session.bridge().fullScreenRequested(); }));
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(done);
    session.bridge().fullScreenActed();
    ASSERT_TRUE(eventually([&] { return done.load(); }));
}

TEST(Mouse, RecordsTakenOneByOneAndMappedWithTheCentringTakenOff)
{
    struct Seen {
        std::int32_t taken;
        double x, y;
        std::int32_t left, middle, right;
    };
    std::vector<Seen> seen;
    std::atomic<bool> waiting{false};
    GameSession session;
    ThreadBridge& bridge = session.bridge();
    // The origin is subtracted and the result held within 0..639 and 0..479. So (70, 700) becomes
    // (-10, 640) and then (0, 479), and (380, 300) becomes (300, 240).
    bridge.setOrigin({80, 60});
    session.start([&](Platform& machine) {
        waiting = true;
        machine.waitForMouseRecordOrKey(); // blocks until the test queues records
        for (int i = 0; i < 4; ++i) {
            const std::int32_t taken = machine.takeMouseRecord();
            seen.push_back({taken, machine.mouseX(), machine.mouseY(), machine.mouseButton(1), machine.mouseButton(2),
                machine.mouseButton(3)});
        }
    });
    ASSERT_TRUE(eventually([&] { return waiting.load(); }));
    bridge.mouse().appendPressed(70, 700, leftButtonBit); // in the border: held to the image's edge
    bridge.mouse().appendMoved(380, 300, leftButtonBit | rightButtonBit);
    // Here the bit names the button let go, not those still held: left turns to no while right
    // stays yes from the move before.
    bridge.mouse().appendReleased(719, 539, leftButtonBit);
    bridge.wake();
    ASSERT_TRUE(session.waitForClosing());
    ASSERT_EQ(seen.size(), 4u);
    // Three records are queued but four are taken: the fourth take returns no and leaves the
    // position and buttons of the last record in place.
    const Seen expected[] = {{yes, 0, 479, yes, no, no}, {yes, 300, 240, yes, no, yes}, {yes, 639, 479, no, no, yes},
        {no, 639, 479, no, no, yes}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].taken, expected[i].taken);
        EXPECT_EQ(seen[i].x, expected[i].x);
        EXPECT_EQ(seen[i].y, expected[i].y);
        EXPECT_EQ(seen[i].left, expected[i].left);
        EXPECT_EQ(seen[i].middle, expected[i].middle);
        EXPECT_EQ(seen[i].right, expected[i].right);
    }
}

TEST(Mouse, WaitingForARecordReturnsOnlyOnceOneWaits)
{
    std::atomic<bool> started{false};
    std::atomic<bool> returned{false};
    GameSession session;
    ThreadBridge& bridge = session.bridge();
    bridge.keys().push({'k', 0}); // a key is no mouse record
    session.start([&](Platform& machine) {
        started = true;
        machine.waitForMouseRecord();
        returned = true;
    });
    ASSERT_TRUE(eventually([&] { return started.load(); }));
    // A wake with no record waiting must send the game thread back to sleep, even though a key is
    // queued.
    bridge.wake();
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(returned);
    bridge.mouse().appendMoved(1, 1, 0);
    bridge.wake();
    ASSERT_TRUE(eventually([&] { return returned.load(); }));
}

TEST(Mouse, AModeChangeEndsTheIdleWaitAsPollingWouldSeeItsHeldButton)
{
    // The press and the mode change come in one pass: the reset drops the waiting press but keeps its
    // held button in the new current record, which a polling game reads as a press at once.
    GameSession session;
    std::atomic<bool> started{false};
    std::atomic<bool> returned{false};
    std::atomic<std::int32_t> left{no};
    session.start([&](Platform& machine) {
        started = true;
        machine.waitForMouseRecordOrKey();
        // Reads the current record without taking one, as a polling game would, so it sees the
        // held button that the reset carried over.
        left = machine.mouseButton(1);
        returned = true;
    });
    ASSERT_TRUE(eventually([&] { return started.load(); }));
    ThreadBridge& bridge = session.bridge();
    bridge.wake();
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(returned);
    bridge.mouse().appendPressed(300, 400, leftButtonBit);
    bridge.mouse().reset(300, 400);
    bridge.wake();
    ASSERT_TRUE(eventually([&] { return returned.load(); }));
    EXPECT_EQ(left, yes);
}

TEST(Screen, DrawingGoesToTheShownImage)
{
    GameSession session([](Platform& machine) {
        makeScreen(machine);
        machine.clearScreen();
    });
    ASSERT_TRUE(session.waitForClosing());
    session.bridge().withScreen([](ScreenState& screen) {
        const Image* shown = screen.images.find(screen.shown);
        // The ASSERT returns from the lambda before a null image can be read below.
        ASSERT_NE(shown, nullptr);
        // Screen images have handles below -1, which keeps them apart from the -1 that other tests
        // draw to provoke invalidHandleError.
        EXPECT_LT(screen.shown, -1);
        EXPECT_EQ(shown->pixels, Image(640, 480, opaqueBlack).pixels);
    });
}

// The refresh sleeps until the game changes what the display shows: every drawing step wakes it
// and moves the change count, which the refresh's own reading of the screen leaves alone.
TEST(Screen, EveryDrawingStepWakesTheRefreshAndMovesTheChangeCount)
{
    struct Drawing {
        const char* step;
        std::function<void(Platform&)> draw;
    };
    const std::vector<Drawing> drawings{
        {"clear the screen", [](Platform& machine) { machine.clearScreen(); }},
        {"print", [](Platform& machine) { machine.print("x"); }},
        {"end the line", [](Platform& machine) { machine.endLine(); }},
        {"print at", [](Platform& machine) { machine.printAt(3, 4, "y"); }},
    };
    // The two counters run the threads in lockstep: the test raises allowed to i + 1, the game
    // thread makes drawing i and then sets done to i + 1. Each wake can thus be traced to one
    // drawing.
    std::atomic<std::size_t> allowed{0};
    std::atomic<std::size_t> done{0};
    GameSession session([&](Platform& machine) {
        makeScreen(machine);
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            while (allowed.load() <= i)
                std::this_thread::yield();
            drawings[i].draw(machine);
            done = i + 1;
        }
    });
    ThreadBridge& bridge = session.bridge();
    auto changes = [&] { return bridge.readScreen([](const ScreenState&, std::uint64_t count) { return count; }); };
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        SCOPED_TRACE(drawings[i].step);
        ASSERT_TRUE(eventually([&] { return done.load() == i; }));
        // Uses up a wake left by an earlier step; otherwise the wait below could return for that
        // one and the check would prove nothing about this drawing.
        bridge.waitForRefreshWork(0ms); // what woke it before is done with
        const std::uint64_t before = changes();
        // Reading twice with no drawing between must give the same count, or the refresh's own
        // reading would look like a change.
        EXPECT_EQ(changes(), before);
        allowed = i + 1;
        const auto start = std::chrono::steady_clock::now();
        bridge.waitForRefreshWork(patience);
        // Without a wake the wait lasts the whole patience, so a shorter time means that the
        // drawing ended it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, patience) << "the drawing did not wake the refresh";
        // The wake may arrive before the drawing call has returned, so the count is compared once
        // the step is reported done.
        ASSERT_TRUE(eventually([&] { return done.load() == i + 1; }));
        EXPECT_GT(changes(), before);
    }
}

} // namespace
} // namespace platform
