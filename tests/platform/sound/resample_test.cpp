// resample_test.cpp -- notes brought to the output's rate: a tone keeps its pitch, level and
// length at every pair of rates, in every sample format, and the sound above the lower rate's
// half is left out rather than folded down into the notes.
#include "sound/resample.h"

#include "audio_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

// The shape of a plain WAV stream.
struct Shape {
    unsigned channels;
    std::uint32_t rate;
    unsigned bits;
};

struct Sound {
    Shape shape;
    std::vector<int> samples; // interleaved, as signed 16-bit values
    std::size_t frames() const { return samples.size() / shape.channels; }
    std::vector<double> channel(unsigned c) const
    {
        std::vector<double> out;
        for (std::size_t i = c; i < samples.size(); i += shape.channels)
            out.push_back(samples[i] / 32768.0);
        return out;
    }
};

void putLe(std::vector<char>& out, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(char(value >> (8 * i)));
}

std::uint32_t le(const std::vector<char>& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return value;
}

// The plain stream rebuildPlainWav() makes: RIFF, a 16-byte `fmt `, `data`; 8-bit samples stored
// unsigned (the nearest of value / 256, plus 128).
std::vector<char> plainWav(const Sound& sound)
{
    const unsigned align = sound.shape.channels * sound.shape.bits / 8;
    const auto bytes = std::uint32_t(sound.frames() * align);
    std::vector<char> out{'R', 'I', 'F', 'F'};
    putLe(out, 36 + bytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, sound.shape.channels, 2);
    putLe(out, sound.shape.rate, 4);
    putLe(out, sound.shape.rate * align, 4);
    putLe(out, align, 2);
    putLe(out, sound.shape.bits, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, bytes, 4);
    for (int s : sound.samples) {
        if (sound.shape.bits == 8)
            putLe(out, std::uint32_t(std::clamp(std::lround(s / 256.0) + 128, 0L, 255L)), 1);
        else
            putLe(out, std::uint32_t(s) & 0xFFFF, 2);
    }
    return out;
}

// Reads a plain stream back, checking that its header holds together.
Sound readPlainWav(const std::vector<char>& wav)
{
    Sound sound{{le(wav, 22, 2), le(wav, 24, 4), le(wav, 34, 2)}, {}};
    const unsigned align = sound.shape.channels * sound.shape.bits / 8;
    EXPECT_EQ(std::string(wav.data(), 4) + std::string(wav.data() + 8, 8) + std::string(wav.data() + 36, 4),
              "RIFFWAVEfmt data");
    EXPECT_EQ(le(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(le(wav, 20, 2), 1u);
    EXPECT_EQ(le(wav, 28, 4), sound.shape.rate * align);
    EXPECT_EQ(le(wav, 32, 2), align);
    EXPECT_EQ(le(wav, 40, 4), wav.size() - 44);
    for (std::size_t at = 44; at + sound.shape.bits / 8 <= wav.size(); at += sound.shape.bits / 8)
        sound.samples.push_back(sound.shape.bits == 8 ? (int(le(wav, at, 1)) - 128) * 256
                                                      : int(std::int16_t(le(wav, at, 2))));
    return sound;
}

Sound atRate(const Sound& sound, std::uint32_t rate) { return readPlainWav(platform::plainWavAtRate(plainWav(sound), rate)); }

// Sines of `level` (of 32767) in each channel, channel c at hertz[c], `seconds` long.
Sound tones(Shape shape, const std::vector<double>& hertz, int level, double seconds)
{
    Sound sound{shape, {}};
    const auto frames = std::size_t(std::lround(seconds * shape.rate));
    for (std::size_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < shape.channels; ++c)
            sound.samples.push_back(int(std::lround(level * std::sin(2 * pi * hertz[c] * double(i) / shape.rate))));
    return sound;
}

// The largest difference, in steps of a 16-bit sample, between a channel and the sine it should be
// (of `level`, at `hertz`, sampled at `rate` from its start), from `margin` of its length to the same
// before its end.
double deviation(const std::vector<double>& channel, double hertz, int level, std::uint32_t rate, double margin)
{
    double most = 0;
    const auto skip = std::size_t(double(channel.size()) * margin);
    for (std::size_t i = skip; i + skip < channel.size(); ++i)
        most = std::max(most, std::abs(channel[i] * 32768 - level * std::sin(2 * pi * hertz * double(i) / rate)));
    return most;
}

// The stretch of a channel from `margin` of its length to the same before its end.
std::vector<double> middle(const std::vector<double>& channel, double margin)
{
    const auto skip = std::ptrdiff_t(double(channel.size()) * margin);
    return std::vector<double>(channel.begin() + skip, channel.end() - skip);
}

double peak(const std::vector<double>& samples)
{
    double most = 0;
    for (double s : samples)
        most = std::max(most, std::abs(s));
    return most;
}

double mean(const std::vector<double>& samples)
{
    double sum = 0;
    for (double s : samples)
        sum += s;
    return sum / double(samples.size());
}

// The rates of recorders, and one that none uses, whose moments fall on a new place between two
// input frames at every output frame.
const std::uint32_t noteRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 44101, 48000, 96000, 192000};
const std::uint32_t outputRates[] = {8000, 22050, 44100, 48000};

class PlainWavAtRate : public ::testing::TestWithParam<std::tuple<std::uint32_t, std::uint32_t>> {};

// Left at 440 Hz, right at 660 Hz (a fifth above), so that channels swapped or blended show too.
TEST_P(PlainWavAtRate, KeepsEachChannelsToneSampleForSampleAndItsLengthInEveryFormat)
{
    const auto [from, to] = GetParam();
    const Shape shapes[] = {{2, from, 16}, {1, from, 16}, {2, from, 8}, {1, from, 8}};
    const std::vector<double> hertz = {440, 660};
    constexpr int level = 16000;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.channels) + " channels of " + std::to_string(shape.bits) + " bits");
        const Sound note = tones(shape, hertz, level, 0.5);
        const Sound out = atRate(note, to);
        EXPECT_EQ(out.shape.channels, shape.channels);
        EXPECT_EQ(out.shape.rate, to);
        EXPECT_EQ(out.shape.bits, from == to ? shape.bits : 16u);
        EXPECT_EQ(out.frames(), std::size_t(std::lround(double(note.frames()) * to / from))) << "the length";
        for (unsigned c = 0; c < shape.channels; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            const std::vector<double> steady = middle(out.channel(c), 0.1);
            EXPECT_NEAR(soundtest::zeroCrossingFrequency(steady, int(to)), hertz[c], hertz[c] * 0.0002) << "the pitch";
            EXPECT_NEAR(peak(steady), level / 32768.0, 0.02 * level / 32768.0) << "the level";
            EXPECT_NEAR(mean(steady), 0, 0.002) << "no offset";
            EXPECT_LE(deviation(out.channel(c), hertz[c], level, to, 0.1), shape.bits == 8 ? 256 : 16)
                << "sample for sample the tone, at most a step of 8-bit sound or 16 of 16-bit sound off";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RatePairs, PlainWavAtRate,
                         ::testing::Combine(::testing::ValuesIn(noteRates), ::testing::ValuesIn(outputRates)),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param)) + "To" +
                                    std::to_string(std::get<1>(info.param));
                         });

// At the output's own rate the mixer's loader gets the very stream it would have got: the bytes are kept.
TEST(PlainWavAtRateEdges, AStreamAtTheOutputsRateComesBackAsItWas)
{
    for (const Shape& shape : {Shape{2, 22050, 16}, Shape{1, 44100, 8}}) {
        const std::vector<char> wav = plainWav(tones(shape, {440, 660}, 12000, 0.1));
        EXPECT_EQ(platform::plainWavAtRate(wav, shape.rate), wav);
    }
}

// A note of one frame, at any pair of rates, lasts as long as it did, and at least a frame, at its value.
TEST(PlainWavAtRateEdges, OneFrameBecomesItsLengthOfTheSameValue)
{
    for (std::uint32_t from : noteRates)
        for (std::uint32_t to : outputRates) {
            if (from == to)
                continue;
            SCOPED_TRACE(std::to_string(from) + " Hz to " + std::to_string(to) + " Hz");
            const Sound out = atRate(Sound{{2, from, 16}, {12000, -20000}}, to);
            ASSERT_EQ(out.frames(), std::max<std::size_t>(1, std::size_t(std::lround(double(to) / from))));
            for (std::size_t f = 0; f < out.frames(); ++f) {
                EXPECT_EQ(out.samples[2 * f], 12000);
                EXPECT_EQ(out.samples[2 * f + 1], -20000);
            }
        }
}

// A tone the lower rate cannot hold would come back as another, lower one: it is left out instead,
// and a tone inside the pass band beside it comes through whole.
TEST(PlainWavAtRateEdges, SoundAboveTheLowerRatesHalfIsLeftOut)
{
    struct Case {
        std::uint32_t from, to;
        double heard, tooHigh; // Hz
    };
    for (const Case& c : {Case{48000, 22050, 1000, 15000}, Case{44100, 8000, 440, 5000}, Case{192000, 22050, 2000, 40000}}) {
        SCOPED_TRACE(std::to_string(c.from) + " Hz to " + std::to_string(c.to) + " Hz");
        const Sound out = atRate(tones({2, c.from, 16}, {c.heard, c.tooHigh}, 16000, 0.5), c.to);
        EXPECT_NEAR(peak(middle(out.channel(0), 0.1)), 16000 / 32768.0, 0.02 * 16000 / 32768.0) << "the heard tone";
        EXPECT_LT(peak(middle(out.channel(1), 0.1)), 16000 / 32768.0 / 1000) << "the tone too high, 60 dB down";
    }
}

// A full-scale square wave rings past full scale at its edges: those samples stop at the top and
// bottom of the range instead of wrapping round to the other side.
TEST(PlainWavAtRateEdges, FullScaleRingingStopsAtTheRangesEnds)
{
    Sound square{{1, 48000, 16}, {}};
    for (int i = 0; i < 4800; ++i)
        square.samples.push_back(i / 240 % 2 == 0 ? 32767 : -32768); // 100 Hz
    const Sound out = atRate(square, 22050);
    for (std::size_t f = 0; f < out.frames(); ++f) {
        const std::size_t source = std::min<std::size_t>(f * 48000 / 22050, 4799);
        const std::size_t inHalf = source % 240;
        if (inHalf >= 3 && inHalf < 237) { // more than a frame from an edge
            EXPECT_EQ(out.samples[f] > 0, square.samples[source] > 0) << "frame " << f << ": " << out.samples[f];
        }
    }
    EXPECT_EQ(*std::max_element(out.samples.begin(), out.samples.end()), 32767);
    EXPECT_EQ(*std::min_element(out.samples.begin(), out.samples.end()), -32768);
}

} // namespace
