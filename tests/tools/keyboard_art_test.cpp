// keyboard_art_test.cpp -- the drawn keyboard, before any JPEG blurring: keys exactly where clicks land.
#include "keyboard_art.h"
#include "screen_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using support::Area;
using support::keyZones;
using support::PrintedText;

int luma(const std::uint8_t* p) { return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000; }

// The nine full-size pictures, drawn once: index 0 at rest, 1 + k with key k pressed.
const tools::RgbImage& fullSize(int pressedKey)
{
    static const std::vector<tools::RgbImage> pictures = [] {
        std::vector<tools::RgbImage> all;
        for (int key = -1; key < tools::keyCount; ++key)
            all.push_back(tools::drawKeyboard(key, 640, 480));
        return all;
    }();
    return pictures[std::size_t(pressedKey + 1)];
}

const tools::RgbImage& restingKeyboard() { return fullSize(-1); }

TEST(KeyboardArt, EachPressedPictureChangesItsOwnKeyFaceAndNothingElse)
{
    const tools::RgbImage& rest = restingKeyboard();
    for (int key = 0; key < tools::keyCount; ++key) {
        SCOPED_TRACE(keyZones[key].note);
        const tools::RgbImage& pressed = fullSize(key);
        ASSERT_EQ(pressed.width, 640);
        ASSERT_EQ(pressed.height, 480);
        const Area zone = keyZones[key].area;
        int changedInside = 0, changedOutside = 0;
        long warmth = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const bool changed = !std::equal(pressed.at(x, y), pressed.at(x, y) + 3, rest.at(x, y));
                if (!zone.contains(x, y)) {
                    changedOutside += changed;
                    continue;
                }
                changedInside += changed;
                warmth += int(pressed.at(x, y)[0]) - int(pressed.at(x, y)[2]);
            }
        }
        const int zonePixels = (zone.right - zone.left + 1) * (zone.bottom - zone.top + 1);
        EXPECT_EQ(changedOutside, 0);
        EXPECT_GT(changedInside, zonePixels * 95 / 100);
        EXPECT_GT(warmth / zonePixels, 80) << "a pressed key is lit in a warm colour";
    }
}

TEST(KeyboardArt, WhiteKeyFacesFillTheirClickRectanglesExactly)
{
    const tools::RgbImage& rest = restingKeyboard();
    for (const auto& key : keyZones) {
        SCOPED_TRACE(key.note);
        const Area z = key.area;
        // The face is light right up to the rectangle's sides and back edge (its front corners are
        // rounded); its letter stands in the middle, clear of this margin.
        constexpr int margin = 8;
        for (int y = z.top; y <= z.bottom - 5; ++y) {
            for (int x = z.left; x <= z.right; ++x) {
                const bool nearAnEdge = x < z.left + margin || x > z.right - margin || y < z.top + margin;
                ASSERT_TRUE(!nearAnEdge || luma(rest.at(x, y)) > 170) << "at " << x << "," << y;
            }
        }
        // Just outside the rectangle lies the dark bed or a black key, never the key itself.
        for (int y = z.top; y <= z.bottom; ++y) {
            EXPECT_LT(luma(rest.at(z.left - 1, y)), 80) << "left of the key, row " << y;
            EXPECT_LT(luma(rest.at(z.right + 1, y)), 80) << "right of the key, row " << y;
        }
        for (int x = z.left; x <= z.right; ++x) {
            EXPECT_LT(luma(rest.at(x, z.top - 1)), 80) << "above the key, column " << x;
            EXPECT_LT(luma(rest.at(x, z.bottom + 1)), 80) << "below the key, column " << x;
        }
    }
}

TEST(KeyboardArt, UnderEveryTextOfThePlayThePictureIsBlack)
{
    for (int key = -1; key < tools::keyCount; ++key) {
        SCOPED_TRACE(key);
        const tools::RgbImage& picture = fullSize(key);
        for (const PrintedText& text : support::playTexts) {
            SCOPED_TRACE(text.text);
            const Area cells = support::cellsOf(text);
            for (int y = cells.top; y <= cells.bottom; ++y)
                for (int x = cells.left; x <= cells.right; ++x)
                    ASSERT_EQ(picture.at(x, y)[0] | picture.at(x, y)[1] | picture.at(x, y)[2], 0)
                        << "at " << x << "," << y;
        }
    }
}

// The letter's ink on a key: on a key at rest it is dark on the light face, on a pressed key light on
// the dark face. The rows of the key's front edge, with their highlight, are left out.
std::vector<bool> letterInk(const tools::RgbImage& picture, const Area& key, bool pressed)
{
    std::vector<bool> ink;
    for (int y = key.top; y <= key.bottom - 8; ++y)
        for (int x = key.left; x <= key.right; ++x)
            ink.push_back(pressed ? luma(picture.at(x, y)) > 170 : luma(picture.at(x, y)) < 150);
    return ink;
}

// Inside a cell of a text the game prints while it plays, or on any row of the help page.
bool inAnyText(int x, int y)
{
    for (const PrintedText& text : support::playTexts)
        if (support::cellsOf(text).contains(x, y))
            return true;
    for (const PrintedText& line : support::helpPage)
        if (y >= 16 * (line.row - 1) && y < 16 * line.row)
            return true;
    return false;
}

TEST(KeyboardArt, EachKeysLetterShowsAtRestAndPressedOutsideEveryTextCell)
{
    for (int picture = -1; picture < tools::keyCount; ++picture) {
        for (int key = 0; key < tools::keyCount; ++key) {
            SCOPED_TRACE(std::string(keyZones[key].note) + (picture == key ? " pressed" : " at rest"));
            const Area z = keyZones[key].area;
            const std::vector<bool> ink = letterInk(fullSize(picture), z, picture == key);
            const int width = z.right - z.left + 1;
            int inked = 0;
            for (std::size_t i = 0; i < ink.size(); ++i) {
                if (!ink[i])
                    continue;
                ++inked;
                const int x = z.left + int(i) % width, y = z.top + int(i) / width;
                ASSERT_FALSE(inAnyText(x, y)) << "ink at " << x << "," << y;
            }
            // Even F, the sparest letter, has three strokes about 3 pixels thick and 11 to 22 long.
            EXPECT_GT(inked, 60);
        }
    }
}

// The ink of a key's letter at rest, cut to its bounding box, as rows of '#' and '.'.
std::vector<std::string> letterShape(const tools::RgbImage& picture, const Area& key)
{
    const std::vector<bool> ink = letterInk(picture, key, false);
    const int width = key.right - key.left + 1, height = int(ink.size()) / width;
    int left = width, right = -1, top = height, bottom = -1;
    for (int i = 0; i < int(ink.size()); ++i)
        if (ink[std::size_t(i)]) {
            left = std::min(left, i % width);
            right = std::max(right, i % width);
            top = std::min(top, i / width);
            bottom = std::max(bottom, i / width);
        }
    std::vector<std::string> shape;
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x)
            row += ink[std::size_t(y * width + x)] ? '#' : '.';
        shape.push_back(row);
    }
    return shape;
}

// How many pixels two shapes, laid over each other by their top-left corners, do not share.
int shapeDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    int different = 0;
    for (std::size_t y = 0; y < std::max(a.size(), b.size()); ++y) {
        const std::string ra = y < a.size() ? a[y] : "", rb = y < b.size() ? b[y] : "";
        for (std::size_t x = 0; x < std::max(ra.size(), rb.size()); ++x)
            different += (x < ra.size() && ra[x] == '#') != (x < rb.size() && rb[x] == '#');
    }
    return different;
}

// C D E F G A B C: both Cs carry one letter, and no two other keys carry the same (E and F, the
// closest pair, differ by a bar 14 pixels long).
TEST(KeyboardArt, TheTwoCsShareTheirLetterAndEveryOtherKeyHasItsOwn)
{
    std::vector<std::vector<std::string>> shapes;
    for (const auto& key : keyZones)
        shapes.push_back(letterShape(restingKeyboard(), key.area));
    EXPECT_EQ(shapes[0], shapes[7]) << "C1 and C2";
    for (std::size_t a = 0; a < 7; ++a)
        for (std::size_t b = a + 1; b < 7; ++b)
            EXPECT_GT(shapeDifference(shapes[a], shapes[b]), 20) << keyZones[a].note << " and " << keyZones[b].note;
}

// Icons and other sizes are views of the same art: the lit key stays where the art has it.
TEST(KeyboardArt, ASmallerViewShowsTheSameKeysInTheSamePlaces)
{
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
