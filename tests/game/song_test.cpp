// song_test.cpp -- new games, random songs, the turns' timelines, the winning scale and the key
// check at a turn's end.
#include "run_game.h"
#include "scripted_player.h"
#include "services/random_source.h"
#include "song.h"
#include "timeline.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using fake::Event;
using fake::FakePlatform;
using fake::Kind;
using fake::Millis;

// Ten codes of two characters, one more heard each turn. The first three, E1, G1 and C2, are what
// turn 3 must play.
const std::string knownSong = "E1G1C2D1A1B1F1C1E1G1";

// The draws and the first mouse take from a moment on, as (time since then, what).
std::vector<std::pair<Millis, std::string>> drawsAndInputFrom(const std::vector<Event>& timeline, Millis start,
                                                              std::size_t count)
{
    std::vector<std::pair<Millis, std::string>> seen;
    for (const Event& event : timeline) {
        // Counts only the kinds recorded below; other events neither appear nor use up the count.
        // Once the list is full, the rest of the timeline is passed over.
        if (event.at < start || seen.size() == count)
            continue;
        if (event.kind == Kind::draw)
            seen.emplace_back(event.at - start, event.text);
        else if (event.kind == Kind::takeMouse)
            seen.emplace_back(event.at - start, "input");
        else if (event.kind == Kind::clear)
            seen.emplace_back(event.at - start, "clear");
    }
    return seen;
}

TEST(Turns, Turn3PlaysItsNotesEvery350msAndHandsOverAt1450ms)
{
    FakePlatform machine;
    machine.scriptRandom(fake::drawsForSong(knownSong));
    fake::ScriptedPlayer player(machine);
    // The two steps answer turns 1 and 2. Nothing answers turn 3, so the script runs dry after its
    // playback.
    fake::onIdleSteps(machine, {[&] { player.answer(); }, [&] { player.answer(); }});
    ASSERT_TRUE(fake::runGame(machine).ranDryIn);
    ASSERT_EQ(player.playbacks(), 3);

    const auto& timeline = machine.timeline();
    const auto pauses = fake::ofKind(timeline, Kind::wait);
    std::vector<Millis> turnEnds;
    for (const Event& pause : pauses) {
        // A 600 ms wait marks a turn's end here. Its event carries the time the wait began, so
        // adding 600 gives the moment the next turn starts.
        if (pause.value == 600)
            turnEnds.push_back(pause.at + 600);
    }
    ASSERT_EQ(turnEnds.size(), 2u);
    // Each note holds 250 ms and rests 100, so pictures come at 0, 350 and 700. The last note ends
    // at 950, and the mouse is first read 500 ms later.
    const std::vector<std::pair<Millis, std::string>> expected = {
        {0, "data/_e1.jpg"}, {250, "data/_00.jpg"}, {350, "data/_g1.jpg"},
        {600, "data/_00.jpg"}, {700, "data/_c2.jpg"}, {950, "data/_00.jpg"}, {1450, "input"},
    };
    EXPECT_EQ(drawsAndInputFrom(timeline, turnEnds[1], expected.size()), expected);
    EXPECT_EQ(player.lastPlayback(), (std::vector<std::string>{"E1", "G1", "C2"}));
}

TEST(Turns, WinningScaleEvery200msThenTheNextGameAt3600ms)
{
    FakePlatform machine;
    machine.scriptRandom(fake::drawsForSong(knownSong));
    fake::ScriptedPlayer player(machine);
    machine.onIdle([&](fake::Blocked) {
        // The eleventh playback belongs to the next game; leaving it unanswered is what ends the
        // run.
        if (player.playbacks() <= 10)
            player.answer();
    });
    ASSERT_TRUE(fake::runGame(machine).ranDryIn);

    const auto& timeline = machine.timeline();
    const std::size_t firstText = fake::findPrint(timeline, "YOU DID IT!");
    ASSERT_NE(firstText, fake::notFound);
    // The text follows its note's picture and hint, so stepping back to the nearest draw finds the
    // moment the scale began.
    std::size_t firstNote = firstText;
    while (firstNote > 0 && timeline[firstNote].kind != Kind::draw)
        --firstNote;
    const Millis start = timeline[firstNote].at;
    // The turn's end leads straight into the scale: no eleventh playback, no key read.
    ASSERT_EQ(timeline[firstNote - 1].kind, Kind::wait);
    EXPECT_EQ(timeline[firstNote - 1].value, 600);

    std::vector<std::pair<Millis, std::string>> expected;
    const char* scale[] = {"c1", "d1", "e1", "f1", "g1", "a1", "b1", "c2"};
    for (int i = 0; i < 8; ++i)
        expected.emplace_back(200 * i, std::string("data/_") + scale[i] + ".jpg");
    // The eighth picture comes at 1400 and its 200 ms end at 1600, which leaves 2000 ms before the
    // clear. A rest picture or a mouse read in between would also enter the list and fail the
    // comparison.
    expected.emplace_back(3600, "clear");
    EXPECT_EQ(drawsAndInputFrom(timeline, start, expected.size()), expected);

    // The text goes over each note's picture, after its hint.
    std::vector<Event> texts;
    for (const Event& event : fake::ofKind(timeline, Kind::print)) {
        if (event.text == "YOU DID IT!")
            texts.push_back(event);
    }
    ASSERT_EQ(texts.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].at, start + 200 * i);
        EXPECT_EQ(texts[i].row, 12);
        EXPECT_EQ(texts[i].column, 35);
    }
    const std::size_t nextGame = fake::find(timeline, Kind::clear, firstNote);
    ASSERT_NE(nextGame, fake::notFound);
    // No key is read during the scale or the pause after it; a key pressed then has to wait for
    // the new game.
    EXPECT_GT(fake::find(timeline, Kind::readKey, firstNote), nextGame);
    EXPECT_EQ(fake::lineAt(timeline, fake::find(timeline, Kind::locate, nextGame)).text, "Generating song...");
}

TEST(Turns, TenPlaybacksOneNoteLongerEachThenTheScaleAndANewGameWithANewSong)
{
    FakePlatform machine(20240501);
    fake::ScriptedPlayer player(machine);
    std::vector<std::vector<std::string>> playbacks;
    machine.onIdle([&](fake::Blocked) {
        // Notes are saved before they are answered, so playbacks[k] holds playback k + 1. Two
        // games of ten turns make twenty; the twenty-first is left unanswered.
        if (player.playbacks() <= 20) {
            playbacks.push_back(player.lastPlayback());
            player.answer();
        }
    });
    ASSERT_TRUE(fake::runGame(machine).ranDryIn);
    ASSERT_EQ(playbacks.size(), 20u);

    for (int gameNumber = 0; gameNumber < 2; ++gameNumber) {
        // A game's tenth playback is its whole song, and each earlier one must be its beginning.
        // In the second game the song is playbacks[19], and turn 3, playbacks[12], must equal its
        // first three notes.
        const std::vector<std::string>& song = playbacks[gameNumber * 10 + 9];
        for (std::size_t turn = 1; turn <= 10; ++turn) {
            SCOPED_TRACE("game " + std::to_string(gameNumber + 1) + " turn " + std::to_string(turn));
            const std::vector<std::string> expected(song.begin(), song.begin() + turn);
            EXPECT_EQ(playbacks[gameNumber * 10 + turn - 1], expected);
        }
    }
    EXPECT_NE(playbacks[9], playbacks[19]) << "each game makes its own song";
    // Two wins print the text over eight notes each, which makes 16. The third announcement is the
    // game in which the run stops.
    EXPECT_EQ(fake::countPrints(machine.timeline(), "YOU DID IT!"), 16);
    EXPECT_EQ(fake::countPrints(machine.timeline(), "Generating song..."), 3);
    EXPECT_EQ(fake::countPrints(machine.timeline(), "WRONG NOTE!  YOU LOSE!"), 0);
}

TEST(Turns, AKeyOtherThanEscAtATurnsEndIsTakenThereAndOnlyOne)
{
    FakePlatform machine;
    machine.scriptRandom(fake::drawsForSong(knownSong));
    fake::ScriptedPlayer player(machine);
    fake::onIdleSteps(machine, {[&] {
        // The time returned is the last release, so the offsets 500 and 550 both fall before the
        // 600 ms pause is over.
        const Millis released = player.clickNotes(player.lastPlayback());
        // Both arrive in the turn end's 0.6 s pause.
        machine.key(released + 500, fake::charKey('q'));
        machine.key(released + 550, fake::charKey('n'));
    }});
    ASSERT_TRUE(fake::runGame(machine).ranDryIn);
    const auto& timeline = machine.timeline();

    std::vector<std::size_t> reads;
    for (std::size_t i = 0; i < timeline.size(); ++i) {
        // Reads with an empty text are left out, so the two that remain are q and n.
        if (timeline[i].kind == Kind::readKey && !timeline[i].text.empty())
            reads.push_back(i);
    }
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(timeline[reads[0]].text, "q");
    EXPECT_EQ(timeline[reads[0] - 1].kind, Kind::wait);
    EXPECT_EQ(timeline[reads[0] - 1].value, 600);
    // The second key waits through turn 2's playback and is then read as a command.
    EXPECT_EQ(timeline[reads[1]].text, "n");
    // The notes sounded between the two reads are exactly turn 2's playback, so q neither ended
    // the game nor changed its song.
    const std::vector<Event> between(timeline.begin() + reads[0], timeline.begin() + reads[1]);
    EXPECT_EQ(fake::soundedNotes(between), (std::vector<std::string>{"E1", "G1"}));
    // Turns 1 and 2 of the first game, then turn 1 of the game that n starts.
    EXPECT_EQ(player.playbacks(), 3);
    // Searching from either read finds the same announcement, so q started no game of its own. The
    // check below is needed because two failed searches would be equal too.
    EXPECT_EQ(fake::findPrint(timeline, "Generating song...", reads[0]),
              fake::findPrint(timeline, "Generating song...", reads[1]));
    EXPECT_NE(fake::findPrint(timeline, "Generating song...", reads[1]), fake::notFound);
}

// The fake's clock and script with the game's own generator: the numbers a real game draws its songs from.
class OwnChance : public FakePlatform {
public:
    // Seeding and drawing are both routed to the one chance_, so a reseed from the clock changes
    // the draws that follow it.
    explicit OwnChance(std::uint64_t seed) { chance_.seed(seed); }
    void seedRandomFromClock() override { chance_.seedFromClock(); }
    double nextRandom() override { return chance_.next(); }

private:
    platform::RandomSource chance_;
};

TEST(RandomSong, TenNoteCodesEachAboutAnEighthOverManySongs)
{
    OwnChance machine(7);
    machine.keepTimeline(false);
    const std::map<std::string, int> none = {{"C1", 0}, {"D1", 0}, {"E1", 0}, {"F1", 0},
                                             {"G1", 0}, {"A1", 0}, {"B1", 0}, {"C2", 0}};
    // Starting with all eight codes at zero lets the lookup reject any other code, and a note that
    // was never drawn still gets checked below.
    std::map<std::string, int> counts = none;
    constexpr int songs = 20000;
    for (int s = 0; s < songs; ++s) {
        const std::string song = game::randomSong(machine, 10);
        ASSERT_EQ(song.size(), 20u);
        for (std::size_t at = 0; at < song.size(); at += 2) {
            const auto code = counts.find(song.substr(at, 2));
            ASSERT_NE(code, counts.end()) << song;
            ++code->second;
        }
    }
    for (const auto& [code, count] : counts) {
        SCOPED_TRACE(code);
        // Of 200000 notes each code should get about 25000, and the margin allows 24200 to 25800.
        // That is over five standard deviations, so an even generator hardly ever misses it.
        EXPECT_NEAR(double(count) / (songs * 10), 1.0 / 8, 0.004);
    }
}

TEST(RandomSong, EachEighthOfTheDrawIsOneNote)
{
    struct Case {
        double x;
        const char* code;
    };
    // Each eighth includes its lower edge and not its upper one: 0.1249999 is still C1, while
    // 0.125 is already D1.
    const Case cases[] = {
        {0.0, "C1"}, {0.1249999, "C1"}, {0.125, "D1"}, {0.25, "E1"}, {0.375, "F1"}, {0.5, "G1"},
        {0.625, "A1"}, {0.75, "B1"}, {0.875, "C2"}, {0.9999999999, "C2"},
        // A generator past its promise still gives a key of the octave.
        {1.0, "C2"}, {-0.5, "C1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(game::noteForDraw(c.x), c.code);
    }
}

TEST(RandomSong, SeededAndDrawnTenTimesAtEveryNormalNewGameNeverInFreePlay)
{
    FakePlatform machine;
    // The first f enters free play, the second returns to a normal game, and n starts another
    // normal one.
    fake::onIdleSteps(machine, {[&] { machine.key(machine.now() + 10, fake::charKey('f')); },
                                [&] { machine.key(machine.now() + 10, fake::charKey('f')); },
                                [&] { machine.key(machine.now() + 10, fake::charKey('n')); }});
    ASSERT_TRUE(fake::runGame(machine).ranDryIn);

    // Per announcement: how many seeds and draws follow it before the next one.
    std::vector<std::string> seen;
    for (const Event& event : machine.timeline()) {
        if (event.kind == Kind::print && (event.text == "Generating song..." || event.text == "Free Play mode..."))
            seen.push_back(event.text);
        else if (event.kind == Kind::seed)
            seen.push_back("seed");
        else if (event.kind == Kind::random)
            seen.back() += "+";
    }
    const std::string normal = "Generating song...";
    const std::string drawn = "seed++++++++++";
    // Free play is followed directly by the next announcement, which shows that it neither seeds
    // nor draws.
    EXPECT_EQ(seen, (std::vector<std::string>{normal, drawn, "Free Play mode...", normal, drawn, normal, drawn}));
}

} // namespace
