// display_layout_test.cpp -- full-screen mode rule, centring, pointer mapping, the refresh frame.
#include "screen/display_layout.h"
#include "screen/frame_compose.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The system text only labels the case in a failure trace. An empty chosen means that no listed
// mode can hold the image.
struct ModeCase {
    const char* system;
    std::vector<DisplaySize> modes;
    std::optional<DisplaySize> chosen;
};

// A mode qualifies only if it is at least 640 wide and at least 480 high, and the smallest width
// plus height wins. So 800 x 600 (1400) beats 640 x 1200 (1840), although the latter is narrower.
// 700 x 500 and 660 x 540 both add up to 1200, so list order decides.
const ModeCase modeCases[] = {
    {"a list that holds 640 x 480", {{1920, 1080}, {1024, 768}, {800, 600}, {640, 480}}, DisplaySize{640, 480}},
    {"800 x 600 and larger", {{1280, 1024}, {1024, 768}, {800, 600}}, DisplaySize{800, 600}},
    {"only smaller modes besides a wide one", {{320, 240}, {640, 400}, {1600, 900}}, DisplaySize{1600, 900}},
    {"wide enough but too low, or high enough but too narrow", {{1024, 479}, {639, 1024}}, std::nullopt},
    {"the least width plus height, not the least width", {{640, 1200}, {800, 600}}, DisplaySize{800, 600}},
    {"a tie goes to the first listed", {{700, 500}, {660, 540}}, DisplaySize{700, 500}},
    {"nothing that fits", {{320, 200}, {512, 384}}, std::nullopt},
    {"no modes at all", {}, std::nullopt},
};

TEST(FullScreenMode, ChosenByTheModeRule)
{
    for (const ModeCase& c : modeCases) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(chooseFullScreenMode(c.modes), c.chosen);
    }
}

// What the library is asked for, for the mode the rule chose: the image's own size where the
// desktop stays as it is (the library centres or scales it there), else the mode to switch to.
TEST(FullScreenMode, TheSurfaceIsTheImagesOwnWhereTheDesktopStaysAsItIs)
{
    // Only a mode equal to the desktop in both width and height counts as no switch. 1920 x 1200
    // on a 1920 x 1080 desktop matches in width alone, so the surface is the mode's size and not
    // the image's.
    struct Case {
        const char* system;
        DisplaySize mode, desktop, surface;
    } cases[] = {
        {"a 4K desktop", {3840, 2160}, {3840, 2160}, {640, 480}},
        {"an 800 x 600 desktop", {800, 600}, {800, 600}, {640, 480}},
        {"a mode switch below the desktop", {800, 600}, {1920, 1080}, {800, 600}},
        {"a 640 x 480 mode on a larger desktop", {640, 480}, {1920, 1080}, {640, 480}},
        {"a mode of the desktop's width only", {1920, 1200}, {1920, 1080}, {1920, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(fullScreenSurface(c.mode, c.desktop), c.surface);
    }
}

// The origin is (width - 640) / 2 and (height - 480) / 2 in whole pixels: 1367 gives 727 / 2 =
// 363, and 769 gives 289 / 2 = 144.
TEST(FullScreenMode, ImageCentredWithHalvesRoundedDown)
{
    EXPECT_EQ(centringOrigin({640, 480}).x, 0);
    EXPECT_EQ(centringOrigin({640, 480}).y, 0);
    EXPECT_EQ(centringOrigin({800, 600}).x, 80);
    EXPECT_EQ(centringOrigin({800, 600}).y, 60);
    EXPECT_EQ(centringOrigin({1367, 769}).x, 363);
    EXPECT_EQ(centringOrigin({1367, 769}).y, 144);
}

// The result is position minus edge, held to 0 through size - 1. With the edge at 80, 300 gives
// 220 and 719 gives 639, while 79 would give -1 and is held to 0, and 799 would give 719 and is
// held to 639.
TEST(PointerMapping, CentringTakenOffAndHeldToTheImage)
{
    struct Case {
        int position, edge, size, expected;
    } cases[] = {
        {0, 0, 640, 0}, {639, 0, 640, 639}, {640, 0, 640, 639}, {80, 80, 640, 0}, {79, 80, 640, 0},
        {0, 80, 640, 0}, {300, 80, 640, 220}, {719, 80, 640, 639}, {720, 80, 640, 639}, {799, 80, 640, 639},
        {60, 60, 480, 0}, {539, 60, 480, 479}, {599, 60, 480, 479}, {-5, 0, 480, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " on an image at " + std::to_string(c.edge));
        EXPECT_EQ(imageCoordinate(c.position, c.edge, c.size), c.expected);
    }
}

// A window that a smaller surface is scaled to fill: each window pixel reads as the surface pixel
// it shows, the one whose area its top-left corner lies in, never a nearer neighbour's.
TEST(PointerMapping, AScaledSurfaceReadsAsThePixelBeneathThePointer)
{
    // One scale serves both axes, the smaller of the two ratios, and bars share what is left over.
    // 3840 x 2160 scales by 4.5 to an image 2880 wide, leaving 480 on each side: x 484 is 4 / 4.5,
    // pixel 0, and x 485 is 5 / 4.5, pixel 1. 800 x 1200 scales by 1.25 with 300 rows above and
    // below. Points on a bar read as the nearest edge pixel, and a window of no size must give 0,
    // 0.
    struct Case {
        const char* where;
        DisplaySize window, surface;
        PixelPoint windowPoint, expected;
    } cases[] = {
        {"a 640 x 480 window, unscaled", {640, 480}, {640, 480}, {7, 479}, {7, 479}},
        {"800 x 600: 7 lies in pixel 5's area (5.6), not nearer 6", {800, 600}, {640, 480}, {7, 8}, {5, 6}},
        {"800 x 600: a pixel's first window pixel", {800, 600}, {640, 480}, {5, 5}, {4, 4}},
        {"800 x 600: the last window pixel", {800, 600}, {640, 480}, {799, 599}, {639, 479}},
        {"1024 x 768: 571 lies in 356 (356.9)", {1024, 768}, {640, 480}, {571, 100}, {356, 62}},
        {"1024 x 768: the corner", {1024, 768}, {640, 480}, {1023, 0}, {639, 0}},
        {"3840 x 2160: the bar left of the image", {3840, 2160}, {640, 480}, {479, 2159}, {0, 479}},
        {"3840 x 2160: 4.5 window pixels a surface pixel", {3840, 2160}, {640, 480}, {484, 4}, {0, 0}},
        {"3840 x 2160: the next pixel's first", {3840, 2160}, {640, 480}, {485, 5}, {1, 1}},
        {"3840 x 2160: the bar right of the image", {3840, 2160}, {640, 480}, {3360, 0}, {639, 0}},
        {"a tall window: the bar above the image", {800, 1200}, {640, 480}, {799, 299}, {639, 0}},
        {"a tall window: the image's first row", {800, 1200}, {640, 480}, {0, 300}, {0, 0}},
        {"a tall window: the image's last row", {800, 1200}, {640, 480}, {0, 899}, {0, 479}},
        {"a tall window: the bar below the image", {800, 1200}, {640, 480}, {0, 900}, {0, 479}},
        {"a surface of its mode's size, unscaled", {1024, 768}, {1024, 768}, {1000, 700}, {1000, 700}},
        {"no window yet", {0, 0}, {640, 480}, {5, 5}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const PixelPoint got = surfacePixelBeneath(c.windowPoint, c.window, c.surface);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
    }
    // Across a whole row every surface pixel answers, in order, none skipped.
    for (const DisplaySize window : {DisplaySize{800, 600}, DisplaySize{1024, 768}, DisplaySize{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
        int last = 0;
        for (int x = 0; x < window.width; ++x) {
            const int pixel = surfacePixelBeneath({x, 0}, window, {640, 480}).x;
            // Equal neighbours are expected, since several window pixels may show one surface
            // pixel and the bars repeat pixel 0 or 639. A step of two would mean a surface pixel
            // the pointer can never reach.
            ASSERT_TRUE(pixel == last || pixel == last + 1) << "window x " << x << " reads " << pixel << " after " << last;
            last = pixel;
        }
        // Together with steps of at most one, ending on 639 proves that the row was covered
        // through to its right edge.
        EXPECT_EQ(last, 639);
    }
}

// Every pixel of the screen image different, so a misplaced copy shows.
Image gradientScreen()
{
    Image screen(640, 480);
    // y stays below 480 and so fits the low 12 bits, while x takes the bits from 12 up and, being
    // below 640, stays clear of the alpha byte. No two positions share a value.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            screen.at(x, y) = 0xFF000000u | std::uint32_t(x) << 12 | std::uint32_t(y);
    return screen;
}

TEST(RefreshFrame, ScreenImageCentredOnBlackAndUnscaled)
{
    const Image screen = gradientScreen();
    // The starting colour is neither black nor a colour of the gradient, so a pixel that
    // composeFrame fails to write cannot pass for a border or image pixel.
    Image frame(800, 600, 0x12345678u);
    composeFrame(frame, &screen, centringOrigin({800, 600}));
    EXPECT_EQ(frame.at(80, 60), screen.at(0, 0));
    EXPECT_EQ(frame.at(719, 539), screen.at(639, 479));
    EXPECT_EQ(frame.at(400, 300), screen.at(320, 240));
    // The first four points lie one pixel outside the image's left, right, top and bottom edges.
    // The image covers x 80 to 719 and y 60 to 539, so an origin or size wrong by one shows here.
    for (const auto& [x, y] : {std::pair{79, 300}, {720, 300}, {400, 59}, {400, 540}, {0, 0}, {799, 599}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(frame.at(x, y), opaqueBlack);
    }

    // With the frame the same size as the image the origin is 0, 0 and no border remains, so the
    // whole buffers can be compared.
    Image exact(640, 480);
    composeFrame(exact, &screen, centringOrigin({640, 480}));
    EXPECT_EQ(exact.pixels, screen.pixels);
}

TEST(RefreshFrame, NoScreenImageShowsBlack)
{
    // The frame starts white so that black must really have been painted, not merely left over. A
    // null image is a valid argument and means an all-black frame.
    Image frame(640, 480, 0xFFFFFFFFu);
    composeFrame(frame, nullptr, {0, 0});
    EXPECT_EQ(frame.pixels, Image(640, 480, opaqueBlack).pixels);
}

TEST(RefreshFrame, PaintsIntoRowsLongerThanTheFrameAndLeavesThePaddingAlone)
{
    // A display surface may pad its rows; the padding is not the display's to paint.
    Image screen(640, 480, 0xFF336699u);
    // The pitch counts pixels, not bytes: each row is 800 visible pixels followed by 8 of padding.
    constexpr int width = 800, height = 600, pitch = 808;
    std::vector<Pixel> memory(std::size_t(pitch) * height, 0x0BADBEEFu);
    composeFrame(FrameView{memory.data(), width, height, pitch}, &screen, centringOrigin({width, height}));
    // Rows start pitch apart, so (x, y) is entry y * 808 + x. Using the width instead would slip 8
    // pixels further to the left with each row.
    const auto at = [&](int x, int y) { return memory[std::size_t(y) * pitch + std::size_t(x)]; };
    EXPECT_EQ(at(80, 60), 0xFF336699u);
    EXPECT_EQ(at(719, 539), 0xFF336699u);
    EXPECT_EQ(at(79, 60), opaqueBlack);
    EXPECT_EQ(at(720, 539), opaqueBlack);
    EXPECT_EQ(at(400, 59), opaqueBlack);
    EXPECT_EQ(at(400, 540), opaqueBlack);
    // The last 8 entries of each row must keep the fill value, including beside the image and on
    // the all-black rows.
    for (int y = 0; y < height; ++y)
        for (int x = width; x < pitch; ++x)
            ASSERT_EQ(at(x, y), 0x0BADBEEFu) << x << "," << y;
}

TEST(RefreshFrame, AnImageLargerThanTheDisplayIsClipped)
{
    const Image screen = gradientScreen();
    Image frame(600, 400, 0x12345678u);
    // A negative origin puts the image's top-left outside the frame. Frame pixel (x, y) then shows
    // image pixel (x + 20, y + 40), so (599, 399) reads (619, 439), and the copy has to be clipped
    // on all four sides.
    composeFrame(frame, &screen, {-20, -40});
    EXPECT_EQ(frame.at(0, 0), screen.at(20, 40));
    EXPECT_EQ(frame.at(599, 399), screen.at(619, 439));
}

} // namespace
} // namespace platform
