// picture_test.cpp -- pictures held as the rectangle where they differ from another: the same pixels drawn.
#include "pictures/image_store.h"
#include "pictures/picture.h"
#include "pictures/picture_draw.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <random>

namespace platform {
namespace {

// A picture of random pixels, opaque or of any alpha.
Image randomImage(int width, int height, std::mt19937& random, bool anyAlpha)
{
    Image image(width, height);
    // The generator is passed by reference and moves on with each pixel, so pictures made one
    // after another differ, while the fixed seeds in the tests make every run the same.
    for (Pixel& p : image.pixels)
        p = anyAlpha ? Pixel(random()) : 0xFF000000u | (Pixel(random()) & 0xFFFFFFu);
    return image;
}

// `base` with a block of fresh random pixels at x, y of w x h.
Image changedIn(Image image, int x, int y, int w, int h, std::mt19937& random, bool anyAlpha)
{
    // The image came in by value, so the caller's picture stays as it was. The block must lie
    // inside the image.
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            image.at(xx, yy) = anyAlpha ? Pixel(random()) : 0xFF000000u | (Pixel(random()) & 0xFFFFFFu);
    return image;
}

// What the screen shows after the picture is drawn over a screen of a half-transparent colour.
Image drawnOverTint(const Image& picture)
{
    // The screen's own alpha is half, so a mistake in blending shows in the alpha as well as in
    // the colours.
    Image screen(screenWidth, screenHeight, 0x80336699u);
    drawPictureOver(screen, picture);
    return screen;
}

// Draws through the Picture overload onto the same tint, so its result can be compared pixel by
// pixel with that of a plain image.
Image drawnOverTint(const Picture& picture)
{
    Image screen(screenWidth, screenHeight, 0x80336699u);
    drawPictureOver(screen, picture);
    return screen;
}

struct ChangeCase {
    const char* what;
    int width, height;
    int x, y, w, h; // the block where the key picture differs
    bool anyAlpha;
};

// Keeping only the differing rectangle saves memory and must never be visible. The cases put the
// block on edges and corners, scale the picture and use alpha, where drawing the base and then the
// patch on top would blend twice and give other colours.
TEST(KeptPictureTest, KeptAgainstAnotherItDrawsExactlyTheSamePixels)
{
    const ChangeCase cases[] = {
        {"a key's worth at the game's size", 640, 480, 112, 336, 48, 120, false},
        {"one pixel in a corner", 640, 480, 639, 479, 1, 1, false},
        {"a band along the top, with alpha", 640, 480, 0, 0, 640, 16, true},
        {"a small picture scaled up, with alpha", 37, 23, 5, 7, 9, 4, true},
        {"a picture wider than tall", 640, 12, 300, 0, 40, 12, false},
        {"the first column", 100, 80, 0, 0, 1, 80, false},
    };
    std::mt19937 random(5);
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Image base = randomImage(c.width, c.height, random, c.anyAlpha);
        const Image key = changedIn(base, c.x, c.y, c.w, c.h, random, c.anyAlpha);
        const Picture whole(base, c.width, c.height);
        // patchedOver receives the full pixels of the candidates and returns a picture that either
        // refers to one of them plus a patch, or keeps its own.
        const Picture patched = Picture(key, c.width, c.height).patchedOver({whole.whole()});
        // Without this check a picture kept whole would pass the drawing comparisons and prove
        // nothing about patches.
        ASSERT_FALSE(patched.ownsWhole());
        EXPECT_EQ(patched.whole(), whole.whole()) << "the key picture draws from the base's pixels";
        // At most the block's size, since a random pixel may happen to equal the old one and
        // shrink the rectangle. For the first case that is 48 * 120 * 4 = 23,040 bytes against
        // 1,228,800 for the whole picture.
        EXPECT_LE(patched.bytesHeld(), std::size_t(c.w) * std::size_t(c.h) * 4);
        EXPECT_EQ(patched.toImage().pixels, key.pixels);
        EXPECT_EQ(drawnOverTint(patched).pixels, drawnOverTint(key).pixels);
    }
}

TEST(KeptPictureTest, KeptAgainstThePictureItDiffersFromLeast)
{
    std::mt19937 random(11);
    const Image base = randomImage(64, 48, random, false);
    // `key` differs from `near` in 2 x 2 pixels, but from `base` in both blocks. One rectangle
    // around those runs from 10,10 to 31,31, which is 22 x 22 = 484 pixels, so `near` is the
    // cheaper choice.
    const Image near = changedIn(base, 10, 10, 4, 4, random, false);
    const Image key = changedIn(near, 30, 30, 2, 2, random, false);
    const Picture basePicture(base, 64, 48), nearPicture(near, 64, 48);
    const Picture other(randomImage(64, 48, random, false), 64, 48);
    // The closest picture stands last in the list, so its place there cannot be what gets it
    // chosen.
    const Picture patched = Picture(key, 64, 48).patchedOver({other.whole(), basePicture.whole(), nearPicture.whole()});
    EXPECT_EQ(patched.whole(), nearPicture.whole());
    EXPECT_EQ(patched.patch().x, 30);
    EXPECT_EQ(patched.patch().y, 30);
    EXPECT_EQ(patched.patch().width, 2);
    EXPECT_EQ(patched.patch().height, 2);
    EXPECT_EQ(drawnOverTint(patched).pixels, drawnOverTint(key).pixels);
}

// The first candidate differs in 40 * 20 = 800 of 1,200 pixels, too many for a patch to be used.
// The second is one column wider, so its pixels do not line up. Both times the picture must keep
// all its own pixels.
TEST(KeptPictureTest, KeptWholeWhenNoPictureIsAlikeEnough)
{
    std::mt19937 random(3);
    const Image base = randomImage(40, 30, random, false);
    struct Case {
        const char* what;
        Picture other;
    } cases[] = {
        {"differs in more than half its pixels", Picture(changedIn(base, 0, 0, 40, 20, random, false), 40, 30)},
        {"another size", Picture(randomImage(41, 30, random, false), 41, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture unchanged = Picture(base, 40, 30).patchedOver({c.other.whole()});
        EXPECT_TRUE(unchanged.ownsWhole());
        EXPECT_EQ(unchanged.bytesHeld(), 40u * 30u * 4u);
        EXPECT_EQ(drawnOverTint(unchanged).pixels, drawnOverTint(base).pixels);
    }
    EXPECT_TRUE(Picture(base, 40, 30).patchedOver({}).ownsWhole()) << "nothing loaded yet";
}

// The differing rectangle is empty, so nothing is stored, and drawing must cope with a patch of no
// size and show the shared pixels alone.
TEST(KeptPictureTest, AnIdenticalPictureHoldsNoPixelsOfItsOwn)
{
    std::mt19937 random(8);
    const Image base = randomImage(16, 16, random, true);
    const Picture first(base, 16, 16);
    const Picture again = Picture(base, 16, 16).patchedOver({first.whole()});
    EXPECT_EQ(again.bytesHeld(), 0u);
    EXPECT_EQ(drawnOverTint(again).pixels, drawnOverTint(base).pixels);
}

// The store lets go of pictures in any order; one patched over another draws on after that one is freed.
TEST(KeptPictureTest, FreeingInAnyOrderLeavesTheOthersDrawingTheSame)
{
    std::mt19937 random(21);
    const Image base = randomImage(screenWidth, screenHeight, random, false);
    // The two blocks touch the left and right edges of the screen (560 + 80 = 640) and do not
    // overlap, so a patch drawn for the wrong key would show.
    const Image keys[] = {changedIn(base, 0, 300, 80, 100, random, false), changedIn(base, 560, 300, 80, 100, random, false)};
    for (const bool baseFirst : {true, false}) {
        SCOPED_TRACE(baseFirst ? "base freed first" : "keys freed first");
        ImageStore store;
        const ImageHandle screen = store.add(Image(screenWidth, screenHeight));
        const ImageHandle baseHandle = store.add(Picture(base, screenWidth, screenHeight));
        ImageHandle keyHandles[2];
        for (int i = 0; i < 2; ++i)
            keyHandles[i] = store.add(Picture(keys[i], screenWidth, screenHeight).patchedOver(store.pictureWholes()));
        // The test means something only if the keys really lean on the base's pixels.
        ASSERT_FALSE(store.findPicture(keyHandles[1])->ownsWhole());
        if (baseFirst) {
            ASSERT_TRUE(store.release(baseHandle));
            for (int i = 0; i < 2; ++i) {
                // The base's handle is gone by now, so these pixels exist only because the patched
                // picture keeps them alive. All are opaque, so each drawing replaces whatever the
                // one before it left on the screen.
                drawPictureOver(*store.find(screen), *store.findPicture(keyHandles[i]));
                EXPECT_EQ(store.find(screen)->pixels, keys[i].pixels);
            }
        }
        ASSERT_TRUE(store.release(keyHandles[0]));
        ASSERT_TRUE(store.release(keyHandles[1]));
        if (!baseFirst) {
            // The other order: freeing the pictures patched over the base must not take the base's
            // pixels with them.
            drawPictureOver(*store.find(screen), *store.findPicture(baseHandle));
            EXPECT_EQ(store.find(screen)->pixels, base.pixels);
            ASSERT_TRUE(store.release(baseHandle));
        }
        // Only the screen image is left, so each release took out exactly one entry.
        EXPECT_EQ(store.size(), 1u);
    }
}

// A picture made the screen image gets pixels of its own: printing on it changes no other picture.
TEST(KeptPictureTest, APictureMadePlainLeavesThoseKeptAgainstItAlone)
{
    std::mt19937 random(34);
    const Image base = randomImage(screenWidth, screenHeight, random, false);
    const Image key = changedIn(base, 100, 100, 10, 10, random, false);
    ImageStore store;
    const ImageHandle baseHandle = store.add(Picture(base, screenWidth, screenHeight));
    const ImageHandle keyHandle = store.add(Picture(key, screenWidth, screenHeight).patchedOver(store.pictureWholes()));
    // Turns the picture into a plain image under the same handle. From then on findPicture no
    // longer knows the handle, and find returns the image.
    Image* plain = store.plainImage(baseHandle);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->pixels, base.pixels);
    EXPECT_EQ(store.findPicture(baseHandle), nullptr);
    EXPECT_EQ(store.find(baseHandle), plain);
    // Overwrites every pixel. Had the plain image still shared its pixels with the key picture,
    // the key would turn black outside its patch.
    for (Pixel& p : plain->pixels)
        p = opaqueBlack;
    EXPECT_EQ(store.findPicture(keyHandle)->toImage().pixels, key.pixels);
    EXPECT_TRUE(store.pictureWholes().empty()) << "a plain image is no picture to be patched over";
}

struct RectCase {
    const char* what;
    std::vector<std::pair<int, int>> changed;
    Rect expected;
};

// The rectangle is the smallest one around all differing pixels, and is all zeros when there are
// none.
TEST(KeptPictureTest, TheDifferingRectangleHoldsEveryChangedPixel)
{
    // Width and height count both ends: changes at 0,0 and 9,6 give 9 - 0 + 1 = 10 by 6 - 0 + 1 =
    // 7. In the last case columns 1 to 8 and rows 2 to 5 give 8 x 4, so the scan may not stop at
    // the first row that differs.
    const RectCase cases[] = {
        {"none", {}, {0, 0, 0, 0}},
        {"one pixel", {{3, 4}}, {3, 4, 1, 1}},
        {"two corners", {{0, 0}, {9, 6}}, {0, 0, 10, 7}},
        {"the other two corners", {{9, 0}, {0, 6}}, {0, 0, 10, 7}},
        {"a row's ends and a lower middle pixel", {{1, 2}, {8, 2}, {5, 5}}, {1, 2, 8, 4}},
    };
    const Image a(10, 7, 0xFF101010u);
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        Image b = a;
        // The new colour differs from the old by 1 in the lowest byte, so even the smallest change
        // has to count.
        for (auto [x, y] : c.changed)
            b.at(x, y) = 0xFF101011u;
        const Rect r = differingRect(a, b);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

} // namespace
} // namespace platform
