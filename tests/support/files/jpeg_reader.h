// jpeg_reader.h -- decoding a JPEG file in the tests, independently of the game's own loader.
#pragma once

#include "keyboard_art.h"

#include <optional>
#include <string>

namespace soundtest {

// The picture as RGB; nothing when the file is missing or not a JPEG.
std::optional<tools::RgbImage> readJpeg(const std::string& path);

} // namespace soundtest
