// wav_file.h -- writing sound as an uncompressed PCM WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Writes 16-bit signed samples, channels interleaved; false if the file cannot be written.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int channels, int rate);

} // namespace tools
