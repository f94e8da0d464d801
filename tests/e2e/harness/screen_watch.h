// screen_watch.h -- a watcher that keeps looking at the screen and notes every change of the key shown.
//
// It reads the strip of the key zones from the X server every few milliseconds on a thread of its
// own (with a connection of its own) and keeps a timeline of what it saw: "00" for the keyboard
// with no key pressed, a note code for a key pressed, "" for anything else. One read of a keyboard
// picture counts at once: a refresh caught in the middle of a picture mixes two of them in a band
// across every zone alike, which reads as one of the two or as nothing, never as a third key. So a
// note is seen by any read that falls within it, however long the watcher was held up before.
// Anything else counts once two reads in a row agree. Each sighting keeps the time of its first
// read and how long the watcher had not looked before it: the watcher never makes up a look it
// did not read.
//
// Beside the timeline of keys it keeps a record of screens: each time the key shown or the message
// rows (12 to 14, where the game says what happens) change and hold, it reads the whole screen image
// once more and keeps its text cells, if that read agrees, so a text shown for two seconds can be
// checked long after, however late the test thread comes to look.
#pragma once

#include "image_place.h"
#include "key_looks.h"
#include "patience.h"
#include "text_cells.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
// Every deadline of the end-to-end tests: the one patience of all tests.
using support::patience;

struct Sighting {
    Clock::time_point when;
    std::string shown;
    Clock::duration unseenBefore{}; // from the read before this look to its first read
};

// A screen the watcher saw: the key shown and the text cells of the screen image.
struct Screenful {
    Clock::time_point when; // its first read
    std::string shown;
    Cells cells;
    Reading reading; // how the cells were read: scaled when the image is
};

class ScreenWatch {
public:
    // Watches `window` (the root when 0) of the display, whose screen image stands at `place` (an
    // unscaled one given by its top-left corner); reads every `interval`. The `pointerReach` last
    // rows and columns at the display's bottom-right corner read as black (where a compositor
    // draws the pointer at rest).
    ScreenWatch(const std::string& display, const KeyLooks& looks, ImagePlace place, Window window = 0,
        Clock::duration interval = 15ms, int pointerReach = 0);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Blocks until the next sighting after those already taken, and takes it; nullopt on timeout.
    std::optional<Sighting> next(Clock::duration timeout);
    // Takes sightings until one shows `shown`; nullopt on timeout.
    std::optional<Sighting> waitFor(const std::string& shown, Clock::duration timeout);
    // Takes sightings until one shows a key pressed (C1 .. C2); nullopt on timeout.
    std::optional<Sighting> waitForKey(Clock::duration timeout);
    // Drops every sighting not yet taken; the next ones are those after now.
    void skipToNow();
    // What the screen showed at the newest sighting.
    std::string now() const;
    // Every sighting since the watch began, taken or not.
    std::vector<Sighting> history() const;

    // The index in the record of the screen standing at `when`: the last one first read by then
    // (0 when none was).
    std::size_t screenfulAt(Clock::time_point when) const;
    // The screens recorded from that index on.
    std::vector<Screenful> screenfuls(std::size_t from) const;

private:
    // What one read found: the key shown, and the message rows' pixels as the display shows them.
    struct Look {
        std::string shown;
        std::vector<std::uint32_t> message;
        bool operator==(const Look& other) const { return shown == other.shown && message == other.message; }
    };
    void run(std::string display, Window window, Clock::duration interval);
    std::string shownOn(const Frame& frame) const;

    const KeyLooks& looks_;
    const ImagePlace place_;
    const int pointerReach_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Sighting> sightings_;
    std::vector<Screenful> screenfuls_;
    std::size_t taken_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace e2e
