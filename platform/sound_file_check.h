// sound_file_check.h -- keeping broken WAV files away from the mixer, which plays noise or crashes on some.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How much of a file's start the check reads: every chunk header up to the samples must lie in it.
constexpr std::size_t soundHeadBytes = 65536;

// False for a RIFF WAVE file whose format is not plain 8- or 16-bit PCM in one or two channels at a
// real rate, or whose samples run past the end of the file; true for a sound WAV file and for any file
// that is not RIFF WAVE at all (the mixer judges those itself). head is the file's first bytes
// (up to soundHeadBytes), fileSize its whole size.
bool wavHeaderIsSound(const std::vector<char>& head, std::uint64_t fileSize);

// The same check on a file; a file that cannot be opened passes, for the mixer to refuse.
bool soundFileIsSafe(const std::string& path);

} // namespace platform
