// jpeg_file.cpp -- the pictures go through libjpeg, the same library that reads them back in the game.
#include "jpeg_file.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace tools {
namespace {

// Compresses an RGB picture into a JPEG file through libjpeg, whose fatal-error handler must not
// return to the library. ErrorTrap therefore pairs the library's error manager with a jump buffer.
// On an error leaveOnError prints the message and jumps back into writeJpeg, which frees the
// compressor and deletes the partial file.
struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

void leaveOnError(j_common_ptr info)
{
    (*info->err->output_message)(info);
    // The cast works only while manager is the first member of ErrorTrap, so that both share one
    // address.
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->escape, 1);
}

} // namespace

bool writeJpeg(const std::string& path, const RgbImage& image, int quality)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = leaveOnError;
    if (setjmp(trap.escape)) {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        std::remove(path.c_str());
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(image.width);
    info.image_height = JDIMENSION(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite the sampling factors, so this call stays
    // between the two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // No chroma subsampling: the lit key's warm colour must not bleed into its neighbours.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.at(0, int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Read before fclose, after which file is no longer valid; fclose can still fail while
    // flushing.
    const bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

} // namespace tools
