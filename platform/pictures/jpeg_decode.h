// jpeg_decode.h -- decoding a JPEG held in memory straight into the pixels a draw samples.
#pragma once

#include "pictures/picture.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// The most working memory the decoder may take for one picture: a progressive JPEG keeps all of its
// coefficients until the last scan, 192 MB for the largest colour picture we take (8192 x 4096, no
// subsampling). One that needs more (such a picture in CMYK) fails to load. A JPEG of one scan
// keeps only the few rows it is decoding.
constexpr long maxJpegWorkingBytes = 200L * 1024 * 1024;

// The most scans a JPEG may have. Each scan passes over the whole picture, however little data it
// carries (a run of empty blocks takes a few bytes for thousands of them), so the scans bound the
// time a picture takes; encoders write about ten, a finely refined picture a few dozen.
constexpr int maxJpegScans = 256;

// Asked now and then while a picture decodes: true when the program is closing and the decode is
// to be given up.
using DecodeAbandoned = std::function<bool()>;

// Decodes the JPEG at its full size, row by row, keeping only the pixels a nearest-pixel draw over
// drawnWidth x drawnHeight samples (see sampleSources), opaque: exactly those of a full decode. CMYK
// pictures, inverted ones (written with an Adobe marker) too, come out in their colours. Nothing for
// a file the decoder refuses or reports damaged or cut short (a grey band or noise would show), one
// of more than maxJpegScans scans, memory run out, or once `abandoned` says so.
std::optional<Picture> decodeJpeg(const std::uint8_t* bytes, std::size_t size, int drawnWidth, int drawnHeight,
    const DecodeAbandoned& abandoned = nullptr);

} // namespace platform
