// sdl_program.cpp -- the main thread: set-up, the passes of refresh and input, and the end.
#include "sdl_program.h"

#include "error_dialog_view.h"
#include "frame_compose.h"
#include "program_folder.h"
#include "sdl_display.h"
#include "sdl_events.h"
#include "sdl_platform.h"
#include "sdl_window_identity.h"
#include "thread_bridge.h"

#include <SDL.h>

#include <thread>

namespace platform {

namespace {

constexpr int keyRepeatDelay = 500;
constexpr int keyRepeatInterval = 30;
// Exit status when there is no display to open the window on.
constexpr int noDisplayStatus = 1;

MouseRecord pointerNow()
{
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    return {std::int16_t(x), std::int16_t(y), 0};
}

class MainLoop {
public:
    MainLoop(ThreadBridge& bridge, SdlDisplay& display) : bridge_(bridge), display_(display), events_(bridge) {}

    // Runs passes until the game thread marks the program as closing.
    Closing run()
    {
        bridge_.setOrigin(display_.origin());
        for (unsigned pass = 0;; ++pass) {
            if (const std::optional<Closing> closing = bridge_.closing())
                return *closing;
            SDL_Delay(15);
            SDL_Delay(1);
            if (pass % 2 == 1)
                refresh();
            else if (events_.drain(display_.size()))
                switchDisplay(!display_.fullScreen());
        }
    }

private:
    void refresh()
    {
        if (bridge_.fullScreenRequested()) {
            if (!display_.fullScreen())
                switchDisplay(true);
            bridge_.fullScreenActed();
        }
        display_.setPointerShown(bridge_.pointerShown());
        const DisplayOrigin origin = display_.origin();
        const std::optional<ErrorDialogText> dialog = bridge_.dialog();
        // Without the dialog the screen image goes straight onto the display: one copy a refresh.
        if (!dialog && display_.presentInPlace([&](FrameView view) {
                bridge_.withScreen([&](ScreenState& screen) { composeFrame(view, screen.images.find(screen.shown), origin); });
            }))
            return;
        const DisplaySize size = display_.size();
        if (frame_.width != size.width || frame_.height != size.height)
            frame_ = Image(size.width, size.height, opaqueBlack);
        bridge_.withScreen([&](ScreenState& screen) { composeFrame(frame_, screen.images.find(screen.shown), origin); });
        if (dialog)
            paintErrorDialog(frame_, layoutErrorDialog(size.width, size.height), *dialog, events_.highlighted());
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
    SdlEvents events_;
    Image frame_;
};

} // namespace

int runSdlProgram(const char* argv0, const std::function<void(Platform&)>& gameRoutine)
{
    enterProgramFolder(argv0);
    claimWindowClass();
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return noDisplayStatus;
    SdlDisplay display;
    if (!display.openWindow()) {
        SDL_Quit();
        return noDisplayStatus;
    }
    SDL_EnableKeyRepeat(keyRepeatDelay, keyRepeatInterval);
    SDL_EnableUNICODE(1);

    ThreadBridge bridge(pointerNow());
    SdlPlatform machine(bridge);
    std::thread game([&] {
        gameRoutine(machine);
        machine.routineReturned();
    });

    const Closing closing = MainLoop(bridge, display).run();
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
