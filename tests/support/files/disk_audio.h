// disk_audio.h -- what the game sent to the sound output, read back from SDL's disk audio file.
//
// The file holds the output as the driver wrote it: 16-bit little-endian samples, two channels,
// from the moment the game opened its audio output at its first note. Classic SDL 1.2 writes the
// game's 22050 frames a second as they were mixed; sdl12-compat hands them to an SDL 2 device that
// runs at 44100 Hz, so its file holds them resampled. diskAudioRate() says which, found once for
// each SDL 1.2: the one a game finds first with its library folder on LD_LIBRARY_PATH (an empty
// folder: the one this process finds, which a game inherits).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

constexpr int outputRate = 22050;
constexpr int outputChannels = 2;
constexpr std::size_t bytesPerFrame = 4;
// A note cut by the next fades out within this many seconds (a few milliseconds); the next note is
// matched from here on.
constexpr double fadeAllowance = 0.005;

// Interleaved stereo frames at `rate` frames a second.
struct Sound {
    std::vector<std::int16_t> samples;
    int rate = outputRate;
    std::size_t frames() const { return samples.size() / outputChannels; }
    // The louder channel's magnitude of a frame.
    int level(std::size_t frame) const;
    // How many of this sound's frames last that long.
    std::size_t framesIn(double seconds) const { return std::size_t(seconds * rate); }
};

// The frames a second of the disk driver's file for an output opened at 22050 Hz, by a probe on the
// SDL 1.2 of the library folder (the first call for a folder runs it; 0 when it could not run).
int diskAudioRate(const std::string& libraryFolder = "");

// The SDL_DISKAUDIODELAY, in milliseconds, at which that SDL 1.2's driver writes the game's
// buffers as fast as they play: the game's sound then keeps pace with its clock. A delay meant for
// the other library runs the sound at half or twice its pace.
int diskAudioDelay(const std::string& libraryFolder = "");

// The driver's bytes as frames at diskAudioRate(libraryFolder) (the output's rate when the probe
// could not run).
Sound diskAudioOf(const std::vector<char>& bytes, const std::string& libraryFolder = "");

// The disk audio file as it is now, read as diskAudioOf does; empty when it does not exist.
Sound readDiskAudio(const std::string& path, const std::string& libraryFolder = "");

// Adds to `sound` the whole frames the file holds beyond those `sound` already has: the driver
// only ever adds to its file.
void readMoreDiskAudio(const std::string& path, Sound& sound);

// The size of the file in whole frames of the driver (0 when missing).
std::size_t framesWritten(const std::string& path);

// Waits until the file holds `frames` frames; false when the game stops writing sound for 30 s.
bool waitForFrames(const std::string& path, std::size_t frames);

// A note file of data/: nullopt unless it is 16-bit PCM at the output's rate and channels,
// which the game's own files are.
std::optional<Sound> readNoteFile(const std::string& path);

// The first frame at or after `from` louder than `threshold`; frames() when none.
std::size_t firstLoudFrame(const Sound& sound, std::size_t from, int threshold = 0);

// The run of near negative full scale that some sound servers put at a stream's opening, before
// the program's own silence, cleared from a recording: silences each run of 2 to 40 ms in which
// both channels stay near negative full scale, and a millisecond either side of it: no note of the game goes below -23197, and two notes at a cut
// dip that low for well under a millisecond. The run is some 5 ms on an idle machine; on a loaded
// one, where the game's first buffers come late, it lasts up to the stream's whole buffer (20 to
// 25 ms seen: two of the classic library's 11.6 ms buffers). Longer runs stay, as an output that
// sounds the wrong silence would.
void silenceOpeningBlips(Sound& sound);

// True when every frame of [from, to) is exactly zero.
bool silentBetween(const Sound& sound, std::size_t from, std::size_t to);

// Where the note sounds as its file: the frame of `sound` in [from, to) that carries the note's
// first non-zero frame, such that its frames from `skipFrames` frames after that one on match
// for a twentieth of a second. A note that begins while the one it cut fades out matches only
// after the fade, so a skip of a few milliseconds finds it.
std::optional<std::size_t> findNote(const Sound& sound, std::size_t from, std::size_t to, const Sound& note,
    std::size_t skipFrames = 0);

// How many of the note's frames, from its first non-zero frame plus `skipFrames` on, the sound
// carries in a row when the note's first non-zero frame lies at `at` (resampled: within half a
// frame of it). At the output's own rate each must be equal; resampled, each millisecond of the
// note must be there as it is in the file, give or take what a resampler's filter changes: a gap
// or a repeated buffer ends the run.
std::size_t framesMatchingNote(const Sound& sound, std::size_t at, const Sound& note, std::size_t skipFrames = 0);

// The sound's frame where the note's frame `noteFrame` (counted from its first non-zero frame)
// lies, the note's first non-zero frame being at `at`.
std::size_t frameOfNote(const Sound& sound, std::size_t at, std::size_t noteFrame);

// The sharpest bend of the waveform, |x[n+1] - 2x[n] + x[n-1]| of either channel, over frames [from, to).
int sharpestBend(const Sound& sound, std::size_t from, std::size_t to);

// How sharply a tune bends where one note cuts the next and inside its notes.
struct TuneBends {
    int sharpestInside = 0;   // from each note's fade allowance on to the next cut
    std::vector<int> atCuts;  // from a millisecond before each cut to the end of its fade allowance
};

// Finds the tune's notes one after the other in the sound from frame `from` on, each within two
// seconds of the one before and matched from fadeAllowance after its start on (where the note
// it cut has faded), and measures the bends; nothing when a note is not found.
std::optional<TuneBends> tuneBends(const Sound& sound, std::size_t from, const std::vector<const Sound*>& notes);

// A note clicked in a run of notes, each cutting the one before: its file, and the sound's frames
// before the click.
struct PlayedNote {
    const Sound* note;
    std::size_t from;
};

// The notes of the run (their indexes) that do not sound as their files from their start to where
// the next one starts (the last: to its end), or are not found within two seconds of their click:
// a gap or a repeated buffer in the output breaks the match.
std::vector<std::size_t> brokenNotes(const Sound& sound, const std::vector<PlayedNote>& run);

inline std::size_t framesIn(double seconds) { return std::size_t(seconds * outputRate); }

} // namespace e2e
