// full_screen_test.cpp -- on a monitor larger than the game, full screen shows the image in the middle
// on black: unscaled (classic SDL 1.2), or scaled to fit with its aspect kept (sdl12-compat); the
// pointer over it is an arrow there and in the window.
#include "game_session.h"

#include <gtest/gtest.h>

#include <thread>

namespace e2e {
namespace {

// A monitor whose only mode is larger than the image: one just larger, and a wide one.
struct Monitor {
    int width, height;
};

void PrintTo(const Monitor& monitor, std::ostream* out) { *out << monitor.width << "x" << monitor.height; }

class FullScreen : public ::testing::TestWithParam<Monitor> {};

TEST_P(FullScreen, onALargerMonitorTheImageStandsInTheMiddleClicksHitTheirKeysAndAltEnterGoesBackToTheWindow)
{
    const int width = GetParam().width, height = GetParam().height;
    SessionOptions monitor;
    monitor.screenWidth = width;
    monitor.screenHeight = height;
    GameSession session(monitor);
    ASSERT_EQ(session.trouble(), "");
    // The announcement shows where the image stands before the keyboard does: in the middle,
    // unscaled or scaled to fit.
    bool announced = false;
    for (const auto deadline = Clock::now() + patience; !announced && Clock::now() < deadline; std::this_thread::sleep_for(20ms))
        for (const ImagePlace& middle : {centredPlace(width, height), fittedPlace(width, height)}) {
            session.lookAt(middle);
            announced = announced || session.waitForClearedScreen({{12, 30, "Generating song..."}}, 0s).empty();
            if (announced) break;
        }
    EXPECT_TRUE(announced) << "no \"Generating song...\" in the middle of the display";
    ASSERT_TRUE(session.waitForFirstNote().has_value()) << "the keyboard did not show in the middle of the screen";
    // Found on the display by the keyboard's own look, the image stands in the middle, unscaled or
    // scaled to fit.
    const std::optional<ImagePlace> place = session.findKeyboard(0s);
    ASSERT_TRUE(place.has_value()) << "the keyboard is nowhere on the display";
    EXPECT_TRUE(*place == centredPlace(width, height) || *place == fittedPlace(width, height)) << describePlace(*place);
    EXPECT_EQ(borderMismatch(session.screen(), *place), "");
    EXPECT_EQ(session.waitForText(1, 68, "H = Help", patience), "");

    ASSERT_TRUE(session.pressKey("f"));
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");
    ASSERT_TRUE(session.watch().waitFor("00", patience));
    for (const auto& zone : keyZones) EXPECT_TRUE(session.playKey(zone.code)) << zone.code << " missed";
    // The pointer over the game is an arrow, never the bare X server's X of its root.
    EXPECT_EQ(support::waitForArrow(session.display(), patience), "") << "in full screen";

    // Back in its 640 x 480 window, the keys answer at the window's own pixels.
    ASSERT_TRUE(session.pressKey("alt+Return"));
    std::vector<GameSession::ShownWindow> shown;
    for (auto deadline = Clock::now() + patience; Clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
        shown = session.shownWindows();
        if (shown.size() == 1 && shown.front().place.width == 640) break;
    }
    ASSERT_EQ(shown.size(), 1u) << "the full-screen window is still there";
    EXPECT_EQ(shown.front().title, "Untitled");
    EXPECT_EQ(shown.front().place.width, 640);
    EXPECT_EQ(shown.front().place.height, 480);
    session.lookAt({shown.front().place.x, shown.front().place.y});
    EXPECT_EQ(session.waitForText(1, 68, "H = Help", patience), "");
    for (const char* code : {"C1", "G1", "C2"}) EXPECT_TRUE(session.playKey(code)) << code << " missed in the window";
    EXPECT_EQ(support::waitForArrow(session.display(), patience), "") << "in the window";
    ASSERT_TRUE(session.pressKey("Escape"));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Monitors, FullScreen, ::testing::Values(Monitor{800, 600}, Monitor{1920, 1080}),
    [](const ::testing::TestParamInfo<Monitor>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

} // namespace
} // namespace e2e
