// note_synth.cpp -- harmonics that fade faster the higher they are, a hammer-quick attack, a faded tail,
// and each note ringing just long enough to sound as loud as the others.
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

// How much longer or shorter than the partials' own decays a note may ring.
constexpr double shortestRing = 0.125;
constexpr double longestRing = 8;

double squared(double x) { return x * x; }

// The A-weighting curve of sound level meters, as an amplitude factor, 1 at 1 kHz: how much weaker
// the ear hears a tone of this frequency than one of 1 kHz at the same strength.
double heardStrength(double hz)
{
    const auto curve = [](double f) {
        const double f2 = f * f;
        return squared(12194) * f2 * f2 /
               ((f2 + squared(20.6)) * std::sqrt((f2 + squared(107.7)) * (f2 + squared(737.9))) *
                (f2 + squared(12194)));
    };
    return curve(hz) / curve(1000);
}

// One mono strike, at no particular scale, and the same strike as the ear weighs it, partial by partial.
struct Strike {
    std::vector<double> sound;
    std::vector<double> heard;
};

// The first `count` samples of a strike `frames` long whose partials ring `ring` times their own decay.
Strike strike(const NoteSound& note, double ring, int frames, int count)
{
    Strike result{std::vector<double>(std::size_t(count), 0.0), std::vector<double>(std::size_t(count), 0.0)};
    for (std::size_t n = 0; n < std::size(partials); ++n) {
        const double harmonic = double(n + 1);
        const double f = note.frequency * harmonic * std::sqrt(1 + inharmonicity * harmonic * harmonic);
        if (f >= note.rate / 2.0)
            break;
        const double step = 2 * pi * f / note.rate;
        const double decay = partials[n].decayPerSecond / ring;
        const double weight = heardStrength(f);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / note.rate;
            const double s = partials[n].amplitude * std::exp(-decay * t) * std::sin(step * i);
            result.sound[std::size_t(i)] += s;
            result.heard[std::size_t(i)] += weight * s;
        }
    }
    const int tailFrames = std::min(frames, int(tailSeconds * note.rate));
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / note.rate;
        double envelope = 1 - std::exp(-t / attackSeconds);
        const int fromEnd = frames - 1 - i;
        if (fromEnd < tailFrames)
            envelope *= 0.5 - 0.5 * std::cos(pi * fromEnd / tailFrames);
        result.sound[std::size_t(i)] *= envelope;
        result.heard[std::size_t(i)] *= envelope;
    }
    return result;
}

// Constant-power panning: the two channels' factors.
struct Placement {
    double left;
    double right;
};

Placement placed(double pan)
{
    const double p = std::clamp(pan, -1.0, 1.0);
    return {std::cos((p + 1) * pi / 4), std::sin((p + 1) * pi / 4)};
}

// The factor that brings the strike's loudest sample, in the louder channel, to the note's peak.
double peakGain(const Strike& s, const NoteSound& note)
{
    double peak = 0;
    for (double v : s.sound)
        peak = std::max(peak, std::abs(v));
    const Placement p = placed(note.pan);
    return peak > 0 ? 32767 * std::pow(10.0, note.peakDbfs / 20) / (peak * std::max(p.left, p.right)) : 0;
}

// The A-weighted level of the strike brought to its peak, in dB below full scale, both channels' mean.
double loudness(const Strike& s, const NoteSound& note)
{
    if (s.heard.empty())
        return -HUGE_VAL;
    double energy = 0;
    for (double v : s.heard)
        energy += v * v;
    const Placement p = placed(note.pan);
    const double power = energy / double(s.heard.size()) * squared(peakGain(s, note) / 32768) *
                         (squared(p.left) + squared(p.right)) / 2;
    return 10 * std::log10(power);
}

// How long the note must ring for its first heardSeconds to reach its loudness: a longer ring keeps
// more of the strike's strength in that stretch, so the level rises with it and halving finds it.
double ringFor(const NoteSound& note, int frames)
{
    const int count = std::min(frames, std::max(1, int(heardSeconds * note.rate)));
    double shorter = std::log(shortestRing), longer = std::log(longestRing);
    for (int i = 0; i < 24; ++i) {
        const double middle = (shorter + longer) / 2;
        if (loudness(strike(note, std::exp(middle), frames, count), note) < note.loudnessDb)
            shorter = middle;
        else
            longer = middle;
    }
    return std::exp((shorter + longer) / 2);
}

} // namespace

std::vector<std::int16_t> synthesizeNote(const NoteSound& note)
{
    const int frames = int(note.seconds * note.rate);
    if (frames <= 0)
        return {};
    const Strike s = strike(note, ringFor(note, frames), frames, frames);
    const double gain = peakGain(s, note);
    const Placement p = placed(note.pan);
    std::vector<std::int16_t> samples;
    samples.reserve(std::size_t(frames) * 2);
    for (double v : s.sound) {
        samples.push_back(std::int16_t(std::lround(v * gain * p.left)));
        samples.push_back(std::int16_t(std::lround(v * gain * p.right)));
    }
    return samples;
}

} // namespace tools
