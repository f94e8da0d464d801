// picture_file.h -- decoding a picture file into the 32-bit pixels a draw of it samples.
#pragma once

#include "pictures/jpeg_decode.h"
#include "pictures/picture.h"
#include "platform.h"

#include <optional>
#include <string>

namespace platform {

// Decodes the file by its contents (JPEG, PNG, GIF, BMP, PNM) into 0xAARRGGBB; a picture without
// transparency comes out with alpha 255. A picture larger than drawnWidth x drawnHeight keeps only
// the pixels a nearest-pixel draw over that size samples (see decodeJpeg for large JPEGs), so it
// draws the same and costs at most drawnWidth x drawnHeight pixels. Nothing for a missing,
// unreadable, undecodable or absurdly large file, when memory runs out, or when `abandoned` says
// the program is closing while a JPEG decodes.
std::optional<Picture> loadPictureFile(const std::string& path, int drawnWidth = screenWidth, int drawnHeight = screenHeight,
    const DecodeAbandoned& abandoned = nullptr);

} // namespace platform
