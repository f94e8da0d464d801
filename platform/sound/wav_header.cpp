// wav_header.cpp -- the plain WAV header, little-endian as RIFF wants it.
#include "sound/wav_header.h"

#include "sound/byte_order.h"

namespace platform {

// Appends the fields in file order to whatever out already holds; the caller adds the samples
// after them.
void appendWavHeader(std::vector<char>& out, const PcmFormat& format, std::uint32_t sampleBytes)
{
    appendTag(out, "RIFF");
    // Counts the bytes after this field, so 100 sample bytes give 4 + 8 + 16 + 8 + 100 = 136.
    appendLe32(out, 4 + 8 + pcmFormatBytes + 8 + sampleBytes);
    appendTag(out, "WAVE");
    appendTag(out, "fmt ");
    appendLe32(out, pcmFormatBytes);
    appendLe16(out, pcmFormatTag);
    appendLe16(out, format.channels);
    appendLe32(out, format.rate);
    // Bytes a second: 44100 frames of 4 bytes give 176400.
    appendLe32(out, format.rate * format.blockAlign());
    appendLe16(out, format.blockAlign());
    appendLe16(out, format.bits);
    appendTag(out, "data");
    appendLe32(out, sampleBytes);
}

} // namespace platform
