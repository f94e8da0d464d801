// window_test.cpp -- the SDL back end for real: a probe program under a private X server, driven
// with real pointer moves, clicks and keys, and read back through screenshots.
#include "screen/error_dialog_view.h"
#include "desktop.h"
#include "patience.h"
#include "probe_library.h"
#include "process.h"
#include "screenshot.h"
#include "x_tools.h"
#include "xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using support::Process;

using support::patience;
constexpr char title[] = "Untitled";

// Sixteen bits of position in every pixel, so a misplaced or scaled copy cannot match.
std::uint32_t patternAt(int x, int y)
{
    return std::uint32_t(x & 0xFF) << 16 | std::uint32_t(y & 0xFF) << 8 | std::uint32_t((x >> 8) << 4 | (y >> 8) | 0x80);
}

void writePattern(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n640 480\n255\n";
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t p = patternAt(x, y);
            out.put(char(p >> 16)).put(char(p >> 8)).put(char(p));
        }
}

// One X server of a given size for every test of a suite.
template <int Width, int Height>
class OnScreen : public ::testing::Test {
public:
    static void SetUpTestSuite() { server_ = new support::Xvfb(Width, Height); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->running()) << "Xvfb did not start"; }

    const std::string& display() const { return server_->display(); }

    // Starts the probe with a routine on this server.
    std::unique_ptr<Process> spawn(std::vector<std::string> args, const support::Environment& extra = {})
    {
        args.insert(args.begin(), QUAVER_PROBE);
        support::Environment environment = server_->environment();
        environment.insert(environment.end(), extra.begin(), extra.end());
        return std::make_unique<Process>(args, environment);
    }

    // Starts the probe and waits until its window is up and it says "ready".
    std::unique_ptr<Process> launch(std::vector<std::string> args, const support::Environment& extra = {})
    {
        auto probe = spawn(std::move(args), extra);
        EXPECT_TRUE(probe->waitForLine("ready", patience)) << probe->output();
        const std::optional<unsigned long> found = support::waitForWindow(display(), title, patience);
        EXPECT_TRUE(found);
        window_ = found.value_or(0);
        return probe;
    }

    // Puts the pointer over a point of the window (window pixels), so that keys reach it.
    void pointAt(int x, int y)
    {
        const std::optional<support::WindowPlace> place = support::windowPlace(display(), window_);
        ASSERT_TRUE(place);
        ASSERT_TRUE(support::moveMouse(display(), place->x + x, place->y + y));
    }

    // Moves to the display point, to one beside it and back, until the probe reports the record:
    // after a switch the pointer lands in the new mode only once the library has finished it.
    struct PointerSight {
        int x, y;
        std::string line;
    };
    bool moveMouseUntilSeen(Process& probe, const PointerSight& sight, const PointerSight& aside)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
            const PointerSight& to = i % 2 ? aside : sight;
            if (!support::moveMouse(display(), to.x, to.y))
                return false;
            if (probe.waitForLine(to.line, 500ms))
                return true;
        }
        return false;
    }

    // Takes screenshots until one shows the expected pixel at (x, y) (the refresh comes within
    // about 32 ms; a loaded machine may take longer).
    // Screenshots, a pause between them, until one shows what `holds` looks for; the last one taken.
    std::optional<support::Screenshot> screenshotWhen(const std::function<bool(const support::Screenshot&)>& holds)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        std::optional<support::Screenshot> shot;
        do {
            shot = support::takeScreenshot(display());
            if (shot && holds(*shot))
                return shot;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return shot;
    }
    std::optional<support::Screenshot> screenshotShowing(int x, int y, std::uint32_t rgb)
    {
        return screenshotWhen([&](const support::Screenshot& shot) {
            return x < shot.width && y < shot.height && shot.at(x, y) == rgb;
        });
    }

    static void expectExit(Process& probe, int status)
    {
        const std::optional<int> got = probe.waitForExit(patience);
        ASSERT_TRUE(got) << "still running";
        EXPECT_EQ(*got, status) << probe.output();
    }

    unsigned long window_ = 0;
    static support::Xvfb* server_;
};

template <int Width, int Height>
support::Xvfb* OnScreen<Width, Height>::server_ = nullptr;

using On640x480 = OnScreen<640, 480>;
using On800x600 = OnScreen<800, 600>;
using On600x400 = OnScreen<600, 400>;
using On3840x2160 = OnScreen<3840, 2160>;

// Lines of the probe's output that start with a prefix, in order.
std::vector<std::string> linesStarting(Process& probe, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : probe.lines())
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// What a "count" probe has asked of SDL so far.
struct DisplayWork {
    long presents = 0, modes = 0, passes = 0;
};

// Asks a "count" probe for its counts with the key c, which draws nothing.
std::optional<DisplayWork> askCounts(const std::string& display, Process& probe)
{
    if (!support::pressKey(display, "c"))
        return std::nullopt;
    const std::optional<std::string> line = probe.waitForLine("presents ", patience);
    DisplayWork work;
    if (!line || std::sscanf(line->c_str(), "presents %ld modes %ld passes %ld", &work.presents, &work.modes, &work.passes) != 3)
        return std::nullopt;
    return work;
}

TEST_F(On640x480, TheWindowIsTitledUntitledAndKeptAt640x480)
{
    auto probe = launch({"input"});
    EXPECT_EQ(support::windowTitle(display(), window_), std::string(title));
    const std::optional<support::WindowPlace> place = support::windowPlace(display(), window_);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->width, 640);
    EXPECT_EQ(place->height, 480);
    // A window manager may not resize it: its least and largest size are both the image's.
    const std::optional<support::SizeLimits> limits = support::sizeLimits(display(), window_);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->minWidth, 640);
    EXPECT_EQ(limits->minHeight, 480);
    EXPECT_EQ(limits->maxWidth, 640);
    EXPECT_EQ(limits->maxHeight, 480);
    pointAt(10, 10);
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
}

// SDL makes its drawing window anew at each display mode, so a window the tests look at may be gone
// by the next request: that must fail the request, not end the test binary.
TEST_F(On640x480, AWindowThatIsGoneHasNoTitleNoPlaceAndCannotBeClosed)
{
    constexpr unsigned long gone = 0x3ffffe; // no client holds this window
    EXPECT_FALSE(support::windowTitle(display(), gone));
    EXPECT_FALSE(support::windowPlace(display(), gone));
    EXPECT_FALSE(support::sendDeleteWindow(display(), gone));
    EXPECT_FALSE(support::waitForWindow(display(), "no such window", 300ms));
}

TEST_F(On640x480, KeysArriveInTheQueueAsTheirEntries)
{
    auto probe = launch({"input"});
    pointAt(320, 240);
    struct Press {
        const char* keys;
        const char* line; // nullptr: no entry
    } presses[] = {
        {"f", "key 102"}, {"shift+f", "key 70"}, {"Escape", "key 27"}, {"ctrl+r", "key 18"}, {"ctrl+h", "key 8"},
        {"Up", "key 0 72"}, {"Delete", "key 0 83"}, {"F1", "key 0 59"}, {"alt+f", "key 0 33"},
        {"Shift_L", nullptr}, {"Caps_Lock", nullptr}, {"n", "key 78"}, {"Caps_Lock", nullptr}, {"n", "key 110"},
        {"Return", "key 13"},
    };
    std::vector<std::string> expected;
    for (const Press& press : presses) {
        SCOPED_TRACE(press.keys);
        ASSERT_TRUE(support::pressKey(display(), press.keys));
        if (press.line != nullptr) {
            expected.push_back(press.line);
            ASSERT_TRUE(probe->waitForLine(press.line, patience)) << probe->output();
        }
    }
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
    expected.push_back("key 113");
    EXPECT_EQ(linesStarting(*probe, "key"), expected);
}

// SDL 2 beneath an SDL 1.2 asks for raw pointer events on the whole desktop; the program takes
// that back, so the X server sends it none with each movement. Seen in the server's own record of
// what the program's connection selected.
TEST_F(On640x480, TheServerHoldsNoRawPointerEventsSelectedForTheProgram)
{
    auto probe = launch({"input"});
    pointAt(320, 240);
    ASSERT_TRUE(support::pressKey(display(), "x"));
    const std::optional<std::string> line = probe->waitForLine("raw events ", patience);
    ASSERT_TRUE(line) << probe->output();
    EXPECT_EQ(*line, "raw events 0");
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
}

long steadyMilliseconds()
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count());
}

// The number after the prefix in a line of the probe's.
long numberAfter(const std::string& line, const std::string& prefix)
{
    return std::stol(line.substr(prefix.size()));
}

// The first repeat comes half a second after the press, then one every 30 ms: timed where the
// library makes them, on the main thread. A loaded machine makes them late, never early, and
// the main thread's passes come round every 16 ms, so a repeat is due up to a pass late.
TEST_F(On640x480, AHeldKeyRepeatsAfterHalfASecondThenEveryThirtyMilliseconds)
{
    // The X server's own repeat, which a desktop sets to its own pace, is off: this is the game's.
    ASSERT_TRUE(support::setServerKeyRepeat(display(), false));
    auto probe = launch({"repeat"});
    pointAt(320, 240);
    constexpr int repeats = 12;
    ASSERT_TRUE(support::xdotool(display(), {"keydown", "a"}));
    bool held = true;
    for (int i = 0; i <= repeats && held; ++i)
        held = probe->waitForLine("down 97 ", patience).has_value();
    ASSERT_TRUE(support::xdotool(display(), {"keyup", "a"}));
    ASSERT_TRUE(held) << probe->output();
    std::vector<long> at;
    for (const std::string& line : linesStarting(*probe, "down 97 "))
        at.push_back(numberAfter(line, "down 97 "));
    ASSERT_GT(at.size(), std::size_t(repeats));
    const long first = at[1] - at[0];
    EXPECT_GE(first, 495) << "the first repeat came " << first << " ms after the press";
    EXPECT_LE(first, 1500) << "the first repeat came " << first << " ms after the press";
    std::vector<long> gaps;
    for (std::size_t i = 2; i < at.size(); ++i)
        gaps.push_back(at[i] - at[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    const long median = gaps[gaps.size() / 2];
    EXPECT_GE(median, 28) << probe->output();
    EXPECT_LE(median, 100) << probe->output();
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
}

// Movements the game has not taken yet fold into the first and the newest of their run, however
// many the pointer made; a press and a release each keep their own record, at their place.
TEST_F(On640x480, WaitingMovementsFoldIntoTwoRecordsAndAClickKeepsItsOwn)
{
    auto probe = launch({"hold"});
    const std::optional<support::WindowPlace> place = support::windowPlace(display(), window_);
    ASSERT_TRUE(place);
    std::vector<std::string> moves;
    constexpr int count = 300;
    for (int i = 0; i < count; ++i)
        for (const std::string& word : {std::string("mousemove"), std::to_string(place->x + 20 + i), std::to_string(place->y + 30 + i / 2)})
            moves.push_back(word);
    ASSERT_TRUE(support::xdotool(display(), moves));
    ASSERT_TRUE(support::moveMouse(display(), place->x + 200, place->y + 300));
    ASSERT_TRUE(support::click(display(), 1));
    ASSERT_TRUE(support::pressKey(display(), "t"));
    ASSERT_TRUE(probe->waitForLine("taken", patience)) << probe->output();
    expectExit(*probe, 0);
    const std::vector<std::string> records = linesStarting(*probe, "mouse ");
    ASSERT_GE(records.size(), 3u) << probe->output();
    EXPECT_LE(records.size(), 5u) << probe->output();
    EXPECT_EQ(std::vector<std::string>(records.end() - 3, records.end()),
        (std::vector<std::string>{"mouse 200 300 0", "mouse 200 300 1", "mouse 200 300 0"})) << probe->output();
}

TEST_F(On640x480, ClicksArriveInTheRingAtTheirPositionsWithTheirButtons)
{
    auto probe = launch({"input"});
    const std::optional<support::WindowPlace> place = support::windowPlace(display(), window_);
    ASSERT_TRUE(place);
    struct Action {
        int x, y, button; // button 0: a move only
        std::vector<std::string> lines;
    } actions[] = {
        {100, 200, 0, {"mouse 100 200 0"}},
        {150, 350, 1, {"mouse 150 350 1", "mouse 150 350 0"}},
        {639, 479, 3, {"mouse 639 479 4", "mouse 639 479 0"}},
        {0, 0, 2, {"mouse 0 0 2", "mouse 0 0 0"}},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.lines.front());
        ASSERT_TRUE(support::moveMouse(display(), place->x + action.x, place->y + action.y));
        if (action.button != 0) {
            ASSERT_TRUE(support::click(display(), action.button));
        }
        for (const std::string& line : action.lines)
            ASSERT_TRUE(probe->waitForLine(line, patience)) << probe->output();
    }
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
}

// Under a window manager, which takes hold of a click on a window to raise it and passes it on,
// each click reaches the program once: one press and one release, none repeated.
TEST(UnderAWindowManager, EachClickArrivesOnceAsOnePressAndOneRelease)
{
    support::Desktop desktop(support::Shell::openbox, 1024, 768);
    ASSERT_TRUE(desktop.running()) << desktop.trouble();
    Process probe({QUAVER_PROBE, "input"}, desktop.environment());
    ASSERT_TRUE(probe.waitForLine("ready", patience)) << probe.output();
    const std::optional<unsigned long> window = support::waitForWindow(desktop.display(), title, patience);
    ASSERT_TRUE(window);
    const std::optional<support::WindowPlace> place = support::windowPlace(desktop.display(), *window);
    ASSERT_TRUE(place);
    struct Click {
        int x, y;
    } clicks[] = {{150, 350}, {400, 100}, {150, 350}};
    for (const Click& click : clicks) {
        const std::string at = "mouse " + std::to_string(click.x) + " " + std::to_string(click.y);
        SCOPED_TRACE(at);
        ASSERT_TRUE(support::moveMouse(desktop.display(), place->x + click.x, place->y + click.y));
        ASSERT_TRUE(probe.waitForLine(at + " 0", patience)) << probe.output();
        ASSERT_TRUE(support::click(desktop.display(), 1));
        ASSERT_TRUE(probe.waitForLine(at + " 1", patience)) << probe.output();
        ASSERT_TRUE(probe.waitForLine(at + " 0", patience)) << probe.output();
    }
    // A click repeated would have come right behind its first by now, before the key.
    ASSERT_TRUE(support::pressKey(desktop.display(), "q"));
    ASSERT_EQ(probe.waitForExit(patience), std::optional<int>(0)) << probe.output();
    EXPECT_EQ(linesStarting(probe, "mouse 150 350 1").size(), 2u) << probe.output();
    EXPECT_EQ(linesStarting(probe, "mouse 400 100 1").size(), 1u) << probe.output();
}

// How a full screen on a larger display shows the 640 x 480 image: unscaled in the middle on black
// (the classic library), or scaled to fill the display with its aspect kept and black bars (an
// SDL 1.2 over SDL 2). Either is a full screen; each maps the pointer back to the image's pixels.
struct ImageLook {
    int left, top, width, height; // the image's rectangle on the display

    bool scaled() const { return width != 640; }
    bool inside(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
    // The display pixel in the middle of those whose top-left corner, where the pointer's point is,
    // lies in image pixel (x, y) scaled: the ones that map back to it.
    int displayX(int x) const { return left + middleOfSpan(x, width, 640); }
    int displayY(int y) const { return top + middleOfSpan(y, height, 480); }

    static int middleOfSpan(int pixel, int shown, int size)
    {
        const int first = (pixel * shown + size - 1) / size, next = ((pixel + 1) * shown + size - 1) / size;
        return (first + next - 1) / 2;
    }
};

ImageLook centredLook(int width, int height)
{
    return {(width - 640) / 2, (height - 480) / 2, 640, 480};
}

ImageLook fittedLook(int width, int height)
{
    const int fitted = std::min(width, height * 4 / 3);
    return {(width - fitted) / 2, (height - fitted * 3 / 4) / 2, fitted, fitted * 3 / 4};
}

// How far the screenshot is from showing the pattern in the look: pixels of the image not showing
// it (unscaled: exactly; scaled: the middle of each image pixel's area within one step of its
// place's red and green, sampled away from where the pattern wraps), and border pixels not black.
struct PatternMisses {
    int image = 0;
    int border = 0;
};

// Whether the display pixel for image pixel (x, y) shows its pattern: exactly when unscaled; when
// scaled, a blend of its neighbours at most (red and green within one step, blue the same).
bool showsPatternNear(const support::Screenshot& shot, const ImageLook& look, int x, int y)
{
    const std::uint32_t seen = shot.at(look.displayX(x), look.displayY(y)), wanted = patternAt(x, y);
    if (!look.scaled())
        return seen == wanted;
    auto near = [&](int shift) { return std::abs(int(seen >> shift & 0xFF) - int(wanted >> shift & 0xFF)) <= 1; };
    return near(16) && near(8) && (seen & 0xFF) == (wanted & 0xFF);
}

PatternMisses patternMisses(const support::Screenshot& shot, const ImageLook& look)
{
    PatternMisses misses;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!look.inside(x, y))
                misses.border += shot.at(x, y) != 0;
    if (!look.scaled()) {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                misses.image += shot.at(look.left + x, look.top + y) != patternAt(x, y);
        return misses;
    }
    for (int y = 3; y < 480; y += 7)
        for (int x = 2; x < 640; x += 5)
            if (x % 256 != 0 && x % 256 != 255 && y % 256 != 0 && y % 256 != 255)
                misses.image += !showsPatternNear(shot, look, x, y);
    return misses;
}

// Shows the pattern picture full screen and expects it in one of the two looks, black around it;
// the window is then closed. The look it was shown in.
template <typename Suite>
ImageLook expectPatternFullScreen(Suite& suite, int width, int height)
{
    support::TempFolder folder;
    writePattern(folder.file("pattern.ppm"));
    auto probe = suite.launch({"picture", folder.file("pattern.ppm"), "full"});
    const ImageLook looks[] = {centredLook(width, height), fittedLook(width, height)};
    const ImageLook* shown = nullptr;
    // The picture is up once the middle of the image shows its pattern in one look.
    const std::optional<support::Screenshot> shot = suite.screenshotWhen([&](const support::Screenshot& s) {
        for (const ImageLook& look : looks)
            if (s.width == width && s.height == height && showsPatternNear(s, look, 320, 240) && showsPatternNear(s, look, 5, 7))
                shown = &look;
        return shown != nullptr;
    });
    EXPECT_TRUE(shot && shown) << "the pattern shows neither unscaled in the middle nor scaled to fit";
    if (shot && shown) {
        const PatternMisses misses = patternMisses(*shot, *shown);
        EXPECT_EQ(misses.image, 0) << (shown->scaled() ? "scaled" : "unscaled");
        EXPECT_EQ(misses.border, 0) << (shown->scaled() ? "scaled" : "unscaled");
    }
    EXPECT_TRUE(support::sendDeleteWindow(suite.display(), suite.window_));
    suite.expectExit(*probe, 0);
    return shown != nullptr ? *shown : looks[0];
}

TEST_F(On640x480, TheScreenImageFillsAFullScreenOfItsOwnSize)
{
    const ImageLook look = expectPatternFullScreen(*this, 640, 480);
    EXPECT_FALSE(look.scaled());
}

TEST_F(On800x600, TheScreenImageStandsCentredOnABlackBorderOrScaledToFit)
{
    expectPatternFullScreen(*this, 800, 600);
}

// A desktop whose only mode is far larger than the image, as a 4K monitor.
TEST_F(On3840x2160, TheScreenImageStandsCentredOrScaledToFitAndPointerPositionsComeBackAsImagePixels)
{
    const ImageLook look = expectPatternFullScreen(*this, 3840, 2160);
    auto probe = launch({"input", "full"});
    // Moves over the display once the library has finished the switch: to the middle of the
    // display pixels showing image pixels, and to the display's corners, beyond the image.
    ASSERT_TRUE(moveMouseUntilSeen(*probe, {look.displayX(320), look.displayY(240), "mouse 320 240 0"},
        {look.displayX(321), look.displayY(240), "mouse 321 240 0"})) << probe->output();
    struct Move {
        int x, y;
        const char* line;
    } moves[] = {
        {look.displayX(20), look.displayY(40), "mouse 20 40 0"}, {look.displayX(639), look.displayY(479), "mouse 639 479 0"},
        {0, 0, "mouse 0 0 0"}, {3839, 2159, "mouse 639 479 0"}, {look.displayX(0), 2159, "mouse 0 479 0"},
        {look.displayX(7), look.displayY(5), "mouse 7 5 0"},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.line);
        ASSERT_TRUE(support::moveMouse(display(), move.x, move.y));
        ASSERT_TRUE(probe->waitForLine(move.line, patience)) << probe->output();
    }
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
}

// The look a full-screen "input" probe shows, told by the record that a move to the display point
// (100, 100) brings: that point shows a different image pixel in each look.
std::optional<ImageLook> lookByPointer(const std::string& display, Process& probe, int width, int height)
{
    const ImageLook centred = centredLook(width, height), fitted = fittedLook(width, height);
    auto lineAt = [](const ImageLook& look) {
        return "mouse " + std::to_string((100 - look.left) * 640 / look.width) + " " +
            std::to_string((100 - look.top) * 480 / look.height) + " 0";
    };
    if (!support::moveMouse(display, 100, 100))
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const std::optional<std::string> line = probe.waitForLine("mouse ", left);
        if (!line)
            break;
        if (*line == lineAt(centred))
            return centred;
        if (*line == lineAt(fitted))
            return fitted;
    }
    return std::nullopt;
}

TEST_F(On800x600, PointerPositionsComeBackAsImagePixelsAndAltEnterSwitchesBothWays)
{
    auto probe = launch({"input", "full"});
    const std::optional<ImageLook> look = lookByPointer(display(), *probe, 800, 600);
    ASSERT_TRUE(look) << "the pointer at (100, 100) read as neither look's pixel: " << probe->output();
    struct Move {
        int x, y;
        const char* line;
    };
    auto expectMoves = [&](std::initializer_list<Move> moves) {
        for (const Move& move : moves) {
            SCOPED_TRACE(move.line);
            ASSERT_TRUE(support::moveMouse(display(), move.x, move.y));
            ASSERT_TRUE(probe->waitForLine(move.line, patience)) << probe->output();
        }
    };
    // The display's corners read as the image's; so does the black around a centred image.
    expectMoves({{0, 0, "mouse 0 0 0"}, {799, 599, "mouse 639 479 0"}, {400, 300, "mouse 320 240 0"},
        {look->displayX(5), look->displayY(7), "mouse 5 7 0"}, {0, 599, "mouse 0 479 0"}});
    ASSERT_TRUE(support::pressKey(display(), "alt+Return"));
    // Back in the window, which stands at the root's corner with no window manager; the full-screen
    // window may still cover it until the switch is done, so the window counts once it answers.
    std::optional<support::WindowPlace> place;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while ((!place || place->width != 640) && std::chrono::steady_clock::now() < deadline) {
        place = support::windowPlace(display(), window_);
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(place && place->width == 640);
    EXPECT_TRUE(moveMouseUntilSeen(*probe, {place->x + 100, place->y + 100, "mouse 100 100 0"},
        {place->x + 101, place->y + 100, "mouse 101 100 0"})) << probe->output();
    expectMoves({{place->x + 5, place->y + 7, "mouse 5 7 0"}});
    ASSERT_TRUE(support::pressKey(display(), "alt+Return"));
    // Full screen again, in the same look.
    EXPECT_TRUE(moveMouseUntilSeen(*probe, {look->displayX(20), look->displayY(40), "mouse 20 40 0"},
        {look->displayX(21), look->displayY(40), "mouse 21 40 0"})) << probe->output();
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
    EXPECT_TRUE(linesStarting(*probe, "key") == std::vector<std::string>{"key 113"}) << probe->output();
}

TEST_F(On800x600, TwoAltEntersInOneInputPassSwitchTwiceAndEndInFullScreen)
{
    auto probe = launch({"count", "full"});
    pointAt(400, 300);
    const std::optional<DisplayWork> before = askCounts(display(), *probe);
    ASSERT_TRUE(before) << probe->output();
    // Two presses 5 ms apart, which one input pass is likely to drain together. Closer than 2 ms,
    // the SDL 2 beneath an SDL 1.2 over SDL 2 takes a key's release and press for its repeat.
    ASSERT_TRUE(support::xdotool(display(), {"key", "--delay", "5", "alt+Return", "alt+Return"}));
    // The second switch's mode is full screen again; keys wait until it is set, as keys pressed
    // meanwhile may be lost with the window the classic library makes anew.
    const std::optional<std::string> first = probe->waitForLine("mode " + std::to_string(before->modes + 1) + " ", patience);
    const std::optional<std::string> second = probe->waitForLine("mode " + std::to_string(before->modes + 2) + " ", patience);
    ASSERT_TRUE(first && second) << probe->output();
    EXPECT_NE(first->find(" 640x480 window"), std::string::npos) << *first;
    EXPECT_NE(second->find(" full"), std::string::npos) << *second;
    // On the display, a mark printed in the image's cell at row 28, column 80 (pixels 632..639
    // across, 432..447 down) shows where that cell stands in a full screen, not in the window.
    bool drawn = false;
    for (const auto deadline = std::chrono::steady_clock::now() + patience; !drawn && std::chrono::steady_clock::now() < deadline;)
        drawn = support::pressKey(display(), "e") && probe->waitForLine("drawn", 1s);
    ASSERT_TRUE(drawn) << probe->output();
    auto markedIn = [](const support::Screenshot& shot, const ImageLook& look) {
        for (int y = look.displayY(432); y <= look.displayY(447); ++y)
            for (int x = look.displayX(632); x <= look.displayX(639); ++x)
                if (shot.at(x, y) != 0) return true;
        return false;
    };
    const ImageLook window{0, 0, 640, 480};
    const auto shot = screenshotWhen([&](const support::Screenshot& s) {
        return s.width == 800 && s.height == 600 && (markedIn(s, centredLook(800, 600)) || markedIn(s, fittedLook(800, 600)));
    });
    ASSERT_TRUE(shot) << "no screenshot";
    EXPECT_TRUE(markedIn(*shot, centredLook(800, 600)) || markedIn(*shot, fittedLook(800, 600)))
        << "the mark is not where a full screen shows it";
    EXPECT_FALSE(markedIn(*shot, window)) << "the mark stands where the window shows it";
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
    EXPECT_EQ(linesStarting(*probe, "mode ").size(), std::size_t(before->modes + 2)) << probe->output();
}

// Alt+Enters in a long run at the pace of a fast typist, so that switches are under way while more
// come (an SDL 1.2 over SDL 2 takes about a tenth of a second for each, and takes in what comes
// meanwhile; on a loaded machine the classic library takes a press made meanwhile into its key
// state and passes on only its release): each press switches once, so an odd number ends in full screen and an even number
// in the window. Pressed whole, and as Enter tapped with Alt held down.
TEST_F(On800x600, EveryAltEnterOfALongRunSwitchesOnce)
{
    struct Run {
        const char* name;
        int presses;
        bool altHeld;
    };
    for (const Run& run : {Run{"Alt+Enter pressed whole", 61, false}, Run{"Enter tapped with Alt held", 60, true}}) {
        SCOPED_TRACE(run.name);
        auto probe = launch({"count"});
        pointAt(320, 240);
        const std::optional<DisplayWork> before = askCounts(display(), *probe);
        ASSERT_TRUE(before) << probe->output();
        // One XTest client, 20 ms between one key event and the next: about 23 presses a second.
        std::vector<std::string> keys = run.altHeld ? std::vector<std::string>{"keydown", "alt", "key", "--delay", "20"}
                                                    : std::vector<std::string>{"key", "--delay", "20"};
        for (int i = 0; i < run.presses; ++i)
            keys.push_back(run.altHeld ? "Return" : "alt+Return");
        if (run.altHeld)
            keys.insert(keys.end(), {"keyup", "alt"});
        ASSERT_TRUE(support::xdotool(display(), keys));
        // The run has settled once the last press's mode is set; the count then stays there.
        const long last = before->modes + run.presses;
        const std::optional<std::string> lastMode = probe->waitForLine("mode " + std::to_string(last) + " ", patience);
        ASSERT_TRUE(lastMode) << run.presses << " presses switched "
                              << long(linesStarting(*probe, "mode ").size()) - before->modes << " times";
        EXPECT_NE(lastMode->find(run.presses % 2 == 1 ? " full" : " 640x480 window"), std::string::npos) << *lastMode;
        const std::optional<DisplayWork> after = askCounts(display(), *probe);
        ASSERT_TRUE(after) << probe->output();
        EXPECT_EQ(after->modes, last);
        ASSERT_TRUE(support::pressKey(display(), "q"));
        expectExit(*probe, 0);
    }
}

// An Alt+Enter pressed and let go wholly while the library sets a mode, into full screen or out of
// it, switches once more: the probe presses it itself just before the mode is set, so that its
// keys wait on the library's connection all through the mode set, which the classic library
// clears of what it finds there, keys and all, on its way. So does Enter tapped meanwhile with Alt
// held since before, and Alt let go before the mode is set: the classic library lets go of Alt as
// it begins, and finds it up at the end, so that the Enter would come as Enter alone. And so do
// keys pressed as the classic library, leaving full screen, has let go of the keyboard, while none
// of its windows stands beneath the pointer to take them.
TEST_F(On800x600, AnAltEnterWholeWhileAModeIsSetSwitchesOnceMore)
{
    struct Row {
        const char* name;
        int modeWithKeys; // the mode being set as the keys come: 2 goes full screen, 3 back
        bool altHeld;     // Alt held down by the test since before the mode, let go meanwhile
        bool afterUngrab; // pressed as the classic library lets go of the keyboard
        const char* endsIn;
    };
    for (const Row& row : {Row{"going full screen", 2, false, false, " 640x480 window"},
             Row{"back to the window", 3, false, false, " full"},
             Row{"Enter tapped with Alt held, going full screen", 2, true, false, " 640x480 window"},
             Row{"Enter tapped with Alt held, back to the window", 3, true, false, " full"},
             Row{"as the keyboard is let go, back to the window", 3, false, true, " full"},
             Row{"Enter tapped with Alt held as the keyboard is let go", 3, true, true, " full"}}) {
        SCOPED_TRACE(row.name);
        // Only the classic library lets go of the keyboard through the program, where the probe sees it.
        if (row.afterUngrab && probeRunsOnCompat())
            continue;
        support::Environment environment{{"QUAVER_PROBE_KEYS_AT_MODE", std::to_string(row.modeWithKeys)}};
        if (row.altHeld)
            environment.push_back({"QUAVER_PROBE_ALT_HELD", "1"});
        if (row.afterUngrab)
            environment.push_back({"QUAVER_PROBE_AFTER_UNGRAB", "1"});
        auto probe = launch({"count"}, environment);
        pointAt(320, 240);
        for (int mode = 2; mode <= row.modeWithKeys; ++mode) {
            const bool last = mode == row.modeWithKeys;
            ASSERT_TRUE(row.altHeld && last ? support::xdotool(display(), {"keydown", "alt", "key", "Return"})
                                            : support::pressKey(display(), "alt+Return"));
            ASSERT_TRUE(probe->waitForLine("mode " + std::to_string(mode) + " ", patience)) << probe->output();
        }
        const std::optional<std::string> next = probe->waitForLine("mode " + std::to_string(row.modeWithKeys + 1) + " ", patience);
        ASSERT_TRUE(next) << "the Alt+Enter pressed meanwhile was lost: " << probe->output();
        EXPECT_NE(next->find(row.endsIn), std::string::npos) << *next;
        // It switched once: the count stays at that mode.
        const std::optional<DisplayWork> after = askCounts(display(), *probe);
        ASSERT_TRUE(after) << probe->output();
        EXPECT_EQ(after->modes, row.modeWithKeys + 1);
        ASSERT_TRUE(support::pressKey(display(), "q"));
        expectExit(*probe, 0);
    }
}

// Over the game the pointer is an arrow, in the window and in full screen, and stays one across
// the switches; never the root window's own pointer, which on a bare X server is an X.
TEST_F(On800x600, ThePointerIsAnArrowInTheWindowAndInFullScreen)
{
    // The root's pointer, beside where the window stands, is no arrow: the check tells them apart.
    ASSERT_TRUE(support::moveMouse(display(), 799, 599));
    const std::optional<support::PointerImage> root = support::pointerImage(display());
    ASSERT_TRUE(root) << "no XFixes on the server";
    EXPECT_NE(support::notAnArrow(*root), "") << "the root window's pointer reads as an arrow";

    auto probe = launch({"input"});
    ASSERT_TRUE(moveMouseUntilSeen(*probe, {100, 100, "mouse 100 100 0"}, {101, 100, "mouse 101 100 0"}))
        << probe->output();
    EXPECT_EQ(support::waitForArrow(display(), patience), "") << "in the window";
    ASSERT_TRUE(support::pressKey(display(), "alt+Return"));
    ASSERT_TRUE(probe->waitForLine("mode 2 ", patience)) << probe->output();
    ASSERT_TRUE(support::moveMouse(display(), 780, 580));
    EXPECT_EQ(support::waitForArrow(display(), patience), "") << "in full screen";
    ASSERT_TRUE(support::pressKey(display(), "alt+Return"));
    ASSERT_TRUE(probe->waitForLine("mode 3 ", patience)) << probe->output();
    ASSERT_TRUE(moveMouseUntilSeen(*probe, {100, 100, "mouse 100 100 0"}, {101, 100, "mouse 101 100 0"}))
        << probe->output();
    EXPECT_EQ(support::waitForArrow(display(), patience), "") << "back in the window";
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
}

// Each Alt+Enter held down through its switch and on past the library's key repeat delay
// switches once, the next ones too: a player's press lasts longer than the switch takes. Leaving
// its old window, the classic library passes on a release of every key held, and the new window's
// key state, taken from the X server, shows Enter still held, so the real release comes as one
// more; an SDL 1.2 over SDL 2 keeps its window and repeats the held Alt+Enter.
TEST_F(On800x600, AltEntersHeldThroughTheirSwitchesSwitchOnceEach)
{
    auto probe = launch({"count", "full"});
    pointAt(400, 300);
    const std::optional<DisplayWork> before = askCounts(display(), *probe);
    ASSERT_TRUE(before) << probe->output();
    const char* modes[] = {" 640x480 window", " full", " 640x480 window", " full"};
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(support::xdotool(display(), {"keydown", "alt+Return"}));
        const std::optional<std::string> mode = probe->waitForLine("mode " + std::to_string(before->modes + i) + " ", patience);
        // Held on for longer than the library waits before it repeats a key (half a second).
        std::this_thread::sleep_for(700ms);
        ASSERT_TRUE(support::xdotool(display(), {"keyup", "Return", "keyup", "alt"}));
        ASSERT_TRUE(mode) << probe->output();
        EXPECT_NE(mode->find(modes[i - 1]), std::string::npos) << *mode;
    }
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
    EXPECT_EQ(linesStarting(*probe, "mode ").size(), std::size_t(before->modes + 4)) << probe->output();
}

TEST_F(On600x400, NoFittingModeLeavesTheGameInItsWindow)
{
    auto probe = launch({"input", "full"}); // "ready" comes once going full screen has returned
    const std::optional<support::WindowPlace> place = support::windowPlace(display(), window_);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->width, 640);
    EXPECT_EQ(place->height, 480);
    ASSERT_TRUE(support::moveMouse(display(), place->x + 100, place->y + 100));
    ASSERT_TRUE(probe->waitForLine("mouse 100 100 0", patience)) << probe->output();
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
}

// An idle display costs nothing: input passes go on while the pointer moves and keys arrive, and
// nothing is presented; what the game draws is presented at once.
TEST_F(On640x480, TheDisplayIsPresentedOnlyWhenItsPictureChanged)
{
    auto probe = launch({"count"});
    constexpr long quietPasses = 30;
    // A stretch of input passes, with the pointer moving over the window, that presented nothing;
    // whatever the start or a drawing presented must be over within the deadline.
    auto quietStretch = [&]() -> std::optional<DisplayWork> {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        std::optional<DisplayWork> start = askCounts(display(), *probe);
        for (int step = 0; start && std::chrono::steady_clock::now() < deadline; ++step) {
            pointAt(100 + step % 200, 100 + step % 150);
            const std::optional<DisplayWork> now = askCounts(display(), *probe);
            if (!now || now->presents != start->presents)
                start = now;
            else if (now->passes >= start->passes + quietPasses)
                return now;
        }
        return std::nullopt;
    };
    pointAt(320, 240);
    const std::optional<DisplayWork> idle = quietStretch();
    ASSERT_TRUE(idle) << "the display was presented again and again with nothing drawn";

    ASSERT_TRUE(support::pressKey(display(), "d"));
    ASSERT_TRUE(probe->waitForLine("drawn", patience)) << probe->output();
    // The mark "#" in the text cell of row 2, column 3 (pixels 16..23 across, 16..31 down).
    bool shown = false;
    for (const auto deadline = std::chrono::steady_clock::now() + patience; !shown && std::chrono::steady_clock::now() < deadline;) {
        const std::optional<support::Screenshot> shot = support::takeScreenshot(display());
        const std::optional<support::WindowPlace> place = support::windowPlace(display(), window_);
        ASSERT_TRUE(shot && place);
        for (int y = 16; y < 32 && !shown; ++y)
            for (int x = 16; x < 24 && !shown; ++x)
                shown = shot->at(place->x + x, place->y + y) != 0;
    }
    EXPECT_TRUE(shown) << "the drawing never reached the display";
    const std::optional<DisplayWork> after = quietStretch();
    ASSERT_TRUE(after) << "the display was presented again and again after one drawing";
    EXPECT_GT(after->presents, idle->presents);
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
}

// With no display to open the window on, the program says so in one line and ends; it never
// falls back on its own to a text-art or stand-in video driver.
TEST(NoDisplay, OneLineOnStandardErrorAndStatusOne)
{
    struct Row {
        const char* how;
        std::vector<std::string> display; // what env is to set, after clearing every display setting
    } rows[] = {
        {"DISPLAY unset", {}},
        {"DISPLAY naming no server", {"DISPLAY=:999"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        std::vector<std::string> argv{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"};
        argv.insert(argv.end(), row.display.begin(), row.display.end());
        // The probe's standard error on its standard output, where the test reads it.
        for (const char* word : {"sh", "-c", "exec \"$0\" input 2>&1", QUAVER_PROBE})
            argv.push_back(word);
        Process probe(argv, {{"SDL_AUDIODRIVER", "dummy"}});
        const std::optional<int> status = probe.waitForExit(patience);
        ASSERT_TRUE(status) << "still running: " << probe.output();
        EXPECT_EQ(*status, 1);
        const std::vector<std::string> lines = probe.lines();
        ASSERT_EQ(lines.size(), 1u) << probe.output();
        EXPECT_NE(lines.front().find("no display"), std::string::npos) << lines.front();
    }
}

TEST_F(On640x480, PauseHaltsUntilTheNextKeyWhichIsSwallowed)
{
    auto probe = launch({"input"});
    pointAt(320, 240);
    ASSERT_TRUE(support::pressKey(display(), "Pause"));
    ASSERT_TRUE(support::pressKey(display(), "a"));
    ASSERT_TRUE(support::pressKey(display(), "b"));
    ASSERT_TRUE(probe->waitForLine("key 98", patience)) << probe->output();
    ASSERT_TRUE(support::pressKey(display(), "q"));
    expectExit(*probe, 0);
    EXPECT_EQ(linesStarting(*probe, "key"), (std::vector<std::string>{"key 98", "key 113"}));
}

TEST_F(On640x480, ThePlatformsOwnKeysEndTheProgram)
{
    for (const char* keys : {"alt+F4", "ctrl+Pause"}) {
        SCOPED_TRACE(keys);
        auto probe = launch({"input"});
        pointAt(320, 240);
        ASSERT_TRUE(support::pressKey(display(), keys));
        expectExit(*probe, 0);
        EXPECT_TRUE(linesStarting(*probe, "key").empty()) << probe->output();
    }
}

// A wait the game has begun is served to its end: the close button and Alt+F4 end the program
// once it is over, as they would at the game's next step.
TEST_F(On640x480, TheCloseButtonAndAltF4DuringAWaitEndTheProgramWhenTheWaitIsOver)
{
    struct Way {
        const char* how;
        std::function<bool()> act;
    } ways[] = {
        {"the close button", [&] { return support::sendDeleteWindow(display(), window_); }},
        {"Alt+F4", [&] { return support::pressKey(display(), "alt+F4"); }},
    };
    constexpr long waitLength = 4000; // the probe's wait
    for (const Way& way : ways) {
        SCOPED_TRACE(way.how);
        auto probe = launch({"wait"});
        pointAt(320, 240);
        ASSERT_TRUE(support::pressKey(display(), "w"));
        const std::optional<std::string> waiting = probe->waitForLine("waiting ", patience);
        ASSERT_TRUE(waiting) << probe->output();
        const long begun = numberAfter(*waiting, "waiting ");
        ASSERT_TRUE(way.act());
        ASSERT_LT(steadyMilliseconds(), begun + waitLength) << "sent only after the wait was over: nothing to see";
        expectExit(*probe, 0);
        const long ended = steadyMilliseconds();
        EXPECT_GE(ended, begun + waitLength) << "ended " << ended - begun << " ms into the wait";
        EXPECT_EQ(probe->output().find("pressed"), std::string::npos) << probe->output();
    }
}

TEST_F(On640x480, ClosingTheWindowEndsWithStatusZero)
{
    auto probe = launch({"input"});
    ASSERT_TRUE(support::sendDeleteWindow(display(), window_));
    expectExit(*probe, 0);
}

TEST_F(On640x480, TheErrorDialogComesUpOverTheDisplayAndAnswersKeysAndClicks)
{
    const platform::DialogLayout layout = platform::layoutErrorDialog(640, 480);
    auto centre = [](const platform::Rect& r) { return std::pair{r.x + r.width / 2, r.y + r.height / 2}; };
    struct Answer {
        const char* how;
        const char* keys; // nullptr: a click
        std::pair<int, int> clickAt;
        bool goesOn;
    } answers[] = {
        {"N", "n", {}, false},
        {"Esc", "Escape", {}, false},
        {"Y", "y", {}, true},
        {"Enter", "Return", {}, true},
        {"a click on No", nullptr, centre(layout.noButton), false},
        {"a click on Yes", nullptr, centre(layout.yesButton), true},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.how);
        auto probe = launch({"dialog"});
        // The dialog's box shows over the black screen image.
        int lit = 0;
        const std::optional<support::Screenshot> shot = screenshotWhen([&](const support::Screenshot& s) {
            lit = 0;
            for (int y = layout.box.y; y < layout.box.y + layout.box.height; ++y)
                for (int x = layout.box.x; x < layout.box.x + layout.box.width; ++x)
                    lit += s.at(x, y) != 0;
            return lit != 0;
        });
        ASSERT_TRUE(shot);
        EXPECT_GT(lit, layout.box.width * layout.box.height / 4);
        // Keys and clicks go to the dialog, not to the game.
        if (answer.keys != nullptr) {
            pointAt(5, 470);
            ASSERT_TRUE(support::pressKey(display(), answer.keys));
        } else {
            pointAt(answer.clickAt.first, answer.clickAt.second);
            ASSERT_TRUE(support::click(display(), 1));
        }
        if (!answer.goesOn) {
            expectExit(*probe, 0);
            EXPECT_EQ(probe->output().find("continued"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(probe->waitForLine("continued", patience)) << probe->output();
        // What the mouse did on the dialog never reached the game: no record it finds holds a button.
        ASSERT_TRUE(probe->waitForLine("taken", patience)) << probe->output();
        for (const std::string& record : linesStarting(*probe, "mouse "))
            EXPECT_EQ(record.substr(record.rfind(' ')), " 0") << record;
        // Gone from the display, and the screen image beneath it untouched: black again.
        const std::optional<support::Screenshot> after = screenshotShowing(centre(layout.box).first, centre(layout.box).second, 0);
        ASSERT_TRUE(after);
        int stillLit = 0;
        for (int y = layout.box.y; y < layout.box.y + layout.box.height; ++y)
            for (int x = layout.box.x; x < layout.box.x + layout.box.width; ++x)
                stillLit += after->at(x, y) != 0;
        EXPECT_EQ(stillLit, 0);
        // The answering press did not reach the game: only this one ends its wait.
        pointAt(5, 470);
        ASSERT_TRUE(support::pressKey(display(), "a"));
        ASSERT_TRUE(probe->waitForLine("pressed", patience)) << probe->output();
        expectExit(*probe, 0);
    }
}

TEST_F(On640x480, TheProgramsFolderBecomesTheCurrentDirectoryThroughALink)
{
    support::TempFolder elsewhere;
    const std::string link = elsewhere.file("probe-link");
    ASSERT_EQ(symlink(QUAVER_PROBE, link.c_str()), 0);
    support::Environment environment = server_->environment();
    Process probe({link, "folder"}, environment, elsewhere.path());
    const std::optional<std::string> line = probe.waitForLine("folder ", patience);
    ASSERT_TRUE(line) << probe.output();
    const std::string probeFolder = std::string(QUAVER_PROBE).substr(0, std::string(QUAVER_PROBE).rfind('/'));
    char resolved[4096];
    ASSERT_NE(realpath(probeFolder.c_str(), resolved), nullptr);
    EXPECT_EQ(*line, std::string("folder ") + resolved);
    expectExit(probe, 0);
}

TEST_F(On640x480, AnAudioOutputThatCannotOpenEndsTheProgramWith10001)
{
    auto probe = spawn({"sound"}, {{"SDL_AUDIODRIVER", "no-such-driver"}});
    // A parent on Linux sees the low byte of 10001.
    expectExit(*probe, 10001 % 256);
    EXPECT_EQ(probe->output().find("played"), std::string::npos);

    auto fine = spawn({"sound"});
    expectExit(*fine, 0);
    EXPECT_NE(fine->output().find("played"), std::string::npos);
}

} // namespace
