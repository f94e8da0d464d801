// sound_test.cpp -- what reaches the sound output: clicked notes, silence, and a missing note file.
#include "disk_audio.h"
#include "game_session.h"

#include <gtest/gtest.h>

#include <thread>

namespace e2e {
namespace {

struct TwoClicks {
    const char* rule;
    const char* leftOut; // a file of data/ the game runs without
    bool secondSounds;
};

void PrintTo(const TwoClicks& clicks, std::ostream* out) { *out << clicks.rule; }

const TwoClicks twoClicks[] = {
    {"eachClickSoundsItsNoteAndTheNextOneCutsIt", "", true},
    {"aMissingNoteFileIsSilentAndStillCutsTheNoteBefore", "e1.wav", false},
};

class NoteSounds : public testing::TestWithParam<TwoClicks> {};

// D1 is clicked after a long silence, then E1 while D1 still sounds: its file lasts 0.9 s,
// a click holds its key 0.4 s.
TEST_P(NoteSounds, inFreePlay)
{
    const TwoClicks& clicks = GetParam();
    support::TempFolder copy;
    SessionOptions options;
    if (*clicks.leftOut) {
        options.programFolder = copyOfGame(copy.path(), clicks.leftOut);
        ASSERT_NE(options.programFolder, "");
    }
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    const auto d1 = readNoteFile(buildFolder() + "/data/d1.wav");
    const auto e1 = readNoteFile(buildFolder() + "/data/e1.wav");
    ASSERT_TRUE(d1 && e1) << "the note files are not 16-bit stereo at 22050 Hz";
    const std::size_t d1Length = d1->frames() - firstLoudFrame(*d1, 0);
    const std::size_t e1Length = e1->frames() - firstLoudFrame(*e1, 0);

    // The first playback opens the sound output; free play then keeps it quiet until the clicks.
    ASSERT_TRUE(session.waitForFirstNote().has_value());
    ASSERT_TRUE(session.pressKey("f"));
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");
    ASSERT_TRUE(session.watch().waitFor("00", 10s));
    std::this_thread::sleep_for(1500ms);
    const std::size_t beforeClicks = framesWritten(session.diskAudioFile());
    // E1 is clicked while D1 is held, so the game takes it right after D1's 0.4 s, however slow the clicking.
    session.watch().skipToNow();
    ASSERT_TRUE(session.clickKey("D1"));
    ASSERT_TRUE(session.watch().waitFor("D1", 10s));
    ASSERT_TRUE(session.clickKey("E1"));
    ASSERT_TRUE(session.watch().waitFor("E1", 10s));
    ASSERT_TRUE(session.watch().waitFor("00", 10s));
    std::this_thread::sleep_for(2s);
    const Sound sound = readDiskAudio(session.diskAudioFile());

    ASSERT_GT(beforeClicks, framesIn(1));
    EXPECT_TRUE(silentBetween(sound, beforeClicks - framesIn(1), beforeClicks)) << "sound where no note played";
    const std::size_t d1Start = firstLoudFrame(sound, beforeClicks);
    ASSERT_LT(d1Start, beforeClicks + framesIn(1)) << "the click on D1 made no sound";
    const std::size_t d1Played = framesMatchingNote(sound, d1Start, *d1);
    // D1 is held 0.4 s, but how many frames the audio thread writes meanwhile depends on the load.
    EXPECT_GT(d1Played, framesIn(0.1)) << "D1 did not sound as its file";
    EXPECT_LT(d1Played, d1Length) << "D1 was not cut by the next click";

    const std::size_t cut = d1Start + d1Played;
    if (clicks.secondSounds) {
        const std::size_t e1Start = firstLoudFrame(sound, cut);
        EXPECT_LE(e1Start, cut + framesIn(0.1)) << "E1 did not start where D1 was cut";
        EXPECT_EQ(framesMatchingNote(sound, e1Start, *e1), e1Length) << "E1 did not sound whole";
    } else {
        EXPECT_GT(sound.frames(), cut + framesIn(1));
        EXPECT_TRUE(silentBetween(sound, cut, sound.frames())) << "something sounded for the missing E1";
    }
}

INSTANTIATE_TEST_SUITE_P(Clicks, NoteSounds, testing::ValuesIn(twoClicks),
    [](const testing::TestParamInfo<TwoClicks>& info) { return std::string(info.param.rule); });

} // namespace
} // namespace e2e
