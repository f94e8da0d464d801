// desktop_test.cpp -- the Wayland desktop the tests drive through the X server follows their pointer.
#include "desktop.h"
#include "screenshot.h"
#include "x_tools.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int width = 1024;
constexpr int height = 768;

// The pixels of a square of the screenshot, left to right and top to bottom.
std::vector<std::uint32_t> square(const support::Screenshot& shot, int left, int top, int size)
{
    std::vector<std::uint32_t> pixels;
    for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x) pixels.push_back(shot.at(x, y));
    return pixels;
}

// Weston draws its pointer into the picture. A spot of the settled background that the pointer
// has not been over yet must change once the X pointer is moved there. Whether weston follows is settled
// anew at each start, so a few starts are tried.
TEST(WestonDesktop, drawsItsPointerWhereTheXPointerIsMovedOnEveryStart)
{
    // Clear of the panel along the top and of the middle, where the X server's pointer starts.
    constexpr int spotX = 300, spotY = 520, spotSize = 24;
    for (int start = 1; start <= 3; ++start) {
        support::Desktop desktop(support::Shell::weston, width, height);
        ASSERT_EQ(desktop.trouble(), "") << "start " << start;
        // The shell fades its background in: the spot is read once two pictures in a row agree.
        std::optional<std::vector<std::uint32_t>> background, last;
        for (const auto deadline = Clock::now() + 20s; !background && Clock::now() < deadline;) {
            const std::optional<support::Screenshot> shot = support::takeScreenshot(desktop.display());
            if (!shot || shot->width != width || shot->height != height) continue;
            const auto now = square(*shot, spotX, spotY, spotSize);
            if (last == now) background = now;
            last = now;
        }
        ASSERT_TRUE(background) << "start " << start << ": the background never settled";
        ASSERT_TRUE(support::moveMouse(desktop.display(), spotX + spotSize / 2, spotY + spotSize / 2));
        bool drawn = false;
        for (const auto deadline = Clock::now() + 20s; !drawn && Clock::now() < deadline;) {
            std::this_thread::sleep_for(20ms);
            const std::optional<support::Screenshot> now = support::takeScreenshot(desktop.display());
            drawn = now && now->width == width && square(*now, spotX, spotY, spotSize) != *background;
        }
        EXPECT_TRUE(drawn) << "start " << start << ": weston's pointer did not come to (" << spotX << ", " << spotY
                           << ")";
    }
}

} // namespace
