// error_slot.cpp -- error numbers, their messages, and the slot that keeps the first.
#include "services/error_slot.h"

#include "platform.h"

namespace platform {

std::string errorMessage(int errorNumber)
{
    switch (errorNumber) {
    case illegalFunctionCall:
        return "Illegal function call";
    case invalidHandleError:
        return "Invalid handle";
    default:
        return "Unprintable error";
    }
}

bool ErrorSlot::record(int errorNumber)
{
    if (pending_)
        return false;
    pending_ = errorNumber;
    return true;
}

} // namespace platform
