// audio_analysis.h -- reading sound back from files and measuring it: levels, silence, pitch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soundtest {

struct WavContents {
    int format = 0;    // 1 for PCM
    int channels = 0;
    int rate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples; // interleaved
};

// The whole file as bytes; empty when it cannot be read.
std::vector<char> readBytes(const std::string& path);

// Walks the RIFF chunks of a 16-bit WAV file; nothing if it is not one or is cut short.
std::optional<WavContents> readWav(const std::string& path);

// A file of raw little-endian 16-bit samples, as SDL's disk audio driver writes them.
std::vector<std::int16_t> readRawSamples(const std::string& path);

// The loudest sample magnitude in each block of framesPerBlock frames (the last block may be short).
std::vector<int> blockPeaks(const std::vector<std::int16_t>& interleaved, int channels, int framesPerBlock);

// The first channel of interleaved samples, scaled to -1..1.
std::vector<double> firstChannel(const std::vector<std::int16_t>& interleaved, int channels);

// The frequency between lowHz and highHz (searched in 0.25 Hz steps) at which the sound is strongest.
double strongestFrequency(const std::vector<double>& mono, int rate, double lowHz, double highHz);

} // namespace soundtest
