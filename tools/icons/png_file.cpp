// png_file.cpp -- the few PNG chunks an icon needs: header, one compressed data chunk, end.
#include "png_file.h"

#include <zlib.h>

#include <cstdio>

namespace packaging {
namespace {

// Encodes RGBA pixels as a PNG in memory, then writes the bytes to a file. encodePng prefixes each
// row with a filter byte, compresses all rows together with zlib and hands header, data and end
// marker to putChunk, which frames them with big-endian lengths and checksums. An empty result
// means failure, so writePngFile opens the file only once encoding has succeeded.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// A chunk's CRC covers its type and data, not its length.
void putChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data)
{
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    // An offset rather than a pointer, because the inserts may move the buffer.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    putBigEndian32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Guards the row copies below, which would otherwise run past the end of a short buffer.
    if (rgba.size() != rowBytes * static_cast<std::size_t>(height))
        return {};

    // Every row starts with its filter type; 0 keeps the bytes as they are.
    std::vector<std::uint8_t> raw;
    // One extra byte a row: a 16 x 16 icon takes (64 + 1) * 16 = 1040 bytes.
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    // The worst-case size going in; compress2 replaces it with the size really used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    // Without this cut the unused tail of the buffer would go into the data chunk.
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    putBigEndian32(header, static_cast<std::uint32_t>(width));
    putBigEndian32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits a channel, RGBA, deflate, no filter choice, no interlace

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}

bool writePngFile(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height)
{
    const std::vector<std::uint8_t> png = encodePng(rgba, width, height);
    if (png.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose comes first in the condition so that the file is closed even after a short write; it
    // also reports errors from the final flush.
    return std::fclose(file) == 0 && written;
}

} // namespace packaging
