// note_runs_test.cpp -- long play on a loaded machine: every note reaches the output whole.
#include "disk_audio.h"
#include "game_session.h"
#include "loaded_cores.h"
#include "patience.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <thread>

namespace e2e {
namespace {

bool waitForAudio(const GameSession& session, std::size_t frames)
{
    return waitForFrames(session.audioFile(), frames);
}

// A long stretch of free play, a click every 0.45 to 0.55 s, with the game, its X server and its
// sound server on two cores that two busy loops keep loaded: every note sounds as its file from its
// start to the next one's, with no gap and no buffer played twice.
TEST(NoteRuns, longPlayOnLoadedCoresBreaksNoNote)
{
    support::LoadedCores cores(2);
    ASSERT_TRUE(cores.ready()) << "fewer than two cores";
    GameSession session;
    ASSERT_EQ(session.trouble(), "");
    ASSERT_GT(session.audioRate(), 0) << "the disk audio probe did not run";
    std::map<std::string, Sound> notes;
    for (const KeyZone& zone : keyZones) {
        std::string file = zone.code;
        for (char& c : file) c = char(std::tolower(static_cast<unsigned char>(c)));
        auto note = readNoteFile(buildFolder() + "/data/" + file + ".wav");
        ASSERT_TRUE(note.has_value()) << file;
        notes.emplace(zone.code, std::move(*note));
    }
    ASSERT_TRUE(session.waitForFirstNote().has_value());
    ASSERT_TRUE(session.pressKey("f"));
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");
    ASSERT_TRUE(session.watch().waitFor("00", support::patience));
    // A click holds its key 0.4 s in free play: clicks no faster than that are each taken at once.
    constexpr int clicks = 90;
    for (int i = 0; i < clicks; ++i) {
        ASSERT_TRUE(session.clickKey(keyZones[std::size_t(i * 5 + i / 8) % keyZones.size()].code));
        std::this_thread::sleep_for(std::chrono::milliseconds(450 + 25 * (i % 5)));
    }
    ASSERT_TRUE(waitForAudio(session, framesWritten(session.audioFile()) + std::size_t(session.audioRate() * 1.5)));
    const Sound sound = session.audio();
    std::vector<PlayedNote> run;
    for (const auto& click : session.keyClicks()) run.push_back({&notes.at(click.code), click.framesBefore});
    const auto broken = brokenNotes(sound, run);
    std::string which;
    for (std::size_t i : broken) which += " " + std::to_string(i + 1) + " (" + session.keyClicks()[i].code + ")";
    EXPECT_TRUE(broken.empty()) << broken.size() << " of " << run.size() << " notes broke:" << which;
}

} // namespace
} // namespace e2e
