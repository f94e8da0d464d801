// jpeg_file.h -- writing a picture as a baseline JPEG file.
#pragma once

#include "keyboard_art.h"

#include <string>

namespace tools {

// Writes the picture at the given quality (1..100), full colour resolution; false if the file cannot be written.
bool writeJpeg(const std::string& path, const RgbImage& image, int quality);

} // namespace tools
