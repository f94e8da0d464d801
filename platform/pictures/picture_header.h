// picture_header.h -- what a picture file's header says about its format and size, read before decoding.
//
// Decoders allocate the whole picture as soon as they have read its header, so a file that claims
// to be 65500 x 65500 pixels must be turned away here, before any decoder sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

enum class PictureFormat { jpeg, png, gif, bmp, pnm };

struct PictureHeader {
    PictureFormat format = PictureFormat::jpeg;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The largest picture we agree to decode: at most 8192 pixels on a side and 32 Mpixel in all.
constexpr std::int64_t maxPictureSide = 8192;
constexpr std::int64_t maxPicturePixels = 32 * 1024 * 1024;

// The format (recognised by its contents) and the size its header states; nothing for a format we
// do not decode, a malformed header, or a file plainly cut short (a JPEG that stops before its
// scans have sent the whole picture, a GIF whose first image stops early).
std::optional<PictureHeader> readPictureHeader(const std::uint8_t* bytes, std::size_t size);

// Whether a picture of this size may be decoded: at least 1 x 1 and within the limits above.
bool pictureSizeAllowed(std::int64_t width, std::int64_t height);

} // namespace platform
