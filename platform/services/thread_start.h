// thread_start.h -- a thread started where the system may have none to give, or no memory for one.
#pragma once

#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

// Starts `thread` on f. Nothing when it started; else why it could not, in a few words.
template <typename F>
std::optional<std::string> startThread(std::thread& thread, F&& f)
{
    try {
        thread = std::thread(std::forward<F>(f));
        return std::nullopt;
    } catch (const std::system_error& error) {
        return error.code().message();
    } catch (const std::bad_alloc&) {
        return std::string("no memory for it");
    }
}

} // namespace platform
