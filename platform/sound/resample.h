// resample.h -- a note's sound brought to the output's rate, pitch and length kept.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A plain WAV stream as rebuildPlainWav() makes it, with its sound at `rate` frames a second: the
// stream itself when it is at that rate already, else a plain stream of signed 16-bit samples in the
// same channels, round(frames * rate / its rate) frames of them (at least one). Each output frame is
// a windowed-sinc blend of the input frames around its moment, the sound above the lower rate's
// half left out; the first and last frames stand for the sound before and after them.
std::vector<char> plainWavAtRate(std::vector<char> wav, std::uint32_t rate);

} // namespace platform
