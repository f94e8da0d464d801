// byte_order.h -- the little-endian numbers of RIFF (WAV) files, read from and added to byte buffers.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The 16-bit number whose low byte is at p.
inline unsigned readLe16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return unsigned(b[0]) | unsigned(b[1]) << 8;
}

// The 32-bit number whose low byte is at p.
inline std::uint32_t readLe32(const char* p) { return std::uint32_t(readLe16(p)) | std::uint32_t(readLe16(p + 2)) << 16; }

// Appends the low 16 bits of value, low byte first.
inline void appendLe16(std::vector<char>& out, unsigned value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

// Appends value, low byte first.
inline void appendLe32(std::vector<char>& out, std::uint32_t value)
{
    appendLe16(out, value & 0xFFFF);
    appendLe16(out, value >> 16);
}

// Appends a four-character chunk tag.
inline void appendTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace platform
