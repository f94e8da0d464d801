// game_thread_test.cpp -- the game thread's side of the SDL platform, with this test as the main thread.
#include "sdl/game_platform.h"

#include "input.h"
#include "patience.h"
#include "sdl/backing.h"
#include "sdl/events.h"
#include "sdl/sdl2/event_watch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

using support::patience;

// Something the test can wait for without a deadline that matters.
template <typename F>
bool eventually(F&& holds)
{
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
    GameSession() = default;
    explicit GameSession(std::function<void(Platform&)> routine) { start(std::move(routine)); }
    // Starts the routine; what the test put into the bridge before is there from its first step.
    void start(std::function<void(Platform&)> routine)
    {
        thread_ = std::thread([this, routine] {
            routine(*machine_);
            machine_->routineReturned();
        });
    }
    ~GameSession()
    {
        // Whatever the test left blocked is released by a quit, which ends the program.
        bridge_.requestQuit();
        const std::optional<Closing> closing = thread_.joinable() ? waitForClosing() : std::nullopt;
        if (closing && closing->routineFinished)
            thread_.join();
        else if (thread_.joinable())
            thread_.detach(); // stopped inside the platform for good, as in the real program
    }

    ThreadBridge& bridge() { return bridge_; }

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
    // Waits until the game thread has gone to sleep in a wait more than `times` times in all; true once it has.
    bool waitUntilAsleep(std::uint64_t times = 0)
    {
        return eventually([&] { return bridge_.gameThreadSleeps() > times; });
    }

private:
    ThreadBridge bridge_;
    // Nothing known beneath SDL 1.2: no SDL 2 events to watch.
    const Backing backing_;
    Sdl2EventWatch watch_{backing_};
    std::unique_ptr<GamePlatform> machine_ =
        std::make_unique<GamePlatform>(bridge_, backing_, watch_, [](const char*) { return 1; });
    std::thread thread_;
};

void makeScreen(Platform& machine)
{
    machine.showScreenImage(machine.createScreenImage(640, 480, 32));
}

// The caption and the message of one error, as the player reads them.
struct DialogWords {
    const char* caption;
    const char* message;
};
const DialogWords invalidHandle258{"Unhandled Error #258", "Invalid handle"};
const DialogWords illegalCall5{"Unhandled Error #5", "Illegal function call"};

// The dialog's caption and its three lines, as the player reads them.
void expectDialog(const std::optional<ErrorDialogText>& shown, const char* caption, const char* stepLine,
    const char* message)
{
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption, caption);
    EXPECT_EQ(shown->lines[0], stepLine);
    EXPECT_EQ(shown->lines[1], message);
    EXPECT_EQ(shown->lines[2], "Continue?");
}

TEST(ErrorDialog, NamesTheFailingStepAndYesGoesOnWithTheNext)
{
    std::atomic<int> reached{0};
    GameSession session([&](Platform& machine) {
        makeScreen(machine);      // steps 1, 2
        machine.locate(31, 1);    // step 3
        reached = 1;
        machine.printAt(1, 1, "x"); // steps 4, 5, 6
        machine.drawPicture(-1);  // step 7
        reached = 2;
    });
    expectDialog(session.waitForDialog(), "Unhandled Error #5", "Line:3", "Illegal function call");
    EXPECT_EQ(reached, 0);
    session.bridge().answerDialog(DialogAnswer::goOn);
    ASSERT_TRUE(eventually([&] { return reached == 1; }));
    expectDialog(session.waitForDialog(), "Unhandled Error #258", "Line:7", "Invalid handle");
    session.bridge().answerDialog(DialogAnswer::goOn);
    const std::optional<Closing> closing = session.waitForClosing();
    ASSERT_TRUE(closing);
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(closing->status, 0);
    EXPECT_TRUE(closing->routineFinished);
}

TEST(ErrorDialog, EachFailingOperationReportsItsError)
{
    struct Case {
        const char* operation;
        std::function<void(Platform&)> fails;
        DialogWords error;
        const char* stepLine; // four steps go before the failing operation
    } cases[] = {
        {"draw the invalid handle", [](Platform& m) { m.drawPicture(invalidHandle); }, invalidHandle258, "Line:5"},
        {"draw a freed picture",
            [](Platform& m) {
                const ImageHandle spare = m.createScreenImage(640, 480, 32);
                m.freePicture(spare);
                m.drawPicture(spare);
            },
            invalidHandle258, "Line:7"},
        {"free the invalid handle", [](Platform& m) { m.freePicture(invalidHandle); }, invalidHandle258, "Line:5"},
        {"free a picture twice",
            [](Platform& m) {
                const ImageHandle spare = m.createScreenImage(640, 480, 32);
                m.freePicture(spare);
                m.freePicture(spare);
            },
            invalidHandle258, "Line:7"},
        {"show the invalid handle", [](Platform& m) { m.showScreenImage(invalidHandle); }, invalidHandle258, "Line:5"},
        {"locate row 0", [](Platform& m) { m.locate(0, 1); }, illegalCall5, "Line:5"},
        {"locate row 31", [](Platform& m) { m.locate(31, 80); }, illegalCall5, "Line:5"},
        {"locate column 0", [](Platform& m) { m.locate(1, 0); }, illegalCall5, "Line:5"},
        {"locate column 81", [](Platform& m) { m.locate(30, 81); }, illegalCall5, "Line:5"},
        {"wait below 0", [](Platform& m) { m.wait(-0.001); }, illegalCall5, "Line:5"},
        {"wait above 2147483.647", [](Platform& m) { m.wait(2147483.648); }, illegalCall5, "Line:5"},
        {"wait not a number", [](Platform& m) { m.wait(std::nan("")); }, illegalCall5, "Line:5"},
        {"a screen image of another size", [](Platform& m) { m.createScreenImage(320, 200, 32); }, illegalCall5, "Line:5"},
        {"a button that does not exist", [](Platform& m) { m.mouseButton(4); }, illegalCall5, "Line:5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        std::atomic<int> failingStep{0};
        GameSession session([&](Platform& machine) {
            makeScreen(machine);
            machine.locate(30, 80); // in range: reports nothing
            machine.wait(0);
            c.fails(machine);
            failingStep = -1;
        });
        expectDialog(session.waitForDialog(), c.error.caption, c.stepLine, c.error.message);
        session.bridge().answerDialog(DialogAnswer::goOn);
        ASSERT_TRUE(eventually([&] { return failingStep == -1; }));
    }
}

TEST(ErrorDialog, DrawingWithNoScreenShownReportsInvalidHandle)
{
    GameSession session([](Platform& machine) { machine.print("x"); });
    expectDialog(session.waitForDialog(), "Unhandled Error #258", "Line:1", "Invalid handle");
}

// Every way the program ends from the game thread closes with status 0, and no game code runs after it.
TEST(ProgramEnd, EachWayOutClosesWithStatusZeroAndTheGameGoesNoFurther)
{
    struct Case {
        const char* way;
        std::function<void(Platform&)> lastStep;
        std::function<void(GameSession&)> poke; // what the main thread does once the session runs
    } cases[] = {
        {"No in the error dialog", [](Platform& m) { m.wait(-1); },
            [](GameSession& s) {
                expectDialog(s.waitForDialog(), "Unhandled Error #5", "Line:1", "Illegal function call");
                s.bridge().answerDialog(DialogAnswer::endProgram);
            }},
        {"the end of the program", [](Platform& m) { m.endProgram(); }, [](GameSession&) {}},
        {"a quit during a blocked wait", [](Platform& m) { m.waitForKeyPress(); },
            [](GameSession& s) {
                ASSERT_TRUE(s.waitUntilAsleep());
                s.bridge().requestQuit();
            }},
        {"a quit during the error dialog", [](Platform& m) { m.drawPicture(-1); },
            [](GameSession& s) {
                ASSERT_TRUE(s.waitForDialog());
                s.bridge().requestQuit();
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        std::atomic<bool> after{false};
        GameSession session([&](Platform& machine) {
            c.lastStep(machine);
            after = true;
        });
        c.poke(session);
        const std::optional<Closing> closing = session.waitForClosing();
        ASSERT_TRUE(closing);
        EXPECT_EQ(closing->status, 0);
        EXPECT_FALSE(closing->routineFinished);
        EXPECT_FALSE(after);
    }
}

// Each blocking call sleeps through a wake that brings nothing for it, ends on its own event,
// and takes no key from the queue.
TEST(Blocking, EachWaitHoldsTheGameThreadUntilItsOwnEvent)
{
    struct Case {
        const char* wait;
        std::function<void(ThreadBridge&)> before; // done before the game thread starts
        std::function<void(Platform&)> blocks;
        std::function<void(ThreadBridge&)> ends;
        const char* keyLeft; // what a read of a key gives after the wait
    } cases[] = {
        {"a key press wait needs a press after it began",
            [](ThreadBridge& b) {
                b.keys().push({'a', 0});
                b.keys().signalPress();
            },
            [](Platform& m) { m.waitForKeyPress(); },
            [](ThreadBridge& b) {
                b.keys().signalPress(); // a modifier alone is a press too
                b.wake();
            },
            "a"},
        {"a pause halts the next step until a key ends it", [](ThreadBridge& b) { b.requestPause(); },
            [](Platform& m) { m.readKey(); },
            [](ThreadBridge& b) {
                EXPECT_TRUE(b.endPause());
                EXPECT_FALSE(b.endPause());
            },
            ""},
        {"full screen waits for the main thread to act", [](ThreadBridge&) {},
            [](Platform& m) { m.goFullScreen(); },
            [](ThreadBridge& b) {
                EXPECT_TRUE(b.fullScreenRequested());
                b.fullScreenActed();
            },
            ""},
        {"a mouse record wait needs a record, not a key", [](ThreadBridge& b) { b.keys().push({'k', 0}); },
            [](Platform& m) { m.waitForMouseRecord(); },
            [](ThreadBridge& b) {
                b.mouse().appendMoved(1, 1, 0);
                b.wake();
            },
            "k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        std::atomic<bool> returned{false};
        std::string read;
        GameSession session;
        ThreadBridge& bridge = session.bridge();
        c.before(bridge);
        session.start([&](Platform& machine) {
            c.blocks(machine);
            returned = true;
            read = machine.readKey();
        });
        ASSERT_TRUE(session.waitUntilAsleep());
        const std::uint64_t asleep = bridge.gameThreadSleeps();
        bridge.wake();
        ASSERT_TRUE(session.waitUntilAsleep(asleep)) << "the wake did not reach the waiting thread";
        EXPECT_FALSE(returned);
        c.ends(bridge);
        const std::optional<Closing> closing = session.waitForClosing();
        ASSERT_TRUE(closing);
        EXPECT_TRUE(closing->routineFinished);
        EXPECT_TRUE(returned);
        EXPECT_EQ(read, c.keyLeft);
    }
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
    const std::vector<std::string> expected{std::string(1, char(27)), std::string{char(0), char(72)}, ""};
    EXPECT_EQ(read, expected);
}

TEST(Mouse, RecordsTakenOneByOneAndMappedWithTheCentringTakenOff)
{
    struct Seen {
        std::int32_t taken;
        double x, y;
        std::int32_t left, middle, right;
    };
    std::vector<Seen> seen;
    GameSession session;
    ThreadBridge& bridge = session.bridge();
    bridge.setOrigin({80, 60});
    // All three wait before the game looks: a game woken by the first one alone would read the
    // second take as "none waiting".
    bridge.mouse().appendPressed(70, 700, leftButtonBit); // in the border: held to the image's edge
    bridge.mouse().appendMoved(380, 300, leftButtonBit | rightButtonBit);
    bridge.mouse().appendReleased(719, 539, leftButtonBit);
    session.start([&](Platform& machine) {
        machine.waitForMouseRecordOrKey();
        for (int i = 0; i < 4; ++i) {
            const std::int32_t taken = machine.takeMouseRecord();
            seen.push_back({taken, machine.mouseX(), machine.mouseY(), machine.mouseButton(1), machine.mouseButton(2),
                machine.mouseButton(3)});
        }
    });
    ASSERT_TRUE(session.waitForClosing());
    ASSERT_EQ(seen.size(), 4u);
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

TEST(Mouse, AModeChangeEndsTheIdleWaitAsPollingWouldSeeItsHeldButton)
{
    // The press and the mode change come in one pass: the reset drops the waiting press but keeps its
    // held button in the new current record, which a polling game reads as a press at once.
    GameSession session;
    std::atomic<bool> returned{false};
    std::atomic<std::int32_t> left{no};
    session.start([&](Platform& machine) {
        machine.waitForMouseRecordOrKey();
        left = machine.mouseButton(1);
        returned = true;
    });
    ASSERT_TRUE(session.waitUntilAsleep());
    ThreadBridge& bridge = session.bridge();
    const std::uint64_t asleep = bridge.gameThreadSleeps();
    bridge.wake();
    ASSERT_TRUE(session.waitUntilAsleep(asleep));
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
        ASSERT_NE(shown, nullptr);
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
        bridge.waitForRefreshWork(0ms); // what woke it before is done with
        const std::uint64_t before = changes();
        EXPECT_EQ(changes(), before);
        allowed = i + 1;
        const auto start = std::chrono::steady_clock::now();
        bridge.waitForRefreshWork(patience);
        EXPECT_LT(std::chrono::steady_clock::now() - start, patience) << "the drawing did not wake the refresh";
        ASSERT_TRUE(eventually([&] { return done.load() == i + 1; }));
        EXPECT_GT(changes(), before);
    }
}

// --- the mouse kept true through the error dialog and display-mode changes ---

// The main thread's input pass for real: each change goes into SDL's queue as the event the window
// system brings, and the back end's own pass routes it (to the dialog while one is up, else to the
// ring) and wakes the game thread. SDL's queue is that of its dummy video driver.
class MainThread {
public:
    explicit MainThread(ThreadBridge& bridge) : events_(bridge, backing_, watch_)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~MainThread() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    MainThread(const MainThread&) = delete;
    MainThread& operator=(const MainThread&) = delete;

    bool started() const { return started_; }

    void sees(const MouseChange& change)
    {
        SDL_Event event{};
        if (change.kind == MouseChange::Kind::moved) {
            event.type = SDL_MOUSEMOTION;
            event.motion.x = Uint16(change.x);
            event.motion.y = Uint16(change.y);
            event.motion.state = Uint8(change.buttons);
        } else {
            event.type = change.kind == MouseChange::Kind::pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.button = change.buttons == leftButtonBit ? SDL_BUTTON_LEFT
                : change.buttons == middleButtonBit                ? SDL_BUTTON_MIDDLE
                                                                   : SDL_BUTTON_RIGHT;
            event.button.x = Uint16(change.x);
            event.button.y = Uint16(change.y);
        }
        pass(event);
    }
    // The key Y for going on, N for ending.
    void answers(DialogAnswer answer)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = answer == DialogAnswer::goOn ? SDLK_y : SDLK_n;
        pass(event);
    }

private:
    void pass(SDL_Event& event)
    {
        SDL_PushEvent(&event);
        events_.drain({screenWidth, screenHeight});
    }

    // Nothing known beneath SDL 1.2: no SDL 2 events to watch.
    const Backing backing_;
    Sdl2EventWatch watch_{backing_};
    SdlEvents events_;
    bool started_ = false;
};

MouseChange moved(int x, int y, std::uint32_t buttons)
{
    return {MouseChange::Kind::moved, std::int16_t(x), std::int16_t(y), buttons};
}
MouseChange pressed(int x, int y, std::uint32_t bit = leftButtonBit)
{
    return {MouseChange::Kind::pressed, std::int16_t(x), std::int16_t(y), bit};
}
MouseChange released(int x, int y, std::uint32_t bit = leftButtonBit)
{
    return {MouseChange::Kind::released, std::int16_t(x), std::int16_t(y), bit};
}

std::vector<MouseRecord> takeAll(MouseRing& ring)
{
    std::vector<MouseRecord> taken;
    while (ring.take())
        taken.push_back(ring.current());
    return taken;
}

struct Point {
    int x, y;
};
Point middleOf(const Rect& r)
{
    return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST(DialogMouse, WhenTheDialogClosesTheRingShowsTheRealButtonsAndNoneOfTheDialogsClicks)
{
    const DialogLayout layout = layoutErrorDialog(screenWidth, screenHeight);
    const Point yesAt = middleOf(layout.yesButton);
    const Point noAt = middleOf(layout.noButton);
    struct Case {
        const char* rule;
        std::vector<MouseChange> before; // in the ring before the dialog, taken by the game
        std::vector<MouseChange> during; // while the dialog is up
        std::optional<Point> modeChange; // then a new display mode, the pointer found there
        std::optional<DialogAnswer> key; // a key that answers after them
        bool goesOn;                     // Yes: the routine returns; No: the program ends
        std::vector<MouseRecord> found;  // what the game finds in the ring after the dialog
    } cases[] = {
        {"a release while the dialog is up, then a click on Yes", {pressed(244, 400)},
            {released(250, 300), pressed(yesAt.x, yesAt.y), released(yesAt.x, yesAt.y)}, std::nullopt, std::nullopt, true,
            {{std::int16_t(yesAt.x), std::int16_t(yesAt.y), 0}}},
        {"a click on No with the buttons as the ring has them", {},
            {moved(10, 10, 0), pressed(noAt.x, noAt.y), released(noAt.x, noAt.y)}, std::nullopt, std::nullopt, false, {}},
        {"the button held on the dialog as a key answers", {}, {pressed(200, 200)}, std::nullopt, DialogAnswer::goOn,
            true, {{200, 200, leftButtonBit}}},
        {"the button held through a new display mode, where the pointer now stands", {}, {pressed(200, 200)},
            Point{280, 260}, DialogAnswer::goOn, true, {{280, 260, leftButtonBit}}},
        {"a press on Yes let go on No answers nothing", {},
            {pressed(yesAt.x, yesAt.y), released(noAt.x, noAt.y)}, std::nullopt, DialogAnswer::goOn, true, {}},
        {"a key answer with the mouse untouched", {pressed(244, 400)}, {}, std::nullopt, DialogAnswer::goOn, true,
            {}},
        {"the right button held through the click on Yes", {},
            {pressed(300, 300, rightButtonBit), pressed(yesAt.x, yesAt.y), released(yesAt.x, yesAt.y)}, std::nullopt,
            std::nullopt, true, {{std::int16_t(yesAt.x), std::int16_t(yesAt.y), rightButtonBit}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        GameSession session;
        ThreadBridge& bridge = session.bridge();
        MainThread main(bridge);
        ASSERT_TRUE(main.started()) << SDL_GetError();
        for (const MouseChange& change : c.before)
            bridge.mouse().append(change);
        session.start([](Platform& machine) {
            while (machine.takeMouseRecord() == yes) {
            }
            machine.drawPicture(invalidHandle);
        });
        ASSERT_TRUE(session.waitForDialog());
        for (const MouseChange& change : c.during)
            main.sees(change);
        if (c.modeChange)
            bridge.mouse().reset(std::int16_t(c.modeChange->x), std::int16_t(c.modeChange->y));
        if (c.key)
            main.answers(*c.key);
        const std::optional<Closing> closing = session.waitForClosing();
        ASSERT_TRUE(closing);
        EXPECT_EQ(closing->routineFinished, c.goesOn);
        EXPECT_EQ(takeAll(bridge.mouse()), c.found);
    }
}

// Screen-image pixels inside two keys; in a window they are window pixels too.
constexpr Point onE{244, 400};
constexpr Point onG{356, 400};
constexpr Point offTheKeys{10, 10};

TEST(DialogMouse, AClickThatRaisesTheDialogIsReleasedMeanwhileAndTheNextClickPlaysItsNote)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1); // the notes' sounds go nowhere
    std::vector<std::string> played;
    GameSession session;
    ThreadBridge& bridge = session.bridge();
    MainThread main(bridge);
    ASSERT_TRUE(main.started()) << SDL_GetError();
    session.start([&](Platform& machine) {
        game::GameState state;
        state.screenImage = machine.createScreenImage(screenWidth, screenHeight, screenDepth);
        machine.showScreenImage(state.screenImage);
        state.basePicture = machine.createScreenImage(screenWidth, screenHeight, screenDepth);
        // Every key's picture but E's: pressing E raises the dialog (error 258).
        for (int i = 0; i < game::keyCount; ++i)
            state.keyPictures[i] = std::string(game::keys[i].code) == "E1"
                ? invalidHandle
                : machine.createScreenImage(screenWidth, screenHeight, screenDepth);
        state.freePlay = 1; // each turn of free play ends after one note
        state.roundEnd = 1;
        for (int turn = 0; turn < 2; ++turn) {
            game::playerInput(machine, state);
            played.push_back(state.played);
        }
    });
    // A movement goes ahead of each press, so no release wait before a turn can take the press.
    main.sees(moved(offTheKeys.x, offTheKeys.y, 0));
    main.sees(pressed(onE.x, onE.y));
    ASSERT_TRUE(session.waitForDialog());
    const Point yesAt = middleOf(layoutErrorDialog(screenWidth, screenHeight).yesButton);
    main.sees(released(onE.x, onE.y));
    main.sees(pressed(yesAt.x, yesAt.y));
    main.sees(released(yesAt.x, yesAt.y));
    // At once, before the game thread may have woken: the dialog is closed and the click is the game's.
    main.sees(moved(offTheKeys.x, offTheKeys.y, 0));
    main.sees(pressed(onG.x, onG.y));
    main.sees(released(onG.x, onG.y));
    const std::optional<Closing> closing = session.waitForClosing();
    ASSERT_TRUE(closing);
    EXPECT_TRUE(closing->routineFinished);
    EXPECT_EQ(played, (std::vector<std::string>{"E1", "G1"}));
}

TEST(Mouse, AModeChangeEndsTheReleaseWaitOnlyWhenItsRecordShowsTheButtonUp)
{
    struct Case {
        const char* rule;
        bool releasedInThePass; // the release comes in the same input pass as the new mode
    } cases[] = {
        {"released in the pass of the mode change: the wait ends", true},
        {"still held through the mode change: the wait goes on until the release", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        GameSession session;
        ThreadBridge& bridge = session.bridge();
        std::atomic<bool> returned{false};
        bridge.mouse().appendPressed(onE.x, onE.y, leftButtonBit);
        session.start([&](Platform& machine) {
            game::waitForRelease(machine); // takes the press and waits with the button held
            returned = true;
        });
        ASSERT_TRUE(session.waitUntilAsleep());
        const std::uint64_t asleep = bridge.gameThreadSleeps();
        // One input pass: the release if it came, then Alt+Enter's new mode drops it but keeps its buttons.
        if (c.releasedInThePass)
            bridge.mouse().appendReleased(onE.x, onE.y, leftButtonBit);
        bridge.mouse().reset(onE.x + 80, onE.y + 60);
        bridge.wake();
        if (!c.releasedInThePass) {
            // It wakes for the new record, finds the button held and sleeps again.
            ASSERT_TRUE(session.waitUntilAsleep(asleep));
            EXPECT_FALSE(returned);
            bridge.mouse().appendReleased(onE.x + 80, onE.y + 60, leftButtonBit);
            bridge.wake();
        }
        ASSERT_TRUE(eventually([&] { return returned.load(); }));
    }
}

TEST(Mouse, AModeChangeAfterTheGamesLastLookEndsItsNextWaitAtOnce)
{
    struct Case {
        const char* wait;
        void (Platform::*call)();
    } cases[] = {
        {"waitForMouseRecord", &Platform::waitForMouseRecord},
        {"waitForMouseRecordOrKey", &Platform::waitForMouseRecordOrKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        GameSession session;
        ThreadBridge& bridge = session.bridge();
        std::promise<void> changed;
        std::future<void> changeMade = changed.get_future();
        std::atomic<bool> looked{false};
        std::atomic<std::int32_t> leftAfter{yes};
        bridge.mouse().appendPressed(onE.x, onE.y, leftButtonBit);
        session.start([&](Platform& machine) {
            machine.takeMouseRecord();
            machine.mouseButton(1); // held: the game goes to wait for the release
            looked = true;
            changeMade.wait();
            (machine.*c.call)();
            leftAfter = machine.mouseButton(1);
        });
        ASSERT_TRUE(eventually([&] { return looked.load(); }));
        // Between the game's look and its wait: the release and a new mode in one pass.
        bridge.mouse().appendReleased(onE.x, onE.y, leftButtonBit);
        bridge.mouse().reset(onE.x, onE.y);
        bridge.wake();
        changed.set_value();
        const std::optional<Closing> closing = session.waitForClosing();
        ASSERT_TRUE(closing);
        EXPECT_TRUE(closing->routineFinished);
        EXPECT_EQ(leftAfter, no);
    }
}

} // namespace
} // namespace platform
