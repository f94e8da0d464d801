// picture_file.h -- decoding a picture file into a 32-bit image.
#pragma once

#include "image.h"

#include <optional>
#include <string>

namespace platform {

// Decodes the file by its contents (SDL_image) into 0xAARRGGBB; a picture without transparency
// comes out with alpha 255. Nothing for a missing, unreadable, undecodable or absurdly large file.
std::optional<Image> loadPictureFile(const std::string& path);

} // namespace platform
