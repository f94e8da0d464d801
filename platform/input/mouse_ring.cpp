// mouse_ring.cpp -- the mouse ring: appends from the event loop, takes from the game.
#include "input/mouse_ring.h"

namespace platform {

MouseRecord recordAfter(const MouseRecord& newest, const MouseChange& change)
{
    switch (change.kind) {
    case MouseChange::Kind::moved: return {change.x, change.y, change.buttons};
    case MouseChange::Kind::pressed: return {change.x, change.y, newest.buttons | change.buttons};
    case MouseChange::Kind::released: return {change.x, change.y, newest.buttons & ~change.buttons};
    }
    return newest;
}

MouseRing::MouseRing(MouseRecord initial) : slots_(capacity)
{
    slots_[0] = initial;
}

void MouseRing::push(MouseRecord record)
{
    const std::uint16_t slot = std::uint16_t(newest_ + 1);
    // A full ring loses its current record: the oldest waiting one becomes current untaken.
    if (slot == current_)
        current_ = std::uint16_t(current_ + 1);
    slots_[slot] = record;
    newest_ = slot;
}

void MouseRing::append(const MouseChange& change)
{
    std::lock_guard<std::mutex> hold(lock_);
    const MouseRecord record = recordAfter(slots_[newest_], change);
    if (change.kind != MouseChange::Kind::moved) {
        push(record);
        movedRun_ = 0;
        return;
    }
    const bool sameButtons = movedRun_ > 0 && slots_[newest_].buttons == record.buttons;
    // Only waiting records fold, and never the first of a run: the game may read its position as a
    // press, where every later position of the run is one it would skip on its way to the release.
    const std::uint16_t waiting = std::uint16_t(newest_ - current_);
    if (sameButtons && movedRun_ >= 2 && waiting >= 2) {
        slots_[newest_] = record;
        return;
    }
    push(record);
    movedRun_ = sameButtons ? movedRun_ + 1 : 1;
}

void MouseRing::appendIfButtonsDiffer(MouseRecord real)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (slots_[newest_].buttons == real.buttons)
        return;
    push(real);
    movedRun_ = 0;
}

void MouseRing::reset(std::int16_t x, std::int16_t y)
{
    std::lock_guard<std::mutex> hold(lock_);
    const MouseRecord record{x, y, slots_[newest_].buttons};
    current_ = newest_;
    slots_[current_] = record;
    movedRun_ = 0;
    ++resets_;
}

bool MouseRing::take()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (current_ == newest_)
        return false;
    current_ = std::uint16_t(current_ + 1);
    return true;
}

MouseRecord MouseRing::current() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return slots_[current_];
}

bool MouseRing::hasWaiting() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return current_ != newest_;
}

std::size_t MouseRing::waitingCount() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return std::uint16_t(newest_ - current_);
}

MouseRecord MouseRing::newest() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return slots_[newest_];
}

std::uint64_t MouseRing::resets() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return resets_;
}

} // namespace platform
