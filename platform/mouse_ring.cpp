// mouse_ring.cpp -- the mouse ring: appends from the event loop, takes from the game.
#include "mouse_ring.h"

namespace platform {

// Keeps mouse records in a circle of slots between two positions: appends move the newest one on,
// takes move the current one towards it, and equal positions mean that nothing waits. A press or
// release builds its buttons from the newest record, so changes must be appended in the order they
// happened.
MouseRing::MouseRing(MouseRecord initial) : slots_(capacity)
{
    slots_[0] = initial;
}

// Takes no lock: the callers hold lock_ already, and a std::mutex must not be locked twice by one
// thread.
void MouseRing::append(MouseRecord record)
{
    const std::uint16_t slot = std::uint16_t(newest_ + 1);
    // A full ring loses its current record: the oldest waiting one becomes current untaken.
    if (slot == current_)
        current_ = std::uint16_t(current_ + 1);
    slots_[slot] = record;
    newest_ = slot;
}

void MouseRing::appendMoved(std::int16_t x, std::int16_t y, std::uint32_t buttons)
{
    std::lock_guard<std::mutex> hold(lock_);
    append({x, y, buttons});
}

void MouseRing::appendPressed(std::int16_t x, std::int16_t y, std::uint32_t buttonBit)
{
    std::lock_guard<std::mutex> hold(lock_);
    // With left held (1), a right press (4) gives 5.
    append({x, y, slots_[newest_].buttons | buttonBit});
}

void MouseRing::appendReleased(std::int16_t x, std::int16_t y, std::uint32_t buttonBit)
{
    std::lock_guard<std::mutex> hold(lock_);
    append({x, y, slots_[newest_].buttons & ~buttonBit});
}

void MouseRing::reset(std::int16_t x, std::int16_t y)
{
    std::lock_guard<std::mutex> hold(lock_);
    const MouseRecord record{x, y, slots_[newest_].buttons};
    // Waiting records are dropped by moving current_ alone; the newest slot is then overwritten in
    // place.
    current_ = newest_;
    slots_[current_] = record;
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
    // The cast undoes the wrap: newest_ 2 and current_ 65534 give 4.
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
