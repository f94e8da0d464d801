// thread_bridge.h -- what the game thread and the main thread share, and the handshakes between them.
//
// The main thread fills the input queues, answers requests and refreshes; the game thread draws,
// takes input and blocks here whenever it has nothing to do. Every member is safe from either thread.
#pragma once

#include "screen/display_layout.h"
#include "screen/error_dialog_view.h"
#include "pictures/image_store.h"
#include "input/key_queue.h"
#include "input/mouse_ring.h"
#include "screen/text_grid.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

// The screen image, the pictures and the text cursor: touched only under the screen lock.
struct ScreenState {
    ImageStore images;
    ImageHandle shown = invalidHandle;
    TextGrid text;
};

// The game thread has marked the program as closing.
struct Closing {
    int status = 0;
    bool routineFinished = false; // the game thread ends on its own and can be joined
};

enum class DialogAnswer { goOn, endProgram };

class ThreadBridge {
public:
    // How often a game thread waiting on the display looks again.
    static constexpr std::chrono::milliseconds displayCheck{32};

    MouseRing& mouse() { return mouse_; }
    KeyQueue& keys() { return keys_; }

    // Game thread: runs f on the screen state under the short lock that a refresh also holds, and
    // marks the screen image as changed, which brings the next refresh forward.
    template <typename F>
    decltype(auto) withScreen(F&& f)
    {
        // Declared in this order, the mark is made under the lock and the refresh woken after it.
        const RefreshNudge nudge{*this};
        std::lock_guard<std::mutex> hold(screenLock_);
        const ChangeMark mark{screenChanges_};
        return f(screen_);
    }

    // Main thread: runs f on the screen state and its change count under the same lock, leaving
    // the change mark as it is.
    template <typename F>
    decltype(auto) readScreen(F&& f)
    {
        std::lock_guard<std::mutex> hold(screenLock_);
        return f(std::as_const(screen_), screenChanges_);
    }

    // Throws std::system_error when the process can have no descriptor more (for waking the
    // main thread's sleep).
    explicit ThreadBridge(MouseRecord pointerAtStart = {});
    ~ThreadBridge();
    ThreadBridge(const ThreadBridge&) = delete;
    ThreadBridge& operator=(const ThreadBridge&) = delete;

    // Main thread: sleeps until the game thread changed something the display shows or asked for
    // something the main thread does, until the display connection's descriptor (when not -1) has
    // something to read, or until the timeout passes.
    void waitForRefreshWork(std::chrono::milliseconds timeout, int displayDescriptor = -1);

    // Main thread: where the screen image stands on the display now.
    void setOrigin(DisplayOrigin origin);
    // Game thread: the origin that pointer positions are mapped with.
    DisplayOrigin origin() const;

    // Main thread: input arrived or something changed; wakes a blocked game thread.
    void wake();
    // Game thread: blocks until ready() holds or a quit is requested (ready() is checked on each wake).
    void waitUntil(const std::function<bool()>& ready);

    // Main thread: the close button, Alt+F4, Ctrl+Break or No: the program is to end with status 0.
    void requestQuit();
    bool quitRequested() const;

    // Main thread: the Pause key.
    void requestPause();
    // Main thread, on each key press: ends a pause; true when there was one (the press is then swallowed).
    bool endPause();
    // Game thread: blocks while a pause lasts (or until a quit is requested).
    void holdWhilePaused();

    // Game thread: shows the error dialog and blocks until it is answered; a quit request ends the program.
    DialogAnswer askDialog(const ErrorDialogText& text);
    // Main thread: the dialog to paint and answer, if one is up and not yet answered.
    std::optional<ErrorDialogText> dialog() const;
    // Main thread: the player's answer to the dialog that is up; the first answer stands.
    void answerDialog(DialogAnswer answer);

    // Game thread: asks for full screen and blocks, looking every 32 ms, until the main thread has acted.
    void requestFullScreen();
    // Main thread: true while a full-screen request waits.
    bool fullScreenRequested() const;
    // Main thread: the request has been acted on (switched, or no mode fits).
    void fullScreenActed();

    // Game thread: the pointer is to show from now on.
    void showPointer();
    bool pointerShown() const;

    // Either thread: how often the game thread has gone to sleep in one of the waits above, its
    // condition not met. Once a caller has seen it rise, the thread sleeps, and a wake() reaches it.
    std::uint64_t gameThreadSleeps() const;

    // Game thread: the program is closing; after this the game thread does nothing more.
    void markClosing(int status, bool routineFinished);
    // Main thread: the closing mark, once set.
    std::optional<Closing> closing() const;

private:
    struct ChangeMark {
        std::uint64_t& changes;
        ~ChangeMark() { ++changes; }
    };
    struct RefreshNudge {
        ThreadBridge& bridge;
        ~RefreshNudge() { bridge.nudgeRefresh(); }
    };
    // Game thread: wakes the main thread's wait for refresh work.
    void nudgeRefresh();

    MouseRing mouse_;
    KeyQueue keys_;

    std::mutex screenLock_;
    ScreenState screen_;
    std::uint64_t screenChanges_ = 0; // under screenLock_: one more for every change of the screen state

    // The refresh sleeps in poll(), so the game thread wakes it through a descriptor: the counter
    // holds a value exactly while refreshDue_ is set.
    std::mutex refreshLock_;
    bool refreshDue_ = false; // under refreshLock_
    int refreshWake_ = -1;    // an eventfd

    mutable std::mutex lock_; // everything below
    std::condition_variable changed_;
    DisplayOrigin origin_;
    bool quit_ = false;
    bool paused_ = false;
    std::optional<ErrorDialogText> dialog_;
    std::optional<DialogAnswer> answer_;
    bool fullScreenWanted_ = false;
    bool pointerShown_ = false;
    std::optional<Closing> closing_;
    std::uint64_t sleeps_ = 0;

    // Under the lock: the wait's condition, counting each time it sends the thread to sleep.
    template <typename F>
    auto asleepUnless(F&& met)
    {
        return [this, met] {
            if (met())
                return true;
            ++sleeps_;
            return false;
        };
    }
};

} // namespace platform
