// le_bytes.h -- little-endian numbers for the RIFF files that tests write and read, spelled out
// byte by byte here so that no fixture is written or read through the game's own byte order code.
#pragma once

#include <cstdint>
#include <vector>

namespace support {

// The number of `count` bytes whose lowest byte is at p.
inline std::uint32_t readLe(const char* p, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(p[i]);
    return value;
}
inline unsigned readLe16(const char* p) { return unsigned(readLe(p, 2)); }
inline std::uint32_t readLe32(const char* p) { return readLe(p, 4); }

// Appends the lowest `count` bytes of value, lowest first.
inline void appendLe(std::vector<char>& out, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}
inline void appendLe16(std::vector<char>& out, unsigned value) { appendLe(out, value, 2); }
inline void appendLe32(std::vector<char>& out, std::uint32_t value) { appendLe(out, value, 4); }

// Appends a four-character chunk tag.
inline void appendTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace support
