// mouse_ring.h -- the ring of 65,536 mouse records that the event loop fills and the game takes from.
//
// Filled by the main thread, read by the game thread; every member is one indivisible step
// with respect to the other thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

constexpr std::uint32_t leftButtonBit = 1u << 0;
constexpr std::uint32_t middleButtonBit = 1u << 1;
constexpr std::uint32_t rightButtonBit = 1u << 2;

// One moment of the pointer, in window pixels, with the buttons held then.
struct MouseRecord {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint32_t buttons = 0;
};

inline bool operator==(const MouseRecord& a, const MouseRecord& b)
{
    return a.x == b.x && a.y == b.y && a.buttons == b.buttons;
}

// One thing the window system told about the mouse, in window pixels.
struct MouseChange {
    enum class Kind { moved, pressed, released };
    Kind kind = Kind::moved;
    std::int16_t x = 0;
    std::int16_t y = 0;
    // Moved: every button held, as the window system reports them. Pressed, released: that button's bit.
    std::uint32_t buttons = 0;
};

// The record a change makes after the newest one: a movement carries the buttons it reports, a
// press or a release changes the newest record's buttons by its own bit.
MouseRecord recordAfter(const MouseRecord& newest, const MouseChange& change);

class MouseRing {
public:
    static constexpr std::size_t capacity = 65536;

    // The ring starts with one record, current and newest at once.
    explicit MouseRing(MouseRecord initial = {});

    // Event loop: appends the record the change makes. Movements that wait in a run with the same
    // buttons fold together: the run keeps its first record as it came and its newest position in a
    // second one, so a fast mouse cannot fill the ring or make the game take thousands of records
    // to reach the next press. Every press and every release keeps its own record.
    void append(const MouseChange& change);
    void appendMoved(std::int16_t x, std::int16_t y, std::uint32_t buttons)
    {
        append({MouseChange::Kind::moved, x, y, buttons});
    }
    void appendPressed(std::int16_t x, std::int16_t y, std::uint32_t buttonBit)
    {
        append({MouseChange::Kind::pressed, x, y, buttonBit});
    }
    void appendReleased(std::int16_t x, std::int16_t y, std::uint32_t buttonBit)
    {
        append({MouseChange::Kind::released, x, y, buttonBit});
    }
    // Event loop, as the error dialog closes: appends the mouse's real state unless the newest
    // record already shows the same buttons.
    void appendIfButtonsDiffer(MouseRecord real);
    // Display mode change: one record at the pointer with the newest record's buttons,
    // made both current and newest; everything waiting is dropped.
    void reset(std::int16_t x, std::int16_t y);

    // Game: makes the oldest waiting record current; false when none waits.
    bool take();
    // Game: the current record, read whole.
    MouseRecord current() const;
    // True when at least one record waits behind the current one.
    bool hasWaiting() const;
    // How many records wait behind the current one.
    std::size_t waitingCount() const;
    // The newest record.
    MouseRecord newest() const;
    // How many times the ring has been reset; a reset makes a new current record without a take.
    std::uint64_t resets() const;

private:
    void push(MouseRecord record); // caller holds the lock

    mutable std::mutex lock_;
    std::vector<MouseRecord> slots_;
    std::uint16_t current_ = 0; // positions wrap at 65,536 on their own
    std::uint16_t newest_ = 0;
    std::uint64_t resets_ = 0;
    // How many records up to the newest came from movements with the newest one's buttons.
    std::size_t movedRun_ = 0;
};

} // namespace platform
