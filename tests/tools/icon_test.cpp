// icon_test.cpp -- the icon files a desktop reads: PNGs that an independent decoder reads back exactly,
// and icon pictures that show the keyboard on a tile with transparent surroundings.
#include "icon_art.h"
#include "png_file.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class PngFile : public ::testing::Test {
protected:
    // Decodes a PNG with ImageMagick into raw RGBA bytes; empty when it cannot.
    std::vector<std::uint8_t> decodeWithImageMagick(const std::string& png)
    {
        const std::string raw = folder_.file("decoded.rgba");
        std::remove(raw.c_str());
        support::Process convert({"convert", png, "-depth", "8", "rgba:" + raw});
        if (convert.waitForExit(std::chrono::minutes(2)) != 0)
            return {};
        std::ifstream file(raw, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    support::TempFolder folder_;
};

// Every byte differs from its neighbours, so a swapped channel, a shifted row or a lost alpha shows.
std::vector<std::uint8_t> pattern(int width, int height)
{
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = std::uint8_t((i * 37 + i / 7) % 256);
    return rgba;
}

TEST_F(PngFile, AnIndependentDecoderReadsBackEveryPixelExactly)
{
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {3, 2}, {2, 3}, {17, 5}, {64, 64}, {256, 256}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::vector<std::uint8_t> pixels = pattern(size.width, size.height);
        const std::string path = folder_.file("picture.png");
        ASSERT_TRUE(packaging::writePngFile(path, pixels, size.width, size.height));
        EXPECT_EQ(decodeWithImageMagick(path), pixels);
    }
}

TEST_F(PngFile, RefusesPixelsThatDoNotFitTheSize)
{
    struct Case {
        const char* rule;
        std::size_t bytes;
        int width, height;
    };
    const Case cases[] = {
        {"one byte short", 4 * 6 - 1, 3, 2}, {"one pixel too many", 4 * 7, 3, 2},
        {"no width", 0, 0, 2},               {"negative height", 8, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::string path = folder_.file("refused.png");
        EXPECT_TRUE(packaging::encodePng(std::vector<std::uint8_t>(c.bytes, 1), c.width, c.height).empty());
        EXPECT_FALSE(packaging::writePngFile(path, std::vector<std::uint8_t>(c.bytes, 1), c.width, c.height));
        EXPECT_NE(access(path.c_str(), F_OK), 0) << "a refused picture left a file";
    }
}

TEST_F(PngFile, WritingIntoAMissingFolderFails)
{
    EXPECT_FALSE(packaging::writePngFile(folder_.file("no/such/folder/icon.png"), pattern(2, 2), 2, 2));
}

// The icon at every size the theme gets: a tile across the middle, corners and the bands above and
// below it transparent, the keys in the middle opaque, and the pressed E key warm beside a white D.
TEST(IconPixels, ShowTheKeyboardOnARoundedTileAtEverySize)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::vector<std::uint8_t> icon = packaging::drawIconPixels(size);
        ASSERT_EQ(icon.size(), std::size_t(size) * std::size_t(size) * 4);
        auto pixel = [&](double fx, double fy) {
            const int x = int(fx * size), y = int(fy * size);
            return &icon[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
        };
        EXPECT_EQ(pixel(0.5, 0.0)[3], 0) << "above the tile";
        EXPECT_EQ(pixel(0.5, 0.99)[3], 0) << "below the tile";
        // The tile's corners are rounded off: even at 16 px its corner pixels let the desktop through.
        EXPECT_LT(pixel(0.0, 0.13)[3], 200) << "the tile's top-left corner";
        EXPECT_LT(pixel(0.99, 0.86)[3], 200) << "the tile's bottom-right corner";
        EXPECT_EQ(pixel(0.5, 0.13)[3], 255) << "the middle of the tile's top edge";
        EXPECT_EQ(pixel(0.5, 0.6)[3], 255) << "the middle of the keys";
        // E is the third key, D the second; across the middle of their faces.
        const std::uint8_t* e = pixel(0.325, 0.62);
        const std::uint8_t* d = pixel(0.2, 0.62);
        EXPECT_GT(e[0] - e[2], 80) << "E is not lit warm";
        EXPECT_LT(d[0] - d[2], 40) << "D is not white";
        EXPECT_GT(d[2], 180) << "D is not white";
    }
}

TEST(IconPixels, NothingForASizeBelowOne)
{
    EXPECT_TRUE(packaging::drawIconPixels(0).empty());
    EXPECT_TRUE(packaging::drawIconPixels(-16).empty());
}

} // namespace
