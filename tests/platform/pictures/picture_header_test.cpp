// picture_header_test.cpp -- the size a picture file claims, read before any decoder sees the file.
#include "pictures/picture_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes ints so that character literals and numbers can stand in one list; each value is cut to
// its low eight bits.
Bytes bytes(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(std::uint8_t(v));
    return out;
}

// The left operand is taken by value and added to, so shared pieces such as jpegStart stay
// unchanged when files are chained together from them.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `size` must not exceed the length of b, as resize would then add zeros. Cutting the JPEG start
// and JFIF segment from 20 bytes to 11 leaves 7 of the 16 bytes the segment claims.
Bytes cut(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

// A literal with a zero byte inside would end there on its way into the string, so such bytes are
// added with bytes() instead.
Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// The length 11 counts its own two bytes and all that follow: 1 for the precision, 2 each for
// height and width, 1 for the component count and 3 for the one component. Height comes before
// width, high byte first, so 640 is stored as 2, 128.
Bytes jpegFrame(int marker, int width, int height)
{
    return bytes({0xFF, marker, 0, 11, 8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 1, 1, 0x11, 0});
}

// A three-component frame, components 1, 2 and 3.
Bytes jpegFrame3(int marker, int width, int height)
{
    // Two more components of 3 bytes each raise the length from 11 to 17.
    return bytes({0xFF, marker, 0, 17, 8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 3, 1, 0x11, 0, 2, 0x11, 1,
        3, 0x11, 1});
}

// A scan of component 1 sending coefficients first..last down to bit `low`, with a little data.
Bytes progressiveScan(int first, int last, int low)
{
    // The pair 0xFF, 0x00 stands for a plain 0xFF byte within scan data, so a reader must not take
    // it for a marker that ends the scan.
    return bytes({0xFF, 0xDA, 0, 8, 1, 1, 0, first, last, low, 0x5A, 0xFF, 0x00, 0x3C});
}

// A sequential scan of one component.
Bytes componentScan(int id)
{
    return bytes({0xFF, 0xDA, 0, 8, 1, id, 0, 0, 63, 0, 0x77, 0x66});
}

const Bytes jpegStart = bytes({0xFF, 0xD8});
const Bytes jfif = bytes({0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
const Bytes table = bytes({0xFF, 0xC4, 0, 5, 0, 1, 2});
// The data holds a stuffed 0xFF and a restart marker. Neither ends the scan, so a search for the
// next segment has to pass over both.
const Bytes scan = bytes({0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56});
const Bytes end = bytes({0xFF, 0xD9});

// The casts to int are needed: a braced list of ints does not accept an unsigned value that might
// not fit.
Bytes be32(std::uint32_t v)
{
    return bytes({int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
}

Bytes le16(int v)
{
    return bytes({v & 0xFF, v >> 8 & 0xFF});
}

Bytes le32(std::uint32_t v)
{
    return bytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}

// Stops after the header's fields, without a checksum or picture data, so the size must be
// readable from these 29 bytes alone. Cutting it to 20 bytes keeps the width and loses the height.
Bytes png(std::uint32_t width, std::uint32_t height)
{
    return bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}) + be32(13) + text("IHDR") + be32(width) + be32(height)
        + bytes({8, 6, 0, 0, 0});
}

// The logical screen and the first image have sizes of their own. In both readable cases the
// reported size is the larger of the two on each side: 65535 from the image over a screen of 10,
// and 60000 from the screen over an image of 2.
Bytes gif(int screenW, int screenH, int imageW, int imageH, bool colourTable, bool extension)
{
    Bytes out = text("GIF89a") + le16(screenW) + le16(screenH) + bytes({colourTable ? 0x81 : 0x00, 0, 0});
    if (colourTable)
        out = out + Bytes(12, 0x7F); // four colours
    if (extension)
        out = out + bytes({0x21, 0xF9, 4, 1, 0, 0, 0, 0});
    // The image, then its data: smallest code size 2, one sub-block of two bytes, the empty one.
    return out + bytes({0x2C}) + le16(0) + le16(0) + le16(imageW) + le16(imageH) + bytes({0, 2, 2, 0x4C, 0x01, 0, 0x3B});
}

// A negative height means the top row is stored first. The casts keep its bits, so -44 is written
// as 0xFFFFFFD4, low byte first, and must be read back as signed before its sign is dropped.
Bytes bmp(std::int32_t width, std::int32_t height)
{
    return text("BM") + le32(0) + le32(0) + le32(54) + le32(40) + le32(std::uint32_t(width)) + le32(std::uint32_t(height))
        + le16(1) + le16(24);
}

// For files that must be refused, the format and sizes are fillers that are never compared. The
// sizes are 64-bit because dropping the sign of INT32_MIN gives 2147483648, which does not fit in
// 32 signed bits.
struct HeaderCase {
    const char* what;
    Bytes file;
    bool readable;
    PictureFormat format;
    std::int64_t width, height;
};

// A JPEG with its end marker is taken as whole. Without one it is readable only if its scans have
// sent coefficients 0 to 63 of every component down to bit 0. Thus progressive scans (0,0,1) and
// (1,63,1) are not enough until (0,0,0) and (1,63,0) follow.
TEST(PictureHeaderTest, ReadsTheStatedSizeOrRefuses)
{
    const HeaderCase cases[] = {
        {"JPEG after a JFIF segment", jpegStart + jfif + jpegFrame(0xC0, 640, 480) + table + scan + end, true,
            PictureFormat::jpeg, 640, 480},
        {"progressive JPEG after tables and fill bytes",
            jpegStart + table + bytes({0xFF, 0xFF}) + jpegFrame(0xC2, 65500, 65500) + scan + scan + end, true,
            PictureFormat::jpeg, 65500, 65500},
        {"JPEG without its end marker: its one scan sends every coefficient",
            jpegStart + jfif + jpegFrame(0xC0, 640, 480) + scan, true, PictureFormat::jpeg, 640, 480},
        {"progressive JPEG without its end marker, all coefficients sent",
            jpegStart + jpegFrame(0xC2, 64, 32) + progressiveScan(0, 0, 1) + progressiveScan(1, 63, 1)
                + progressiveScan(0, 0, 0) + progressiveScan(1, 63, 0),
            true, PictureFormat::jpeg, 64, 32},
        {"progressive JPEG cut before its refining scans",
            jpegStart + jpegFrame(0xC2, 64, 32) + progressiveScan(0, 0, 1) + progressiveScan(1, 63, 1), false, {}, 0, 0},
        {"progressive JPEG cut before the last coefficients",
            jpegStart + jpegFrame(0xC2, 64, 32) + progressiveScan(0, 0, 0) + progressiveScan(1, 62, 0), false, {}, 0, 0},
        {"progressive JPEG with its end marker after fewer scans: the file says it is whole",
            jpegStart + jpegFrame(0xC2, 64, 32) + progressiveScan(0, 0, 1) + end, true, PictureFormat::jpeg, 64, 32},
        {"three-component JPEG cut before the scans of two components",
            jpegStart + jpegFrame3(0xC0, 64, 32) + componentScan(1), false, {}, 0, 0},
        {"three-component JPEG with a scan for each component and no end marker",
            jpegStart + jpegFrame3(0xC0, 64, 32) + componentScan(1) + componentScan(2) + componentScan(3), true,
            PictureFormat::jpeg, 64, 32},
        {"JPEG ending before its scan", jpegStart + jfif + jpegFrame(0xC0, 640, 480) + end + scan, false, {}, 0, 0},
        {"JPEG scan before any frame", jpegStart + jfif + scan + jpegFrame(0xC0, 8, 8) + end, false, {}, 0, 0},
        {"JPEG cut inside a segment", cut(jpegStart + jfif, 11), false, {}, 0, 0},
        {"JPEG with junk between segments", jpegStart + jfif + bytes({0x12}) + jpegFrame(0xC0, 8, 8) + scan + end, false,
            {}, 0, 0},
        {"JPEG start alone", jpegStart, false, {}, 0, 0},
        {"PNG", png(100000, 3), true, PictureFormat::png, 100000, 3},
        {"PNG cut in its header", cut(png(1, 1), 20), false, {}, 0, 0},
        {"GIF: the first image is what gets allocated", gif(10, 10, 65535, 65535, true, true), true,
            PictureFormat::gif, 65535, 65535},
        {"GIF: a huge logical screen", gif(60000, 2, 2, 2, false, false), true, PictureFormat::gif, 60000, 2},
        {"GIF cut in its first image", cut(gif(4, 4, 4, 4, true, true), 47), false, {}, 0, 0},
        {"GIF with no image", text("GIF87a") + le16(2) + le16(2) + bytes({0, 0, 0, 0x3B}), false, {}, 0, 0},
        {"BMP stored top row first", bmp(33, -44), true, PictureFormat::bmp, 33, 44},
        {"BMP with the smallest negative height", bmp(1, INT32_MIN), true, PictureFormat::bmp, 1, 2147483648LL},
        {"BMP, OS/2 header", text("BM") + le32(0) + le32(0) + le32(26) + le32(12) + le16(7) + le16(9), true,
            PictureFormat::bmp, 7, 9},
        {"PNM with a comment", text("P6\n# made by hand\n 12\t34\n255\n"), true, PictureFormat::pnm, 12, 34},
        {"PNM without a height", text("P5 12 "), false, {}, 0, 0},
        {"TIFF, whose size we do not read", text("II*") + bytes({0, 8, 0, 0, 0}), false, {}, 0, 0},
        {"a WAV file", text("RIFF") + le32(36) + text("WAVEfmt "), false, {}, 0, 0},
        {"nothing", Bytes{}, false, {}, 0, 0},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto header = readPictureHeader(c.file.data(), c.file.size());
        // Stops the whole test at the first wrong answer, so the header is read below only when it
        // exists and was expected.
        ASSERT_EQ(header.has_value(), c.readable);
        if (!header)
            continue;
        EXPECT_EQ(header->format, c.format);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
    }
}

// Each side must be from 1 to 8192 and the area at most 8192 * 4096 = 33,554,432 pixels. 8192 x
// 4097 passes the first rule and fails the second. -640 x -480 has a positive area, so the sides
// must be checked on their own.
TEST(PictureHeaderTest, SizeLimits)
{
    const struct {
        std::int64_t width, height;
        bool allowed;
    } cases[] = {
        {640, 480, true}, {1, 1, true}, {8192, 4096, true}, {4096, 8192, true},
        {8192, 4097, false}, {8193, 1, false}, {1, 8193, false}, {0, 480, false}, {640, 0, false},
        {-640, -480, false}, {65500, 65500, false}, {2147483648LL, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(pictureSizeAllowed(c.width, c.height), c.allowed);
    }
}

} // namespace
} // namespace platform
