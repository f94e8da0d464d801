// screen_watch.cpp -- the watcher's reading loop and its timeline.
#include "screen_watch.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace e2e {

namespace {

// The rows where the game says what happens: its messages at row 12, the score at row 14.
constexpr int firstMessageRow = 12;
constexpr int lastMessageRow = 14;

// The rows of a whole window's frame from `top` on, `height` of them.
std::vector<std::uint32_t> rowsOf(const Frame& frame, int top, int height)
{
    // Both ends are clamped to the pixels there are, so a frame that is too short gives fewer
    // rows, and the look built from them differs from a full one.
    const auto begin = std::min(frame.rgb.size(), std::size_t(std::max(0, top)) * std::size_t(frame.width));
    const auto end = std::min(frame.rgb.size(), begin + std::size_t(std::max(0, height)) * std::size_t(frame.width));
    return {frame.rgb.begin() + std::ptrdiff_t(begin), frame.rgb.begin() + std::ptrdiff_t(end)};
}

} // namespace

// `looks` is kept by reference and must outlive the watcher. The thread starts in the body, when
// every member it uses has been initialised.
ScreenWatch::ScreenWatch(const std::string& display, const KeyLooks& looks, ImagePlace place, Window window,
    Clock::duration interval, int pointerReach)
    : looks_(looks), place_(place), pointerReach_(pointerReach)
{
    thread_ = std::thread(&ScreenWatch::run, this, display, window, interval);
}

// run() checks the flag once a round, so this waits for the round under way, its sleep included.
// The join must end before the members the thread uses are destroyed.
ScreenWatch::~ScreenWatch()
{
    stop_ = true;
    thread_.join();
}

// Candidates and counters are locals of this thread; only the two timelines are shared, under
// `lock_`. If the display cannot be opened nothing is ever recorded, and callers waiting in next()
// time out.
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
    // onDisplay gives the middle of a scaled pixel: at double size with origin 0, image row 10
    // becomes display row 21.
    const int stripTop = place_.onDisplay({0, keyTop}).y;
    const int stripHeight = place_.onDisplay({0, keyBottom}).y + 1 - stripTop;
    const int messageTop = place_.onDisplay(cellCorner({0, 0}, firstMessageRow, 1)).y;
    // Measured to the row after the last message row, so that row is covered in full.
    const int messageHeight = place_.onDisplay(cellCorner({0, 0}, lastMessageRow + 1, 1)).y - messageTop;
    Look recordCandidate{"?", {}}; // what the next screen recorded is to show
    Clock::time_point recordSince;
    int recordReads = 0;
    std::optional<Look> recorded; // what the last screen recorded showed
    auto due = Clock::now();
    while (!stop_) {
        // Taken before both grabs, so a sighting is never dated later than the read that found it.
        const auto when = Clock::now();
        const Frame strip = grab(display, window, 0, stripTop, 1 << 14, stripHeight);
        const Frame message = grab(display, window, 0, messageTop, 1 << 14, messageHeight);
        Look look{shownOn(strip), message.rgb};
        const std::string& shown = look.shown;
        if (shown != candidate) {
            candidate = shown;
            candidateSince = when;
            // `lastRead` is still the previous read here and moves on only below: reads at 100 and
            // 115 ms give 15 ms unseen.
            candidateUnseen = when - lastRead;
            reads = 0;
        }
        lastRead = when;
        // Equality makes this fire once for each run of equal reads.
        if (++reads == (candidate.empty() ? 2 : 1)) {
            std::lock_guard<std::mutex> guard(lock_);
            // A single unreadable read between two of "C1" adds nothing: "" never reaches its
            // second read, and the returning "C1" equals the newest sighting.
            if (sightings_.empty() || sightings_.back().shown != candidate) {
                sightings_.push_back({candidateSince, candidate, candidateUnseen});
                changed_.notify_all();
            }
        }
        // The record: a screen counts as a key does, once the whole image read after it agrees.
        if (!(look == recordCandidate)) {
            // `shown` refers into `look`, so it must not be used after this move.
            recordCandidate = std::move(look);
            recordSince = when;
            recordReads = 0;
        }
        // Once a look is recorded, the whole image is not read again until the look changes.
        if (++recordReads >= (recordCandidate.shown.empty() ? 2 : 1) && !(recorded && *recorded == recordCandidate)) {
            Frame whole = grabAll(display, window);
            blackenCorner(whole, pointerReach_);
            Look wholeLook{shownOn(whole), rowsOf(whole, messageTop, messageHeight)};
            if (wholeLook == recordCandidate) {
                // The cells are read before the lock is taken, so callers are not held up by it.
                Screenful screenful{recordSince, recordCandidate.shown,
                    place_.scaled() ? readCells(textView(whole, place_), {0, 0}) : readCells(whole, place_.origin),
                    place_.scaled() ? Reading::scaled : Reading::exact};
                recorded = recordCandidate;
                std::lock_guard<std::mutex> guard(lock_);
                screenfuls_.push_back(std::move(screenful));
                changed_.notify_all();
            } else {
                // The screen changed between the reads. The whole image becomes the new candidate
                // and counts as its first read, so the next strips can confirm it.
                recordCandidate = std::move(wholeLook);
                recordSince = Clock::now();
                recordReads = 1;
            }
        }
        due += interval;
        const auto late = Clock::now();
        // A late round moves the schedule instead of being made up by a burst: due at 115 ms but
        // done at 140, it reads at once and is next due at 155 with a 15 ms interval.
        if (due < late) due = late;
        std::this_thread::sleep_until(due);
    }
    XCloseDisplay(display);
}

std::string ScreenWatch::shownOn(const Frame& frame) const
{
    // A scaled image is first brought back to 640 x 480, with its corner at {0, 0}; an unscaled
    // one is matched where it stands.
    return place_.scaled() ? looks_.shown(imageView(frame, place_), {0, 0}) : looks_.shown(frame, place_.origin);
}

std::optional<Sighting> ScreenWatch::next(Clock::duration timeout)
{
    std::unique_lock<std::mutex> guard(lock_);
    // The condition is checked before waiting, so a sighting already there is returned at once,
    // even with a timeout of zero or less.
    if (!changed_.wait_for(guard, timeout, [&] { return taken_ < sightings_.size(); })) return std::nullopt;
    return sightings_[taken_++];
}

std::optional<Sighting> ScreenWatch::waitFor(const std::string& shown, Clock::duration timeout)
{
    // One deadline covers all the sightings passed over, which stay taken. Those already waiting
    // are still looked through after it has passed.
    const auto deadline = Clock::now() + timeout;
    while (auto sighting = next(deadline - Clock::now()))
        if (sighting->shown == shown) return sighting;
    return std::nullopt;
}

std::optional<Sighting> ScreenWatch::waitForKey(Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    // zoneOf knows only note codes, so "00" and "" are passed over.
    while (auto sighting = next(deadline - Clock::now()))
        if (zoneOf(sighting->shown)) return sighting;
    return std::nullopt;
}

void ScreenWatch::skipToNow()
{
    std::lock_guard<std::mutex> guard(lock_);
    // Only the reading position moves; history() still returns the skipped sightings.
    taken_ = sightings_.size();
}

std::string ScreenWatch::now() const
{
    std::lock_guard<std::mutex> guard(lock_);
    // "" means either no sighting yet or a newest one that matched no picture.
    return sightings_.empty() ? std::string() : sightings_.back().shown;
}

std::vector<Sighting> ScreenWatch::history() const
{
    std::lock_guard<std::mutex> guard(lock_);
    // Returns a copy made under the lock, as the thread may go on adding to the original.
    return sightings_;
}

std::size_t ScreenWatch::screenfulAt(Clock::time_point when) const
{
    std::lock_guard<std::mutex> guard(lock_);
    // Relies on the record being in time order: with screens first read at 10, 20 and 30, a `when`
    // of 25 gives index 1.
    std::size_t at = 0;
    while (at + 1 < screenfuls_.size() && screenfuls_[at + 1].when <= when) ++at;
    return at;
}

std::vector<Screenful> ScreenWatch::screenfuls(std::size_t from) const
{
    std::lock_guard<std::mutex> guard(lock_);
    // An index past the end gives an empty list. Screens are only ever appended, so an index from
    // screenfulAt keeps pointing at the same one.
    if (from >= screenfuls_.size()) return {};
    return {screenfuls_.begin() + std::ptrdiff_t(from), screenfuls_.end()};
}

} // namespace e2e
