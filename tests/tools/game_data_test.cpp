// game_data_test.cpp -- the pictures and notes the build writes into data/, read back as the game reads them.
#include "audio_analysis.h"
#include "jpeg_reader.h"
#include "screen_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>

namespace {

using support::Area;
using support::keyZones;

const std::string dataFolder = "data/";

std::string picturePath(const std::string& name) { return dataFolder + "_" + name + ".jpg"; }
std::string soundPath(const std::string& name) { return dataFolder + name + ".wav"; }

TEST(GameData, TheBuildWritesAllSeventeenFiles)
{
    // The nine pictures and eight sounds the game reads, by the names it reads them by.
    const char* const files[] = {"_00.jpg", "_c1.jpg", "_d1.jpg", "_e1.jpg", "_f1.jpg", "_g1.jpg", "_a1.jpg",
        "_b1.jpg", "_c2.jpg", "c1.wav", "d1.wav", "e1.wav", "f1.wav", "g1.wav", "a1.wav", "b1.wav", "c2.wav"};
    for (const char* name : files) {
        const std::string file = dataFolder + name;
        SCOPED_TRACE(file);
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
    }
}

tools::RgbImage decoded(const std::string& path)
{
    auto image = soundtest::readJpeg(path);
    if (!image) {
        ADD_FAILURE() << path << " does not decode";
        return {};
    }
    return *image;
}

// The mean over an area of the largest per-channel difference between two pictures.
double meanDifference(const tools::RgbImage& a, const tools::RgbImage& b, Area area)
{
    double sum = 0;
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])));
            sum += most;
        }
    }
    return sum / ((area.right - area.left + 1) * (area.bottom - area.top + 1));
}

TEST(GameData, EachKeyPictureDiffersFromTheRestingKeyboardOnlyOnItsOwnKey)
{
    const tools::RgbImage rest = decoded(picturePath("00"));
    ASSERT_EQ(rest.width, 640);
    ASSERT_EQ(rest.height, 480);
    for (int key = 0; key < 8; ++key) {
        SCOPED_TRACE(keyZones[key].note);
        const tools::RgbImage pressed = decoded(picturePath(keyZones[key].note));
        ASSERT_EQ(pressed.width, 640);
        ASSERT_EQ(pressed.height, 480);
        for (int other = 0; other < 8; ++other) {
            const double difference = meanDifference(pressed, rest, keyZones[other].area);
            if (other == key)
                EXPECT_GT(difference, 60) << "the pressed key must stand out";
            else
                EXPECT_LT(difference, 3) << "key " << keyZones[other].note << " must look as at rest";
        }
    }
}

TEST(GameData, UnderEveryTextOfThePlayEveryPictureIsBlack)
{
    std::vector<std::string> pictures{picturePath("00")};
    for (const auto& key : keyZones)
        pictures.push_back(picturePath(key.note));
    for (const std::string& path : pictures) {
        SCOPED_TRACE(path);
        const tools::RgbImage picture = decoded(path);
        ASSERT_EQ(picture.width, 640);
        ASSERT_EQ(picture.height, 480);
        for (const support::PrintedText& text : support::playTexts) {
            SCOPED_TRACE(text.text);
            const Area cells = support::cellsOf(text);
            // Black up to the decoder's rounding: the text's own black strip must not show.
            int brightest = 0;
            for (int y = cells.top; y <= cells.bottom; ++y)
                for (int x = cells.left; x <= cells.right; ++x)
                    for (int c = 0; c < 3; ++c)
                        brightest = std::max(brightest, int(picture.at(x, y)[c]));
            EXPECT_LE(brightest, 3);
        }
    }
}

// WCAG 2.1 relative luminance of an sRGB colour.
double relativeLuminance(const std::uint8_t* rgb)
{
    double channel[3];
    for (int c = 0; c < 3; ++c) {
        const double v = rgb[c] / 255.0;
        channel[c] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * channel[0] + 0.7152 * channel[1] + 0.0722 * channel[2];
}

double contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// A pressed key against the same key at rest, as the player sees the two pictures: at least 3:1,
// the contrast that WCAG 2.1 asks of a control's states, over the face as a whole and nearly everywhere on it.
TEST(GameData, APressedKeysFaceHasAtLeast3To1ContrastWithItsRestingLook)
{
    const tools::RgbImage rest = decoded(picturePath("00"));
    for (const auto& key : keyZones) {
        SCOPED_TRACE(key.note);
        const tools::RgbImage pressed = decoded(picturePath(key.note));
        ASSERT_EQ(pressed.width, 640);
        const Area z = key.area;
        double restSum = 0, pressedSum = 0;
        int pixels = 0, below = 0;
        for (int y = z.top; y <= z.bottom; ++y) {
            for (int x = z.left; x <= z.right; ++x) {
                const double r = relativeLuminance(rest.at(x, y)), p = relativeLuminance(pressed.at(x, y));
                restSum += r;
                pressedSum += p;
                ++pixels;
                below += contrastRatio(r, p) < 3;
            }
        }
        EXPECT_GE(contrastRatio(restSum / pixels, pressedSum / pixels), 3.0);
        EXPECT_LE(below, pixels / 20) << "pixels of the face under 3:1";
    }
}

struct NoteCase {
    const char* name;
    double hertz; // C4 up to C5, equal temperament
};

void PrintTo(const NoteCase& c, std::ostream* out) { *out << c.name; }

class NoteFile : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteFile, IsAShortStereoNoteAtItsOwnPitch)
{
    const NoteCase note = GetParam();
    const auto wav = soundtest::readWav(soundPath(note.name));
    ASSERT_TRUE(wav) << "not a readable 16-bit WAV file";
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->rate, 22050);
    EXPECT_EQ(wav->bitsPerSample, 16);
    const std::size_t frames = wav->samples.size() / 2;
    EXPECT_GT(frames, 22050u / 2);
    EXPECT_LT(frames, 22050u);

    int peak = 0;
    for (std::int16_t s : wav->samples)
        peak = std::max(peak, std::abs(int(s)));
    const double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_GT(peakDb, -4.5);
    EXPECT_LT(peakDb, -2.0);
    // No click: the note rises from silence and its tail fades back to it.
    for (std::size_t i : {std::size_t(0), std::size_t(1), wav->samples.size() - 2, wav->samples.size() - 1})
        EXPECT_LE(std::abs(int(wav->samples[i])), 64) << "sample " << i;

    // The fundamental, looked for over a range that holds the semitones on either side but no overtone.
    std::vector<double> mono = soundtest::firstChannel(wav->samples, 2);
    mono.resize(std::min(mono.size(), std::size_t(22050 * 4 / 10)));
    const double found = soundtest::strongestFrequency(mono, 22050, note.hertz * 0.85, note.hertz * 1.18);
    EXPECT_NEAR(found, note.hertz, note.hertz * 0.01);
}

INSTANTIATE_TEST_SUITE_P(EightNotes, NoteFile,
                         ::testing::Values(NoteCase{"c1", 261.63}, NoteCase{"d1", 293.66}, NoteCase{"e1", 329.63},
                                           NoteCase{"f1", 349.23}, NoteCase{"g1", 392.00}, NoteCase{"a1", 440.00},
                                           NoteCase{"b1", 493.88}, NoteCase{"c2", 523.25}),
                         [](const auto& info) { return std::string(info.param.name); });

// Loudness as a sound level meter reads it: the A-weighting curve laid over the spectrum.
//
// The curve's four corner frequencies and its 2.00 dB lift at 1 kHz are those of IEC 61672.
double aWeightingDb(double hz)
{
    const double f2 = hz * hz;
    const double a = 12194.0 * 12194.0 * f2 * f2 /
                     ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                      (f2 + 12194.0 * 12194.0));
    return 20 * std::log10(a) + 2.00;
}

// In-place radix-2 FFT; the size is a power of two.
void fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * 3.14159265358979323846 / double(length);
        const std::complex<double> turn(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = a[start + k];
                const std::complex<double> odd = a[start + k + length / 2] * w;
                a[start + k] = even + odd;
                a[start + k + length / 2] = even - odd;
                w *= turn;
            }
        }
    }
}

// The A-weighted level of the first `seconds` of interleaved 16-bit sound, in dB below full scale:
// each channel's weighted power (by Parseval, from its spectrum), the channels' mean.
double aWeightedLevel(const std::vector<std::int16_t>& interleaved, int channels, int rate, double seconds)
{
    const std::size_t frames = std::min(interleaved.size() / std::size_t(channels), std::size_t(seconds * rate));
    std::size_t n = 1;
    while (n < 2 * frames)
        n <<= 1;
    double power = 0;
    for (int c = 0; c < channels; ++c) {
        std::vector<std::complex<double>> spectrum(n);
        for (std::size_t i = 0; i < frames; ++i)
            spectrum[i] = interleaved[i * std::size_t(channels) + std::size_t(c)] / 32768.0;
        fft(spectrum);
        double weighted = 0;
        for (std::size_t k = 1; k < n; ++k) {
            const double hz = double(std::min(k, n - k)) * rate / double(n);
            weighted += std::norm(spectrum[k]) * std::pow(10.0, aWeightingDb(hz) / 10);
        }
        power += weighted / double(n) / double(frames);
    }
    return 10 * std::log10(power / channels);
}

// The meter itself, on tones whose level is known: a sine of amplitude a has power a^2 / 2, and the
// A-weighting table of IEC 61672 gives -16.1 dB at 125 Hz, -8.6 at 250, -3.2 at 500, 0 at 1 kHz, +1.2 at 2 kHz.
TEST(Loudness, TheMeterReadsPureTonesAsTheWeightingTableSays)
{
    struct Tone {
        double hz;
        double tableDb;
    };
    const Tone tones[] = {{125, -16.1}, {250, -8.6}, {500, -3.2}, {1000, 0.0}, {2000, 1.2}};
    constexpr int rate = 22050;
    constexpr double amplitude = 0.5;
    const double unweightedDb = 10 * std::log10(amplitude * amplitude / 2);
    for (const Tone& tone : tones) {
        SCOPED_TRACE(tone.hz);
        // Two channels, the right one at half the left's amplitude.
        std::vector<std::int16_t> samples;
        for (int i = 0; i < rate / 2; ++i) {
            const double s = amplitude * 32768 * std::sin(2 * 3.14159265358979323846 * tone.hz * i / rate);
            samples.push_back(std::int16_t(std::lround(s)));
            samples.push_back(std::int16_t(std::lround(s / 2)));
        }
        const double bothChannels = 10 * std::log10((1 + 0.25) / 2);
        EXPECT_NEAR(aWeightedLevel(samples, 2, rate, 0.35), unweightedDb + bothChannels + tone.tableDb, 0.15);
    }
}

// Each note at its peak as before (see IsAShortStereoNoteAtItsOwnPitch), yet none sounds weaker.
TEST(Loudness, TheEightNotesSoundWithin1DbOfEachOtherOverTheirFirst350Ms)
{
    double quietest = 0, loudest = -200;
    std::string quietestName, loudestName;
    for (const auto& key : keyZones) {
        const auto wav = soundtest::readWav(soundPath(key.note));
        ASSERT_TRUE(wav) << key.note;
        const double level = aWeightedLevel(wav->samples, wav->channels, wav->rate, 0.35);
        if (level < quietest) {
            quietest = level;
            quietestName = key.note;
        }
        if (level > loudest) {
            loudest = level;
            loudestName = key.note;
        }
    }
    EXPECT_LE(loudest - quietest, 1.0) << quietestName << " at " << quietest << " dB, " << loudestName << " at "
                                       << loudest << " dB";
}

} // namespace
