// audio_analysis.cpp -- a small RIFF reader and a single-frequency DFT are all the tests need.
#include "audio_analysis.h"

#include "le_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace soundtest {
namespace {

// Rounds down to whole samples, so an odd last byte is dropped: 5 bytes give 2 samples.
std::vector<std::int16_t> samplesOf(const char* data, std::size_t bytes)
{
    std::vector<std::int16_t> samples(bytes / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(support::readLe16(data + 2 * i));
    return samples;
}

} // namespace

std::vector<char> readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::optional<WavContents> readWav(const std::string& path)
{
    const std::vector<char> bytes = readBytes(path);
    // The length test comes first because the tag comparisons read up to byte 12.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavContents wav;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const char* chunk = bytes.data() + at;
        const std::size_t size = support::readLe32(chunk + 4);
        // The loop condition guarantees at + 8 <= bytes.size(), so this subtraction cannot wrap. A
        // size running past the end fails the whole read, whichever chunk it belongs to.
        if (size > bytes.size() - at - 8)
            return std::nullopt;
        // Offsets count from the chunk's 8-byte header, so the last field read ends at body byte
        // 16. A shorter chunk is skipped like an unknown one.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            wav.format = int(support::readLe16(chunk + 8));
            wav.channels = int(support::readLe16(chunk + 10));
            wav.rate = int(support::readLe32(chunk + 12));
            wav.bitsPerSample = int(support::readLe16(chunk + 22));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The format must come before the data. The format tag itself is returned unchecked,
            // so callers that need PCM test it themselves.
            if (!haveFormat || wav.bitsPerSample != 16)
                return std::nullopt;
            wav.samples = samplesOf(chunk + 8, size);
            return wav;
        }
        // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::vector<std::int16_t> readRawSamples(const std::string& path)
{
    const std::vector<char> bytes = readBytes(path);
    return samplesOf(bytes.data(), bytes.size());
}

std::vector<int> blockPeaks(const std::vector<std::int16_t>& interleaved, int channels, int framesPerBlock)
{
    // Both counts must be positive, since a zero step would never advance the loop. With 2
    // channels and 100 frames, 500 samples give blocks of 200, 200 and 100.
    const std::size_t perBlock = std::size_t(channels) * std::size_t(framesPerBlock);
    std::vector<int> peaks;
    for (std::size_t start = 0; start < interleaved.size(); start += perBlock) {
        const std::size_t end = std::min(interleaved.size(), start + perBlock);
        int peak = 0;
        // Widening to int first lets -32768 yield 32768.
        for (std::size_t i = start; i < end; ++i)
            peak = std::max(peak, std::abs(int(interleaved[i])));
        peaks.push_back(peak);
    }
    return peaks;
}

std::vector<double> firstChannel(const std::vector<std::int16_t>& interleaved, int channels)
{
    std::vector<double> mono;
    for (std::size_t i = 0; i < interleaved.size(); i += std::size_t(channels))
        mono.push_back(interleaved[i] / 32768.0);
    return mono;
}

double strongestFrequency(const std::vector<double>& mono, int rate, double lowHz, double highHz)
{
    constexpr double pi = 3.14159265358979323846;
    double best = lowHz;
    // Below any real power, so silent or empty input, with power 0 throughout, returns lowHz. On
    // ties the lowest frequency stays.
    double bestPower = -1;
    for (double f = lowHz; f <= highHz; f += 0.25) {
        // Goertzel: the power of one DFT bin at f.
        const double coefficient = 2 * std::cos(2 * pi * f / rate);
        // The filter state starts afresh for each frequency, and every step runs over the whole
        // signal.
        double s1 = 0, s2 = 0;
        for (double x : mono) {
            const double s0 = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // This is not scaled by the signal's length, so it ranks frequencies only within one
        // signal.
        const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

} // namespace soundtest
