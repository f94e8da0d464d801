// note_synth.h -- a struck, piano-like note made from a few decaying harmonics.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// How long a note is heard before the game usually plays the next: the stretch over which the
// eight notes are made equally loud.
constexpr double heardSeconds = 0.35;

struct NoteSound {
    double frequency;  // the fundamental, Hz
    double pan;        // -1 left .. +1 right
    double seconds;    // length, the tail faded to silence
    int rate;          // samples a second
    double peakDbfs;   // the loudest sample, in dB below full scale (negative)
    double loudnessDb; // A-weighted level of the first heardSeconds, dB below full scale, both channels' mean
};

// Stereo 16-bit samples, left and right interleaved, starting and ending at zero. The note rings
// as long as it takes to reach its loudness at its peak: the ear hears a low fundamental weaker,
// so a low note rings longer than a high one, as on a real instrument.
std::vector<std::int16_t> synthesizeNote(const NoteSound& note);

} // namespace tools
