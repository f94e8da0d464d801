// dialog_mouse.cpp -- the error dialog's mouse: its button clicks and the ring made true at its close.
#include "input/dialog_mouse.h"

namespace platform {

void DialogMouse::onChange(const MouseChange& change, const DialogLayout& layout)
{
    const MouseRing& ring = bridge_.mouse();
    real_ = recordAfter(real_ ? *real_ : ring.newest(), change);
    resetsAtChange_ = ring.resets();
    if (change.kind == MouseChange::Kind::moved || change.buttons != leftButtonBit)
        return;
    const DialogButton under = dialogButtonAt(layout, change.x, change.y);
    if (change.kind == MouseChange::Kind::pressed) {
        highlighted_ = under;
        return;
    }
    // A click counts where the button went down and came up on the same dialog button.
    const DialogButton pressed = highlighted_;
    highlighted_ = DialogButton::none;
    if (under == DialogButton::none || under != pressed)
        return;
    answer(under == DialogButton::yes ? DialogAnswer::goOn : DialogAnswer::endProgram);
}

void DialogMouse::answer(DialogAnswer answer)
{
    MouseRing& ring = bridge_.mouse();
    if (real_) {
        MouseRecord real = *real_;
        if (ring.resets() != resetsAtChange_) {
            const MouseRecord reset = ring.newest();
            real.x = reset.x;
            real.y = reset.y;
        }
        ring.appendIfButtonsDiffer(real);
    }
    real_.reset();
    highlighted_ = DialogButton::none;
    bridge_.answerDialog(answer);
}

} // namespace platform
