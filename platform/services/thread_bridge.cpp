// thread_bridge.cpp -- the handshakes between the game thread and the main thread.
#include "services/thread_bridge.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

ThreadBridge::ThreadBridge(MouseRecord pointerAtStart)
    : mouse_(pointerAtStart), refreshWake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (refreshWake_ < 0)
        throw std::system_error(errno, std::generic_category(), "no descriptor to wake the display with");
}

ThreadBridge::~ThreadBridge()
{
    close(refreshWake_);
}

void ThreadBridge::setOrigin(DisplayOrigin origin)
{
    std::lock_guard<std::mutex> hold(lock_);
    origin_ = origin;
}

DisplayOrigin ThreadBridge::origin() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return origin_;
}

void ThreadBridge::wake()
{
    // Taking the lock orders the input just queued before any waiter's next look at it.
    { std::lock_guard<std::mutex> hold(lock_); }
    changed_.notify_all();
}

void ThreadBridge::nudgeRefresh()
{
    // One write for a run of drawings that the refresh has not yet taken.
    std::lock_guard<std::mutex> hold(refreshLock_);
    if (refreshDue_)
        return;
    refreshDue_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(refreshWake_, &one, sizeof one);
}

void ThreadBridge::waitForRefreshWork(std::chrono::milliseconds timeout, int displayDescriptor)
{
    auto takeDue = [&] {
        std::lock_guard<std::mutex> hold(refreshLock_);
        const bool due = refreshDue_;
        if (due) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(refreshWake_, &count, sizeof count);
            refreshDue_ = false;
        }
        return due;
    };
    if (takeDue())
        return;
    pollfd watched[2] = {{refreshWake_, POLLIN, 0}, {displayDescriptor, POLLIN, 0}};
    // poll() passes over a negative descriptor, so there is one array either way.
    for (;;) {
        const int got = poll(watched, 2, int(timeout.count()));
        if (got >= 0 || errno != EINTR)
            break;
    }
    takeDue();
}

void ThreadBridge::waitUntil(const std::function<bool()>& ready)
{
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, asleepUnless([&] { return quit_ || ready(); }));
}

void ThreadBridge::requestQuit()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        quit_ = true;
    }
    changed_.notify_all();
}

bool ThreadBridge::quitRequested() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return quit_;
}

void ThreadBridge::requestPause()
{
    std::lock_guard<std::mutex> hold(lock_);
    paused_ = true;
}

bool ThreadBridge::endPause()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!paused_)
            return false;
        paused_ = false;
    }
    changed_.notify_all();
    return true;
}

void ThreadBridge::holdWhilePaused()
{
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, asleepUnless([&] { return quit_ || !paused_; }));
}

DialogAnswer ThreadBridge::askDialog(const ErrorDialogText& text)
{
    // The dialog coming up and going away both change what the display shows.
    const RefreshNudge nudge{*this};
    std::unique_lock<std::mutex> hold(lock_);
    dialog_ = text;
    answer_.reset();
    nudgeRefresh();
    changed_.wait(hold, asleepUnless([&] { return quit_ || answer_.has_value(); }));
    dialog_.reset();
    const DialogAnswer answer = quit_ ? DialogAnswer::endProgram : *answer_;
    answer_.reset();
    return answer;
}

std::optional<ErrorDialogText> ThreadBridge::dialog() const
{
    std::lock_guard<std::mutex> hold(lock_);
    // Once answered the dialog is gone for the main thread, even before the game thread wakes:
    // the next click is the game's again.
    if (answer_)
        return std::nullopt;
    return dialog_;
}

void ThreadBridge::answerDialog(DialogAnswer answer)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!dialog_ || answer_)
            return;
        answer_ = answer;
    }
    changed_.notify_all();
}

void ThreadBridge::requestFullScreen()
{
    std::unique_lock<std::mutex> hold(lock_);
    fullScreenWanted_ = true;
    nudgeRefresh();
    const auto acted = asleepUnless([&] { return !fullScreenWanted_ || quit_; });
    while (!acted())
        changed_.wait_for(hold, displayCheck);
}

bool ThreadBridge::fullScreenRequested() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return fullScreenWanted_;
}

void ThreadBridge::fullScreenActed()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        fullScreenWanted_ = false;
    }
    changed_.notify_all();
}

void ThreadBridge::showPointer()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        pointerShown_ = true;
    }
    nudgeRefresh();
}

bool ThreadBridge::pointerShown() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return pointerShown_;
}

void ThreadBridge::markClosing(int status, bool routineFinished)
{
    // The main thread may end the program as soon as it sees the mark, so the refresh is woken
    // while the mark is still held back under the lock.
    std::lock_guard<std::mutex> hold(lock_);
    if (!closing_)
        closing_ = Closing{status, routineFinished};
    nudgeRefresh();
}

std::uint64_t ThreadBridge::gameThreadSleeps() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return sleeps_;
}

std::optional<Closing> ThreadBridge::closing() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return closing_;
}

} // namespace platform
