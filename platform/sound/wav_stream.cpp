// wav_stream.cpp -- one pass over the chunk list; every step moves on by at least a chunk header.
#include "sound/wav_stream.h"

#include "sound/byte_order.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr unsigned pcm = 1;
// SDL 1.2's rate conversion overruns its buffers far below any real recording (a few hundred
// samples a second); the lowest rate of real recordings keeps well clear of that.
constexpr std::uint32_t lowestRate = 8000;
constexpr std::uint32_t highestRate = 192000;
constexpr std::uint64_t chunkHeader = 8;
constexpr std::uint32_t formatBytes = 16;

struct Format {
    unsigned channels;
    std::uint32_t rate;
    unsigned bits;
    unsigned blockAlign;
};

std::optional<Format> soundFormat(const char* fmt)
{
    const Format format{readLe16(fmt + 2), readLe32(fmt + 4), readLe16(fmt + 14), readLe16(fmt + 12)};
    const bool sound = readLe16(fmt) == pcm && (format.channels == 1 || format.channels == 2) &&
                       format.rate >= lowestRate && format.rate <= highestRate &&
                       (format.bits == 8 || format.bits == 16) &&
                       format.blockAlign == format.channels * format.bits / 8;
    return sound ? std::optional<Format>(format) : std::nullopt;
}

std::vector<char> plainWav(const Format& format, const char* samples, std::uint32_t sampleBytes)
{
    std::vector<char> out;
    out.reserve(44 + sampleBytes);
    appendTag(out, "RIFF");
    appendLe32(out, 4 + 8 + formatBytes + 8 + sampleBytes);
    appendTag(out, "WAVE");
    appendTag(out, "fmt ");
    appendLe32(out, formatBytes);
    appendLe16(out, pcm);
    appendLe16(out, format.channels);
    appendLe32(out, format.rate);
    appendLe32(out, format.rate * format.blockAlign);
    appendLe16(out, format.blockAlign);
    appendLe16(out, format.bits);
    appendTag(out, "data");
    appendLe32(out, sampleBytes);
    out.insert(out.end(), samples, samples + sampleBytes);
    return out;
}

} // namespace

std::optional<std::vector<char>> canonicalWav(const std::uint8_t* bytes, std::size_t size)
{
    const char* file = reinterpret_cast<const char*>(bytes);
    if (size < 12 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0)
        return std::nullopt;
    // Chunks past the RIFF's own end are not the file's; a RIFF size beyond the bytes read is not
    // trusted either, so every chunk is checked against what is really there.
    const std::uint64_t end = std::min<std::uint64_t>(size, chunkHeader + readLe32(file + 4));
    std::optional<Format> format;
    const char* samples = nullptr;
    std::uint64_t sampleBytes = 0;
    for (std::uint64_t at = 12; at + chunkHeader <= end && !(format && samples);) {
        const char* chunk = file + at;
        const std::uint64_t length = readLe32(chunk + 4);
        if (length > end - at - chunkHeader)
            return std::nullopt; // a chunk that claims more than the file holds
        const char* body = chunk + chunkHeader;
        if (!format && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < formatBytes || !(format = soundFormat(body)))
                return std::nullopt;
        } else if (!samples && std::memcmp(chunk, "data", 4) == 0) {
            samples = body;
            sampleBytes = length;
        }
        at += chunkHeader + length + (length & 1);
    }
    if (!format || !samples)
        return std::nullopt;
    const std::uint64_t frames = sampleBytes / format->blockAlign;
    if (frames == 0 || frames > std::uint64_t(maxSoundSeconds) * format->rate)
        return std::nullopt;
    return plainWav(*format, samples, std::uint32_t(frames * format->blockAlign));
}

} // namespace platform
