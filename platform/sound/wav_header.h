// wav_header.h -- the 44 bytes that open the plainest WAV file: RIFF, a 16-byte PCM `fmt ` and the
// `data` chunk's header, the samples to follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The shape of plain PCM sound.
struct PcmFormat {
    unsigned channels = 0;
    std::uint32_t rate = 0; // frames a second
    unsigned bits = 0;      // of each sample: 8 or 16

    unsigned blockAlign() const { return channels * bits / 8; }
};

// The `fmt ` chunk's tag for plain PCM, and the size of its body.
constexpr unsigned pcmFormatTag = 1;
constexpr std::uint32_t pcmFormatBytes = 16;
constexpr std::size_t wavHeaderBytes = 44;

// Appends the header of a plain WAV file whose `data` chunk holds `sampleBytes` bytes.
void appendWavHeader(std::vector<char>& out, const PcmFormat& format, std::uint32_t sampleBytes);

} // namespace platform
