// disk_audio_test.cpp -- the note judgement on a resampled output: a note a resampler's filter has
// changed still sounds whole; a gap or a repeated buffer in its middle breaks it.
#include "disk_audio.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr double pi = 3.14159265358979323846;

e2e::Sound noteOf(const std::string& name)
{
    const auto folder = std::filesystem::path(support::builtProgram("quavermimic")).parent_path();
    const auto note = e2e::readNoteFile((folder / "data" / name).string());
    return note ? *note : e2e::Sound{};
}

// The note at `rate` as a sound server's resampler makes it: a windowed sinc, delayed by a part of
// a frame, after `leadFrames` of silence.
e2e::Sound resampled(const e2e::Sound& note, int rate, double delay, std::size_t leadFrames)
{
    constexpr int taps = 16;
    e2e::Sound sound;
    sound.rate = rate;
    const double step = double(note.rate) / rate;
    const auto frames = std::size_t(double(note.frames()) / step);
    sound.samples.assign((leadFrames + frames) * 2, 0);
    for (std::size_t out = 0; out < frames; ++out) {
        const double at = double(out) * step - delay;
        const auto centre = long(std::floor(at));
        for (int c = 0; c < 2; ++c) {
            double sum = 0;
            for (long k = centre - taps + 1; k <= centre + taps; ++k) {
                if (k < 0 || k >= long(note.frames())) continue;
                const double x = at - double(k);
                const double sinc = x == 0 ? 1 : std::sin(pi * x) / (pi * x);
                const double window = 0.5 + 0.5 * std::cos(pi * x / taps);
                sum += note.samples[std::size_t(k) * 2 + std::size_t(c)] * sinc * window;
            }
            sound.samples[(leadFrames + out) * 2 + std::size_t(c)] = std::int16_t(std::lround(std::clamp(sum, -32768.0, 32767.0)));
        }
    }
    return sound;
}

struct Damage {
    const char* name;
    const char* note; // the note file of data/
    int rate;
    // What happens to the sound's frames [from, from + length) a third into the note: silence,
    // or the stretch before played again there (the stream goes on from the repeat).
    enum Kind { none, gap, repeat } kind;
    double seconds;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

const Damage damages[] = {
    {"wholeAt44100", "d1.wav", 44100, Damage::none, 0},
    {"wholeAt48000", "d1.wav", 48000, Damage::none, 0},
    {"aMillisecondGapAt48000", "d1.wav", 48000, Damage::gap, 0.001},
    {"aGapOfOneBufferAt44100", "d1.wav", 44100, Damage::gap, 512.0 / 44100},
    {"aRepeatedBufferAt44100", "d1.wav", 44100, Damage::repeat, 512.0 / 44100},
    {"aRepeatedQuantumAt48000", "d1.wav", 48000, Damage::repeat, 256.0 / 48000},
    // The lowest note, whose waveform changes least from one frame to the next.
    {"theLowNoteWholeAt44100", "c1.wav", 44100, Damage::none, 0},
    {"theLowNoteWholeAt48000", "c1.wav", 48000, Damage::none, 0},
    {"aQuantumGapInTheLowNoteAt48000", "c1.wav", 48000, Damage::gap, 256.0 / 48000},
};

class NoteJudgement : public testing::TestWithParam<Damage> {};

TEST_P(NoteJudgement, onAResampledOutput)
{
    const Damage& damage = GetParam();
    const e2e::Sound note = noteOf(damage.note);
    ASSERT_GT(note.frames(), 0u) << "the built note file is not 16-bit stereo at 22050 Hz";
    constexpr std::size_t lead = 1000;
    e2e::Sound sound = resampled(note, damage.rate, 0.3, lead);
    const std::size_t from = lead + (sound.frames() - lead) / 3;
    const std::size_t length = sound.framesIn(damage.seconds);
    if (damage.kind == Damage::gap) {
        std::fill(sound.samples.begin() + std::ptrdiff_t(from * 2), sound.samples.begin() + std::ptrdiff_t((from + length) * 2), 0);
    } else if (damage.kind == Damage::repeat) {
        const std::vector<std::int16_t> again(sound.samples.begin() + std::ptrdiff_t((from - length) * 2),
            sound.samples.begin() + std::ptrdiff_t(from * 2));
        sound.samples.insert(sound.samples.begin() + std::ptrdiff_t(from * 2), again.begin(), again.end());
    }

    const auto found = e2e::findNote(sound, 0, sound.frames(), note);
    ASSERT_TRUE(found.has_value()) << "the note's start was not found";
    EXPECT_NEAR(double(*found), double(lead), 1.0);
    const std::vector<std::size_t> broken = e2e::brokenNotes(sound, {{&note, 0}});
    if (damage.kind == Damage::none) {
        EXPECT_TRUE(broken.empty()) << "a note only resampled was judged broken after "
                                    << e2e::framesMatchingNote(sound, *found, note) << " of its frames";
    } else {
        EXPECT_EQ(broken.size(), 1u) << "the note was judged whole";
        const double matched = double(e2e::framesMatchingNote(sound, *found, note)) * damage.rate / note.rate;
        EXPECT_NEAR(matched, double(from - lead), sound.framesIn(0.003)) << "the break was not found where it is";
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, NoteJudgement, testing::ValuesIn(damages),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// An opening blip is cleared, at any length a loaded machine gives it; what a note or an output
// sounding the wrong silence leaves stays.
TEST(OpeningBlips, clearedAtEveryLengthAServerGivesThemAndNothingElse)
{
    struct Row {
        const char* name;
        double seconds;       // how long both channels stay at the low level
        std::int16_t low;     // the level they stay at
        bool cleared;
    };
    for (const Row& row : {Row{"5 ms, as on an idle machine", 0.005, -32640, true},
             Row{"25 ms, as on a loaded one", 0.025, -32640, true}, Row{"the longest, 40 ms", 0.039, -32768, true},
             Row{"a note's deepest dip, a millisecond", 0.001, -30000, false},
             Row{"half a second: the wrong silence", 0.5, -32768, false},
             Row{"a loud note's level", 0.025, -23197, false}}) {
        SCOPED_TRACE(row.name);
        e2e::Sound sound;
        sound.rate = 48000;
        const std::size_t lead = 4800, length = sound.framesIn(row.seconds);
        sound.samples.assign((lead + length + 4800) * 2, 0);
        for (std::size_t frame = lead; frame < lead + length; ++frame)
            sound.samples[frame * 2] = sound.samples[frame * 2 + 1] = row.low;
        // A note after it, which the clearing leaves alone.
        for (std::size_t frame = lead + length + 480; frame < sound.frames(); ++frame)
            sound.samples[frame * 2] = sound.samples[frame * 2 + 1] = std::int16_t(frame % 200 * 100 - 10000);
        const e2e::Sound before = sound;
        e2e::silenceOpeningBlips(sound);
        EXPECT_EQ(e2e::silentBetween(sound, 0, lead + length + 480), row.cleared);
        EXPECT_TRUE(std::equal(sound.samples.begin() + std::ptrdiff_t((lead + length + 480) * 2), sound.samples.end(),
            before.samples.begin() + std::ptrdiff_t((lead + length + 480) * 2)))
            << "the note after it was changed";
    }
}

} // namespace
