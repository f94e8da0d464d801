// startup_test.cpp -- start-up in its order and time, quitting, and pictures that fail to load.
#include "notes.h"
#include "run_game.h"
#include "scripted_player.h"
#include "startup.h"
#include "timeline.h"

#include <gtest/gtest.h>

namespace {

using fake::Event;
using fake::FakePlatform;
using fake::Kind;

// Runs the game against a fake platform that records each call as a timeline event, then compares
// the recorded events with the expected ones. The first two tests go through a whole run. The
// missing-picture test calls startUp, showNote and quitGame itself, so the events of one note can
// be picked out by index. The list below serves as both the expected load order and the expected
// free order, so the order of its entries matters.
const std::vector<std::string> pictureFiles = {
    "data/_00.jpg", "data/_c1.jpg", "data/_d1.jpg", "data/_e1.jpg", "data/_f1.jpg",
    "data/_g1.jpg", "data/_a1.jpg", "data/_b1.jpg", "data/_c2.jpg",
};

TEST(StartUp, ShowsTheScreenLoadsInOrderThenOneSecondOfBlackBeforeTheFirstText)
{
    FakePlatform machine;
    ASSERT_TRUE(fake::runGame(machine).ranDryIn);
    const auto& timeline = machine.timeline();

    struct ExpectedCall {
        fake::Millis at;
        Kind kind;
        std::string text;
    };
    // The expected list comes to 17 events: 2 for the screen, 9 loads, then 6 from fullScreen to
    // the first print.
    std::vector<ExpectedCall> expected = {{0, Kind::createScreen, "640x480x32"}, {0, Kind::showScreen, ""}};
    for (const std::string& file : pictureFiles)
        expected.push_back({0, Kind::load, file});
    expected.push_back({0, Kind::fullScreen, ""});
    expected.push_back({0, Kind::showPointer, ""});
    // An event carries the time at which it begins: the pause stands at 0 and the clear after it
    // at 1000.
    expected.push_back({0, Kind::wait, ""});
    expected.push_back({1000, Kind::clear, ""});
    expected.push_back({1000, Kind::locate, ""});
    expected.push_back({1000, Kind::print, "Generating song..."});

    // The game goes on after its first text, so a longer timeline is fine; a shorter one must stop
    // the test here, before the loop indexes past its end.
    ASSERT_GE(timeline.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(timeline[i].kind, expected[i].kind);
        EXPECT_EQ(timeline[i].at, expected[i].at);
        // The text of showScreen is left out of the comparison; which image it shows is checked
        // through its value further down.
        if (expected[i].kind != Kind::showScreen) {
            EXPECT_EQ(timeline[i].text, expected[i].text);
        }
    }
    // The image shown is the one just made, the pause is one second, and the first text stands
    // at row 12, column 30 with nothing drawn before it.
    const std::size_t created = fake::find(timeline, Kind::createScreen);
    const std::size_t shown = fake::find(timeline, Kind::showScreen);
    const std::size_t pause = fake::find(timeline, Kind::wait);
    const std::size_t firstText = fake::find(timeline, Kind::locate);
    // notFound is the largest size_t, so it must not be used as an index. firstText needs no such
    // check, because lineAt returns row 0 for it and the comparisons then fail.
    ASSERT_NE(created, fake::notFound);
    ASSERT_NE(shown, fake::notFound);
    ASSERT_NE(pause, fake::notFound);
    EXPECT_EQ(timeline[shown].value, timeline[created].value);
    EXPECT_EQ(timeline[pause].value, 1000);
    const fake::Line generating = fake::lineAt(timeline, firstText);
    EXPECT_EQ(generating.row, 12);
    EXPECT_EQ(generating.column, 30);
    EXPECT_EQ(generating.text, "Generating song...");
    // If nothing is drawn at all, find returns notFound, which is greater than the index of the
    // print, so the check still holds.
    EXPECT_GT(fake::find(timeline, Kind::draw), fake::findPrint(timeline, "Generating song..."))
        << "nothing is drawn before the first text";
}

// Esc quits wherever it is read: at a turn's end, or by the command step of the player's turn.
struct QuitCase {
    const char* name;
    bool atTurnEnd;
};

class Quit : public ::testing::TestWithParam<QuitCase> {};

// Both cases must give the same shutdown; they differ in where Esc is read, and the test proves
// that place before it looks at the frees.
TEST_P(Quit, FreesBaseThenKeyPicturesInOrderAndEndsWithNothingAfter)
{
    FakePlatform machine;
    fake::ScriptedPlayer player(machine);
    if (GetParam().atTurnEnd) {
        // The last note's release, its judging, then 0.6 s of turn end: Esc lands in that pause.
        fake::onIdleSteps(machine, {[&] {
            const fake::Millis released = player.clickNotes(player.lastPlayback());
            machine.key(released + 600, fake::escKey);
        }});
    } else {
        machine.key(5100, fake::escKey); // during turn 1's playback
    }
    const fake::Outcome outcome = fake::runGame(machine);
    ASSERT_TRUE(outcome.ended);
    const auto& timeline = machine.timeline();

    const std::string esc = "\x1b";
    // Reads that returned another key or no key have a different text and are passed over, so this
    // is the read that took Esc.
    const std::size_t read = fake::find(timeline, Kind::readKey, 0, &esc);
    ASSERT_NE(read, fake::notFound);
    // The 600 ms pause directly before the read tells the two cases apart. Without this check, a
    // change in the game's timing could make both cases test the same reader unnoticed.
    const bool afterTurnEndPause = timeline[read - 1].kind == Kind::wait && timeline[read - 1].value == 600;
    EXPECT_EQ(afterTurnEndPause, GetParam().atTurnEnd);

    std::vector<std::string> freed;
    for (std::size_t i = read + 1; i < timeline.size(); ++i) {
        if (timeline[i].kind == Kind::free)
            freed.push_back(timeline[i].text);
        else if (timeline[i].kind != Kind::endProgram)
            ADD_FAILURE() << "unexpected " << timeline[i].kind << " after Esc";
    }
    // Comparing whole vectors catches a wrong order, a missing picture and a double free alike.
    EXPECT_EQ(freed, pictureFiles);
    EXPECT_EQ(timeline.back().kind, Kind::endProgram);
}

// The name becomes the suffix of the test's name, as in EscRead/Quit.../AtTurnEnd, so it must be
// unique and made of characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(EscRead, Quit,
                         ::testing::Values(QuitCase{"AtTurnEnd", true}, QuitCase{"ByCommandStep", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture that fails to load: each draw of it reports 258, the rest of showNote goes on,
// and the shutdown reports it once more while freeing every other picture.
struct MissingCase {
    const char* file;
    const char* code;
    const char* sound; // "" for none
};

class MissingPicture : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingPicture, DrawReports258SoundStillPlaysHintStillPrinted)
{
    const MissingCase& c = GetParam();
    FakePlatform machine;
    // The failure has to be set before startUp, which is where the pictures are loaded.
    machine.failLoad(c.file);
    game::GameState state;
    game::startUp(machine, state);
    // Index of the first event that showNote will add.
    const std::size_t shown = machine.timeline().size();
    game::showNote(machine, state, c.code);
    game::quitGame(machine, state);
    const auto& timeline = machine.timeline();

    std::vector<Kind> kinds;
    // Collecting stops at the first free. For E1 that is the free of data/_00.jpg, so the shutdown
    // adds nothing here; for 00 the shutdown's error comes before the first free and is collected
    // too.
    for (std::size_t i = shown; i < timeline.size() && timeline[i].kind != Kind::free; ++i)
        kinds.push_back(timeline[i].kind);
    std::vector<Kind> expected = {Kind::error};
    if (*c.sound != '\0')
        expected.push_back(Kind::play);
    expected.insert(expected.end(), {Kind::locate, Kind::print, Kind::endLine});
    // The shutdown's own 258 stands in place of the missing picture's free.
    if (std::string(c.file) == pictureFiles[0])
        expected.push_back(Kind::error);
    ASSERT_EQ(kinds, expected);
    EXPECT_EQ(timeline[shown].value, platform::invalidHandleError);
    if (*c.sound != '\0') {
        EXPECT_EQ(timeline[shown + 1].text, c.sound);
    }
    EXPECT_EQ(fake::lineAt(timeline, fake::find(timeline, Kind::locate, shown)).text, "H = Help");

    std::vector<std::string> freed;
    std::vector<std::string> expectedFreed;
    int shutdownErrors = 0;
    // Starting after showNote's endLine keeps the error of the draw out of the count, so exactly
    // one error must come from the shutdown.
    for (std::size_t i = fake::find(timeline, Kind::endLine, shown) + 1; i < timeline.size(); ++i) {
        if (timeline[i].kind == Kind::free)
            freed.push_back(timeline[i].text);
        shutdownErrors += timeline[i].kind == Kind::error && timeline[i].value == platform::invalidHandleError;
    }
    for (const std::string& file : pictureFiles) {
        if (file != c.file)
            expectedFreed.push_back(file);
    }
    EXPECT_EQ(freed, expectedFreed);
    EXPECT_EQ(shutdownErrors, 1);
    EXPECT_EQ(timeline.back().kind, Kind::endProgram);
}

// The cases take a picture from the middle, the end and the start of the list; the last of them
// also has no sound.
INSTANTIATE_TEST_SUITE_P(Files, MissingPicture,
                         ::testing::Values(MissingCase{"data/_e1.jpg", "E1", "data/e1.wav"},
                                           MissingCase{"data/_c2.jpg", "C2", "data/c2.wav"},
                                           MissingCase{"data/_00.jpg", "00", ""}),
                         [](const auto& info) { return std::string(info.param.code); });

} // namespace
