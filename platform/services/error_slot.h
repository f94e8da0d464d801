// error_slot.h -- the one error waiting to be reported to the player.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The message the error dialog gives for an error number.
std::string errorMessage(int errorNumber);

// Game thread only. Holds the first error recorded until it is reported; later ones are dropped.
class ErrorSlot {
public:
    // Records the error unless one already waits; false when it was dropped.
    bool record(int errorNumber);
    // The error waiting, if any.
    std::optional<int> pending() const { return pending_; }
    // The error has been reported: the slot is free again.
    void clear() { pending_.reset(); }

private:
    std::optional<int> pending_;
};

} // namespace platform
