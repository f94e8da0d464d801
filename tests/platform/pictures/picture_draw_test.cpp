// picture_draw_test.cpp -- drawing a picture over the screen: same size, scaled, and by its alpha.
#include "pictures/picture_draw.h"
#include "platform.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A picture whose every pixel names its own position, opaque.
Image positionPicture(int width, int height)
{
    Image picture(width, height);
    // y takes the low 11 bits and x the bits from 11 up to the alpha byte, so positions stay
    // distinct for x below 8192 and y below 2048. The largest used here are 7000 wide and 960
    // tall.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = 0xFF000000u | Pixel(x) << 11 | Pixel(y);
    return picture;
}

// The screen starts in a colour of its own, so a pixel left undrawn would differ from the picture.
TEST(DrawPictureTest, SameSizeCopiesPixelForPixel)
{
    Image screen(screenWidth, screenHeight, 0xFF102030u);
    const Image picture = positionPicture(screenWidth, screenHeight);
    drawPictureOver(screen, picture);
    EXPECT_EQ(screen.pixels, picture.pixels);
}

// Each picture pixel covers 640 / 2 = 320 columns and 480 / 2 = 240 rows with hard edges, so
// scaling up mixes no neighbouring colours.
TEST(DrawPictureTest, TwoByTwoPictureCoversTheScreenInQuarters)
{
    Image picture(2, 2);
    picture.at(0, 0) = 0xFFFF0000u;
    picture.at(1, 0) = 0xFF00FF00u;
    picture.at(0, 1) = 0xFF0000FFu;
    picture.at(1, 1) = 0xFFFFFF00u;
    Image screen(screenWidth, screenHeight);
    drawPictureOver(screen, picture);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            ASSERT_EQ(screen.at(x, y), picture.at(x / 320, y / 240)) << x << "," << y;
}

// Scaling down picks one pixel and averages nothing: screen pixel 5,3 shows picture pixel 10,6.
TEST(DrawPictureTest, DoubleSizePictureTakesEverySecondPixel)
{
    const Image picture = positionPicture(1280, 960);
    Image screen(screenWidth, screenHeight);
    drawPictureOver(screen, picture);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            ASSERT_EQ(screen.at(x, y), picture.at(2 * x, 2 * y)) << x << "," << y;
}

// Whatever the size, the picture's corners land on the screen's corners: it covers the screen exactly.
TEST(DrawPictureTest, OddSizesCoverTheScreenExactly)
{
    const struct { int width, height; } sizes[] = {{3, 1}, {641, 479}, {1, 960}, {7000, 3}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        const Image picture = positionPicture(size.width, size.height);
        Image screen(screenWidth, screenHeight);
        drawPictureOver(screen, picture);
        EXPECT_EQ(screen.at(0, 0), picture.at(0, 0));
        // The source column is x * width / 640 rounded down, and rows work the same way with 480.
        // At x = 639 a width of 3 gives 1917 / 640 = 2, its last column.
        EXPECT_EQ(screen.at(639, 479), picture.at(size.width * 639 / 640, size.height * 479 / 480));
        for (Pixel p : screen.pixels)
            ASSERT_EQ(p >> 24, 0xFFu) << "a screen pixel was left undrawn";
    }
}

// A picture with no width or no height has no pixel to pick from, so the screen must stay as it
// was, even when the other side is 480.
TEST(DrawPictureTest, EmptyPictureDrawsNothing)
{
    Image screen(screenWidth, screenHeight, 0xFF102030u);
    drawPictureOver(screen, Image{});
    drawPictureOver(screen, Image(0, 480));
    for (Pixel p : screen.pixels)
        ASSERT_EQ(p, 0xFF102030u);
}

struct BlendCase {
    const char* rule;
    Pixel screen, picture, expected;
};

TEST(DrawPictureTest, EachPixelIsLaidOverByItsAlpha)
{
    // Each channel, alpha included, adds the screen's share to the picture's. At alpha 128 over
    // opaque blue, red is 255 * 128 / 255 = 128 (0x80), blue is 255 * 127 / 255 = 127 (0x7F), and
    // alpha is 128 + 127 = 255.
    const BlendCase cases[] = {
        {"alpha 255 replaces", 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u},
        {"alpha 0 leaves the screen", 0xFF0000FFu, 0x00FF0000u, 0xFF0000FFu},
        {"alpha 128 mixes, rounded, and an opaque screen stays opaque", 0xFF0000FFu, 0x80FF0000u, 0xFF80007Fu},
        {"alpha 128 over the black of a new screen image", 0x00000000u, 0x80FFFFFFu, 0x80808080u},
        {"alpha 1 barely shows", 0xFF000000u, 0x01FFFFFFu, 0xFF010101u},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.rule);
        Image screen(screenWidth, screenHeight, c.screen);
        // The picture has one colour throughout, so scaling it up cannot affect the result and
        // only the blending is tested.
        drawPictureOver(screen, Image(4, 4, c.picture));
        EXPECT_EQ(screen.at(0, 0), c.expected) << std::hex << screen.at(0, 0);
        EXPECT_EQ(screen.at(639, 479), c.expected);
    }
}

} // namespace
} // namespace platform
