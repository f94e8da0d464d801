// note_synth.h -- a struck, piano-like note made from a few decaying harmonics.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

struct NoteSound {
    double frequency;  // the fundamental, Hz
    double pan;        // -1 left .. +1 right
    double seconds;    // length, the tail faded to silence
    int rate;          // samples a second
    double peakDbfs;   // the loudest sample, in dB below full scale (negative)
};

// Stereo 16-bit samples, left and right interleaved, starting and ending at zero.
std::vector<std::int16_t> synthesizeNote(const NoteSound& note);

} // namespace tools
