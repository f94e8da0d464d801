// wav_file.cpp -- a RIFF header, one fmt chunk and one data chunk, all little-endian.
#include "wav_file.h"

#include "sound/byte_order.h"

#include <fstream>

namespace tools {

using platform::appendLe16;
using platform::appendLe32;
using platform::appendTag;

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int channels, int rate)
{
    if (channels <= 0 || rate <= 0 || samples.size() % std::size_t(channels) != 0)
        return false;
    constexpr unsigned bytesPerSample = 2;
    const auto dataBytes = std::uint32_t(samples.size() * bytesPerSample);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    appendTag(out, "RIFF");
    appendLe32(out, 36 + dataBytes);
    appendTag(out, "WAVE");
    appendTag(out, "fmt ");
    appendLe32(out, 16);
    appendLe16(out, 1); // PCM
    appendLe16(out, unsigned(channels));
    appendLe32(out, std::uint32_t(rate));
    appendLe32(out, std::uint32_t(rate) * unsigned(channels) * bytesPerSample);
    appendLe16(out, unsigned(channels) * bytesPerSample);
    appendLe16(out, 16);
    appendTag(out, "data");
    appendLe32(out, dataBytes);
    for (std::int16_t s : samples)
        appendLe16(out, std::uint16_t(s));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    file.close();
    return bool(file);
}

} // namespace tools
