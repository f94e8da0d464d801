// whole_games.cpp -- a won game, a lost game, and the notes heard, for the tests of every desktop.
#include "whole_games.h"

#include "disk_audio.h"
#include "note_listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>

namespace e2e {

const std::vector<std::string> winningScale{"C1", "D1", "E1", "F1", "G1", "A1", "B1", "C2"};
const std::vector<std::string> losingJingle{"B1", "F1", "B1", "F1", "B1", "F1", "B1", "F1"};

void PrintTo(const LostGame& game, std::ostream* out) { *out << game.rule; }

namespace {

const Line generating{12, 30, "Generating song..."};

} // namespace

void winAGame(GameSession& session)
{
    // Each playback repeats the earlier notes and adds one; the player clicks them all back.
    ASSERT_EQ(session.winTurns(10).size(), 10u) << "the game did not play ten turns that grow by one note; " << session.story();
    // A compositor draws the pointer into what it shows: at rest it covers none of the text read next.
    ASSERT_TRUE(session.restPointer());
    EXPECT_EQ(session.watchNotes(8), winningScale) << session.story();
    // The scale's last note stays two seconds with the text over it.
    EXPECT_EQ(session.waitForPictureWith("C2", {{12, 35, "YOU DID IT!"}}), "");
    EXPECT_EQ(session.waitForClearedScreen({generating}), "");
}

void loseAGame(GameSession& session, const LostGame& game)
{
    ASSERT_EQ(session.winTurns(game.turn - 1).size(), std::size_t(game.turn - 1)) << session.story();
    const auto notes = session.watchNotes(game.turn);
    ASSERT_EQ(notes.size(), std::size_t(game.turn)) << session.story();
    ASSERT_TRUE(session.waitForRest()) << session.story();
    for (int i = 0; i < game.rightNotes; ++i) ASSERT_TRUE(session.playKey(notes[std::size_t(i)])) << session.story();
    // The wrong note shows its key; the keyboard after it is drawn only for a moment before the jingle.
    const std::string wrong = anotherKey(notes[std::size_t(game.rightNotes)]);
    session.watch().skipToNow();
    ASSERT_TRUE(session.clickKey(wrong));
    ASSERT_TRUE(session.watch().waitFor(wrong, patience)) << session.story();
    ASSERT_TRUE(session.restPointer());

    EXPECT_EQ(session.watchNotes(8), losingJingle) << session.story();
    // The jingle's last note stays two seconds under both lines.
    EXPECT_EQ(session.waitForPictureWith("F1", {{12, 30, "WRONG NOTE!  YOU LOSE!"}, {14, 30, game.scoreLine}}), "");
    EXPECT_EQ(session.waitForClearedScreen({generating}), "");
}

std::string unheardNote(GameSession& session)
{
    std::string why;
    const std::optional<std::map<std::string, Sound>> found = gameNotes(&why);
    if (!found) return why;
    const std::map<std::string, Sound>& notes = *found;
    if (session.audioRate() <= 0) return "the disk audio probe did not run";
    const Sound sound = session.audio();
    const auto& clicks = session.keyClicks();
    std::size_t click = 0; // the first click not yet met
    std::optional<std::size_t> lastStart;
    Clock::time_point lastSeen;
    int seen = 0;
    for (const Sighting& sighting : session.watch().history()) {
        if (!zoneOf(sighting.shown)) continue;
        ++seen;
        // A note begins after the one before it, within as long again as the screen took between
        // them, give or take a couple of seconds of a busy machine.
        // The first, after as long as the screen took since the output began, if it began before.
        std::size_t from = lastStart ? *lastStart + sound.framesIn(0.05) : 0;
        const auto since = lastStart ? std::optional<Clock::time_point>(lastSeen) : session.audioStart();
        const double gap = since ? std::chrono::duration<double>(sighting.when - *since).count() : 0;
        // A click sent since the note before that lit this key sounds after the click.
        std::string how = "played";
        for (; click < clicks.size() && clicks[click].when < sighting.when; ++click)
            if (clicks[click].code == sighting.shown) {
                from = std::max(from, clicks[click].framesBefore);
                how = "clicked";
            }
        const std::size_t to = from + sound.framesIn(gap + 2);
        const auto start = findNote(sound, from, to, notes.at(sighting.shown), framesIn(fadeAllowance));
        if (!start)
            return "note " + std::to_string(seen) + " seen, " + sighting.shown + " " + how + ", did not sound between " +
                std::to_string(double(from) / sound.rate) + " s and " + std::to_string(double(to) / sound.rate) +
                " s of the output's " + std::to_string(double(sound.frames()) / sound.rate) + " s";
        lastStart = start;
        lastSeen = sighting.when;
    }
    return seen == 0 ? "no note was seen" : "";
}

} // namespace e2e
