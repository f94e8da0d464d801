// events.h -- the main thread's input pass: window-system events into the queues, the
// platform's own keys, and the error dialog's answers.
#pragma once

#include "input/dialog_mouse.h"
#include "screen/display_layout.h"
#include "sdl/enter_presses.h"
#include "sdl/sdl2/window_pointer.h"
#include "screen/error_dialog_view.h"
#include "services/thread_bridge.h"

struct SDL_keysym;
union SDL_Event;

namespace platform {

// Where the pointer stands on the surface as SDL 1.2 last saw it, no button counted.
MouseRecord pointerNow();

// What an input pass asks of the display.
struct DisplayRequests {
    int displaySwitches = 0; // Alt+Enter presses: each one switches between the window and full screen
    bool exposed = false;    // the window system lost the display's picture and wants it again
    bool pointerMoved = false; // the mouse moved or a button changed over the game: a note may come
};

class SdlEvents {
public:
    // The backing tells whether the pointer's positions need SDL 2's own sight of the window, told
    // by the watch of SDL 2's events.
    SdlEvents(ThreadBridge& bridge, const Backing& backing, Sdl2EventWatch& watch)
        : bridge_(bridge), dialogMouse_(bridge), windowPointer_(backing, watch)
    {
    }

    // Takes every waiting event; the surface's size places the error dialog's buttons and the
    // pointer's positions.
    DisplayRequests drain(DisplaySize surface);
    // Where the pointer stands now on a surface of that size, no button counted.
    MouseRecord pointerNow(DisplaySize surface) const;
    // Called by MainLoop once a display mode was set where the library lets go of every key held
    // with a release of its own as it sets one.
    void modeSetLetGoOfKeys();
    // Called by MainLoop after every display mode it sets or tries to set.
    void modeSet() { windowPointer_.modeSet(); }
    // The dialog button the player holds the left button on, for painting it pressed.
    DialogButton highlighted() const { return dialogMouse_.highlighted(); }

private:
    // True when the press is an Alt+Enter, which switches the display.
    bool onKeyDown(const SDL_keysym& key);
    void onDialogKey(int key);
    void onGameKey(const SDL_keysym& key);
    // A motion or button event as the mouse's change, at the surface pixel beneath the pointer;
    // none for the wheel, which holds no button.
    std::optional<MouseChange> mouseChange(const SDL_Event& event, DisplaySize surface);
    void onDialogMouse(const SDL_Event& event, DisplaySize surface);
    void onMouse(const SDL_Event& event, DisplaySize surface);

    ThreadBridge& bridge_;
    DialogMouse dialogMouse_;
    EnterPresses enterPresses_;
    WindowPointer windowPointer_;
};

} // namespace platform
