// note_synth.cpp -- harmonics that fade faster the higher they are, a hammer-quick attack, a faded tail.
#include "note_synth.h"

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

constexpr double pi = 3.14159265358979323846;

struct Partial {
    double amplitude;
    double decayPerSecond;
};

// The fundamental leads; the upper partials give the strike its brightness and die away first.
constexpr Partial partials[] = {
    {1.00, 4.5}, {0.55, 6.0}, {0.30, 8.0}, {0.17, 10.5}, {0.09, 13.0}, {0.05, 16.0},
};
// Piano strings are a little stiff, so their overtones run slightly sharp.
constexpr double inharmonicity = 0.0004;
constexpr double attackSeconds = 0.003;
constexpr double tailSeconds = 0.08;

} // namespace

std::vector<std::int16_t> synthesizeNote(const NoteSound& note)
{
    const int frames = int(note.seconds * note.rate);
    if (frames <= 0)
        return {};
    std::vector<double> mono(std::size_t(frames), 0.0);
    // Higher notes ring a little shorter, as on a real instrument.
    const double decayScale = std::pow(note.frequency / 261.63, 0.3);
    for (std::size_t n = 0; n < std::size(partials); ++n) {
        const double harmonic = double(n + 1);
        const double f = note.frequency * harmonic * std::sqrt(1 + inharmonicity * harmonic * harmonic);
        if (f >= note.rate / 2.0)
            break;
        const double step = 2 * pi * f / note.rate;
        const double decay = partials[n].decayPerSecond * decayScale;
        for (int i = 0; i < frames; ++i) {
            const double t = double(i) / note.rate;
            mono[std::size_t(i)] += partials[n].amplitude * std::exp(-decay * t) * std::sin(step * i);
        }
    }
    const int tailFrames = std::min(frames, int(tailSeconds * note.rate));
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / note.rate;
        double envelope = 1 - std::exp(-t / attackSeconds);
        const int fromEnd = frames - 1 - i;
        if (fromEnd < tailFrames)
            envelope *= 0.5 - 0.5 * std::cos(pi * fromEnd / tailFrames);
        mono[std::size_t(i)] *= envelope;
    }
    double peak = 0;
    for (double s : mono)
        peak = std::max(peak, std::abs(s));
    const double pan = std::clamp(note.pan, -1.0, 1.0);
    const double left = std::cos((pan + 1) * pi / 4);
    const double right = std::sin((pan + 1) * pi / 4);
    const double target = 32767 * std::pow(10.0, note.peakDbfs / 20);
    const double gain = peak > 0 ? target / (peak * std::max(left, right)) : 0;
    std::vector<std::int16_t> samples;
    samples.reserve(std::size_t(frames) * 2);
    for (double s : mono) {
        samples.push_back(std::int16_t(std::lround(s * gain * left)));
        samples.push_back(std::int16_t(std::lround(s * gain * right)));
    }
    return samples;
}

} // namespace tools
