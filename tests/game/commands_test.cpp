// commands_test.cpp -- the keys of the player's turn and the help page.
#include "run_game.h"
#include "screen_areas.h"
#include "scripted_player.h"
#include "timeline.h"

#include <gtest/gtest.h>

namespace {

using fake::Blocked;
using fake::Event;
using fake::FakePlatform;
using fake::Kind;
using fake::Millis;
using platform::KeyEntry;

const std::string knownSong = "E1G1C2D1A1B1F1C1E1G1";
const std::string normalGame = "Generating song...";
const std::string freeGame = "Free Play mode...";

constexpr KeyEntry ctrlF{6, 33};
constexpr KeyEntry altF{0, 33};
constexpr KeyEntry arrowUp{0, 72};

// The announcements of new games, in order.
std::vector<std::string> announcements(const std::vector<Event>& timeline)
{
    std::vector<std::string> seen;
    for (const Event& event : timeline) {
        if (event.kind == Kind::print && (event.text == normalGame || event.text == freeGame))
            seen.push_back(event.text);
    }
    return seen;
}

// A key pressed at each idle of the player's turn, one after the other.
struct KeysCase {
    const char* name;
    std::vector<KeyEntry> keys;
    std::vector<std::string> games;
    int playbacks;
};

class Commands : public ::testing::TestWithParam<KeysCase> {};

TEST_P(Commands, StartTheGameTheyNameOrDoNothing)
{
    const KeysCase& c = GetParam();
    FakePlatform machine;
    fake::ScriptedPlayer player(machine);
    std::vector<std::function<void()>> steps;
    for (const KeyEntry& entry : c.keys)
        steps.push_back([&machine, entry] { machine.key(machine.now() + 10, entry); });
    fake::onIdleSteps(machine, steps);
    ASSERT_EQ(fake::runGame(machine).ranDryIn, Blocked::mouseRecordOrKey);
    EXPECT_EQ(announcements(machine.timeline()), c.games);
    EXPECT_EQ(player.playbacks(), c.playbacks);
    EXPECT_EQ(fake::find(machine.timeline(), Kind::waitKeyPress), fake::notFound);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Commands,
    ::testing::Values(
        KeysCase{"LowerFTogglesFreePlayOn", {fake::charKey('f')}, {normalGame, freeGame}, 1},
        KeysCase{"UpperFTogglesFreePlayOn", {fake::charKey('F')}, {normalGame, freeGame}, 1},
        KeysCase{"FTwiceTogglesBack", {fake::charKey('f'), fake::charKey('F')}, {normalGame, freeGame, normalGame}, 2},
        KeysCase{"CtrlFDoesNothing", {ctrlF}, {normalGame}, 1},
        KeysCase{"AltFDoesNothing", {altF}, {normalGame}, 1},
        KeysCase{"AKeyWithoutACharacterDoesNothing", {arrowUp}, {normalGame}, 1},
        KeysCase{"OtherLettersDoNothing", {fake::charKey('x'), fake::charKey('q')}, {normalGame}, 1},
        KeysCase{"NInNormalPlayStartsAgain", {fake::charKey('n')}, {normalGame, normalGame}, 2},
        KeysCase{"NInFreePlayGivesNormalPlay", {fake::charKey('f'), fake::charKey('N')},
                 {normalGame, freeGame, normalGame}, 2},
        KeysCase{"RInFreePlayDoesNothing", {fake::charKey('f'), fake::charKey('r'), fake::charKey('R')},
                 {normalGame, freeGame}, 1},
        KeysCase{"RInNormalPlayReplays", {fake::charKey('r'), fake::charKey('R')}, {normalGame}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Commands, NMakesANewSong)
{
    FakePlatform machine(99);
    fake::ScriptedPlayer player(machine);
    std::vector<std::vector<std::string>> songs;
    // Win to turn 10 to hear the whole song, then N, and again.
    machine.onIdle([&](Blocked) {
        if (player.playbacks() % 10 != 0 || player.lastPlayback().size() != 10) {
            player.answer();
        } else if (songs.size() < 2) {
            songs.push_back(player.lastPlayback());
            machine.key(machine.now() + 10, fake::charKey('n'));
        }
    });
    ASSERT_TRUE(fake::runGame(machine).ranDryIn);
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_NE(songs[0], songs[1]);
    EXPECT_EQ(fake::countPrints(machine.timeline(), "YOU DID IT!"), 0);
}

TEST(Commands, RInTheMiddleOfATurnForgetsItsNotesAndPlaysTheSameTurnAgain)
{
    FakePlatform machine;
    machine.scriptRandom(fake::drawsForSong(knownSong));
    fake::ScriptedPlayer player(machine);
    std::vector<std::vector<std::string>> playbacks;
    fake::onIdleSteps(machine, {[&] { player.answer(); },
                                [&] { player.answer(); },
                                [&] {
                                    // One right note of turn 3, then R while it is held.
                                    playbacks.push_back(player.lastPlayback());
                                    player.clickNotes({"E1"});
                                    machine.key(machine.now() + 200, fake::charKey('r'));
                                },
                                [&] {
                                    playbacks.push_back(player.lastPlayback());
                                    player.answer();
                                },
                                [&] { playbacks.push_back(player.lastPlayback()); }});
    ASSERT_TRUE(fake::runGame(machine).ranDryIn);
    ASSERT_EQ(playbacks.size(), 3u);
    const std::vector<std::string> turn3 = {"E1", "G1", "C2"};
    EXPECT_EQ(playbacks[0], turn3);
    EXPECT_EQ(playbacks[1], turn3);
    EXPECT_EQ(playbacks[2], (std::vector<std::string>{"E1", "G1", "C2", "D1"}));
    EXPECT_EQ(fake::countPrints(machine.timeline(), "WRONG NOTE!  YOU LOSE!"), 0);
}

// H in either mode; the page closes on a key that then does nothing more.
struct HelpCase {
    const char* name;
    bool freePlay;
    KeyEntry help;
    bool closeWithModifier;
    KeyEntry close;
};

class Help : public ::testing::TestWithParam<HelpCase> {};

TEST_P(Help, TwelveLinesThenAnyKeyClosesItAndActsNoFurther)
{
    const HelpCase& c = GetParam();
    FakePlatform machine;
    std::vector<std::function<void()>> steps;
    if (c.freePlay)
        steps.push_back([&] { machine.key(machine.now() + 10, fake::charKey('f')); });
    steps.push_back([&] { machine.key(machine.now() + 10, c.help); });
    steps.push_back([&] {
        if (c.closeWithModifier) {
            machine.modifierPress(machine.now() + 700);
        } else {
            machine.key(machine.now() + 700, c.close);
            machine.key(machine.now() + 700, fake::charKey('n')); // waiting too: dropped with it
        }
    });
    fake::onIdleSteps(machine, steps);
    const fake::Outcome outcome = fake::runGame(machine);
    ASSERT_EQ(outcome.ranDryIn, Blocked::mouseRecordOrKey);
    const auto& timeline = machine.timeline();

    const std::size_t page = fake::find(timeline, Kind::waitKeyPress);
    ASSERT_NE(page, fake::notFound);
    std::size_t clear = page;
    while (clear > 0 && timeline[clear].kind != Kind::clear)
        --clear;
    std::vector<fake::Line> lines;
    for (std::size_t i = clear + 1; i < page; ++i) {
        if (timeline[i].kind == Kind::locate)
            lines.push_back(fake::lineAt(timeline, i));
        else if (timeline[i].kind != Kind::print && timeline[i].kind != Kind::endLine)
            ADD_FAILURE() << "unexpected " << timeline[i].kind << " on the help page";
    }
    ASSERT_EQ(lines.size(), std::size(support::helpPage));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(support::helpPage[i].text);
        EXPECT_EQ(lines[i].row, support::helpPage[i].row);
        EXPECT_EQ(lines[i].column, support::helpPage[i].column);
        EXPECT_EQ(lines[i].text, support::helpPage[i].text);
        EXPECT_EQ(lines[i].prints, 1);
    }

    // Closed 0.7 s later; every waiting key drained; then the bare keyboard and the hint.
    const Millis closed = timeline[page].at + 700;
    std::vector<std::string> drained;
    std::size_t i = page + 1;
    for (; i < timeline.size() && timeline[i].kind == Kind::readKey; ++i) {
        EXPECT_EQ(timeline[i].at, closed);
        drained.push_back(timeline[i].text);
    }
    const std::vector<std::string> waiting = {platform::keyText(c.close), "n", ""};
    EXPECT_EQ(drained, c.closeWithModifier ? std::vector<std::string>{""} : waiting);
    ASSERT_LT(i, timeline.size());
    EXPECT_EQ(timeline[i].kind, Kind::draw);
    EXPECT_EQ(timeline[i].text, "data/_00.jpg");
    EXPECT_EQ(fake::lineAt(timeline, i + 1).text, "H = Help");

    // Nothing else happens: no new game, no quit, the turn's input goes on.
    for (std::size_t j = i; j < timeline.size(); ++j) {
        EXPECT_NE(timeline[j].kind, Kind::clear);
        EXPECT_NE(timeline[j].kind, Kind::endProgram);
        EXPECT_NE(timeline[j].kind, Kind::free);
    }
    EXPECT_EQ(announcements(timeline).size(), c.freePlay ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Help,
    ::testing::Values(HelpCase{"NormalPlayClosedByN", false, fake::charKey('h'), false, fake::charKey('n')},
                      HelpCase{"NormalPlayClosedByEsc", false, fake::charKey('H'), false, fake::escKey},
                      HelpCase{"NormalPlayClosedByShiftAlone", false, fake::charKey('h'), true, {}},
                      HelpCase{"FreePlayClosedByF", true, fake::charKey('h'), false, fake::charKey('f')},
                      HelpCase{"FreePlayClosedByR", true, fake::charKey('H'), false, fake::charKey('r')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Help, TheTurnGoesOnWhereItWasAndAPressOnThePageIsJudgedAfterItCloses)
{
    FakePlatform machine;
    machine.scriptRandom(fake::drawsForSong(knownSong));
    fake::ScriptedPlayer player(machine);
    Millis pressed = 0;
    fake::onIdleSteps(machine, {[&] { player.answer(); },
                                [&] {
                                    // Turn 2: the first note right, then the help page.
                                    const Millis released = player.clickNotes({"E1"});
                                    machine.key(released + 500, fake::charKey('h'));
                                },
                                [&] {
                                    // On the page: the second note's key, then a key to close it.
                                    const auto [x, y] = fake::keyCentre("G1");
                                    pressed = machine.now() + 100;
                                    fake::clickAt(machine, pressed, x, y);
                                    machine.key(machine.now() + 1000, fake::charKey('x'));
                                }});
    ASSERT_TRUE(fake::runGame(machine).ranDryIn);
    const auto& timeline = machine.timeline();

    const std::size_t page = fake::find(timeline, Kind::waitKeyPress);
    ASSERT_NE(page, fake::notFound);
    const std::size_t keyboard = fake::find(timeline, Kind::draw, page);
    ASSERT_NE(keyboard, fake::notFound);
    EXPECT_GT(timeline[keyboard].at, pressed) << "the press did not close the page";
    const std::vector<Event> afterPage(timeline.begin() + keyboard, timeline.end());
    // G1 completes turn 2 (with the E1 from before the page), so turn 3 is played back.
    EXPECT_EQ(fake::soundedNotes(afterPage), (std::vector<std::string>{"G1", "E1", "G1", "C2"}));
    EXPECT_EQ(player.playbacks(), 3);
    EXPECT_EQ(fake::countPrints(timeline, "WRONG NOTE!  YOU LOSE!"), 0);
}

TEST(Commands, KeysPressedDuringAPlaybackActLaterInTheirOrder)
{
    FakePlatform machine;
    machine.scriptRandom(fake::drawsForSong(knownSong));
    machine.key(5100, fake::charKey('f'));
    machine.key(5200, fake::charKey('x'));
    machine.key(5300, fake::charKey('n'));
    ASSERT_EQ(fake::runGame(machine).ranDryIn, Blocked::mouseRecordOrKey);
    const auto& timeline = machine.timeline();

    std::vector<std::pair<Millis, std::string>> reads;
    for (const Event& event : timeline) {
        if (event.kind == Kind::readKey && !event.text.empty())
            reads.emplace_back(event.at, event.text);
    }
    // Turn 1's playback ends at 5.75 s; free play's announcement takes 2 s; x goes by as the
    // free-play turn's first command, n as its second.
    EXPECT_EQ(reads, (std::vector<std::pair<Millis, std::string>>{{5750, "f"}, {7750, "x"}, {7750, "n"}}));
    EXPECT_EQ(announcements(timeline), (std::vector<std::string>{normalGame, freeGame, normalGame}));
}

} // namespace
