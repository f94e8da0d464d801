// main_loop.h -- the main thread's passes of refresh and input, from the window's opening to the end.
#pragma once

#include "screen/error_dialog_view.h"
#include "screen/image.h"
#include "sdl/backing.h"
#include "sdl/display.h"
#include "sdl/events.h"
#include "sdl/game_platform.h"
#include "sdl/input_connection.h"
#include "sdl/sdl2/event_watch.h"
#include "services/thread_bridge.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

class MainLoop {
public:
    // Called by runSdlProgram once the window is open and the game thread runs; the watch of SDL 2's
    // events is made again after each display mode set.
    MainLoop(ThreadBridge& bridge, SdlDisplay& display, GamePlatform& machine, const Backing& backing,
        Sdl2EventWatch& watch);

    // Runs passes until the game thread marks the program as closing. A pass drains the input
    // every time; it presents only when what the display shows has changed since the last present.
    // Between passes the main thread sleeps until input arrives on the display connection or the
    // game thread draws or asks for something, so its picture shows a few ms after it is drawn.
    Closing run();

private:
    // What the display showed at the last present, to tell whether it must be presented again.
    struct Presented {
        std::uint64_t screenChanges = 0;
        int modesSet = -1;
        std::optional<ErrorDialogText> dialog;
        DialogButton highlighted = DialogButton::none;
    };

    void takeDisplaySwitches(const DisplayRequests& requests);
    std::chrono::milliseconds switchWait() const;
    std::chrono::milliseconds nextPass();
    void refresh(bool exposed);
    void switchDisplay(bool fullScreen);

    ThreadBridge& bridge_;
    SdlDisplay& display_;
    GamePlatform& machine_;
    const Backing backing_;
    Sdl2EventWatch& watch_;
    SdlEvents events_;
    InputConnection connection_;
    Image frame_;
    Presented presented_;
    int switchesDue_ = 0;
    std::chrono::steady_clock::time_point switchAt_; // when the next of the Alt+Enters due is switched
};

} // namespace platform
