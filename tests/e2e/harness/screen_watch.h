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
#pragma once

#include "image_place.h"
#include "key_looks.h"
#include "patience.h"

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

class ScreenWatch {
public:
    // Watches `window` (the root when 0) of the display, whose screen image stands at `place` (an
    // unscaled one given by its top-left corner); reads every `interval`.
    ScreenWatch(const std::string& display, const KeyLooks& looks, ImagePlace place, Window window = 0,
        Clock::duration interval = 15ms);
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

private:
    void run(std::string display, Window window, Clock::duration interval);

    const KeyLooks& looks_;
    const ImagePlace place_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Sighting> sightings_;
    std::size_t taken_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace e2e
