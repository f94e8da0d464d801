// input_test.cpp -- the player's turn: key zones, presses and releases, judging and the score
// line, free play, clicks during the playback, and sleeping instead of polling.
#include "run_game.h"
#include "screen_areas.h"
#include "scripted_player.h"
#include "timeline.h"

#include <gtest/gtest.h>

#include <tuple>

#include <functional>
#include <optional>

namespace {

using fake::Blocked;
using fake::Event;
using fake::FakePlatform;
using fake::Kind;
using fake::Millis;
using platform::leftButtonBit;
using platform::middleButtonBit;
using platform::rightButtonBit;

// Ten notes of two characters each. drawsForSong turns them into the random draws that make the
// game generate this song, so turn 1 expects E1 and turn 2 expects E1 G1.
const std::string knownSong = "E1G1C2D1A1B1F1C1E1G1";

struct MouseStep {
    enum class What { press, release, move } what;
    Millis after; // since the script's start
    int x;
    int y;
    std::uint32_t buttonBit = leftButtonBit;
};

void script(FakePlatform& machine, Millis start, const std::vector<MouseStep>& steps)
{
    for (const MouseStep& step : steps) {
        const Millis at = start + step.after;
        switch (step.what) {
        case MouseStep::What::press: machine.press(at, step.x, step.y, step.buttonBit); break;
        case MouseStep::What::release: machine.release(at, step.x, step.y, step.buttonBit); break;
        case MouseStep::What::move: machine.move(at, step.x, step.y); break;
        }
    }
}

// Runs into free play, where nothing is judged, then lets the mouse script act on its first
// turn; returns the events from the script's start on.
std::vector<Event> inFreePlay(const std::vector<MouseStep>& steps)
{
    FakePlatform machine;
    std::size_t from = 0;
    // At the first idle the f key is scripted, which leads to free play. At the second the
    // timeline's length is saved and the steps are scripted from 100 ms ahead. Later idles script
    // nothing, and that ends the run.
    fake::onIdleSteps(machine, {[&] { machine.key(machine.now() + 10, fake::charKey('f')); },
                                [&] {
                                    from = machine.timeline().size();
                                    script(machine, machine.now() + 100, steps);
                                }});
    const fake::Outcome outcome = fake::runGame(machine);
    // Ending in this wait shows that the steps left no left button held; a missing release would
    // have left the game in waitForMouseRecord instead.
    EXPECT_EQ(outcome.ranDryIn, Blocked::mouseRecordOrKey);
    EXPECT_EQ(fake::countPrints(machine.timeline(), "Free Play mode..."), 1);
    return {machine.timeline().begin() + from, machine.timeline().end()};
}

struct PressCase {
    std::string name;
    std::vector<MouseStep> steps;
    std::vector<std::string> notes;
    int holds; // 0.4 s holds, each with the bare keyboard and a release wait after it
};

// Takes each 400 ms wait as one hold, which the drawing of data/_00.jpg must follow directly: a
// hold begun at 1000 needs that draw at 1400. Holds are counted apart from the notes because a
// left press beside the keys holds without sounding one.
void expectNotesAndHolds(const std::vector<Event>& after, const PressCase& c)
{
    EXPECT_EQ(fake::soundedNotes(after), c.notes);
    int holds = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i].kind != Kind::wait || after[i].value != 400)
            continue;
        ++holds;
        ASSERT_LT(i + 1, after.size());
        EXPECT_EQ(after[i + 1].kind, Kind::draw);
        EXPECT_EQ(after[i + 1].text, "data/_00.jpg");
        EXPECT_EQ(after[i + 1].at, after[i].at + 400);
    }
    EXPECT_EQ(holds, c.holds);
}

std::vector<MouseStep> clickAt(int x, int y, std::uint32_t button = leftButtonBit)
{
    return {{MouseStep::What::press, 0, x, y, button}, {MouseStep::What::release, 80, x, y, button}};
}

// Builds four clicks for each key, on its first and last column and one column beyond each, all in
// row 400, then four for the rows in column 135. The bounds themselves must sound the key; a click
// just outside expects no note but still one hold. Key and coordinate together keep each case name
// unique, as Google Test requires.
std::vector<PressCase> zoneEdges()
{
    // First and last columns of each key; the columns just outside belong to no key.
    std::vector<PressCase> cases;
    for (const support::KeyZone& key : support::keyZones) {
        const std::string name = key.code;
        const int first = key.area.left, last = key.area.right;
        cases.push_back({name + "_x" + std::to_string(first), clickAt(first, 400), {key.code}, 1});
        cases.push_back({name + "_x" + std::to_string(last), clickAt(last, 400), {key.code}, 1});
        cases.push_back({name + "_x" + std::to_string(first - 1), clickAt(first - 1, 400), {}, 1});
        cases.push_back({name + "_x" + std::to_string(last + 1), clickAt(last + 1, 400), {}, 1});
    }
    // The same for the rows, on C1.
    const std::string top = std::to_string(support::keyTop), bottom = std::to_string(support::keyBottom);
    const std::string above = std::to_string(support::keyTop - 1), below = std::to_string(support::keyBottom + 1);
    cases.push_back({"C1_y" + top, clickAt(135, support::keyTop), {"C1"}, 1});
    cases.push_back({"C1_y" + bottom, clickAt(135, support::keyBottom), {"C1"}, 1});
    cases.push_back({"C1_y" + above, clickAt(135, support::keyTop - 1), {}, 1});
    cases.push_back({"C1_y" + below, clickAt(135, support::keyBottom + 1), {}, 1});
    return cases;
}

class KeyZoneEdges : public ::testing::TestWithParam<PressCase> {};

TEST_P(KeyZoneEdges, BoundsAreOutsideTheKey)
{
    expectNotesAndHolds(inFreePlay(GetParam().steps), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Zones, KeyZoneEdges, ::testing::ValuesIn(zoneEdges()),
                         [](const auto& info) { return info.param.name; });

using W = MouseStep::What;
// A left press that a turn takes as input gives one hold whether or not it hits a key; movements
// and other buttons give none. Timing separates the two cases with a second press: at 600 ms it
// comes after the 400 ms hold and sounds D1, while at 200 ms it falls within the hold and is lost
// to the release wait.
const std::vector<PressCase> pressCases = {
    {"BetweenKeys", clickAt(160, 400), {}, 1},
    {"AboveTheKeys", clickAt(135, 200), {}, 1},
    {"HoldingGivesOneNote",
     {{W::press, 0, 135, 400}, {W::move, 300, 136, 410}, {W::move, 900, 140, 420}, {W::release, 1500, 140, 420}},
     {"C1"},
     1},
    {"SlidingOntoAnotherKeyAddsNothing",
     {{W::press, 0, 135, 400}, {W::move, 200, 190, 400}, {W::move, 600, 240, 400}, {W::release, 900, 240, 400}},
     {"C1"},
     1},
    {"PressReleasePressGivesTwoNotes",
     {{W::press, 0, 135, 400}, {W::release, 100, 135, 400}, {W::press, 600, 190, 400}, {W::release, 700, 190, 400}},
     {"C1", "D1"},
     2},
    // In free play every note ends the turn, and the next turn's release wait takes what waits.
    {"PressDuringTheHoldIsTakenByTheNextTurnsReleaseWait",
     {{W::press, 0, 135, 400}, {W::release, 100, 135, 400}, {W::press, 200, 190, 400}, {W::release, 300, 190, 400}},
     {"C1"},
     1},
    {"RightPressGivesNothing", clickAt(135, 400, rightButtonBit), {}, 0},
    {"MiddlePressGivesNothing", clickAt(135, 400, middleButtonBit), {}, 0},
    {"LeftPressWhileRightHeld",
     {{W::press, 0, 135, 400, rightButtonBit}, {W::press, 100, 135, 400}, {W::release, 200, 135, 400},
      {W::release, 300, 135, 400, rightButtonBit}},
     {"C1"},
     1},
    {"MovementOnlyFillsTheQueue", {{W::move, 0, 135, 400}, {W::move, 100, 190, 400}, {W::move, 200, 240, 400}}, {}, 0},
};

class Presses : public ::testing::TestWithParam<PressCase> {};

TEST_P(Presses, OneNotePerLeftPressAndAHoldForEveryLeftPress)
{
    expectNotesAndHolds(inFreePlay(GetParam().steps), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Mouse, Presses, ::testing::ValuesIn(pressCases),
                         [](const auto& info) { return info.param.name; });

// Judging: the player gets some of a turn's notes right, then one wrong.
struct JudgeCase {
    const char* name;
    int turn;
    // Must stay below turn, because the note at this index of the playback is the one to be
    // missed.
    int right;
    // Counts the notes got right in the losing turn alone: after five turns won, a wrong first
    // note in turn 6 still scores 0.
    const char* scoreLine;
};

class Judging : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(Judging, AWrongNotePlaysTheJingleWithTheScoreThenANewGame)
{
    const JudgeCase& c = GetParam();
    FakePlatform machine;
    machine.scriptRandom(fake::drawsForSong(knownSong));
    fake::ScriptedPlayer player(machine);
    bool missed = false;
    // Answers each turn correctly until the wanted one has been played back, then scripts the
    // right notes and one wrong one. The missed flag keeps a later idle at the same playback count
    // from scripting that answer again.
    machine.onIdle([&](Blocked) {
        if (player.playbacks() < c.turn) {
            player.answer();
        } else if (player.playbacks() == c.turn && !missed) {
            missed = true;
            std::vector<std::string> notes(player.lastPlayback().begin(), player.lastPlayback().begin() + c.right);
            // C1 serves as the wrong note unless C1 is due, when D1 takes its place. With 2 right
            // in turn 3 the clicks are E1, G1 and then C1 where C2 was expected.
            notes.push_back(player.lastPlayback()[c.right] == "C1" ? "D1" : "C1");
            player.clickNotes(notes);
        }
    });
    ASSERT_TRUE(fake::runGame(machine).ranDryIn);
    const auto& timeline = machine.timeline();

    const std::string text = "WRONG NOTE!  YOU LOSE!";
    const std::size_t first = fake::findPrint(timeline, text);
    ASSERT_NE(first, fake::notFound);
    // The jingle's first note is drawn before the text is printed, so the search goes back to the
    // nearest draw; its time t0 is the base for the times checked below.
    std::size_t start = first;
    while (timeline[start].kind != Kind::draw)
        --start;
    const Millis t0 = timeline[start].at;

    const std::vector<std::string> jingle = {"B1", "F1", "B1", "F1", "B1", "F1", "B1", "F1"};
    const std::vector<std::string> sounded = fake::soundedNotes(timeline, start);
    ASSERT_GE(sounded.size(), jingle.size());
    EXPECT_EQ(std::vector<std::string>(sounded.begin(), sounded.begin() + 8), jingle);

    int shown = 0;
    // The text is printed anew with each jingle note, 200 ms apart, so the eighth is due at t0 +
    // 1400. The loop ends at the next game's clear, which keeps later prints out of the count.
    for (std::size_t i = start; i < timeline.size() && timeline[i].kind != Kind::clear; ++i) {
        if (timeline[i].kind != Kind::print || timeline[i].text != text)
            continue;
        SCOPED_TRACE("note " + std::to_string(shown + 1));
        EXPECT_EQ(timeline[i].at, t0 + 200 * shown);
        EXPECT_EQ(timeline[i].row, 12);
        EXPECT_EQ(timeline[i].column, 30);
        const fake::Line score = fake::lineAt(timeline, fake::find(timeline, Kind::locate, i));
        EXPECT_EQ(score.row, 14);
        EXPECT_EQ(score.column, 30);
        EXPECT_EQ(score.text, c.scoreLine);
        EXPECT_EQ(score.prints, 4);
        ++shown;
    }
    EXPECT_EQ(shown, 8);
    const std::size_t nextGame = fake::find(timeline, Kind::clear, start);
    ASSERT_NE(nextGame, fake::notFound);
    // Eight notes of 200 ms make 1600 ms; the new game clears the screen 2000 ms after that.
    EXPECT_EQ(timeline[nextGame].at, t0 + 3600);
    EXPECT_EQ(fake::lineAt(timeline, fake::find(timeline, Kind::locate, nextGame)).text, "Generating song...");
}

INSTANTIATE_TEST_SUITE_P(
    Scores, Judging,
    ::testing::Values(JudgeCase{"FirstNoteWrongInTurn1", 1, 0, "YOU GOT  0  OUT OF  10 "},
                      JudgeCase{"FirstNoteWrongInTurn6", 6, 0, "YOU GOT  0  OUT OF  10 "},
                      JudgeCase{"TwoRightThenWrongInTurn3", 3, 2, "YOU GOT  2  OUT OF  10 "},
                      JudgeCase{"TwoRightThenWrongInTurn8", 8, 2, "YOU GOT  2  OUT OF  10 "},
                      JudgeCase{"NineRightThenWrongInTurn10", 10, 9, "YOU GOT  9  OUT OF  10 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FreePlay, JudgesNothingAndEndsTheTurnAfterEveryNote)
{
    FakePlatform machine;
    machine.scriptRandom(fake::drawsForSong(knownSong));
    fake::ScriptedPlayer player(machine);
    std::size_t from = 0;
    fake::onIdleSteps(machine, {[&] { machine.key(machine.now() + 10, fake::charKey('F')); },
                                [&] {
                                    from = machine.timeline().size();
                                    // The song begins with E1, so the first C2 would already lose
                                    // the game if notes were judged here. The second C2 checks
                                    // that a repeated key sounds again and ends a turn of its own.
                                    player.clickNotes({"C2", "C2", "D1", "A1"});
                                }});
    ASSERT_EQ(fake::runGame(machine).ranDryIn, Blocked::mouseRecordOrKey);
    const std::vector<Event> after(machine.timeline().begin() + from, machine.timeline().end());

    EXPECT_EQ(fake::soundedNotes(after), (std::vector<std::string>{"C2", "C2", "D1", "A1"}));
    EXPECT_EQ(fake::countPrints(after, "WRONG NOTE!  YOU LOSE!"), 0);
    // A turn's end reads its one key right after the command step's read; nothing is played back.
    int turnEnds = 0;
    for (std::size_t i = 1; i < after.size(); ++i) {
        // Two readKey events with nothing between them mark one turn's end, and the comparison
        // adds 1 for each. Starting at index 1 keeps i - 1 in range.
        turnEnds += after[i].kind == Kind::readKey && after[i - 1].kind == Kind::readKey;
        EXPECT_FALSE(after[i].kind == Kind::wait && (after[i].value == 250 || after[i].value == 600));
    }
    EXPECT_EQ(turnEnds, 4);
}

// A click made while the computer plays back turn 1 (its first note is E1).
struct DuringPlaybackCase {
    const char* name;
    bool movementAhead;
    // E1, E1, G1 is the judged click followed by turn 2's playback; an empty list means that the
    // click was used up without a sound.
    std::vector<std::string> soundedFromInput;
};

class ClickDuringPlayback : public ::testing::TestWithParam<DuringPlaybackCase> {};

TEST_P(ClickDuringPlayback, JudgedWhenAMovementWaitsAheadConsumedWhenThePressIsFirst)
{
    const DuringPlaybackCase& c = GetParam();
    FakePlatform machine;
    machine.scriptRandom(fake::drawsForSong(knownSong));
    fake::ScriptedPlayer player(machine);
    const auto [x, y] = fake::keyCentre("E1");
    // The release wait after the playback takes the first waiting record. A movement with no
    // button down ends it, and the press behind is then judged; a press in first place is taken by
    // that wait, and its release ends it.
    if (c.movementAhead)
        machine.move(5100, 300, 100);
    fake::clickAt(machine, 5150, x, y);
    ASSERT_EQ(fake::runGame(machine).ranDryIn, Blocked::mouseRecordOrKey);
    const auto& timeline = machine.timeline();

    // Turn 1's playback runs from 5 s to 5.75 s, untouched by the click.
    const std::size_t input = fake::find(timeline, Kind::takeMouse);
    ASSERT_NE(input, fake::notFound);
    EXPECT_EQ(timeline[input].at, 5750);
    const std::vector<Event> playback(timeline.begin(), timeline.begin() + input);
    EXPECT_EQ(fake::soundedNotes(playback), std::vector<std::string>{"E1"});
    EXPECT_EQ(fake::soundedNotes(timeline, input), c.soundedFromInput);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ClickDuringPlayback,
    ::testing::Values(DuringPlaybackCase{"MovementAhead", true, {"E1", "E1", "G1"}},
                      DuringPlaybackCase{"PressFirst", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The player's turn sleeps through the platform when nothing waits, and wakes exactly when
// polling would have seen the next record or key.
struct IdleCase {
    const char* name;
    std::function<void(FakePlatform&, Millis)> script; // from the moment the turn's input idles
    Blocked endsBlockedIn;
    std::optional<Kind> wake;  // the event the script's input wakes the game with
    std::string wakeText;      // readKey: the key
    Millis wakeAfter;
    Millis releaseTakenAfter = -1; // when the release wait ends, if the script lets it
};

class Idling : public ::testing::TestWithParam<IdleCase> {};

TEST_P(Idling, SleepsUntilTheNextRecordOrKey)
{
    const IdleCase& c = GetParam();
    FakePlatform machine;
    machine.scriptRandom(fake::drawsForSong(knownSong));
    Millis idleAt = 0;
    std::size_t from = 0;
    // Only the first idle scripts anything. The wait's event is recorded before the hook runs, so
    // the saved index lies just past it, and whatever the input causes begins there.
    fake::onIdleSteps(machine, {[&] {
        idleAt = machine.now();
        from = machine.timeline().size();
        c.script(machine, idleAt);
    }});
    const fake::Outcome outcome = fake::runGame(machine);
    ASSERT_EQ(outcome.ranDryIn, c.endsBlockedIn);
    const auto& timeline = machine.timeline();

    // From the playback's last wait to the first idle, all at once: the release wait's empty take,
    // then one empty poll of each queue, then the sleep.
    std::size_t handOver = fake::notFound;
    for (std::size_t i = 0; i < from; ++i)
        if (timeline[i].kind == Kind::wait && timeline[i].value == 400)
            handOver = i;
    ASSERT_NE(handOver, fake::notFound);
    std::vector<std::tuple<Kind, std::int64_t, std::string, Millis>> input;
    for (std::size_t i = handOver + 1; i < from; ++i)
        input.emplace_back(timeline[i].kind, timeline[i].value, timeline[i].text, timeline[i].at);
    // All four events carry idleAt, since no wait lies between them to move the clock. After one
    // look at each queue the game must sleep and not poll again.
    const std::vector<std::tuple<Kind, std::int64_t, std::string, Millis>> expectedInput{
        {Kind::takeMouse, platform::no, "", idleAt}, {Kind::takeMouse, platform::no, "", idleAt},
        {Kind::readKey, 0, "", idleAt}, {Kind::waitMouseOrKey, 0, "", idleAt}};
    EXPECT_EQ(input, expectedInput);
    // A blocking call records its event on entry, so the one that ran dry is the last in the
    // timeline.
    EXPECT_EQ(timeline.back().kind,
              c.endsBlockedIn == Blocked::mouseRecord ? Kind::waitMouse : Kind::waitMouseOrKey);
    if (c.wake) {
        // Nothing happens before the input comes, and the next pass takes it at once.
        ASSERT_LT(from, timeline.size());
        EXPECT_EQ(timeline[from].at, idleAt + c.wakeAfter);
        const std::size_t woke = fake::find(timeline, *c.wake, from, *c.wake == Kind::readKey ? &c.wakeText : nullptr);
        ASSERT_NE(woke, fake::notFound);
        // A mouse record is taken by the first event after the wake, at from; a key comes one
        // later, at from + 1, because an empty mouse poll precedes it.
        EXPECT_LE(woke, from + 1);
        EXPECT_EQ(timeline[woke].at, idleAt + c.wakeAfter);
        if (*c.wake == Kind::takeMouse) {
            EXPECT_EQ(timeline[woke].value, platform::yes);
        }
    }
    if (c.releaseTakenAfter >= 0) {
        // After the press and its hold the game sleeps in waitMouse, and the next take must be the
        // release at its exact time. With a press at 100 and a release at 5100, that sleep lasts
        // until 5100.
        const std::size_t sleep = fake::find(timeline, Kind::waitMouse, from);
        ASSERT_NE(sleep, fake::notFound);
        const std::size_t taken = fake::find(timeline, Kind::takeMouse, sleep);
        ASSERT_NE(taken, fake::notFound);
        EXPECT_EQ(timeline[taken].value, platform::yes);
        EXPECT_EQ(timeline[taken].at, idleAt + c.releaseTakenAfter);
    }
}

// The keys held and released here are piano keys pressed with the mouse. They use E1, the note
// turn 1 asks for, so no jingle for a wrong note mixes in. Without a release the run ends in
// waitForMouseRecord; with one at 5100 ms the game goes on to its normal input wait. A case with
// no wake event skips the wake checks.
const IdleCase idleCases[] = {
    {"NothingComes", [](FakePlatform&, Millis) {}, Blocked::mouseRecordOrKey, std::nullopt, "", 0},
    {"AKeyLater", [](FakePlatform& m, Millis t) { m.key(t + 3000, fake::charKey('x')); }, Blocked::mouseRecordOrKey,
     Kind::readKey, "x", 3000},
    {"AMovementLater", [](FakePlatform& m, Millis t) { m.move(t + 2000, 10, 10); }, Blocked::mouseRecordOrKey,
     Kind::takeMouse, "", 2000},
    {"AKeyHeldForEver",
     [](FakePlatform& m, Millis t) {
         const auto [x, y] = fake::keyCentre("E1");
         m.press(t + 100, x, y);
     },
     Blocked::mouseRecord, Kind::takeMouse, "", 100},
    {"AKeyReleasedLate",
     [](FakePlatform& m, Millis t) {
         const auto [x, y] = fake::keyCentre("E1");
         m.press(t + 100, x, y);
         m.release(t + 5100, x, y);
     },
     Blocked::mouseRecordOrKey, Kind::takeMouse, "", 100, 5100},
};

INSTANTIATE_TEST_SUITE_P(Input, Idling, ::testing::ValuesIn(idleCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
