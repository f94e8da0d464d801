// jpeg_decode.cpp -- JPEG pictures through libjpeg, row by row, keeping only the sampled pixels.
//
// libjpeg reports errors by calling back; ours leaves by longjmp to the one setjmp below. Every
// object with a destructor lives from before that setjmp, so the jump skips none.
#include "pictures/jpeg_decode.h"

#include <csetjmp>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace platform {
namespace {

struct Errors {
    jpeg_error_mgr manager; // first, so libjpeg's pointer to it is a pointer to this
    std::jmp_buf escape;
    bool dataRanShort = false;
};

[[noreturn]] void leave(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Errors*>(info->err)->escape, 1);
}

// Warnings go nowhere (the game writes nothing); only the decoder having run out of data inside
// the picture counts: it would fill the rest with grey.
void noteWarning(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER)
        reinterpret_cast<Errors*>(info->err)->dataRanShort = true;
}

void say(j_common_ptr) {}

// Allocations outside libjpeg, made where a throw must not cross the decoder's frames.
template <typename T>
bool sized(std::vector<T>& v, std::size_t n) noexcept
{
    try {
        v.assign(n, T());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool sized(Image& image, int width, int height) noexcept
{
    image.width = width;
    image.height = height;
    return sized(image.pixels, std::size_t(width) * std::size_t(height));
}

bool samplesOf(std::vector<int>& samples, int fileSize, int drawnSize, int factor, int decodedSize) noexcept
{
    try {
        samples = keptSamples(fileSize, drawnSize, factor, decodedSize);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int reductionFor(int width, int height, int drawnWidth, int drawnHeight)
{
    for (int factor = 8; factor > 1; factor /= 2)
        if (std::int64_t(width) >= std::int64_t(drawnWidth) * factor && std::int64_t(height) >= std::int64_t(drawnHeight) * factor)
            return factor;
    return 1;
}

Pixel opaque(unsigned r, unsigned g, unsigned b)
{
    return 0xFF000000u | Pixel(r) << 16 | Pixel(g) << 8 | Pixel(b);
}

unsigned inkLeft(unsigned a, unsigned b)
{
    return (a * b + 127u) / 255u;
}

// One decoded pixel of `components` samples into 0xAARRGGBB. CMYK samples are ink amounts, or with
// an Adobe marker the amounts of paper left (what Photoshop writes), so they are turned round first.
Pixel toPixel(const JSAMPLE* p, int components, bool invertedInk)
{
    if (components == 1)
        return opaque(p[0], p[0], p[0]);
    if (components == 3)
        return opaque(p[0], p[1], p[2]);
    unsigned left[4];
    for (int i = 0; i < 4; ++i)
        left[i] = invertedInk ? p[i] : 255u - p[i];
    return opaque(inkLeft(left[0], left[3]), inkLeft(left[1], left[3]), inkLeft(left[2], left[3]));
}

} // namespace

std::optional<Picture> decodeJpeg(const std::uint8_t* bytes, std::size_t size, int drawnWidth, int drawnHeight)
{
    jpeg_decompress_struct info{};
    Errors errors{};
    Image kept;
    std::vector<JSAMPLE> row;
    std::vector<int> columns, rows;
    int fileWidth = 0, fileHeight = 0;

    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leave;
    errors.manager.emit_message = noteWarning;
    errors.manager.output_message = say;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = maxJpegWorkingBytes;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        leave(reinterpret_cast<j_common_ptr>(&info));
    fileWidth = int(info.image_width);
    fileHeight = int(info.image_height);
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE: info.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: info.out_color_space = JCS_CMYK; break;
    default: info.out_color_space = JCS_RGB; break;
    }
    info.scale_num = 1;
    info.scale_denom = unsigned(reductionFor(fileWidth, fileHeight, drawnWidth, drawnHeight));
    const int factor = int(info.scale_denom);
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    const int decodedWidth = int(info.output_width), decodedHeight = int(info.output_height);
    if ((components != 1 && components != 3 && components != 4)
        || !sized(row, std::size_t(decodedWidth) * std::size_t(components))
        || !samplesOf(columns, fileWidth, drawnWidth, factor, decodedWidth)
        || !samplesOf(rows, fileHeight, drawnHeight, factor, decodedHeight)
        || !sized(kept, int(columns.size()), int(rows.size())))
        leave(reinterpret_cast<j_common_ptr>(&info));
    const bool invertedInk = components == 4 && info.saw_Adobe_marker;
    std::size_t nextRow = 0;
    while (info.output_scanline < info.output_height) {
        JSAMPROW into = row.data();
        const int y = int(info.output_scanline);
        if (jpeg_read_scanlines(&info, &into, 1) != 1)
            leave(reinterpret_cast<j_common_ptr>(&info));
        for (; nextRow < rows.size() && rows[nextRow] == y; ++nextRow) {
            Pixel* out = &kept.at(0, int(nextRow));
            for (std::size_t x = 0; x < columns.size(); ++x)
                out[x] = toPixel(&row[std::size_t(columns[x]) * std::size_t(components)], components, invertedInk);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (errors.dataRanShort || nextRow != rows.size())
        return std::nullopt;
    try {
        return Picture(std::move(kept), fileWidth, fileHeight);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace platform
