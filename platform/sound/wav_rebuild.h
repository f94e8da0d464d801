// wav_rebuild.h -- a WAV file's chunks walked the RIFF way, its sound rebuilt as the plainest WAV stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// The largest note file the game reads: minutes of CD-quality sound.
constexpr std::size_t maxSoundFileBytes = std::size_t(16) * 1024 * 1024;
// The longest sound it plays, which bounds the memory its samples take once converted for the output.
constexpr std::uint32_t maxSoundSeconds = 300;

// Walks a RIFF WAVE file's chunks with word alignment (a pad byte after each odd-sized chunk, which
// the last chunk may lack), skips every chunk but the first `fmt ` and `data` wherever they stand,
// and checks each size against the bytes given. Plain 8- or 16-bit PCM in one or two channels at
// 8000 to 192000 Hz becomes a stream of exactly RIFF, a 16-byte `fmt ` and `data` with whole
// frames only. Nothing for any file that fails the walk or holds another kind of sound.
std::optional<std::vector<char>> rebuildPlainWav(const std::uint8_t* bytes, std::size_t size);

} // namespace platform
