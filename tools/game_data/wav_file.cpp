// wav_file.cpp -- the plain WAV header the game's own reader rebuilds, then the samples, little-endian.
#include "wav_file.h"

#include "sound/byte_order.h"
#include "sound/wav_header.h"

#include <fstream>

namespace tools {

// Builds the whole WAV file in memory, header first and then two bytes a sample, and writes it in
// one call.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int channels, int rate)
{
    // Five samples in stereo would end in half a frame, so they are refused; an empty vector
    // passes and gives a header alone.
    if (channels <= 0 || rate <= 0 || samples.size() % std::size_t(channels) != 0)
        return false;
    const platform::PcmFormat format{unsigned(channels), std::uint32_t(rate), 16};
    const auto dataBytes = std::uint32_t(samples.size() * sizeof(std::int16_t));
    std::vector<char> out;
    out.reserve(platform::wavHeaderBytes + dataBytes);
    platform::appendWavHeader(out, format, dataBytes);
    for (std::int16_t s : samples)
        platform::appendLe16(out, std::uint16_t(s));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    // Closing flushes, and a failed open, write or close all leave the stream failed.
    file.close();
    return bool(file);
}

} // namespace tools
