// sdl_events.cpp -- SDL events into mouse records and key entries, on the main thread.
#include "sdl_events.h"

#include "key_translate.h"

#include <SDL.h>

namespace platform {

namespace {

// SDL numbers the buttons 1 left, 2 middle, 3 right; the wheel's 4 and 5 are no buttons held.
std::uint32_t buttonBit(Uint8 button)
{
    // Button 3 gives 1u << 2, which is 4. Button 0 is kept out too, as it would shift by -1;
    // onMouse drops the event when the result is 0.
    return button >= 1 && button <= 3 ? 1u << (button - 1) : 0u;
}

// SDL's motion state sets bit n-1 for button n, the layout buttonBit uses, so masking alone turns
// that state into held buttons.
constexpr std::uint32_t heldButtonsMask = leftButtonBit | middleButtonBit | rightButtonBit;

bool isEnter(int key)
{
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

} // namespace

// Takes events until SDL's queue is empty. Display switches are only counted here; the caller
// carries them out once the queue is drained.
Drained SdlEvents::drain(DisplaySize display)
{
    Drained drained;
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        any = true;
        switch (event.type) {
        case SDL_QUIT:
            bridge_.requestQuit();
            break;
        case SDL_KEYDOWN:
            // Noted before onKeyDown runs, so a press that ends a pause or answers the dialog is
            // recorded as well.
            enterPresses_.down(event.key.keysym.sym);
            if (onKeyDown(event))
                ++drained.displaySwitches;
            break;
        case SDL_KEYUP:
            if (enterPresses_.upWithoutPress(event.key.keysym.sym, (event.key.keysym.mod & KMOD_ALT) != 0))
                ++drained.displaySwitches;
            break;
        case SDL_VIDEOEXPOSE:
        case SDL_VIDEORESIZE:
            drained.exposed = true;
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Asked afresh for each event: once an answer is given, dialog() is empty, and the
            // next click in the same pass goes to the game.
            if (bridge_.dialog())
                onDialogMouse(event, display);
            else
                onMouse(event);
            break;
        default:
            break;
        }
    }
    // One wake serves the whole batch, and it comes after the queues are filled so that the woken
    // game thread finds the input there.
    if (any)
        bridge_.wake();
    return drained;
}

// True only for Alt+Enter. The order of the tests decides who gets a key: the pause first, then
// quit, pause and display switch, then the dialog, and last the game.
bool SdlEvents::onKeyDown(const SDL_Event& event)
{
    const SDL_keysym& key = event.key.keysym;
    // The press that ends a pause is swallowed whole.
    if (bridge_.endPause())
        return false;
    const bool alt = (key.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    // Ctrl+Pause has to be caught before the plain Pause test below, which would otherwise pause
    // the game instead of ending it.
    if ((alt && key.sym == SDLK_F4) || key.sym == SDLK_BREAK || (ctrl && key.sym == SDLK_PAUSE)) {
        bridge_.requestQuit();
        return false;
    }
    if (key.sym == SDLK_PAUSE) {
        bridge_.requestPause();
        return false;
    }
    // Comes before the dialog, where Enter means go on; otherwise Alt+Enter would answer it.
    if (alt && isEnter(key.sym))
        return true;
    if (bridge_.dialog()) {
        onDialogKey(key.sym);
        return false;
    }
    const std::optional<KeyEntry> entry = translateKey({key.sym, unsigned(key.mod), key.unicode, key.scancode});
    if (entry)
        bridge_.keys().push(*entry);
    else
        bridge_.keys().signalPress();
    return false;
}

void SdlEvents::onDialogKey(int key)
{
    if (key == SDLK_y || isEnter(key))
        bridge_.answerDialog(DialogAnswer::goOn);
    else if (key == SDLK_n || key == SDLK_ESCAPE)
        bridge_.answerDialog(DialogAnswer::endProgram);
}

void SdlEvents::onDialogMouse(const SDL_Event& event, DisplaySize display)
{
    // Motion is ruled out first because event is a union, and its button member holds good only
    // for button events.
    if (event.type == SDL_MOUSEMOTION || event.button.button != SDL_BUTTON_LEFT)
        return;
    const DialogButton under = dialogButtonAt(layoutErrorDialog(display.width, display.height), event.button.x, event.button.y);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        highlighted_ = under;
        return;
    }
    // A click counts where the button went down and came up on the same dialog button.
    const DialogButton pressed = highlighted_;
    // Cleared on every left release, matched or not. Pressing on yes and releasing on no gives
    // under != pressed, so nothing is answered.
    highlighted_ = DialogButton::none;
    if (under == DialogButton::none || under != pressed)
        return;
    bridge_.answerDialog(under == DialogButton::yes ? DialogAnswer::goOn : DialogAnswer::endProgram);
}

void SdlEvents::onMouse(const SDL_Event& event)
{
    MouseRing& mouse = bridge_.mouse();
    if (event.type == SDL_MOUSEMOTION) {
        mouse.appendMoved(std::int16_t(event.motion.x), std::int16_t(event.motion.y), event.motion.state & heldButtonsMask);
        return;
    }
    const std::uint32_t bit = buttonBit(event.button.button);
    if (bit == 0)
        return;
    const auto x = std::int16_t(event.button.x);
    const auto y = std::int16_t(event.button.y);
    if (event.type == SDL_MOUSEBUTTONDOWN)
        mouse.appendPressed(x, y, bit);
    else
        mouse.appendReleased(x, y, bit);
}

} // namespace platform
