// events.cpp -- SDL events into mouse records and key entries, on the main thread.
#include "sdl/events.h"

#include "sdl/key_translate.h"

#include <SDL.h>

#include <optional>

namespace platform {

namespace {

// SDL numbers the buttons 1 left, 2 middle, 3 right; the wheel's 4 and 5 are no buttons held.
std::uint32_t buttonBit(Uint8 button)
{
    return button >= 1 && button <= 3 ? 1u << (button - 1) : 0u;
}

constexpr std::uint32_t heldButtonsMask = leftButtonBit | middleButtonBit | rightButtonBit;

bool isEnter(int key)
{
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// A motion or button event as the mouse's change; none for the wheel, which holds no button.
std::optional<MouseChange> mouseChange(const SDL_Event& event)
{
    if (event.type == SDL_MOUSEMOTION)
        return MouseChange{MouseChange::Kind::moved, std::int16_t(event.motion.x), std::int16_t(event.motion.y),
            event.motion.state & heldButtonsMask};
    const std::uint32_t bit = buttonBit(event.button.button);
    if (bit == 0)
        return std::nullopt;
    const auto kind = event.type == SDL_MOUSEBUTTONDOWN ? MouseChange::Kind::pressed : MouseChange::Kind::released;
    return MouseChange{kind, std::int16_t(event.button.x), std::int16_t(event.button.y), bit};
}

} // namespace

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
            if (bridge_.dialog()) {
                onDialogMouse(event, display);
            } else {
                onMouse(event);
                drained.pointerMoved = true;
            }
            break;
        default:
            break;
        }
    }
    if (any)
        bridge_.wake();
    return drained;
}

bool SdlEvents::onKeyDown(const SDL_Event& event)
{
    const SDL_keysym& key = event.key.keysym;
    // The press that ends a pause is swallowed whole.
    if (bridge_.endPause())
        return false;
    const bool alt = (key.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    if ((alt && key.sym == SDLK_F4) || key.sym == SDLK_BREAK || (ctrl && key.sym == SDLK_PAUSE)) {
        bridge_.requestQuit();
        return false;
    }
    if (key.sym == SDLK_PAUSE) {
        bridge_.requestPause();
        return false;
    }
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
        dialogMouse_.answer(DialogAnswer::goOn);
    else if (key == SDLK_n || key == SDLK_ESCAPE)
        dialogMouse_.answer(DialogAnswer::endProgram);
}

void SdlEvents::onDialogMouse(const SDL_Event& event, DisplaySize display)
{
    if (const std::optional<MouseChange> change = mouseChange(event))
        dialogMouse_.onChange(*change, layoutErrorDialog(display.width, display.height));
}

void SdlEvents::onMouse(const SDL_Event& event)
{
    if (const std::optional<MouseChange> change = mouseChange(event))
        bridge_.mouse().append(*change);
}

} // namespace platform
