// program.cpp -- the main thread: set-up, the passes of refresh and input, and the end.
#include "sdl/program.h"

#include "sdl/display_wait.h"
#include "screen/error_dialog_view.h"
#include "screen/frame_compose.h"
#include "services/program_folder.h"
#include "sdl/display.h"
#include "sdl/events.h"
#include "sdl/library_setup.h"
#include "sdl/game_platform.h"
#include "sdl/x11/window_identity.h"
#include "services/thread_bridge.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace platform {

namespace {

constexpr int keyRepeatDelay = 500;
constexpr int keyRepeatInterval = 30;
// Exit status when there is no display to open the window on.
constexpr int noDisplayStatus = 1;

// One line on standard error, and the exit status for it.
int noDisplay(const char* argv0, const std::string& why)
{
    const char* slash = argv0 != nullptr ? std::strrchr(argv0, '/') : nullptr;
    const char* name = slash != nullptr ? slash + 1 : (argv0 != nullptr ? argv0 : "quavermimic");
    std::fprintf(stderr, "%s: %s\n", name, why.c_str());
    return noDisplayStatus;
}

MouseRecord pointerNow()
{
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    return {std::int16_t(x), std::int16_t(y), 0};
}

bool sameDialog(const std::optional<ErrorDialogText>& a, const std::optional<ErrorDialogText>& b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->caption == b->caption && a->lines[0] == b->lines[0] && a->lines[1] == b->lines[1] && a->lines[2] == b->lines[2];
}

// What the display showed at the last present, to tell whether it must be presented again.
struct Presented {
    std::uint64_t screenChanges = 0;
    int modesSet = -1;
    std::optional<ErrorDialogText> dialog;
    DialogButton highlighted = DialogButton::none;
};

// SDL 1.2 makes key repeat by time inside its input pass, so a held key (or a modifier, which
// costs nothing much while it is held) keeps the passes short.
bool anyKeyHeld()
{
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    for (int i = 0; i < count; ++i)
        if (keys[i] != 0)
            return true;
    return false;
}

class MainLoop {
public:
    MainLoop(ThreadBridge& bridge, SdlDisplay& display, SdlPlatform& machine)
        : bridge_(bridge), display_(display), machine_(machine), events_(bridge), wait_(DisplayWait::find())
    {
    }

    // Runs passes until the game thread marks the program as closing. A pass drains the input
    // every time; it presents only when what the display shows has changed since the last present.
    // Between passes the main thread sleeps until input arrives on the display connection or the
    // game thread draws or asks for something, so its picture shows a few ms after it is drawn.
    Closing run()
    {
        bridge_.setOrigin(display_.origin());
        for (;;) {
            if (const std::optional<Closing> closing = bridge_.closing())
                return *closing;
            bridge_.waitForRefreshWork(nextPass(), wait_.descriptor());
            const Drained drained = events_.drain(display_.size());
            // A player moves the pointer before a click: a resting sound output opens meanwhile.
            if (drained.pointerMoved)
                machine_.prepareSound();
            // Each Alt+Enter switches once, however close together they come. They are switched
            // once none more has come for a while: the classic library makes its window anew for a
            // mode, and keys that arrive while it does are lost with the old window. Input wakes
            // the loop event by event, so a pass may bring half of the next press.
            const auto now = std::chrono::steady_clock::now();
            switchesDue_ += drained.displaySwitches;
            if (drained.displaySwitches > 0)
                switchAt_ = now + switchWait();
            if (switchesDue_ > 0 && drained.displaySwitches == 0 && now >= switchAt_) {
                for (; switchesDue_ > 0; --switchesDue_)
                    switchDisplay(!display_.fullScreen());
            }
            if (bridge_.fullScreenRequested()) {
                if (!display_.fullScreen())
                    switchDisplay(true);
                bridge_.fullScreenActed();
            }
            display_.setPointerShown(bridge_.pointerShown());
            refresh(drained.exposed);
        }
    }

private:
    // The pass while something needs service by time, or where input cannot be waited for: input
    // is drained at least this often.
    static constexpr std::chrono::milliseconds passLength{16};
    // The sleep of an idle game: input and drawing wake it long before, so this only bounds what
    // the library might keep for later unasked.
    static constexpr std::chrono::milliseconds idleSleep{250};
    // How long after the last Alt+Enter the switches wait for a further one on X11, where input
    // wakes the loop event by event and the classic library may be the one making the modes. On
    // the short clock a pass gathers what came meanwhile; on Wayland only an SDL 1.2 over SDL 2
    // runs, which keeps its window across modes. There the switches are made at the first pass
    // that brings none, before the pointer has moved on: weston 10 stops on an assertion when a
    // window goes full screen, its pointer confined, a moment after the pointer left it.
    static constexpr std::chrono::milliseconds switchSettle{32};

    std::chrono::milliseconds switchWait() const
    {
        return wait_.onX11() ? switchSettle : std::chrono::milliseconds{0};
    }

    std::chrono::milliseconds nextPass() const
    {
        if (wait_.inputWaiting())
            return std::chrono::milliseconds{0};
        if (switchesDue_ > 0 && wait_.descriptor() >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(switchAt_ - std::chrono::steady_clock::now());
            return std::max(left, std::chrono::milliseconds{0});
        }
        // Without the connection's descriptor, or while a key repeats or the dialog is up, the
        // input pass comes round on the short clock.
        if (wait_.descriptor() < 0 || anyKeyHeld() || bridge_.dialog())
            return passLength;
        return idleSleep;
    }

    void refresh(bool exposed)
    {
        const std::optional<ErrorDialogText> dialog = bridge_.dialog();
        const DialogButton highlighted = dialog ? events_.highlighted() : DialogButton::none;
        const std::uint64_t changes = bridge_.readScreen([](const ScreenState&, std::uint64_t count) { return count; });
        if (!exposed && changes == presented_.screenChanges && display_.modesSet() == presented_.modesSet
            && highlighted == presented_.highlighted && sameDialog(dialog, presented_.dialog))
            return;
        presented_.modesSet = display_.modesSet();
        presented_.dialog = dialog;
        presented_.highlighted = highlighted;
        const DisplayOrigin origin = display_.origin();
        // The change count that goes with the picture is read under the same lock as the picture.
        auto compose = [&](FrameView view) {
            presented_.screenChanges = bridge_.readScreen([&](const ScreenState& screen, std::uint64_t count) {
                composeFrame(view, screen.images.find(screen.shown), origin);
                return count;
            });
        };
        // Without the dialog the screen image goes straight onto the display: one copy a refresh.
        if (!dialog && display_.presentInPlace(compose))
            return;
        const DisplaySize size = display_.size();
        if (frame_.width != size.width || frame_.height != size.height)
            frame_ = Image(size.width, size.height, opaqueBlack);
        compose(FrameView::of(frame_));
        if (dialog)
            paintErrorDialog(frame_, layoutErrorDialog(size.width, size.height), *dialog, highlighted);
        display_.present(frame_);
    }

    void switchDisplay(bool fullScreen)
    {
        const int modesBefore = display_.modesSet();
        if (fullScreen)
            display_.enterFullScreen();
        else
            display_.leaveFullScreen();
        if (display_.modesSet() == modesBefore)
            return;
        // A new display mode: what waits in the mouse ring was measured on the old one.
        const MouseRecord pointer = pointerNow();
        bridge_.mouse().reset(pointer.x, pointer.y);
        bridge_.setOrigin(display_.origin());
        bridge_.wake();
    }

    ThreadBridge& bridge_;
    SdlDisplay& display_;
    SdlPlatform& machine_;
    SdlEvents events_;
    Image frame_;
    Presented presented_;
    int switchesDue_ = 0;
    std::chrono::steady_clock::time_point switchAt_; // when the Alt+Enters due are switched
    DisplayWait wait_;
};

} // namespace

int runSdlProgram(const char* argv0, const std::function<void(Platform&)>& gameRoutine)
{
    enterProgramFolder(argv0);
    claimWindowClass();
    prepareLibraryEnvironment();
    if (const std::optional<std::string> trouble = startVideo())
        return noDisplay(argv0, *trouble);
    SdlDisplay display;
    if (!display.openWindow()) {
        SDL_Quit();
        return noDisplay(argv0, "no display: the window did not open");
    }
    SDL_EnableKeyRepeat(keyRepeatDelay, keyRepeatInterval);
    SDL_EnableUNICODE(1);

    ThreadBridge bridge(pointerNow());
    SdlPlatform machine(bridge);
    std::thread game([&] {
        gameRoutine(machine);
        machine.routineReturned();
    });

    const Closing closing = MainLoop(bridge, display, machine).run();
    // A game thread stopped inside the platform can never be joined; it holds nothing and
    // touches nothing from here on, and goes with the process.
    if (closing.routineFinished)
        game.join();
    else
        game.detach();

    display.setPointerShown(false);
    machine.closeSound();
    SDL_Quit();
    return closing.status;
}

} // namespace platform
