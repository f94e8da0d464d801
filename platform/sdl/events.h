// events.h -- the main thread's input pass: window-system events into the queues, the
// platform's own keys, and the error dialog's answers.
#pragma once

#include "input/dialog_mouse.h"
#include "screen/display_layout.h"
#include "sdl/enter_presses.h"
#include "screen/error_dialog_view.h"
#include "services/thread_bridge.h"

struct SDL_keysym;
union SDL_Event;

namespace platform {

// Where the pointer stands on the surface as SDL last saw it, no button counted.
MouseRecord pointerNow();

// What an input pass asks of the display.
struct DisplayRequests {
    int displaySwitches = 0; // Alt+Enter presses: each one switches between the window and full screen
    bool exposed = false;    // the window system lost the display's picture and wants it again
    bool pointerMoved = false; // the mouse moved or a button changed over the game: a note may come
};

class SdlEvents {
public:
    explicit SdlEvents(ThreadBridge& bridge) : bridge_(bridge), dialogMouse_(bridge) {}

    // Takes every waiting event; the surface's size places the error dialog's buttons.
    DisplayRequests drain(DisplaySize surface);
    // Called by MainLoop once a display mode was set where the library lets go of every key held
    // with a release of its own as it sets one.
    void modeSetLetGoOfKeys();
    // The dialog button the player holds the left button on, for painting it pressed.
    DialogButton highlighted() const { return dialogMouse_.highlighted(); }

private:
    // True when the press is an Alt+Enter, which switches the display.
    bool onKeyDown(const SDL_keysym& key);
    void onDialogKey(int key);
    void onGameKey(const SDL_keysym& key);
    void onDialogMouse(const SDL_Event& event, DisplaySize surface);
    void onMouse(const SDL_Event& event);

    ThreadBridge& bridge_;
    DialogMouse dialogMouse_;
    EnterPresses enterPresses_;
};

} // namespace platform
