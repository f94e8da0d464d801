// jpeg_decode.h -- decoding a JPEG held in memory straight into the pixels a draw samples.
#pragma once

#include "pictures/picture.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// The most working memory the decoder may take for one picture: a progressive JPEG keeps all of its
// coefficients until the last scan, 192 MB for the largest colour picture we take (8192 x 4096, no
// subsampling). One that needs more (such a picture in CMYK) fails to load.
constexpr long maxJpegWorkingBytes = 200L * 1024 * 1024;

// Decodes the JPEG, keeping only the pixels a draw over drawnWidth x drawnHeight samples, opaque.
// A picture at least twice the drawn size on both sides is decoded 2, 4 or 8 times smaller by the
// decoder itself (the largest factor that leaves at least one decoded pixel per drawn pixel), and
// each kept pixel is then the decoded pixel whose block holds the pixel a full decode would have
// drawn; otherwise the kept pixels are exactly those of a full decode. CMYK pictures, inverted ones
// (written with an Adobe marker) too, come out in their colours. Nothing for a file the decoder
// refuses, one whose data stops short of the picture (a grey band would show), or memory run out.
std::optional<Picture> decodeJpeg(const std::uint8_t* bytes, std::size_t size, int drawnWidth, int drawnHeight);

} // namespace platform
