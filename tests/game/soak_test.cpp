// soak_test.cpp -- ten thousand games with a random player and random keys: no crash, nothing
// that grows, and the same stack depth in the last game as in the first.
#include "run_game.h"
#include "scripted_player.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <random>

namespace {

using fake::Blocked;
using fake::Event;
using fake::FakePlatform;
using fake::Kind;
using fake::Millis;
using platform::KeyEntry;

constexpr int gamesToPlay = 10000;

// What a game may leave on the heap for good, summed over the last nine thousand games: next to
// nothing, since the game's state and the fake's queues have fixed sizes.
constexpr std::size_t allowedHeapGrowth = 64 * 1024;

// Bytes of the heap in use now. A sanitizer keeps a heap of its own, and watches it itself.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool heapCounted = false;
#else
constexpr bool heapCounted = true;
#endif
std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Keys a restless player might press; Esc only once the games are played.
const KeyEntry randomKeys[] = {
    {'f', 0}, {'F', 0}, {'n', 0}, {'N', 0}, {'r', 0}, {'R', 0}, {'h', 0}, {'H', 0},
    {'x', 0}, {' ', 0}, {6, 33}, {0, 33}, {0, 72}, {0, 1}, {'1', 0}, {18, 19},
};

// Mostly answers the playback right; otherwise clicks anywhere with any button, presses keys,
// now or much later (so that they land in playbacks and announcements), or holds a button.
class RandomPlayer {
public:
    RandomPlayer(FakePlatform& machine, std::uint32_t seed) : machine_(machine), player_(machine), chance_(seed) {}

    void act(Blocked blocked, bool finished)
    {
        const Millis now = machine_.now();
        if (finished) {
            machine_.key(now + 10, fake::escKey);
            return;
        }
        if (blocked == Blocked::mouseRecord) {
            machine_.release(now + pick(1, 3000), pick(0, 639), pick(0, 479), heldBit_);
            return;
        }
        if (blocked == Blocked::keyPress) {
            if (pick(0, 3) == 0)
                machine_.modifierPress(now + pick(1, 2000));
            else
                pressRandomKey(now + pick(1, 2000));
            return;
        }
        const int roll = pick(0, 99);
        if (roll < 75 && player_.answer())
            return;
        if (roll < 85) {
            clickAnywhere(now + pick(1, roll < 80 ? 500 : 6000));
        } else if (roll < 95) {
            pressRandomKey(now + pick(1, roll < 90 ? 500 : 6000));
        } else {
            heldBit_ = pickButton();
            machine_.press(now + pick(1, 500), pick(100, 560), pick(330, 470), heldBit_);
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(chance_); }

    std::uint32_t pickButton()
    {
        const std::uint32_t bits[] = {platform::leftButtonBit, platform::leftButtonBit, platform::middleButtonBit,
                                      platform::rightButtonBit};
        return bits[pick(0, 3)];
    }

    void clickAnywhere(Millis at)
    {
        // Mostly over the keys, where the notes are.
        const int y = pick(0, 3) == 0 ? pick(0, 479) : pick(330, 470);
        fake::clickAt(machine_, at, pick(0, 639), y, pickButton());
    }

    void pressRandomKey(Millis at) { machine_.key(at, randomKeys[pick(0, int(std::size(randomKeys)) - 1)]); }

    FakePlatform& machine_;
    fake::ScriptedPlayer player_;
    std::mt19937 chance_;
    std::uint32_t heldBit_ = platform::leftButtonBit;
};

TEST(Soak, TenThousandGamesWithRandomPlayersAndKeys)
{
    FakePlatform machine(424242);
    machine.keepTimeline(false);
    RandomPlayer player(machine, 1234);

    int games = 0;
    int wins = 0;
    int losses = 0;
    int helpPages = 0;
    int freeGames = 0;
    std::uintptr_t newGameDepth = 0;
    int newGameDepthChanges = 0;
    std::uintptr_t deepestEarly = UINTPTR_MAX; // the first thousand games
    std::uintptr_t deepestLate = UINTPTR_MAX;  // the last thousand
    std::vector<std::string> freed;
    std::size_t longestPrint = 0;
    std::size_t heapEarly = 0; // at the start of game 1000
    std::size_t heapLate = 0;  // at the start of the last game

    machine.onEvent([&](const Event& event) {
        if (games <= 1000)
            deepestEarly = std::min(deepestEarly, event.stack);
        if (games > gamesToPlay - 1000)
            deepestLate = std::min(deepestLate, event.stack);
        if (event.kind == Kind::print) {
            longestPrint = std::max(longestPrint, event.text.size());
            if (event.text == "Generating song..." || event.text == "Free Play mode...") {
                ++games;
                freeGames += event.text == "Free Play mode...";
                if (newGameDepth != 0 && event.stack != newGameDepth)
                    ++newGameDepthChanges;
                newGameDepth = event.stack;
                if (games == 1000)
                    heapEarly = heapInUse();
                else if (games == gamesToPlay)
                    heapLate = heapInUse();
            } else if (event.text == "QUAVERMIMIC") {
                ++helpPages;
            }
        } else if (event.kind == Kind::free) {
            freed.push_back(event.text);
        }
    });
    // A scale or a jingle prints its text over each of its notes: count the first of each run.
    std::string lastText;
    machine.onEvent([&](const Event& event) {
        if (event.kind == Kind::print && (event.text == "YOU DID IT!" || event.text == "WRONG NOTE!  YOU LOSE!")) {
            if (event.text != lastText) {
                wins += event.text == "YOU DID IT!";
                losses += event.text != "YOU DID IT!";
            }
            lastText = event.text;
        } else if (event.kind == Kind::clear) {
            lastText.clear();
        }
    });
    machine.onIdle([&](Blocked blocked) { player.act(blocked, games > gamesToPlay); });

    const fake::Outcome outcome = fake::runGame(machine);
    ASSERT_TRUE(outcome.ended) << "the game stopped in a wait the player could not end";
    EXPECT_GT(games, gamesToPlay);
    EXPECT_EQ(freed, (std::vector<std::string>{"data/_00.jpg", "data/_c1.jpg", "data/_d1.jpg", "data/_e1.jpg",
                                               "data/_f1.jpg", "data/_g1.jpg", "data/_a1.jpg", "data/_b1.jpg",
                                               "data/_c2.jpg"}));
    // Every way a game can end was taken, many times over.
    EXPECT_GT(wins, 100);
    EXPECT_GT(losses, 1000);
    EXPECT_GT(helpPages, 100);
    EXPECT_GT(freeGames, 100);
    // No call depth builds up: every new game starts at the same depth, and the last thousand
    // games go no deeper than the first thousand.
    EXPECT_EQ(newGameDepthChanges, 0);
    EXPECT_GE(deepestLate, deepestEarly);
    // Nor does the heap: the last game starts with what the thousandth had.
    if (heapCounted) {
        ASSERT_GT(heapEarly, 0u);
        EXPECT_LT(heapLate, heapEarly + allowedHeapGrowth) << "the heap grew from " << heapEarly << " to " << heapLate << " bytes";
    }
    EXPECT_LE(longestPrint, std::size_t(platform::textColumns));
}

} // namespace
