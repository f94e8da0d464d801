// sound_file_check.h -- keeping broken WAV files away from the mixer, which plays noise or crashes on some.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How much of a file's start the check reads: every chunk header up to the samples must lie in it.
constexpr std::size_t soundHeadBytes = 65536;

// True only for a RIFF WAVE file of plain 8- or 16-bit PCM in one or two channels at 8000 to 192000 Hz,
// whose samples lie within the file. Anything else is refused, other formats too: the mixer also
// opens an AIFF file under a .wav name, and crashes on a broken one. head is the file's first bytes
// (up to soundHeadBytes), fileSize its whole size.
bool wavHeaderIsSound(const std::vector<char>& head, std::uint64_t fileSize);

// The same check on a file, never waiting: a pipe or a folder is refused; a file that cannot be
// opened passes, for the mixer to refuse.
bool soundFileIsSafe(const std::string& path);

} // namespace platform
