// events.h -- the main thread's input pass: window-system events into the queues, the
// platform's own keys, and the error dialog's answers.
#pragma once

#include "input/dialog_mouse.h"
#include "screen/display_layout.h"
#include "sdl/enter_presses.h"
#include "screen/error_dialog_view.h"
#include "services/thread_bridge.h"

union SDL_Event;

namespace platform {

// What an input pass found for the main thread to do.
struct Drained {
    int displaySwitches = 0; // Alt+Enter presses: each one switches between the window and full screen
    bool exposed = false;    // the window system lost the display's picture and wants it again
    bool pointerMoved = false; // the mouse moved or a button changed over the game: a note may come
};

class SdlEvents {
public:
    explicit SdlEvents(ThreadBridge& bridge) : bridge_(bridge), dialogMouse_(bridge) {}

    // Takes every waiting event; the display's size places the error dialog's buttons.
    Drained drain(DisplaySize display);
    // The dialog button the player holds the left button on, for painting it pressed.
    DialogButton highlighted() const { return dialogMouse_.highlighted(); }

private:
    bool onKeyDown(const SDL_Event& event);
    void onDialogKey(int key);
    void onDialogMouse(const SDL_Event& event, DisplaySize display);
    void onMouse(const SDL_Event& event);

    ThreadBridge& bridge_;
    DialogMouse dialogMouse_;
    EnterPresses enterPresses_;
};

} // namespace platform
