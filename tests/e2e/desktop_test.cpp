// desktop_test.cpp -- the game on a player's desktop of 1024 x 768: under a window manager
// (openbox), or natively on Wayland (weston). Played through the real window with real clicks and
// keys, and the picture read back from the screen, found wherever the desktop shows it.
#include "dialog_look.h"
#include "game_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

namespace e2e {
namespace {

using std::chrono::milliseconds;

constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;

class OnADesktop : public ::testing::TestWithParam<support::Shell> {
protected:
    SessionOptions desktop() const
    {
        SessionOptions options;
        options.screenWidth = desktopWidth;
        options.screenHeight = desktopHeight;
        options.shell = GetParam();
        return options;
    }

    // Where the close button of the game's window stands on the screen: at the right end of the
    // window manager's title bar, whose size openbox tells; on Wayland, at the right end of the
    // title bar that SDL 2 has libdecor draw above the game's image, read off the screen.
    std::optional<Point> closeButton(GameSession& session) const;
};

// Full screen is the image unscaled in the middle (classic SDL 1.2, whose only mode here is the
// desktop's) or scaled to fill the screen with its aspect kept (sdl12-compat).
bool fullScreen(const ImagePlace& place)
{
    return place == centredPlace(desktopWidth, desktopHeight) || place == fittedPlace(desktopWidth, desktopHeight);
}

// A title bar is at least this high; a band less high is a border.
constexpr int leastTitleBarHeight = 10;

// The close button of a title bar drawn straight above the image: a band of one colour as wide as
// the image, whose last symbol at the right end is the close button. Its middle, or nothing when
// no such band stands there.
std::optional<Point> drawnCloseButton(const Frame& frame, const ImagePlace& place)
{
    const int left = place.origin.x, right = place.origin.x + place.width - 1, bottom = place.origin.y;
    if (left < 0 || bottom < 1 || right >= frame.width) return std::nullopt;
    // The bar's colour is read a little inside its left end, clear of an edge or a rounded corner.
    const std::uint32_t barColour = frame.at(left + 2, bottom - 1);
    const auto ofBar = [&](int x, int y) { return coloursNear(frame.at(x, y), barColour, 4); };
    int top = bottom;
    while (top > 0 && ofBar(left + 2, top - 1)) --top;
    if (bottom - top < leastTitleBarHeight) return std::nullopt;
    const auto marked = [&](int x) {
        for (int y = top; y < bottom; ++y)
            if (!ofBar(x, y)) return true;
        return false;
    };
    // The last symbol: from the right end, the first run of columns that hold more than the bar.
    int x = right;
    while (x > left && !marked(x)) --x;
    const int symbolRight = x;
    while (x > left && marked(x)) --x;
    const int symbolLeft = x + 1;
    if (symbolRight <= left || symbolLeft == left + 1) return std::nullopt;
    int symbolTop = bottom, symbolBottom = top;
    for (int y = top; y < bottom; ++y)
        for (int sx = symbolLeft; sx <= symbolRight; ++sx)
            if (!ofBar(sx, y)) {
                symbolTop = std::min(symbolTop, y);
                symbolBottom = std::max(symbolBottom, y);
            }
    return Point{(symbolLeft + symbolRight) / 2, (symbolTop + symbolBottom) / 2};
}

// The keyboard's place once it shows as `wanted` says, or the last place seen (none if it never showed).
std::optional<ImagePlace> waitForKeyboard(GameSession& session, const std::function<bool(const ImagePlace&)>& wanted)
{
    std::optional<ImagePlace> place;
    for (auto deadline = Clock::now() + patience; Clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
        if (const auto found = session.findKeyboard(0s)) place = found;
        if (place && wanted(*place)) break;
    }
    return place;
}

// Waits for the keyboard shown full screen, and looks there from then on; the pointer rests in the
// corner after. Given where the game showed it full screen before, waits for it there: a window in
// the middle of the display, on its way to a full screen that scales, shows for a moment as an
// unscaled full screen would.
void expectFullScreenKeyboard(GameSession& session, const std::optional<ImagePlace>& before = std::nullopt)
{
    const auto wanted = [&](const ImagePlace& seen) { return before ? seen == *before : fullScreen(seen); };
    const auto place = waitForKeyboard(session, [&](const ImagePlace& seen) {
        return wanted(seen) && borderMismatch(session.screen(), seen).empty();
    });
    ASSERT_TRUE(place) << "the keyboard did not show";
    ASSERT_TRUE(session.restPointer());
    ASSERT_TRUE(wanted(*place)) << "the keyboard shows as " << describePlace(*place);
    EXPECT_EQ(borderMismatch(session.screen(), *place), "");
}

// Alt+Enter from full screen: the keyboard in a 640 x 480 window among the desktop's own pixels.
void expectWindowedKeyboard(GameSession& session)
{
    ASSERT_TRUE(session.pressKey("alt+Return"));
    const auto place = waitForKeyboard(session, [&](const ImagePlace& seen) {
        return !seen.scaled() && !borderMismatch(session.screen(), seen).empty();
    });
    ASSERT_TRUE(place) << "the keyboard did not show after Alt+Enter";
    ASSERT_FALSE(place->scaled()) << describePlace(*place);
    EXPECT_NE(borderMismatch(session.screen(), *place), "") << "the desktop does not show around the window";
}

std::optional<Point> OnADesktop::closeButton(GameSession& session) const
{
    if (GetParam() == support::Shell::weston) return drawnCloseButton(session.screen(), session.place());
    const Window window = session.gameWindow();
    if (window == 0) return std::nullopt;
    const auto frame = support::frameExtents(session.display(), window);
    const auto place = support::windowPlace(session.display(), window);
    if (!frame || !place || frame->top <= 0) return std::nullopt;
    // The title bar's last button, a square as high as the bar.
    return Point{place->x + place->width + frame->right - frame->top / 2, place->y - frame->top / 2};
}

INSTANTIATE_TEST_SUITE_P(,
    OnADesktop,
#ifdef QUAVER_ON_WAYLAND
    ::testing::Values(support::Shell::weston),
#else
    ::testing::Values(support::Shell::openbox),
#endif
    [](const ::testing::TestParamInfo<support::Shell>& info) { return std::string(support::shellName(info.param)); });

TEST_P(OnADesktop, theGameStartsBlackGoesFullScreenAndEveryKeyAnswersItsClick)
{
    GameSession session(desktop());
    ASSERT_EQ(session.trouble(), "");
    // The pointer, drawn over the picture by a compositor, leaves the middle once the window has gone full screen.
    ASSERT_TRUE(session.restPointerOnceFullScreen());
    // The first thing shown is the black screen with its one line, full screen.
    const std::vector<Line> generating{{12, 30, "Generating song..."}};
    EXPECT_EQ(session.waitForScreen(
                  [&](const Frame& frame) {
                      std::string mismatch;
                      for (const ImagePlace& place :
                          {centredPlace(desktopWidth, desktopHeight), fittedPlace(desktopWidth, desktopHeight)}) {
                          mismatch = clearedScreenMismatch(textView(frame, place), {0, 0}, generating,
                              place.scaled() ? Reading::scaled : Reading::exact);
                          if (mismatch.empty()) mismatch = borderMismatch(frame, place);
                          if (mismatch.empty()) return mismatch;
                      }
                      return mismatch;
                  },
                  patience),
        "");
    expectFullScreenKeyboard(session);
    EXPECT_EQ(session.waitForText(1, 68, "H = Help", patience), "");

    ASSERT_TRUE(session.pressKey("f"));
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");
    ASSERT_TRUE(session.watch().waitFor("00", patience));
    for (const auto& zone : keyZones) EXPECT_TRUE(session.playKey(zone.code)) << zone.code << " missed; " << session.story();
    ASSERT_TRUE(session.pressKey("Escape"));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0));
}

TEST_P(OnADesktop, altEnterGoesToAWindowWhereTheKeysAnswerAndBackToFullScreenTwice)
{
    GameSession session(desktop());
    ASSERT_EQ(session.trouble(), "");
    expectFullScreenKeyboard(session);
    const ImagePlace fullScreenPlace = session.place();
    ASSERT_TRUE(session.pressKey("f"));
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");

    // Each switch is made with the pointer at rest in the corner, outside the window, and the
    // second trip shows that full screen let go of it: a pointer still held is caught in the
    // window where full screen left it, and the window's keys get no clicks (on weston a window
    // that holds it and grows around it also brought the compositor down).
    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE("trip " + std::to_string(trip));
        ASSERT_TRUE(session.restPointer());
        expectWindowedKeyboard(session);
        EXPECT_TRUE(closeButton(session)) << "the window has no title bar";
        EXPECT_EQ(session.waitForText(1, 68, "H = Help", patience), "");
        for (const char* code : {"C1", "G1", "C2"})
            EXPECT_TRUE(session.playKey(code)) << code << " missed in the window; " << session.story();

        ASSERT_TRUE(session.restPointer());
        ASSERT_TRUE(session.pressKey("alt+Return"));
        expectFullScreenKeyboard(session, fullScreenPlace);
        for (const char* code : {"D1", "B1"})
            EXPECT_TRUE(session.playKey(code)) << code << " missed back in full screen; " << session.story();
        if (HasFailure()) return;
    }
    ASSERT_TRUE(session.pressKey("Escape"));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0));
}

#ifdef QUAVER_ON_WAYLAND
// What the game's Wayland log (WAYLAND_DEBUG) tells of the window's last return from full screen:
// the game's own surface, the one its toplevel is made of, and the surface the pointer entered
// first after the return ("wl_surface@29"); empty when the log shows none.
struct EntryAfterFullScreen {
    std::string game;
    std::string entered;
};

EntryAfterFullScreen entryAfterFullScreen(const std::string& logFile)
{
    // An object is named by its interface and number, the two joined by '@' (libwayland 1.21) or '#' (1.23).
    static const std::regex toplevelSurface(R"(get_xdg_surface\(new id xdg_surface[@#]\d+, (wl_surface[@#]\d+)\))");
    static const std::regex pointerEnter(R"(wl_pointer[@#]\d+\.enter\(\d+, (wl_surface[@#]\d+),)");
    EntryAfterFullScreen entry;
    std::ifstream log(logFile);
    std::smatch match;
    for (std::string line; std::getline(log, line);) {
        if (std::regex_search(line, match, toplevelSurface)) entry.game = match[1];
        if (line.find("unset_fullscreen(") != std::string::npos) entry.entered.clear();
        else if (entry.entered.empty() && std::regex_search(line, match, pointerEnter)) entry.entered = match[1];
    }
    return entry;
}

// The window's frame around the window made from full screen takes the pointer only where it is
// drawn: the first move onto a key enters the game's own surface, and its click answers however
// soon it comes. (On X11 the frame is the window manager's, around the game's window.)
TEST_P(OnADesktop, theWindowMadeFromFullScreenHasThePointerFromItsFirstMoveOntoAKey)
{
    SessionOptions options = desktop();
    support::TempFolder logFolder;
    options.environment.emplace_back("WAYLAND_DEBUG", "client");
    options.wrapper = {"sh", "-c", "exec \"$0\" \"$@\" 2>\"" + logFolder.file("wayland.log") + "\""};
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    expectFullScreenKeyboard(session);
    ASSERT_TRUE(session.pressKey("f"));
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");
    ASSERT_TRUE(session.restPointer());
    expectWindowedKeyboard(session);
    EXPECT_EQ(session.waitForText(1, 68, "H = Help", patience), "");
    EXPECT_TRUE(session.playKey("E1")) << "E1 missed in the window; " << session.story();
    const EntryAfterFullScreen entry = entryAfterFullScreen(logFolder.file("wayland.log"));
    ASSERT_NE(entry.game, "") << "the game made no toplevel";
    EXPECT_EQ(entry.entered, entry.game) << "the pointer entered another surface than the game's first";
    ASSERT_TRUE(session.pressKey("Escape"));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0));
}
#endif

TEST_P(OnADesktop, aMissingKeyboardPictureBringsTheDialogYesGoesOnAndNoEndsTheGame)
{
    SessionOptions options = desktop();
    options.leftOut = "_00.jpg";
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    // The dialog stands in the middle of the display, or of the screen image scaled to fill it.
    const auto dialogShown = [](const Frame& frame) {
        const std::string onDisplay = invalidHandleDialogMismatch(frame);
        if (onDisplay.empty()) return onDisplay;
        const std::string inImage = blendedDialogMismatch(imageView(frame, fittedPlace(frame.width, frame.height)));
        return inImage.empty() ? inImage : onDisplay + "; in the scaled image: " + inImage;
    };
    EXPECT_EQ(session.waitForScreen(dialogShown, patience), "");
    ASSERT_TRUE(session.pressKey("y"));
    // The keyboard after the first note needs the missing picture again.
    EXPECT_NE(session.waitForScreen([&](const Frame& frame) { return dialogShown(frame).empty() ? "still there" : ""; }),
        "still there");
    EXPECT_EQ(session.waitForScreen(dialogShown, patience), "");
    ASSERT_TRUE(session.pressKey("n"));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0));
}

TEST_P(OnADesktop, theWindowsCloseButtonEndsTheGameWithStatusZero)
{
    GameSession session(desktop());
    ASSERT_EQ(session.trouble(), "");
    expectFullScreenKeyboard(session);
    expectWindowedKeyboard(session);
    const std::optional<Point> button = closeButton(session);
    ASSERT_TRUE(button) << "no title bar above the window " << describePlace(session.place())
                        << (GetParam() == support::Shell::weston ? " (is a libdecor plugin installed?)" : "");
    ASSERT_TRUE(session.clickAt(*button));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0))
        << "clicked at (" << button->x << ", " << button->y << ") for the window " << describePlace(session.place());
}

// Openbox closes its window on Alt+F4 as on the close button; weston has no such binding and
// passes the keys to the game, which ends on them itself.
TEST_P(OnADesktop, altF4InTheWindowEndsTheGameWithStatusZero)
{
    GameSession session(desktop());
    ASSERT_EQ(session.trouble(), "");
    expectFullScreenKeyboard(session);
    expectWindowedKeyboard(session);
    ASSERT_TRUE(session.pressKey("alt+F4"));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0));
}

} // namespace
} // namespace e2e
