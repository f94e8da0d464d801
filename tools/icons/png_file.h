// png_file.h -- writes an RGBA picture as a PNG file, with nothing but zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packaging {

// Encodes width x height pixels given row by row as R, G, B, A bytes into PNG bytes (8-bit RGBA,
// no interlace). Returns an empty vector when the size is not positive or rgba is not 4*width*height long.
std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int width, int height);

// Encodes as encodePng and writes the file; false when encoding or writing fails.
bool writePngFile(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);

} // namespace packaging
