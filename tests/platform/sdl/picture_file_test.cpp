// picture_file_test.cpp -- decoding picture files: good files of several formats, and every kind of bad one.
#include "pictures/image_store.h"
#include "pictures/picture_draw.h"
#include "sdl/picture_file.h"
#include "jpeg_writer.h"
#include "process.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

using support::Bytes;

// Left half one colour, right half another, so a picture turned round or mirrored is caught.
constexpr Pixel leftColour = 0xFF2050A0u;
constexpr Pixel rightColour = 0xFFE0C040u;

Pixel expectedAt(int x, int width)
{
    return x < width / 2 ? leftColour : rightColour;
}

std::uint8_t channel(Pixel p, int shift)
{
    return std::uint8_t(p >> shift);
}

using support::encodeJpeg;
using support::JpegForm;

JpegForm progressive()
{
    JpegForm form;
    form.progressive = true;
    return form;
}

JpegForm arithmetic(bool isProgressive = false)
{
    JpegForm form;
    form.arithmetic = true;
    form.progressive = isProgressive;
    return form;
}

JpegForm scripted(std::vector<jpeg_scan_info> scans)
{
    JpegForm form;
    form.scans = std::move(scans);
    form.subsampled = false;
    return form;
}

// The two halves, or with `noisy` a speckled picture whose scan data is most of the file.
Bytes makeJpeg(int width, int height, bool noisy = false, const JpegForm& form = {})
{
    std::mt19937 random(7);
    return encodeJpeg(width, height, [&](int, JSAMPLE* row) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                row[std::size_t(x) * 3 + std::size_t(c)] = noisy ? JSAMPLE(random()) : channel(expectedAt(x, width), 16 - 8 * c);
    }, form);
}

void put32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

void pngChunk(Bytes& out, const char* type, const Bytes& data)
{
    put32(out, std::uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, std::uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// An RGBA PNG of the two halves; the pixel at (0, 0) is made half transparent.
Bytes makePng(int width, int height)
{
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x) {
            const Pixel p = expectedAt(x, width);
            raw.insert(raw.end(), {channel(p, 16), channel(p, 8), channel(p, 0), std::uint8_t(x == 0 && y == 0 ? 0x80 : 0xFF)});
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, std::uint32_t(width));
    put32(header, std::uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    pngChunk(png, "IHDR", header);
    pngChunk(png, "IDAT", packed);
    pngChunk(png, "IEND", {});
    return png;
}

void putLe(Bytes& out, std::uint32_t v, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// A 24-bit BMP, bottom row first as the format keeps it: the two halves, or colour(x, y).
Bytes makeBmp(int width, int height, const std::function<Pixel(int, int)>& colour = nullptr)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    Bytes bmp = {'B', 'M'};
    putLe(bmp, std::uint32_t(54 + rowBytes * height), 4);
    putLe(bmp, 0, 4);
    putLe(bmp, 54, 4);
    putLe(bmp, 40, 4);
    putLe(bmp, std::uint32_t(width), 4);
    putLe(bmp, std::uint32_t(height), 4);
    putLe(bmp, 1, 2);
    putLe(bmp, 24, 2);
    putLe(bmp, 0, 4);
    putLe(bmp, std::uint32_t(rowBytes * height), 4);
    putLe(bmp, 2835, 4);
    putLe(bmp, 2835, 4);
    putLe(bmp, 0, 4);
    putLe(bmp, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Pixel p = colour ? colour(x, y) : expectedAt(x, width);
            bmp.insert(bmp.end(), {channel(p, 0), channel(p, 8), channel(p, 16)});
        }
        bmp.resize(bmp.size() + std::size_t(rowBytes - width * 3), 0);
    }
    return bmp;
}

// A GIF of the two halves in a four-colour palette, colour 3 transparent at (0, 0). Its LZW data is
// written plainly: a clear code after every two pixels keeps every code three bits wide.
Bytes makeGif(int width, int height)
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    putLe(gif, std::uint32_t(width), 2);
    putLe(gif, std::uint32_t(height), 2);
    gif.insert(gif.end(), {0x81, 0, 0});
    for (Pixel p : {leftColour, rightColour, Pixel(0xFF000000u), Pixel(0xFFFFFFFFu)})
        gif.insert(gif.end(), {channel(p, 16), channel(p, 8), channel(p, 0)});
    gif.insert(gif.end(), {0x21, 0xF9, 4, 0x01, 0, 0, 3, 0}); // colour 3 is transparent
    gif.push_back(0x2C);
    putLe(gif, 0, 4);
    putLe(gif, std::uint32_t(width), 2);
    putLe(gif, std::uint32_t(height), 2);
    gif.push_back(0);
    gif.push_back(2); // smallest code size: clear is 4, end is 5
    Bytes data;
    std::uint32_t bits = 0;
    int bitCount = 0;
    auto code = [&](std::uint32_t c) {
        bits |= c << bitCount;
        for (bitCount += 3; bitCount >= 8; bitCount -= 8, bits >>= 8)
            data.push_back(std::uint8_t(bits));
    };
    for (int i = 0; i < width * height; ++i) {
        if (i % 2 == 0)
            code(4);
        const int x = i % width;
        code(i == 0 ? 3u : x < width / 2 ? 0u : 1u);
    }
    code(5);
    if (bitCount > 0)
        data.push_back(std::uint8_t(bits));
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        gif.push_back(std::uint8_t(n));
        gif.insert(gif.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
    }
    gif.push_back(0);
    gif.push_back(0x3B);
    return gif;
}

Bytes firstPart(Bytes file, double share)
{
    file.resize(std::size_t(double(file.size()) * share));
    return file;
}

Bytes withoutEndMarker(Bytes jpeg)
{
    jpeg.resize(jpeg.size() - 2);
    return jpeg;
}

// A JPEG cut halfway through its scan data, past every header the decoder needs.
Bytes jpegCutInItsScan()
{
    Bytes jpeg = makeJpeg(96, 64, true);
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            jpeg.resize((i + jpeg.size()) / 2);
            return jpeg;
        }
    ADD_FAILURE() << "no scan in the JPEG";
    return jpeg;
}

Bytes randomBytes(std::size_t count, Bytes start = {})
{
    std::mt19937 random(20240521);
    while (start.size() < count)
        start.push_back(std::uint8_t(random()));
    return start;
}

// A good JPEG whose frame header is rewritten to claim a far larger size than its data holds.
Bytes jpegClaiming(int width, int height)
{
    Bytes jpeg = makeJpeg(64, 64);
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = std::uint8_t(height >> 8);
            jpeg[i + 6] = std::uint8_t(height);
            jpeg[i + 7] = std::uint8_t(width >> 8);
            jpeg[i + 8] = std::uint8_t(width);
            return jpeg;
        }
    ADD_FAILURE() << "no frame header in the JPEG";
    return jpeg;
}

// A progressive JPEG cut just before its third scan: the first two send only a coarse picture.
Bytes progressiveJpegCutBeforeItsThirdScan()
{
    Bytes jpeg = makeJpeg(96, 64, true, progressive());
    int scans = 0;
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA && ++scans == 3) {
            jpeg.resize(i);
            return jpeg;
        }
    ADD_FAILURE() << "fewer than three scans in the progressive JPEG";
    return jpeg;
}

// A JPEG with a restart marker after every MCU, cut just before its third: whole MCUs up to there.
Bytes jpegCutAtARestartMarker()
{
    JpegForm form;
    form.restartInterval = 1;
    std::mt19937 random(4);
    Bytes jpeg = encodeJpeg(96, 64, [&](int, JSAMPLE* row) {
        for (int i = 0; i < 96 * 3; ++i)
            row[i] = JSAMPLE(random());
    }, form);
    int restarts = 0;
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xD0 && jpeg[i + 1] <= 0xD7 && ++restarts == 3) {
            jpeg.resize(i);
            return jpeg;
        }
    ADD_FAILURE() << "fewer than three restart markers in the JPEG";
    return jpeg;
}

// A full decode by libjpeg, nothing left out: what the game's draw would sample from were it kept whole.
Image fullDecode(const Bytes& jpeg)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Image image(int(info.output_width), int(info.output_height));
    std::vector<JSAMPLE> row(std::size_t(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW into = row.data();
        jpeg_read_scanlines(&info, &into, 1);
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = 0xFF000000u | Pixel(row[std::size_t(x) * 3]) << 16 | Pixel(row[std::size_t(x) * 3 + 1]) << 8
                | Pixel(row[std::size_t(x) * 3 + 2]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

// Every pixel names its place: a change of one column or row anywhere shows.
Pixel placeColour(int x, int y)
{
    return 0xFF000000u | Pixel(x & 0xFFF) << 12 | Pixel(y & 0xFFF);
}

// Tiles of 128 x 128 pixels, each of its own flat colour.
constexpr int tileSide = 128;
Pixel tileColour(int x, int y)
{
    const unsigned tx = unsigned(x / tileSide), ty = unsigned(y / tileSide);
    return 0xFF000000u | Pixel(40 + tx * 53 % 180) << 16 | Pixel(40 + ty * 71 % 180) << 8 | Pixel(40 + (tx + ty) * 29 % 180);
}

// The largest picture the game takes, 8192 x 4096, in tiles; made once.
const Bytes& hugeTiledJpeg()
{
    static const Bytes jpeg = encodeJpeg(8192, 4096, [](int y, JSAMPLE* row) {
        for (int x = 0; x < 8192; ++x)
            for (int c = 0; c < 3; ++c)
                row[std::size_t(x) * 3 + std::size_t(c)] = channel(tileColour(x, y), 16 - 8 * c);
    });
    return jpeg;
}

// Whether the kept picture draws, at every screen pixel whose nearest file pixel lies well inside
// its tile, that tile's colour (JPEG is lossy: within 10 a channel). Allocates nothing.
bool drawsTheTiles(const Picture& picture, int fileWidth, int fileHeight)
{
    if (picture.width() != screenWidth || picture.height() != screenHeight)
        return false;
    constexpr int margin = 24;
    for (int dy = 0; dy < screenHeight; ++dy)
        for (int dx = 0; dx < screenWidth; ++dx) {
            const int fx = int(std::int64_t(dx) * fileWidth / screenWidth), fy = int(std::int64_t(dy) * fileHeight / screenHeight);
            if (fx % tileSide < margin || fx % tileSide >= tileSide - margin || fy % tileSide < margin
                || fy % tileSide >= tileSide - margin)
                continue;
            const Pixel got = picture.at(dx, dy), want = tileColour(fx, fy);
            if (got >> 24 != 0xFFu)
                return false;
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs(int(channel(got, shift)) - int(channel(want, shift))) > 10)
                    return false;
        }
    return true;
}

// A number field ("VmRSS:   1234 kB") of /proc/self/status, read without allocating.
long statusKilobytes(const char* field)
{
    char text[8192];
    const int fd = ::open("/proc/self/status", O_RDONLY);
    if (fd < 0)
        return -1;
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    text[n] = 0;
    const char* at = std::strstr(text, field);
    return at ? std::atol(at + std::strlen(field)) : -1;
}

// Brings the peak resident memory (VmHWM) down to what is resident now, so that what is measured
// next is not hidden behind an earlier peak. True when the kernel took it.
bool resetPeakResident()
{
    const int refs = ::open("/proc/self/clear_refs", O_WRONLY);
    const bool reset = refs >= 0 && ::write(refs, "5", 1) == 1;
    if (refs >= 0)
        ::close(refs);
    return reset;
}

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
    std::string path(const std::string& name) const { return folder_.file(name); }
    std::string write(const std::string& name, const Bytes& bytes)
    {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }

private:
    support::TempFolder folder_;
};

struct HardInput {
    const char* what;
    std::function<Bytes()> contents; // empty: no file is made
};

TEST_F(PictureFileTest, BadFilesGiveNothingAndCostLittleMemory)
{
    const HardInput cases[] = {
        {"missing", nullptr},
        {"empty", [] { return Bytes{}; }},
        {"JPEG cut in its headers", [] { return firstPart(makeJpeg(96, 64), 0.2); }},
        {"JPEG cut in its scan data", jpegCutInItsScan},
        {"progressive JPEG cut between its scans", progressiveJpegCutBeforeItsThirdScan},
        {"JPEG cut just before a restart marker", jpegCutAtARestartMarker},
        {"arithmetic-coded JPEG cut in its scan", [] { return support::cutInScan(makeJpeg(96, 64, true, arithmetic()), 0); }},
        {"progressive arithmetic-coded JPEG cut in its last scan", [] {
            const Bytes jpeg = makeJpeg(96, 64, true, arithmetic(true));
            return support::cutInScan(jpeg, support::scanStarts(jpeg).size() - 1);
        }},
        // Arithmetic decoding takes data the file lacks as zeros: without the end marker a file
        // cut short cannot be told from a whole one.
        {"arithmetic-coded JPEG without its end marker", [] { return withoutEndMarker(makeJpeg(96, 64, true, arithmetic())); }},
        {"JPEG of 2090 scans, each coefficient refined bit by bit", [] { return makeJpeg(64, 64, true, scripted(support::scansRefinedBitByBit())); }},
        {"JPEG of one scan repeated 1000 times", [] { return support::withScanRepeated(makeJpeg(64, 64, true, scripted(support::scansAtFullPrecision())), 1, 1000); }},
        {"JPEG of one scan more than allowed", [] {
            return support::withScanRepeated(makeJpeg(64, 64, true, scripted(support::scansAtFullPrecision())), 1, maxJpegScans - 2);
        }},
        {"truncated PNG", [] { return firstPart(makePng(96, 64), 0.6); }},
        {"truncated BMP", [] { return firstPart(makeBmp(96, 64), 0.6); }},
        {"truncated GIF", [] { return firstPart(makeGif(96, 64), 0.6); }},
        {"random bytes", [] { return randomBytes(5000); }},
        {"a JPEG start and then random bytes", [] { return randomBytes(5000, {0xFF, 0xD8, 0xFF}); }},
        {"JPEG whose header claims 65500 x 65500", [] { return jpegClaiming(65500, 65500); }},
        // Small enough for the decoder to allocate and fill, a third of a gigabyte, were it let through.
        {"JPEG whose header claims 12000 x 8000", [] { return jpegClaiming(12000, 8000); }},
        {"JPEG whose header claims 9000 x 16", [] { return jpegClaiming(9000, 16); }},
        {"a WAV file", [] { return Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}; }},
    };
    for (const HardInput& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.contents ? write(c.what, c.contents()) : path("missing.jpg");
        ASSERT_TRUE(resetPeakResident());
        const long before = statusKilobytes("VmHWM:");
        ASSERT_GT(before, 0);
        EXPECT_FALSE(loadPictureFile(file).has_value());
        EXPECT_LT(statusKilobytes("VmHWM:") - before, 200L * 1024) << "kilobytes of peak memory grown";
    }
}

TEST_F(PictureFileTest, PathsThatAreNotFilesGiveNothing)
{
    const std::string folder = path("a folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(loadPictureFile(folder).has_value());

    // Opening a pipe for reading would wait for a writer for ever; the game must not hang on one.
    const std::string pipe = path("a pipe.jpg");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(loadPictureFile(pipe).has_value());
    EXPECT_FALSE(loadPictureFile("").has_value());
}

// Good files with a few bytes changed, or cut anywhere: each gives a sane picture or nothing, never a crash.
TEST_F(PictureFileTest, DamagedFilesNeverCrash)
{
    const std::pair<const char*, Bytes> originals[] = {
        {"JPEG", makeJpeg(40, 24, true)},
        {"progressive arithmetic-coded JPEG", makeJpeg(40, 24, true, arithmetic(true))},
        {"PNG", makePng(40, 24)},
        {"GIF", makeGif(40, 24)},
        {"BMP", makeBmp(40, 24)},
    };
    std::mt19937 random(99);
    for (const auto& [what, original] : originals) {
        SCOPED_TRACE(what);
        for (int round = 0; round < 150; ++round) {
            Bytes damaged = original;
            const int changes = 1 + int(random() % 8);
            for (int i = 0; i < changes; ++i)
                damaged[random() % damaged.size()] = std::uint8_t(random());
            if (round % 3 == 0)
                damaged.resize(random() % damaged.size());
            const auto image = loadPictureFile(write("damaged", damaged));
            if (image) {
                ASSERT_GT(image->width(), 0);
                ASSERT_GT(image->height(), 0);
                ASSERT_EQ(image->whole()->pixels.size(), std::size_t(image->width()) * std::size_t(image->height()));
            }
        }
    }
}

struct GoodFile {
    const char* what;
    const char* name;
    std::function<Bytes()> contents;
    int width, height;
    int tolerance; // JPEG is lossy
    bool transparentCorner;
    Pixel cornerAlpha;
};

TEST_F(PictureFileTest, GoodFilesDecodeToTheirSizeAndColours)
{
    const GoodFile cases[] = {
        {"JPEG", "small.jpg", [] { return makeJpeg(48, 32); }, 48, 32, 12, false, 0},
        {"JPEG, the game's size", "_00.jpg", [] { return makeJpeg(640, 480); }, 640, 480, 12, false, 0},
        {"JPEG of one pixel", "dot.jpg", [] { return makeJpeg(1, 1); }, 1, 1, 12, false, 0},
        {"JPEG whose data is whole but whose end marker is missing", "open.jpg",
            [] { return withoutEndMarker(makeJpeg(48, 32)); }, 48, 32, 12, false, 0},
        {"progressive JPEG without its end marker", "open-progressive.jpg",
            [] { return withoutEndMarker(makeJpeg(48, 32, false, progressive())); }, 48, 32, 12, false, 0},
        {"arithmetic-coded JPEG", "arithmetic.jpg", [] { return makeJpeg(48, 32, false, arithmetic()); }, 48, 32, 12, false, 0},
        {"progressive arithmetic-coded JPEG", "arithmetic-progressive.jpg",
            [] { return makeJpeg(48, 32, false, arithmetic(true)); }, 48, 32, 12, false, 0},
        {"JPEG of as many scans as allowed, one repeated", "scans.jpg",
            [] { return support::withScanRepeated(makeJpeg(48, 32, false, scripted(support::scansAtFullPrecision())), 1, maxJpegScans - 3); },
            48, 32, 12, false, 0},
        {"PNG with an alpha channel", "alpha.png", [] { return makePng(48, 32); }, 48, 32, 0, true, 0x80},
        {"BMP", "plain.bmp", [] { return makeBmp(48, 32); }, 48, 32, 0, false, 0},
        {"BMP with padded rows", "odd.bmp", [] { return makeBmp(7, 300); }, 7, 300, 0, false, 0},
        {"GIF with a transparent colour", "keyed.gif", [] { return makeGif(48, 32); }, 48, 32, 0, true, 0},
        {"a PNG named .jpg: the contents decide", "png.jpg", [] { return makePng(16, 8); }, 16, 8, 0, true, 0x80},
    };
    for (const GoodFile& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = loadPictureFile(write(c.name, c.contents()));
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->width(), c.width);
        ASSERT_EQ(image->height(), c.height);
        EXPECT_EQ(image->fileWidth(), c.width);
        EXPECT_EQ(image->fileHeight(), c.height);
        ASSERT_EQ(image->whole()->pixels.size(), std::size_t(c.width) * std::size_t(c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const Pixel p = image->at(x, y);
                if (x == 0 && y == 0 && c.transparentCorner) {
                    EXPECT_EQ(p >> 24, c.cornerAlpha);
                    continue;
                }
                ASSERT_EQ(p >> 24, 0xFFu) << x << "," << y;
                // Away from the seam between the halves, where JPEG blurs.
                if (c.tolerance && c.width > 1 && x > c.width / 2 - 8 && x < c.width / 2 + 8)
                    continue;
                for (int shift = 0; shift <= 16; shift += 8)
                    ASSERT_NEAR(channel(p, shift), channel(expectedAt(x, c.width), shift), c.tolerance)
                        << x << "," << y << " shift " << shift;
            }
    }
}

// Colours by ink: cyan, magenta, yellow and black amounts, 255 the most.
struct Ink {
    std::uint8_t c, m, y, k;
};

JpegForm cmykForm(J_COLOR_SPACE stored, bool adobeMarker, bool progressive)
{
    JpegForm form;
    form.input = JCS_CMYK;
    form.stored = stored;
    form.adobeMarker = adobeMarker;
    form.progressive = progressive;
    return form;
}

struct CmykCase {
    const char* what;
    JpegForm form;
    bool inverted; // samples are 255 - ink, as Photoshop writes them beside its Adobe marker
};

TEST_F(PictureFileTest, CmykJpegsDrawOpaqueInTheirColours)
{
    // Four quadrants; the colours on screen worked out by hand, red = (255 - C) (255 - K) / 255 and so on.
    const Ink inks[4] = {{0, 255, 255, 0}, {255, 0, 0, 128}, {0, 0, 0, 0}, {0, 128, 0, 64}};
    const Pixel shown[4] = {0xFFFF0000u, 0xFF007F7Fu, 0xFFFFFFFFu, 0xFFBF5FBFu};
    const CmykCase cases[] = {
        {"plain CMYK, no Adobe marker", cmykForm(JCS_CMYK, false, false), false},
        {"inverted CMYK with an Adobe marker", cmykForm(JCS_CMYK, true, false), true},
        {"inverted YCCK with an Adobe marker", cmykForm(JCS_YCCK, true, false), true},
        {"inverted CMYK, progressive", cmykForm(JCS_CMYK, true, true), true},
    };
    constexpr int side = 64, half = side / 2;
    for (const CmykCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes jpeg = encodeJpeg(side, side, [&](int y, JSAMPLE* row) {
            for (int x = 0; x < side; ++x) {
                const Ink& ink = inks[(y / half) * 2 + x / half];
                const std::uint8_t samples[4] = {ink.c, ink.m, ink.y, ink.k};
                for (int i = 0; i < 4; ++i)
                    row[std::size_t(x) * 4 + std::size_t(i)] = JSAMPLE(c.inverted ? 255 - samples[i] : samples[i]);
            }
        }, c.form);
        const auto picture = loadPictureFile(write("cmyk.jpg", jpeg));
        ASSERT_TRUE(picture.has_value());
        ASSERT_EQ(picture->width(), side);
        ASSERT_EQ(picture->height(), side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const Pixel p = picture->at(x, y);
                ASSERT_EQ(p >> 24, 0xFFu) << x << "," << y;
                if (std::abs(x % half - half / 2) > 8 || std::abs(y % half - half / 2) > 8)
                    continue; // near the seams JPEG blurs
                const Pixel want = shown[(y / half) * 2 + x / half];
                for (int shift = 0; shift <= 16; shift += 8)
                    ASSERT_NEAR(channel(p, shift), channel(want, shift), 8) << x << "," << y << " shift " << shift;
            }
    }
}

struct LargeCase {
    const char* what;
    std::function<Bytes()> contents;
    int width, height;
    std::function<Pixel(int, int)> filePixel; // the file's pixel at x, y; empty for a JPEG, read by a full decode
};

// Every other row white, the rows between black: a draw at half the size takes only white rows.
Bytes whiteRowsJpeg(int width, int height)
{
    return encodeJpeg(width, height, [&](int y, JSAMPLE* row) {
        std::fill(row, row + std::size_t(width) * 3, JSAMPLE(y % 2 == 0 ? 255 : 0));
    });
}

// However large the file, the picture keeps at most the screen's worth of pixels, and those are
// the ones a nearest-pixel draw of the whole file would take: for a JPEG those of a full decode,
// at every size.
TEST_F(PictureFileTest, LargePicturesKeepExactlyThePixelsTheDrawTakes)
{
    const LargeCase cases[] = {
        {"BMP twice the screen and a bit", [] { return makeBmp(1300, 1000, placeColour); }, 1300, 1000, placeColour},
        {"BMP too tall only", [] { return makeBmp(600, 2000, placeColour); }, 600, 2000, placeColour},
        {"noisy JPEG under twice the screen", [] { return makeJpeg(1279, 700, true); }, 1279, 700, nullptr},
        {"JPEG of one-pixel white rows at twice the screen", [] { return whiteRowsJpeg(1280, 960); }, 1280, 960, nullptr},
        {"noisy JPEG at twice the screen and a bit", [] { return makeJpeg(1300, 1000, true); }, 1300, 1000, nullptr},
        {"noisy progressive JPEG at four times the screen", [] { return makeJpeg(2600, 1950, true, progressive()); }, 2600, 1950,
            nullptr},
        {"noisy JPEG at over eight times the screen", [] { return makeJpeg(5300, 3900, true); }, 5300, 3900, nullptr},
    };
    for (const LargeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = c.contents();
        const auto picture = loadPictureFile(write("large", file));
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->fileWidth(), c.width);
        EXPECT_EQ(picture->fileHeight(), c.height);
        EXPECT_LE(picture->bytesHeld(), std::size_t(screenWidth) * screenHeight * 4);
        Image screen(screenWidth, screenHeight);
        drawPictureOver(screen, *picture);
        const Image full = c.filePixel ? Image() : fullDecode(file);
        for (int dy = 0; dy < screenHeight; ++dy)
            for (int dx = 0; dx < screenWidth; ++dx) {
                const int x = dx * c.width / screenWidth, y = dy * c.height / screenHeight;
                ASSERT_EQ(screen.at(dx, dy), c.filePixel ? c.filePixel(x, y) : full.at(x, y)) << dx << "," << dy;
            }
    }
}

// A picture of fine detail at twice the screen draws the pixels nearest-pixel sampling picks, not
// an average of its neighbours: here white, not grey.
TEST_F(PictureFileTest, WhiteRowsAtTwiceTheScreenDrawWhite)
{
    const auto picture = loadPictureFile(write("rows.jpg", whiteRowsJpeg(1280, 960)));
    ASSERT_TRUE(picture.has_value());
    Image screen(screenWidth, screenHeight);
    drawPictureOver(screen, *picture);
    for (int dy = 0; dy < screenHeight; ++dy)
        for (int dx = 0; dx < screenWidth; ++dx)
            for (int shift = 0; shift <= 16; shift += 8)
                ASSERT_GE(int(channel(screen.at(dx, dy), shift)), 245) << dx << "," << dy << " shift " << shift;
}

struct StopCase {
    const char* what;
    std::function<Bytes()> contents;
};

// The decoder asks all along whether to go on, and stops at once when told: a quit asked for while
// a large picture decodes does not wait for the picture.
TEST_F(PictureFileTest, ADecodeToldToStopPartWayGivesNothingAtOnce)
{
    const StopCase cases[] = {
        {"JPEG", [] { return makeJpeg(2000, 1500, true); }},
        {"progressive JPEG", [] { return makeJpeg(2000, 1500, true, progressive()); }},
        {"JPEG of many scans", [] { return support::withScanRepeated(makeJpeg(2000, 1500, false, scripted(support::scansAtFullPrecision())), 1, 200); }},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = write("large.jpg", c.contents());
        int asked = 0;
        ASSERT_TRUE(loadPictureFile(file, screenWidth, screenHeight, [&] { return ++asked, false; }).has_value());
        ASSERT_GT(asked, 100) << "asked too seldom to stop soon";
        const int stopAt = asked / 2;
        asked = 0;
        EXPECT_FALSE(loadPictureFile(file, screenWidth, screenHeight, [&] { return ++asked >= stopAt; }).has_value());
        EXPECT_EQ(asked, stopAt) << "went on after being told to stop";
    }
}

TEST_F(PictureFileTest, AHugeJpegDrawsItsColours)
{
    const auto picture = loadPictureFile(write("huge.jpg", hugeTiledJpeg()));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->fileWidth(), 8192);
    EXPECT_EQ(picture->fileHeight(), 4096);
    EXPECT_TRUE(drawsTheTiles(*picture, 8192, 4096));
}

struct MemoryLimitCase {
    const char* what;
    long headroomKilobytes; // address space allowed beyond what the process has mapped
    bool mustLoad;
};

// The load runs in a child whose address space is limited: it gives the right picture or none, never
// an abort, and with room for the decoder's working memory it gives the picture.
TEST_F(PictureFileTest, AHugeJpegLoadsWithinBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
    const std::string file = write("huge.jpg", hugeTiledJpeg());
    const MemoryLimitCase cases[] = {
        {"room for the decoder", 192L * 1024, true},
        // A JPEG of one scan is decoded a few rows at a time, never the whole picture (96 MB here) at once.
        {"room for the file, the kept pixels and a few rows", 16L * 1024, true},
        {"room for the file and little more", 6L * 1024, false},
        {"hardly any room", 512, false},
    };
    enum Outcome { right = 0, nothing = 1, wrong = 2, grewTooMuch = 3, setupFailed = 4 };
    for (const MemoryLimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const long mapped = statusKilobytes("VmSize:");
            const rlimit limit{rlim_t(mapped + c.headroomKilobytes) * 1024, rlim_t(mapped + c.headroomKilobytes) * 1024};
            // Peak resident memory counted from here on: the child's own reading, not the test's.
            const bool peakReset = resetPeakResident();
            if (mapped < 0 || !peakReset || setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(setupFailed);
            const long before = statusKilobytes("VmRSS:");
            const auto picture = loadPictureFile(file);
            const long grown = statusKilobytes("VmHWM:") - before;
            if (!picture)
                _exit(nothing);
            if (!drawsTheTiles(*picture, 8192, 4096))
                _exit(wrong);
            _exit(grown > 32L * 1024 ? grewTooMuch : right);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the load ended the process, signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        const int outcome = WEXITSTATUS(status);
        ASSERT_NE(outcome, setupFailed);
        EXPECT_NE(outcome, wrong);
        EXPECT_NE(outcome, grewTooMuch) << "more than 32 MB of peak resident memory for one picture";
        if (c.mustLoad) {
            EXPECT_EQ(outcome, right);
        }
    }
}

// The nine pictures the build writes, read as the game reads them.
TEST(GamePictures, DecodeTo640x480FullyOpaque)
{
    for (const char* name : {"_00", "_c1", "_d1", "_e1", "_f1", "_g1", "_a1", "_b1", "_c2"}) {
        SCOPED_TRACE(name);
        const auto image = loadPictureFile(std::string("data/") + name + ".jpg");
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width(), 640);
        EXPECT_EQ(image->height(), 480);
        const Image pixels = image->toImage();
        EXPECT_TRUE(std::all_of(pixels.pixels.begin(), pixels.pixels.end(), [](Pixel p) { return p >> 24 == 0xFFu; }));
    }
}

// Each key picture differs from the base only around its key: patched over the pictures loaded
// before it, as the platform keeps them, the nine take little more than one whole picture (10.8 MB
// whole), and each draws what it drew whole.
TEST(GamePictures, KeyPicturesKeptAgainstTheBaseDrawTheSameInAFractionOfTheMemory)
{
    ImageStore store;
    std::size_t held = 0;
    for (const char* name : {"_00", "_c1", "_d1", "_e1", "_f1", "_g1", "_a1", "_b1", "_c2"}) {
        SCOPED_TRACE(name);
        const auto whole = loadPictureFile(std::string("data/") + name + ".jpg");
        ASSERT_TRUE(whole.has_value());
        const ImageHandle handle = store.add(whole->patchedOver(store.pictureWholes()));
        const Picture* kept = store.findPicture(handle);
        ASSERT_NE(kept, nullptr);
        held += kept->bytesHeld();
        Image fromWhole(screenWidth, screenHeight), fromKept(screenWidth, screenHeight);
        drawPictureOver(fromWhole, *whole);
        drawPictureOver(fromKept, *kept);
        ASSERT_EQ(fromKept.pixels, fromWhole.pixels);
    }
    EXPECT_LT(held, std::size_t(2) * 1024 * 1024) << "bytes of pixels held by the nine pictures";
}

} // namespace
} // namespace platform
