// disk_audio.h -- what the game sent to the sound output, read back from SDL's disk audio file.
//
// The file holds the output as it was mixed: 16-bit little-endian samples, two channels,
// 22050 frames a second, from the moment the game opened its audio output at its first note.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

constexpr int outputRate = 22050;
constexpr int outputChannels = 2;
constexpr std::size_t bytesPerFrame = 4;

// Interleaved stereo frames.
struct Sound {
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / outputChannels; }
    // The louder channel's magnitude of a frame.
    int level(std::size_t frame) const;
};

// The disk audio file as it is now; empty when it does not exist.
Sound readDiskAudio(const std::string& path);

// The size of the file in whole frames (0 when missing).
std::size_t framesWritten(const std::string& path);

// A note file of data/: nullopt unless it is 16-bit PCM at the output's rate and channels,
// which the game's own files are.
std::optional<Sound> readNoteFile(const std::string& path);

// The first frame at or after `from` louder than `threshold`; frames() when none.
std::size_t firstLoudFrame(const Sound& sound, std::size_t from, int threshold = 0);

// True when every frame of [from, to) is exactly zero.
bool silentBetween(const Sound& sound, std::size_t from, std::size_t to);

// How many frames from `at` on equal the note's frames from its first non-zero frame on.
std::size_t framesMatchingNote(const Sound& sound, std::size_t at, const Sound& note);

inline std::size_t framesIn(double seconds) { return std::size_t(seconds * outputRate); }

} // namespace e2e
