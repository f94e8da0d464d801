// wav_rebuild.cpp -- one pass over the chunk list; every step moves on by at least a chunk header.
#include "sound/wav_rebuild.h"

#include "sound/byte_order.h"
#include "sound/wav_header.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// The output's rate conversion overruns its buffers at a few hundred samples a second: no lower rate.
constexpr std::uint32_t lowestRate = 8000;
constexpr std::uint32_t highestRate = 192000;
constexpr std::uint64_t chunkHeader = 8;

// The format a `fmt ` chunk states, if it is sound the game plays.
std::optional<PcmFormat> playableFormat(const char* fmt)
{
    const PcmFormat format{readLe16(fmt + 2), readLe32(fmt + 4), readLe16(fmt + 14)};
    const bool playable = readLe16(fmt) == pcmFormatTag && (format.channels == 1 || format.channels == 2) &&
                          format.rate >= lowestRate && format.rate <= highestRate &&
                          (format.bits == 8 || format.bits == 16) && readLe16(fmt + 12) == format.blockAlign();
    return playable ? std::optional<PcmFormat>(format) : std::nullopt;
}

std::vector<char> plainWav(const PcmFormat& format, const char* samples, std::uint32_t sampleBytes)
{
    std::vector<char> out;
    out.reserve(wavHeaderBytes + sampleBytes);
    appendWavHeader(out, format, sampleBytes);
    out.insert(out.end(), samples, samples + sampleBytes);
    return out;
}

} // namespace

std::optional<std::vector<char>> rebuildPlainWav(const std::uint8_t* bytes, std::size_t size)
{
    const char* file = reinterpret_cast<const char*>(bytes);
    if (size < 12 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0)
        return std::nullopt;
    // Chunks past the RIFF's own end are not the file's; a RIFF size beyond the bytes read is not
    // trusted either, so every chunk is checked against what is really there.
    const std::uint64_t end = std::min<std::uint64_t>(size, chunkHeader + readLe32(file + 4));
    std::optional<PcmFormat> format;
    const char* samples = nullptr;
    std::uint64_t sampleBytes = 0;
    for (std::uint64_t at = 12; at + chunkHeader <= end && !(format && samples);) {
        const char* chunk = file + at;
        const std::uint64_t length = readLe32(chunk + 4);
        if (length > end - at - chunkHeader)
            return std::nullopt; // a chunk that claims more than the file holds
        const char* body = chunk + chunkHeader;
        if (!format && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < pcmFormatBytes || !(format = playableFormat(body)))
                return std::nullopt;
        } else if (!samples && std::memcmp(chunk, "data", 4) == 0) {
            samples = body;
            sampleBytes = length;
        }
        at += chunkHeader + length + (length & 1);
    }
    if (!format || !samples)
        return std::nullopt;
    const std::uint64_t frames = sampleBytes / format->blockAlign();
    if (frames == 0 || frames > std::uint64_t(maxSoundSeconds) * format->rate)
        return std::nullopt;
    return plainWav(*format, samples, std::uint32_t(frames * format->blockAlign()));
}

} // namespace platform
