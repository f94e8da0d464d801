// key_queue.h -- the 15 keys that wait for the game, and the key-press signal.
//
// Filled by the main thread, emptied by the game thread; each push and each pop is one
// indivisible step with respect to the other thread.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// One key press as the game reads it: a character code, or 0 and the key's scan code.
struct KeyEntry {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;
};

// What read a key hands the game for an entry: the character alone, or code 0 and the scan code.
std::string keyText(KeyEntry entry);

class KeyQueue {
public:
    static constexpr std::size_t capacity = 15;

    // Event loop: a key went down. Sets the key-press signal; queues the entry unless 15 already wait.
    // Returns false when the entry was lost to a full queue.
    bool push(KeyEntry entry);
    // Event loop: a key went down that gives no entry (a modifier alone); only sets the signal.
    void signalPress();
    // Game: the oldest entry, or none.
    std::optional<KeyEntry> pop();
    bool hasWaiting() const;
    std::size_t size() const;

    // The key-press signal: set by every press, cleared only by wait for a key press.
    void clearPressSignal();
    bool pressSignalled() const;

private:
    mutable std::mutex lock_;
    std::deque<KeyEntry> entries_;
    bool pressed_ = false;
};

} // namespace platform
