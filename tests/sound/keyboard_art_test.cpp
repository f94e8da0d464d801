// keyboard_art_test.cpp -- the drawn keyboard, before any JPEG blurring: keys exactly where clicks land.
#include "keyboard_art.h"
#include "screen_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using soundtest::Area;
using soundtest::keyZones;

// Draws the keyboard with tools::drawKeyboard and compares its pixels with the click rectangles
// and printing areas of screen_areas.h. The 640 by 480 tests share the constant pictures held by
// fullSize, while the smaller view is drawn afresh in its own test. Colours are judged by luma, a
// whole-number brightness from 0 to 255, and by warmth, which is red minus blue. One index serves
// both keyZones and drawKeyboard, so the two must number the keys in the same order.
int luma(const std::uint8_t* p) { return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000; }

// Both edges belong to the area, so 116 to 155 covers 40 columns.
bool within(Area a, int x, int y) { return x >= a.left && x <= a.right && y >= a.top && y <= a.bottom; }

// The nine full-size pictures, drawn once: index 0 at rest, 1 + k with key k pressed.
const tools::RgbImage& fullSize(int pressedKey)
{
    // Filled on the first call and constant from then on, so the references handed out stay valid
    // for the rest of the run.
    static const std::vector<tools::RgbImage> pictures = [] {
        std::vector<tools::RgbImage> all;
        for (int key = -1; key < tools::keyCount; ++key)
            all.push_back(tools::drawKeyboard(key, 640, 480));
        return all;
    }();
    // pressedKey must lie between -1 and keyCount - 1, because the index is not checked here.
    return pictures[std::size_t(pressedKey + 1)];
}

const tools::RgbImage& restingKeyboard() { return fullSize(-1); }

TEST(KeyboardArt, EachPressedPictureChangesItsOwnKeyFaceAndNothingElse)
{
    const tools::RgbImage& rest = restingKeyboard();
    for (int key = 0; key < tools::keyCount; ++key) {
        SCOPED_TRACE(keyZones[key].note);
        const tools::RgbImage& pressed = fullSize(key);
        // The loops below read fixed coordinates, so a picture of another size has to end the test
        // before they start.
        ASSERT_EQ(pressed.width, 640);
        ASSERT_EQ(pressed.height, 480);
        const Area zone = keyZones[key].area;
        int changedInside = 0, changedOutside = 0;
        long warmth = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // A pixel counts as changed when at least one of its three colour bytes differs;
                // the bool then adds 0 or 1 to a count.
                const bool changed = !std::equal(pressed.at(x, y), pressed.at(x, y) + 3, rest.at(x, y));
                if (!within(zone, x, y)) {
                    changedOutside += changed;
                    continue;
                }
                changedInside += changed;
                warmth += int(pressed.at(x, y)[0]) - int(pressed.at(x, y)[2]);
            }
        }
        const int zonePixels = (zone.right - zone.left + 1) * (zone.bottom - zone.top + 1);
        EXPECT_EQ(changedOutside, 0);
        // For c1, 40 columns by 112 rows make 4480 pixels, so more than 4256 of them must change.
        // Multiplying before dividing keeps the whole-number result exact to the pixel.
        EXPECT_GT(changedInside, zonePixels * 95 / 100);
        // The sum took in the whole zone, changed pixels or not, so this is the mean of red minus
        // blue over the rectangle.
        EXPECT_GT(warmth / zonePixels, 80) << "a pressed key is lit in a warm colour";
    }
}

TEST(KeyboardArt, WhiteKeyFacesFillTheirClickRectanglesExactly)
{
    const tools::RgbImage& rest = restingKeyboard();
    for (const auto& key : keyZones) {
        SCOPED_TRACE(key.note);
        const Area z = key.area;
        // The face is light right up to the rectangle's sides and back edge (its front corners are rounded).
        for (int y = z.top; y <= z.bottom - 5; ++y)
            for (int x = z.left; x <= z.right; ++x)
                ASSERT_GT(luma(rest.at(x, y)), 170) << "at " << x << "," << y;
        // Just outside the rectangle lies the dark bed or a black key, never the key itself.
        for (int y = z.top; y <= z.bottom; ++y) {
            // Neighbouring rectangles leave a gap for this: c1 ends at column 155 and d1 starts at
            // 167, so columns 156 and 166 belong to neither.
            EXPECT_LT(luma(rest.at(z.left - 1, y)), 80) << "left of the key, row " << y;
            EXPECT_LT(luma(rest.at(z.right + 1, y)), 80) << "right of the key, row " << y;
        }
        for (int x = z.left; x <= z.right; ++x) {
            EXPECT_LT(luma(rest.at(x, z.top - 1)), 80) << "above the key, column " << x;
            EXPECT_LT(luma(rest.at(x, z.bottom + 1)), 80) << "below the key, column " << x;
        }
    }
}

TEST(KeyboardArt, WhereTheGamePrintsThePictureIsOneFlatDarkColour)
{
    for (int key = -1; key < tools::keyCount; ++key) {
        SCOPED_TRACE(key);
        const tools::RgbImage& picture = fullSize(key);
        for (const Area& area : soundtest::printingAreas) {
            // Each area is compared with its own top left pixel, so the two areas may differ in
            // shade as long as both are dark.
            const std::uint8_t* first = picture.at(area.left, area.top);
            EXPECT_LT(luma(first), 40);
            for (int y = area.top; y <= area.bottom; ++y)
                for (int x = area.left; x <= area.right; ++x)
                    ASSERT_TRUE(std::equal(first, first + 3, picture.at(x, y))) << "at " << x << "," << y;
        }
    }
}

// Icons and other sizes are views of the same art: the lit key stays where the art has it.
TEST(KeyboardArt, ASmallerViewShowsTheSameKeysInTheSamePlaces)
{
    // The box measures 488 by 184, four times 122 by 46, so both scales come to 0.25 and the keys
    // keep their proportions. Its size is right minus left, without the + 1 that Area's inclusive
    // bounds need.
    constexpr tools::ArtBox keyboardOnly{84, 290, 572, 474};
    const double scaleX = 122.0 / (keyboardOnly.right - keyboardOnly.left);
    const double scaleY = 46.0 / (keyboardOnly.bottom - keyboardOnly.top);
    const tools::RgbImage rest = tools::drawKeyboard(-1, 122, 46, keyboardOnly);
    for (int key = 0; key < tools::keyCount; ++key) {
        SCOPED_TRACE(keyZones[key].note);
        const tools::RgbImage pressed = tools::drawKeyboard(key, 122, 46, keyboardOnly);
        ASSERT_EQ(pressed.width, 122);
        ASSERT_EQ(pressed.height, 46);
        for (int other = 0; other < tools::keyCount; ++other) {
            const Area z = keyZones[other].area;
            // The centre of each key is carried into the small picture. For c1 the art has (136,
            // 399), which is (52, 109) from the box's corner and lands on pixel (13, 27).
            const int x = int(((z.left + z.right + 1) / 2.0 - keyboardOnly.left) * scaleX);
            const int y = int(((z.top + z.bottom + 1) / 2.0 - keyboardOnly.top) * scaleY);
            const int warmth = int(pressed.at(x, y)[0]) - int(pressed.at(x, y)[2]);
            if (other == key)
                EXPECT_GT(warmth, 80) << "the pressed key";
            else
                EXPECT_TRUE(std::equal(rest.at(x, y), rest.at(x, y) + 3, pressed.at(x, y))) << keyZones[other].note;
        }
    }
}

} // namespace
