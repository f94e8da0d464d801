// key_queue.cpp -- the keyboard queue and its key-press signal.
#include "input/key_queue.h"

namespace platform {

std::string keyText(KeyEntry entry)
{
    if (entry.character != 0)
        return std::string(1, char(entry.character));
    // The braces build a two-character string that keeps its leading zero byte; a C string would
    // end there.
    return std::string{char(0), char(entry.scanCode)};
}

bool KeyQueue::push(KeyEntry entry)
{
    std::lock_guard<std::mutex> hold(lock_);
    // Set before the capacity check, so a key lost to a full queue still counts as a press.
    pressed_ = true;
    if (entries_.size() >= capacity)
        return false;
    entries_.push_back(entry);
    return true;
}

void KeyQueue::signalPress()
{
    std::lock_guard<std::mutex> hold(lock_);
    pressed_ = true;
}

std::optional<KeyEntry> KeyQueue::pop()
{
    std::lock_guard<std::mutex> hold(lock_);
    // Tested under the same lock as the removal, so the queue cannot change between the two.
    if (entries_.empty())
        return std::nullopt;
    KeyEntry entry = entries_.front();
    entries_.pop_front();
    return entry;
}

bool KeyQueue::hasWaiting() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return !entries_.empty();
}

std::size_t KeyQueue::size() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return entries_.size();
}

// Queued entries stay; likewise, pop leaves the signal set.
void KeyQueue::clearPressSignal()
{
    std::lock_guard<std::mutex> hold(lock_);
    pressed_ = false;
}

bool KeyQueue::pressSignalled() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return pressed_;
}

} // namespace platform
