// key_looks.cpp -- decoding the keyboard pictures and matching frames against them.
#include "key_looks.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <limits>
#include <memory>

namespace e2e {

namespace {

// libjpeg only knows the address of `manager`. It must stay the first member, because leaveDecoder
// casts that address back to the whole JpegError to reach `escape`.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

// Replaces libjpeg's default error_exit, which ends the process. libjpeg expects this call never
// to return, so it jumps back to the setjmp in decodeJpeg, which then yields 1.
void leaveDecoder(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->escape, 1);
}

void quiet(j_common_ptr) {}

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;

// `pixelAt` takes screen-image coordinates and gives 0xRRGGBB. Both edges of a zone count, and a
// zone without pixels would divide by zero.
template <class PixelAt>
ZoneMeans meansOf(PixelAt pixelAt)
{
    ZoneMeans result;
    for (std::size_t z = 0; z < keyZones.size(); ++z) {
        double sums[3] = {0, 0, 0};
        long count = 0;
        for (int y = keyTop; y <= keyBottom; ++y)
            for (int x = keyZones[z].area.left; x <= keyZones[z].area.right; ++x) {
                const std::uint32_t pixel = pixelAt(x, y);
                sums[0] += (pixel >> 16) & 0xFF;
                sums[1] += (pixel >> 8) & 0xFF;
                sums[2] += pixel & 0xFF;
                ++count;
            }
        for (int c = 0; c < 3; ++c) result.rgb[z][std::size_t(c)] = sums[c] / double(count);
    }
    return result;
}

} // namespace

std::optional<Picture> decodeJpeg(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return std::nullopt;

    jpeg_decompress_struct info{};
    JpegError error{};
    // jpeg_std_error fills the whole manager with defaults, so the two handlers below must be set
    // after it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = leaveDecoder;
    error.manager.output_message = quiet;
    // Everything with a destructor is made before the jump target, so a broken file skips none.
    Picture picture;
    std::vector<JSAMPLE> row;
    // Any decoder error further down comes back here with a nonzero value. `info` was zeroed at
    // its declaration, so destroying it works even when creation itself failed.
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    // This has to stand between the two calls around it: reading the header picks default output
    // settings, and starting the decoder fixes them.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output size is known only once decompression has started. The limit keeps a picture to
    // 8192 x 8192 pixels of four bytes, 256 MiB, before anything is allocated.
    if (info.output_components != 3 || info.output_width > 8192 || info.output_height > 8192) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    picture.width = int(info.output_width);
    picture.height = int(info.output_height);
    picture.rgb.resize(std::size_t(picture.width) * std::size_t(picture.height));
    row.resize(std::size_t(picture.width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Taken before the read, since jpeg_read_scanlines advances output_scanline.
        const std::size_t y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        for (std::size_t x = 0; x < std::size_t(picture.width); ++x)
            picture.rgb[y * std::size_t(picture.width) + x] =
                std::uint32_t(row[x * 3]) << 16 | std::uint32_t(row[x * 3 + 1]) << 8 | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

ZoneMeans zoneMeans(const Picture& picture)
{
    return meansOf([&](int x, int y) {
        // Rounds down to a source pixel: in a picture 1280 wide, x = 100 reads column 200. The
        // largest x, 639, still falls short of the width.
        const std::size_t px = std::size_t(x) * std::size_t(picture.width) / screenWidth;
        const std::size_t py = std::size_t(y) * std::size_t(picture.height) / screenHeight;
        return picture.rgb[py * std::size_t(picture.width) + px];
    });
}

std::optional<ZoneMeans> zoneMeans(const Frame& frame, Point origin)
{
    // Two opposite corners stand for all zones, which rests on keyZones being listed from left to
    // right.
    if (!frame.holds(origin.x + keyZones.front().area.left, origin.y + keyTop) ||
        !frame.holds(origin.x + keyZones.back().area.right, origin.y + keyBottom))
        return std::nullopt;
    return meansOf([&](int x, int y) { return frame.at(origin.x + x, origin.y + y); });
}

// The squared distance over 24 values, with no root taken: two channels that differ by 10 each
// give 200. Limits compared with it must be squared too.
double distance(const ZoneMeans& a, const ZoneMeans& b)
{
    double sum = 0;
    for (std::size_t z = 0; z < a.rgb.size(); ++z)
        for (std::size_t c = 0; c < 3; ++c) {
            const double d = a.rgb[z][c] - b.rgb[z][c];
            sum += d * d;
        }
    return sum;
}

std::optional<KeyLooks> KeyLooks::load(const std::string& dataFolder, std::string* why)
{
    KeyLooks looks;
    for (std::size_t p = 0; p < pictureFiles.size(); ++p) {
        const std::string path = dataFolder + "/" + pictureFiles[p];
        const auto picture = decodeJpeg(path);
        if (!picture) {
            if (why) *why = "cannot decode " + path;
            return std::nullopt;
        }
        looks.means_[p] = zoneMeans(*picture);
    }
    // A frame counts as a picture while it lies within a quarter of the way to the nearest other
    // picture: safe from decoding noise, and far from a black screen or the help page.
    double nearestPair = std::numeric_limits<double>::max();
    for (std::size_t a = 0; a < looks.means_.size(); ++a)
        for (std::size_t b = a + 1; b < looks.means_.size(); ++b)
            nearestPair = std::min(nearestPair, distance(looks.means_[a], looks.means_[b]));
    // Pictures this close would leave almost no acceptance range, and a frame could not be told to
    // be one rather than the other.
    if (nearestPair < 1.0) {
        if (why) *why = "two of the pictures in " + dataFolder + " look alike inside the key zones";
        return std::nullopt;
    }
    // Sixteen is four squared, as distances here are squared. If the nearest pair is 1600 apart
    // (40 unsquared), a frame is accepted up to 100 (10 unsquared), which leaves it at least 30
    // from every other picture.
    looks.acceptance_ = nearestPair / 16;
    return looks;
}

std::string KeyLooks::shown(const ZoneMeans& means) const
{
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t p = 0; p < means_.size(); ++p) {
        const double d = distance(means, means_[p]);
        // With equal distances the earlier picture wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return bestDistance <= acceptance_ ? pictureCodes[best] : "";
}

// A frame that does not hold every zone gives "", just like one that resembles no picture.
std::string KeyLooks::shown(const Frame& frame, Point origin) const
{
    const auto means = zoneMeans(frame, origin);
    return means ? shown(*means) : "";
}

} // namespace e2e
