// note_mixer_test.cpp -- the sound stream's rules, mixed sample by sample: one note at a time, each new
// one starting at once, the one it ends fading out fast and without a click.
#include "sound/note_mixer.h"

#include "disk_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int rate = 22050;
constexpr std::size_t channels = 2;
// "A few milliseconds": longer than a click, shorter than anything heard as two notes at once.
constexpr std::size_t shortestFade = rate / 1000;    // 1 ms
constexpr std::size_t longestFade = rate * 5 / 1000; // 5 ms

using Samples = std::vector<std::int16_t>;

// A steady sine on both channels, so that any sample of it can be told from silence or another.
Samples tone(int level, double hertz, std::size_t frames)
{
    Samples s;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = std::int16_t(std::lround(level * std::sin(2 * 3.14159265358979 * hertz * double(i) / rate)));
        s.push_back(v);
        s.push_back(v);
    }
    return s;
}

Samples constant(int level, std::size_t frames) { return Samples(frames * channels, std::int16_t(level)); }

// Mixes `frames` frames into silence.
Samples mix(platform::NoteMixer& mixer, std::size_t frames)
{
    Samples out(frames * channels, 0);
    mixer.mixInto(out.data(), frames);
    return out;
}

Samples framesOf(const Samples& s, std::size_t from, std::size_t to)
{
    return Samples(s.begin() + std::ptrdiff_t(from * channels), s.begin() + std::ptrdiff_t(to * channels));
}

// The first frame from which on `out` holds exactly `expected`'s frames from the same index on.
std::size_t agreesFrom(const Samples& out, const Samples& expected)
{
    std::size_t frame = out.size() / channels;
    while (frame > 0 && out[frame * 2 - 2] == expected[frame * 2 - 2] && out[frame * 2 - 1] == expected[frame * 2 - 1])
        --frame;
    return frame;
}

const Samples first = tone(12000, 441, 8000);
const Samples second = tone(9000, 661.5, 8000);

TEST(NoteMixer, ANotePlaysOnceSampleForSampleThenFallsSilent)
{
    platform::NoteMixer mixer(channels, rate);
    const Samples shortNote = framesOf(first, 0, 1000);
    mixer.start(shortNote.data(), 1000);
    const Samples out = mix(mixer, 1500);
    EXPECT_EQ(framesOf(out, 0, 1000), shortNote);
    EXPECT_EQ(framesOf(out, 1000, 1500), Samples(500 * channels, 0));
    EXPECT_FALSE(mixer.uses(shortNote.data())) << "a finished note is no longer read";
}

// The output rests while nothing sounds, so the mixer must say exactly when a note, or the fade of
// one it cut, is still to be heard; and in silence it leaves the stream it is given as it came.
TEST(NoteMixer, SoundsFromItsStartUntilTheLastFadeEndsAndLeavesTheStreamAloneInSilence)
{
    platform::NoteMixer mixer(channels, rate);
    EXPECT_FALSE(mixer.sounding()) << "before any note";
    const Samples stream = constant(-123, 100);
    Samples out = stream;
    mixer.mixInto(out.data(), 100);
    EXPECT_EQ(out, stream) << "silence added something";

    const Samples shortNote = framesOf(first, 0, 1000);
    mixer.start(shortNote.data(), 1000);
    EXPECT_TRUE(mixer.sounding()) << "a note just started";
    mix(mixer, 999);
    EXPECT_TRUE(mixer.sounding()) << "one frame of the note is left";
    mix(mixer, 1);
    EXPECT_FALSE(mixer.sounding()) << "the note has ended";

    // A note cut by a missing one fades out: it sounds until the fade is over, which takes at most
    // the longest fade.
    mixer.start(first.data(), 8000);
    mix(mixer, 100);
    mixer.start(nullptr, 0);
    EXPECT_TRUE(mixer.sounding()) << "the cut note is fading";
    mix(mixer, longestFade);
    EXPECT_FALSE(mixer.sounding()) << "the fade is over";
}

struct CutCase {
    const char* name;
    const Samples* next; // nullptr: a note file that did not load
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class NoteMixerCut : public ::testing::TestWithParam<CutCase> {};

// 1000 frames into the first note, the next play: what follows is the next note from its first
// frame at once, with the first note's fade on top for a few milliseconds and never after.
TEST_P(NoteMixerCut, TheNextNoteStartsAtOnceAndTheOneBeforeFadesOutInAFewMilliseconds)
{
    const CutCase& c = GetParam();
    platform::NoteMixer mixer(channels, rate);
    mixer.start(first.data(), first.size() / channels);
    EXPECT_EQ(mix(mixer, 1000), framesOf(first, 0, 1000));
    if (c.next)
        mixer.start(c.next->data(), c.next->size() / channels);
    else
        mixer.start(nullptr, 0);
    const Samples out = mix(mixer, 2000);
    const Samples alone = c.next ? framesOf(*c.next, 0, 2000) : Samples(2000 * channels, 0);
    const std::size_t fadeEnd = agreesFrom(out, alone);
    EXPECT_GE(fadeEnd, shortestFade) << "the note before was cut dead, with a click";
    EXPECT_LE(fadeEnd, longestFade) << "two notes sounded together for too long";
    // Within the fade, the first note's part only shrinks.
    int before = 1 << 16;
    for (std::size_t frame = 0; frame < fadeEnd; ++frame) {
        const int fading = int(out[frame * 2]) - int(alone[frame * 2]);
        const int full = first[(1000 + frame) * 2];
        if (std::abs(full) > 2000) {
            const int share = fading * 1000 / full; // per mille of the first note's sample
            EXPECT_LE(share, before + 1) << "frame " << frame;
            EXPECT_LE(share, 1000);
            before = share;
        }
    }
    if (c.next != &first) {
        EXPECT_FALSE(mixer.uses(first.data())) << "the faded note is no longer read";
    }
}

const Samples* const none = nullptr;

INSTANTIATE_TEST_SUITE_P(Plays, NoteMixerCut,
                         ::testing::Values(CutCase{"ANewNote", &second}, CutCase{"TheSameNoteAgain", &first},
                                           CutCase{"ANoteThatDidNotLoad", none}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoteMixer, NotesFasterThanAFadeLeaveTheNewestSoundingWhole)
{
    platform::NoteMixer mixer(channels, rate);
    const std::vector<Samples> notes{tone(8000, 300, 3000), tone(8000, 400, 3000), tone(8000, 500, 3000),
                                     tone(8000, 600, 3000), tone(8000, 700, 3000), second};
    for (const Samples& note : notes) {
        mixer.start(note.data(), note.size() / channels);
        mix(mixer, 10);
    }
    const Samples out = mix(mixer, 1000);
    EXPECT_LE(agreesFrom(out, framesOf(second, 10, 1010)), longestFade);
}

TEST(NoteMixer, NotesAtFullScaleCrossingAreClippedNotWrapped)
{
    platform::NoteMixer mixer(channels, rate);
    const Samples loud = constant(32000, 1000);
    const Samples low = constant(-32000, 1000);
    mixer.start(loud.data(), 1000);
    mix(mixer, 10);
    mixer.start(loud.data() , 1000);
    for (std::int16_t s : framesOf(mix(mixer, 20), 0, 1))
        EXPECT_EQ(s, 32767);
    mixer.start(low.data(), 1000);
    mixer.start(low.data(), 1000);
    mix(mixer, 200);
    mixer.start(low.data(), 1000);
    for (std::int16_t s : framesOf(mix(mixer, 1), 0, 1))
        EXPECT_EQ(s, -32768);
}

TEST(NoteMixer, ClearSilencesAtOnceAndReadsNothingMore)
{
    platform::NoteMixer mixer(channels, rate);
    mixer.start(first.data(), first.size() / channels);
    mix(mixer, 100);
    mixer.start(second.data(), second.size() / channels);
    mixer.clear();
    EXPECT_FALSE(mixer.uses(first.data()));
    EXPECT_FALSE(mixer.uses(second.data()));
    EXPECT_EQ(mix(mixer, 100), Samples(100 * channels, 0));
}

// --- when the output may rest: the mixes in a row that added nothing, on the mixes' own clock ---

constexpr std::size_t mixFrames = 512;

struct QuietCase {
    const char* rule;
    std::function<void(platform::NoteMixer&)> before; // what happens before the counted mixes
    std::vector<std::size_t> quietAfterEachMix;
};

void PrintTo(const QuietCase& c, std::ostream* out) { *out << c.rule; }

const Samples shortNote = framesOf(first, 0, 1000);

const QuietCase quietCases[] = {
    {"aNoteEndingInsideAMixLeavesThatMixUnquiet",
        [](platform::NoteMixer& m) { m.start(shortNote.data(), 1000); }, {0, 0, 1, 2, 3}},
    {"aCutNoteIsHeardUntilItsFadeEnds",
        [](platform::NoteMixer& m) {
            m.start(first.data(), 8000);
            mix(m, 600);
            m.start(nullptr, 0);
        },
        {0, 1, 2}},
    {"aStartEndsTheQuietAtOnce",
        [](platform::NoteMixer& m) {
            for (int i = 0; i < 3; ++i) mix(m, mixFrames);
            m.start(first.data(), 8000);
        },
        {0, 0, 0}},
    {"silenceFromTheOpeningIsQuiet", [](platform::NoteMixer&) {}, {1, 2, 3}},
};

class NoteMixerQuiet : public ::testing::TestWithParam<QuietCase> {};

TEST_P(NoteMixerQuiet, CountsOnlyWholeMixesThatAddedNothing)
{
    platform::NoteMixer mixer(channels, rate);
    GetParam().before(mixer);
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < GetParam().quietAfterEachMix.size(); ++i) {
        mix(mixer, mixFrames);
        counts.push_back(mixer.quietMixes());
    }
    EXPECT_EQ(counts, GetParam().quietAfterEachMix);
}

INSTANTIATE_TEST_SUITE_P(Mixes, NoteMixerQuiet, ::testing::ValuesIn(quietCases),
                         [](const auto& info) { return std::string(info.param.rule); });

// Over half an hour of quiet mixes later, a note starts: it is no longer quiet, and the next mix holds the note
// from its first frame.
TEST(NoteMixer, ANoteAfterALongQuietSoundsFromItsFirstFrameInTheNextMix)
{
    platform::NoteMixer mixer(channels, rate);
    for (int i = 0; i < 100000; ++i) mix(mixer, mixFrames);
    EXPECT_GT(mixer.quietMixes(), 2u);
    mixer.start(first.data(), 8000);
    EXPECT_EQ(mixer.quietMixes(), 0u);
    EXPECT_EQ(mix(mixer, mixFrames), framesOf(first, 0, mixFrames));
}

// --- the game's own notes, cut as the winning scale and the losing jingle cut them ---

int sharpestBend(const Samples& s, std::size_t from, std::size_t to)
{
    return e2e::sharpestBend(e2e::Sound{s, rate}, from, to);
}

const Samples& noteFile(const std::string& name)
{
    static std::map<std::string, Samples> notes;
    auto& note = notes[name];
    if (note.empty()) {
        if (const auto wav = e2e::readNoteFile("data/" + name + ".wav"))
            note = wav->samples;
    }
    return note;
}

struct TuneCase {
    const char* name;
    std::vector<std::string> notes;
};

void PrintTo(const TuneCase& c, std::ostream* out) { *out << c.name; }

class GameTune : public ::testing::TestWithParam<TuneCase> {};

// The tunes' notes follow each other 0.2 s apart, each cutting the one before (its file lasts 0.9 s).
TEST_P(GameTune, BendsNoMoreSharplyAtACutThanInsideAnyOfItsNotes)
{
    const TuneCase& c = GetParam();
    constexpr std::size_t step = rate / 5;
    platform::NoteMixer mixer(channels, rate);
    Samples out;
    int sharpestInside = 0;
    std::vector<std::size_t> cuts;
    for (const std::string& name : c.notes) {
        const Samples& note = noteFile(name);
        ASSERT_GT(note.size() / channels, step) << name << " is missing or not 16-bit stereo at 22050 Hz";
        sharpestInside = std::max(sharpestInside, sharpestBend(note, 0, note.size() / channels));
        if (!out.empty())
            cuts.push_back(out.size() / channels);
        mixer.start(note.data(), note.size() / channels);
        const Samples part = mix(mixer, step);
        out.insert(out.end(), part.begin(), part.end());
    }
    const Samples tail = mix(mixer, rate);
    out.insert(out.end(), tail.begin(), tail.end());

    // A cut dead, without a fade, would bend far more sharply: the fixture shows clicks when there are some.
    int sharpestHardCut = 0;
    for (std::size_t k = 1; k < c.notes.size(); ++k) {
        Samples hard = framesOf(noteFile(c.notes[k - 1]), step - 2, step);
        const Samples next = framesOf(noteFile(c.notes[k]), 0, 2);
        hard.insert(hard.end(), next.begin(), next.end());
        sharpestHardCut = std::max(sharpestHardCut, sharpestBend(hard, 0, 4));
    }
    EXPECT_GT(sharpestHardCut, sharpestInside);

    for (std::size_t cut : cuts) {
        SCOPED_TRACE("cut at frame " + std::to_string(cut));
        EXPECT_LE(sharpestBend(out, cut - shortestFade, cut + longestFade + 2), sharpestInside);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, GameTune,
    ::testing::Values(TuneCase{"WinningScale", {"c1", "d1", "e1", "f1", "g1", "a1", "b1", "c2"}},
                      TuneCase{"LosingJingle", {"b1", "f1", "b1", "f1", "b1", "f1", "b1", "f1"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
