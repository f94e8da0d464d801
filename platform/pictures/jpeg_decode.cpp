// jpeg_decode.cpp -- JPEG pictures through libjpeg, row by row, keeping only the sampled pixels.
//
// libjpeg reports errors, warnings and its progress by calling back; a decode that is to stop
// leaves by longjmp to the one setjmp in decodeJpeg. Every object with a destructor lives from
// before that setjmp, so the jump skips none.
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

// What libjpeg calls back into while one picture decodes.
struct DecodeWatch {
    jpeg_error_mgr errors; // first, so libjpeg's pointer to it is a pointer to this
    jpeg_progress_mgr progress{};
    std::jmp_buf escape;
    const DecodeAbandoned* abandoned = nullptr;
};

DecodeWatch& watchOf(j_common_ptr info)
{
    return *reinterpret_cast<DecodeWatch*>(info->err);
}

[[noreturn]] void stopDecoding(j_common_ptr info)
{
    std::longjmp(watchOf(info).escape, 1);
}

[[noreturn]] void stopDecoding(j_decompress_ptr info)
{
    stopDecoding(reinterpret_cast<j_common_ptr>(info));
}

// The warnings that say nothing about the picture's data. The end of the file coming before the
// end marker is one only for Huffman coding, whose decoder warns besides when it needed data the
// file lacked; arithmetic decoding takes the missing data as zeros without a word, so there a file
// cut short and a whole one without its end marker look alike, and both are refused.
bool harmlessWarning(int code, const jpeg_decompress_struct& info)
{
    switch (code) {
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
        return true;
    case JWRN_JPEG_EOF:
        return !info.arith_code;
    default:
        return false;
    }
}

// A warning about damaged or missing data stops the decode: the decoder would go on and fill the
// rest of the picture with grey or noise. Traces (levels 0 and up) go nowhere; the game writes nothing.
void onMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    if (!harmlessWarning(info->err->msg_code, *reinterpret_cast<j_decompress_ptr>(info)))
        stopDecoding(info);
}

void sayNothing(j_common_ptr) {}

// Called before each row of input or output: the decode stops past the scans allowed, or once the
// program is closing.
void onProgress(j_common_ptr info)
{
    const DecodeWatch& watch = watchOf(info);
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > maxJpegScans)
        stopDecoding(info);
    if (watch.abandoned && *watch.abandoned && (*watch.abandoned)())
        stopDecoding(info);
}

// Hooks the watch into the decoder, which from here on may stop by longjmp to the watch's escape.
void startWatching(jpeg_decompress_struct& info, DecodeWatch& watch, const DecodeAbandoned& abandoned)
{
    info.err = jpeg_std_error(&watch.errors);
    watch.errors.error_exit = stopDecoding;
    watch.errors.emit_message = onMessage;
    watch.errors.output_message = sayNothing;
    watch.abandoned = &abandoned;
    watch.progress.progress_monitor = onProgress;
}

// Reads the headers and sets the decoder up at the picture's full size, in the colour space its
// pixels come out in; leaves it started, its first row next.
[[gnu::noinline]] void startDecoding(jpeg_decompress_struct& info, DecodeWatch& watch, const std::uint8_t* bytes,
    std::size_t size)
{
    jpeg_create_decompress(&info);
    info.progress = &watch.progress;
    info.mem->max_memory_to_use = maxJpegWorkingBytes;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        stopDecoding(&info);
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE: info.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: info.out_color_space = JCS_CMYK; break;
    default: info.out_color_space = JCS_RGB; break;
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 1 && info.output_components != 3 && info.output_components != 4)
        stopDecoding(&info);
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
        return packPixel(p[0], p[0], p[0]);
    if (components == 3)
        return packPixel(p[0], p[1], p[2]);
    unsigned left[4];
    for (int i = 0; i < 4; ++i)
        left[i] = invertedInk ? p[i] : 255u - p[i];
    return packPixel(inkLeft(left[0], left[3]), inkLeft(left[1], left[3]), inkLeft(left[2], left[3]));
}

// The pixels a draw takes of the picture, gathered as its rows go by.
struct KeptPixels {
    std::vector<int> columns, rows; // the picture's columns and rows kept, in rising order
    Image image;                    // columns.size() x rows.size()
    std::vector<JSAMPLE> decodedRow;
    std::size_t rowsKept = 0;
    int components = 3;
    bool invertedInk = false;
};

// Sizes the kept pixels for the started decoder; false when memory runs out (allocations made where
// a throw must not cross the decoder's frames). Kept out of the frame that calls setjmp, like every
// step after it, so that none of its locals lives across the decoder's longjmp.
[[gnu::noinline]] bool planKeptPixels(const jpeg_decompress_struct& info, int drawnWidth, int drawnHeight, KeptPixels& kept) noexcept
{
    const int width = int(info.output_width), height = int(info.output_height);
    kept.components = info.output_components;
    kept.invertedInk = kept.components == 4 && info.saw_Adobe_marker;
    try {
        kept.columns = sampleSources(width, drawnWidth);
        kept.rows = sampleSources(height, drawnHeight);
        kept.decodedRow.assign(std::size_t(width) * std::size_t(kept.components), JSAMPLE(0));
        kept.image.width = int(kept.columns.size());
        kept.image.height = int(kept.rows.size());
        kept.image.pixels.assign(kept.columns.size() * kept.rows.size(), Pixel(0));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The decoded row `y` into each kept row that stands for it.
void keepRow(KeptPixels& kept, int y)
{
    for (; kept.rowsKept < kept.rows.size() && kept.rows[kept.rowsKept] == y; ++kept.rowsKept) {
        Pixel* out = &kept.image.at(0, int(kept.rowsKept));
        for (std::size_t x = 0; x < kept.columns.size(); ++x)
            out[x] = toPixel(&kept.decodedRow[std::size_t(kept.columns[x]) * std::size_t(kept.components)],
                kept.components, kept.invertedInk);
    }
}

// Decodes every row in turn, one at a time, keeping the sampled ones.
[[gnu::noinline]] void readKeptRows(jpeg_decompress_struct& info, KeptPixels& kept)
{
    while (info.output_scanline < info.output_height) {
        JSAMPROW into = kept.decodedRow.data();
        const int y = int(info.output_scanline);
        if (jpeg_read_scanlines(&info, &into, 1) != 1)
            stopDecoding(&info);
        keepRow(kept, y);
    }
}

} // namespace

std::optional<Picture> decodeJpeg(const std::uint8_t* bytes, std::size_t size, int drawnWidth, int drawnHeight,
    const DecodeAbandoned& abandoned)
{
    jpeg_decompress_struct info{};
    DecodeWatch watch{};
    KeptPixels kept;
    startWatching(info, watch, abandoned);
    if (setjmp(watch.escape)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    startDecoding(info, watch, bytes, size);
    if (!planKeptPixels(info, drawnWidth, drawnHeight, kept))
        stopDecoding(&info);
    readKeptRows(info, kept);
    jpeg_finish_decompress(&info);
    const int fileWidth = int(info.image_width), fileHeight = int(info.image_height);
    jpeg_destroy_decompress(&info);
    if (kept.rowsKept != kept.rows.size())
        return std::nullopt;
    try {
        return Picture(std::move(kept.image), fileWidth, fileHeight);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace platform
