// dialog_mouse.h -- the mouse while the error dialog is up: clicks on its buttons, and the mouse
// ring kept true for the game when the dialog closes.
//
// Main thread only. While the dialog is up the mouse's changes answer the dialog and never reach
// the ring; when it closes, the ring gets one record of the mouse's real state wherever its newest
// record says otherwise. So a release made meanwhile still ends the game's release wait, and the
// click that answered the dialog never becomes a note.
#pragma once

#include "screen/error_dialog_view.h"
#include "input/mouse_ring.h"
#include "services/thread_bridge.h"

#include <optional>

namespace platform {

class DialogMouse {
public:
    explicit DialogMouse(ThreadBridge& bridge) : bridge_(bridge) {}

    // A change of the mouse while the dialog, laid out so on the display, is up. A left click
    // (down and up on the same button) answers it: Yes goes on, No ends the program.
    void onChange(const MouseChange& change, const DialogLayout& layout);
    // The dialog is answered (by a click or a key) and closes; the ring is made true first, so the
    // game finds the record as soon as it goes on.
    void answer(DialogAnswer answer);
    // The dialog button the left button is held on, for painting it pressed.
    DialogButton highlighted() const { return highlighted_; }

private:
    ThreadBridge& bridge_;
    // The mouse as the ring would have recorded it, from the dialog's first change on.
    std::optional<MouseRecord> real_;
    // The ring's resets as of the newest change: a display-mode change after it moved the pointer's
    // place on the display, and the ring's reset record holds the place as it is now.
    std::uint64_t resetsAtChange_ = 0;
    DialogButton highlighted_ = DialogButton::none;
};

} // namespace platform
