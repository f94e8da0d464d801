// dialog_mouse.cpp -- the error dialog's mouse: its button clicks and the ring made true at its close.
#include "dialog_mouse.h"

namespace platform {

void DialogMouse::onChange(const MouseChange& change, const DialogLayout& layout)
{
    real_ = recordAfter(real_ ? *real_ : bridge_.mouse().newest(), change);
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
    if (real_)
        bridge_.mouse().appendIfButtonsDiffer(*real_);
    real_.reset();
    highlighted_ = DialogButton::none;
    bridge_.answerDialog(answer);
}

} // namespace platform
