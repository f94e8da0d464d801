// jpeg_reader.cpp -- libjpeg with an error handler that gives up instead of ending the test binary.
#include "jpeg_reader.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace soundtest {
namespace {

struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

void giveUp(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->escape, 1); }

// Sizes the image for the picture being read. Kept out of readJpeg's frame: locals that change after
// its setjmp (the vector's own, inlined) may be clobbered by a longjmp, as GCC 16 warns.
[[gnu::noinline]] void sizeFor(tools::RgbImage& image, const jpeg_decompress_struct& info)
{
    image.width = int(info.output_width);
    image.height = int(info.output_height);
    image.rgb.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
}

} // namespace

std::optional<tools::RgbImage> readJpeg(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    jpeg_decompress_struct info;
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = giveUp;
    tools::RgbImage image;
    if (setjmp(trap.escape)) {
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    sizeFor(image, info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &image.rgb[std::size_t(info.output_scanline) * std::size_t(image.width) * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return image;
}

} // namespace soundtest
