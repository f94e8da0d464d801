// screen_watch.cpp -- the watcher's reading loop and its timeline.
#include "screen_watch.h"

#include <X11/Xlib.h>

namespace e2e {

ScreenWatch::ScreenWatch(const std::string& display, const KeyLooks& looks, ImagePlace place, Window window,
    Clock::duration interval)
    : looks_(looks), place_(place)
{
    thread_ = std::thread(&ScreenWatch::run, this, display, window, interval);
}

ScreenWatch::~ScreenWatch()
{
    stop_ = true;
    thread_.join();
}

void ScreenWatch::run(std::string displayName, Window window, Clock::duration interval)
{
    Display* display = openDisplay(displayName);
    if (!display) return;
    if (window == 0) window = DefaultRootWindow(display);
    std::string candidate = "?"; // no look: the first read starts the timeline
    Clock::time_point candidateSince;
    Clock::duration candidateUnseen{};
    int reads = 0; // reads in a row that showed the candidate
    Clock::time_point lastRead = Clock::now();
    const int stripTop = place_.onDisplay({0, keyTop}).y;
    const int stripHeight = place_.onDisplay({0, keyBottom}).y + 1 - stripTop;
    auto due = Clock::now();
    while (!stop_) {
        const auto when = Clock::now();
        const Frame strip = grab(display, window, 0, stripTop, 1 << 14, stripHeight);
        const std::string shown =
            place_.scaled() ? looks_.shown(imageView(strip, place_), {0, 0}) : looks_.shown(strip, place_.origin);
        if (shown != candidate) {
            candidate = shown;
            candidateSince = when;
            candidateUnseen = when - lastRead;
            reads = 0;
        }
        lastRead = when;
        if (++reads == (candidate.empty() ? 2 : 1)) {
            std::lock_guard<std::mutex> guard(lock_);
            if (sightings_.empty() || sightings_.back().shown != candidate) {
                sightings_.push_back({candidateSince, candidate, candidateUnseen});
                changed_.notify_all();
            }
        }
        due += interval;
        const auto late = Clock::now();
        if (due < late) due = late;
        std::this_thread::sleep_until(due);
    }
    XCloseDisplay(display);
}

std::optional<Sighting> ScreenWatch::next(Clock::duration timeout)
{
    std::unique_lock<std::mutex> guard(lock_);
    if (!changed_.wait_for(guard, timeout, [&] { return taken_ < sightings_.size(); })) return std::nullopt;
    return sightings_[taken_++];
}

std::optional<Sighting> ScreenWatch::waitFor(const std::string& shown, Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (auto sighting = next(deadline - Clock::now()))
        if (sighting->shown == shown) return sighting;
    return std::nullopt;
}

std::optional<Sighting> ScreenWatch::waitForKey(Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (auto sighting = next(deadline - Clock::now()))
        if (zoneOf(sighting->shown)) return sighting;
    return std::nullopt;
}

void ScreenWatch::skipToNow()
{
    std::lock_guard<std::mutex> guard(lock_);
    taken_ = sightings_.size();
}

std::string ScreenWatch::now() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return sightings_.empty() ? std::string() : sightings_.back().shown;
}

std::vector<Sighting> ScreenWatch::history() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return sightings_;
}

} // namespace e2e
