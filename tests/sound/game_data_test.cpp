// game_data_test.cpp -- the pictures and notes the build writes into data/, read back as the game reads them.
#include "audio_analysis.h"
#include "jpeg_reader.h"
#include "screen_areas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using soundtest::Area;
using soundtest::keyZones;

// The path is relative, so the tests find the files only when run from the directory that holds
// data/.
const std::string dataFolder = "data/";

// Only pictures take the leading underscore: "c1" gives data/_c1.jpg here and data/c1.wav from
// soundPath().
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

// A picture that does not decode is recorded as a failure and comes back as a default image,
// because a fatal ASSERT cannot be used in a function that returns a value. Callers therefore
// check for 640 by 480 before they read a pixel.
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
            // Taking the largest channel keeps a change of one colour from being thinned out:
            // differences of 10, 40 and 5 count as 40, not as their average of about 18.
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])));
            sum += most;
        }
    }
    // Both edges of an area belong to it, hence the + 1: left 10 to right 19 is ten columns.
    return sum / ((area.right - area.left + 1) * (area.bottom - area.top + 1));
}

struct Brightness {
    double mean;
    double spread; // standard deviation
};

// One pass gathers the sum and the sum of squares, and the spread is the root of the mean square
// less the squared mean. Two pixels of 10 and 14 give 148 - 144 = 4, so a spread of 2. On a flat
// area rounding can take that difference just below zero, where the root would be NaN, so it is
// held at 0.
Brightness brightness(const tools::RgbImage& image, Area area)
{
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            const std::uint8_t* p = image.at(x, y);
            const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            sum += l;
            squares += l * l;
            ++n;
        }
    }
    const double mean = sum / n;
    return {mean, std::sqrt(std::max(0.0, squares / n - mean * mean))};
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
            // JPEG is lossy, so even an untouched key may differ a little from the resting
            // picture; the limits of 3 and 60 leave a wide gap between such noise and a pressed
            // key.
            const double difference = meanDifference(pressed, rest, keyZones[other].area);
            if (other == key)
                EXPECT_GT(difference, 60) << "the pressed key must stand out";
            else
                EXPECT_LT(difference, 3) << "key " << keyZones[other].note << " must look as at rest";
        }
    }
}

TEST(GameData, WhereTheGamePrintsEveryPictureIsFlatAndDark)
{
    std::vector<std::string> pictures{picturePath("00")};
    for (const auto& key : keyZones)
        pictures.push_back(picturePath(key.note));
    for (const std::string& path : pictures) {
        SCOPED_TRACE(path);
        const tools::RgbImage picture = decoded(path);
        ASSERT_EQ(picture.width, 640);
        ASSERT_EQ(picture.height, 480);
        for (const Area& area : soundtest::printingAreas) {
            const Brightness b = brightness(picture, area);
            // Both limits are needed: the mean alone would pass a dark pattern, the spread alone a
            // flat but bright area.
            EXPECT_LT(b.mean, 40);
            EXPECT_LT(b.spread, 1.5);
        }
    }
}

struct NoteCase {
    const char* name;
    double hertz; // C4 up to C5, equal temperament
};

// GoogleTest finds this by argument-dependent lookup and shows the note's name in its messages.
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
    // Longer than half a second and shorter than a whole one.
    EXPECT_GT(frames, 22050u / 2);
    EXPECT_LT(frames, 22050u);

    int peak = 0;
    for (std::int16_t s : wav->samples)
        peak = std::max(peak, std::abs(int(s)));
    // The limits put the loudest sample between about 19520 and 26030. A silent file gives minus
    // infinity and fails the lower one.
    const double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_GT(peakDb, -4.5);
    EXPECT_LT(peakDb, -2.0);
    // No click: the note rises from silence and its tail fades back to it.
    for (std::size_t i : {std::size_t(0), std::size_t(1), wav->samples.size() - 2, wav->samples.size() - 1})
        EXPECT_LE(std::abs(int(wav->samples[i])), 64) << "sample " << i;

    // The fundamental, looked for over a range that holds the semitones on either side but no overtone.
    std::vector<double> mono = soundtest::firstChannel(wav->samples, 2);
    // At most the first 0.4 seconds, 8820 samples, are searched; the min keeps resize() from
    // padding a shorter note with zeros.
    mono.resize(std::min(mono.size(), std::size_t(22050 * 4 / 10)));
    const double found = soundtest::strongestFrequency(mono, 22050, note.hertz * 0.85, note.hertz * 1.18);
    // One percent is far less than a semitone, about six, so a neighbouring note fails: for 440 Hz
    // only 435.6 to 444.4 passes.
    EXPECT_NEAR(found, note.hertz, note.hertz * 0.01);
}

// Each name serves as both the file's name and the test's suffix, so it must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(EightNotes, NoteFile,
                         ::testing::Values(NoteCase{"c1", 261.63}, NoteCase{"d1", 293.66}, NoteCase{"e1", 329.63},
                                           NoteCase{"f1", 349.23}, NoteCase{"g1", 392.00}, NoteCase{"a1", 440.00},
                                           NoteCase{"b1", 493.88}, NoteCase{"c2", 523.25}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
