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
    // Buttons 1, 2 and 3 give 1, 2 and 4. The range test also keeps button 0 from shifting by a
    // negative count.
    return button >= 1 && button <= 3 ? 1u << (button - 1) : 0u;
}

// SDL's motion state carries a bit for each held button in the layout buttonBit builds; the mask
// leaves out those of the wheel.
constexpr std::uint32_t heldButtonsMask = leftButtonBit | middleButtonBit | rightButtonBit;

constexpr int enterKeys[] = {SDLK_RETURN, SDLK_KP_ENTER};

bool isEnter(int key)
{
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

KeyPress keyPress(const SDL_keysym& key)
{
    return {key.sym, unsigned(key.mod), key.unicode, key.scancode};
}

} // namespace

MouseRecord pointerNow()
{
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    return {std::int16_t(x), std::int16_t(y), 0};
}

MouseRecord SdlEvents::pointerNow(DisplaySize surface) const
{
    if (const std::optional<PixelPoint> now = windowPointer_.now(surface))
        return {std::int16_t(now->x), std::int16_t(now->y), 0};
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    return platform::pointerNow();
}

// A motion carries the whole set of held buttons, while a press or release carries just the bit of
// the button that changed.
std::optional<MouseChange> SdlEvents::mouseChange(const SDL_Event& event, DisplaySize surface)
{
    if (event.type == SDL_MOUSEMOTION) {
        const PixelPoint at = windowPointer_.beneath(false, {event.motion.x, event.motion.y}, surface);
        return MouseChange{MouseChange::Kind::moved, std::int16_t(at.x), std::int16_t(at.y),
            event.motion.state & heldButtonsMask};
    }
    // Reading event.button relies on the callers passing nothing but motion, press and release
    // events, as drain does.
    const std::uint32_t bit = buttonBit(event.button.button);
    if (bit == 0)
        return std::nullopt;
    const PixelPoint at = windowPointer_.beneath(true, {event.button.x, event.button.y}, surface);
    const auto kind = event.type == SDL_MOUSEBUTTONDOWN ? MouseChange::Kind::pressed : MouseChange::Kind::released;
    return MouseChange{kind, std::int16_t(at.x), std::int16_t(at.y), bit};
}

DisplayRequests SdlEvents::drain(DisplaySize surface)
{
    DisplayRequests requests;
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        any = true;
        switch (event.type) {
        case SDL_QUIT:
            bridge_.requestQuit();
            break;
        case SDL_KEYDOWN: {
            // A held Alt+Enter switches once, however long the library repeats it.
            const bool fresh = enterPresses_.down(event.key.keysym.sym);
            // onKeyDown stands first so that a repeat still reaches the game or the dialog.
            // Alt+Enter held through two repeats makes it return true three times, but fresh is
            // true once, so one switch is counted.
            if (onKeyDown(event.key.keysym) && fresh)
                ++requests.displaySwitches;
            break;
        }
        case SDL_KEYUP:
            if (enterPresses_.up(event.key.keysym.sym, (event.key.keysym.mod & KMOD_ALT) != 0))
                ++requests.displaySwitches;
            break;
        case SDL_ACTIVEEVENT:
            // Losing the input focus, the library lets go of every key with releases of its own.
            if (event.active.gain == 0 && (event.active.state & SDL_APPINPUTFOCUS) != 0)
                enterPresses_.libraryReleasesAll();
            break;
        case SDL_VIDEOEXPOSE:
        case SDL_VIDEORESIZE:
            requests.exposed = true;
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Asked anew for each event, so a dialog that opens or closes during the pass gets its
            // share of the queue.
            if (bridge_.dialog()) {
                onDialogMouse(event, surface);
            } else {
                onMouse(event, surface);
                requests.pointerMoved = true;
            }
            break;
        default:
            break;
        }
    }
    // What the library's key state shows of the Enter keys once the queue is drained.
    const Uint8* keys = SDL_GetKeyState(nullptr);
    // Read after the last poll, like the key state, so that Alt and Enter are compared as of the
    // same moment.
    const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
    for (const int enter : enterKeys)
        if (enterPresses_.keyState(enter, keys[enter] != 0, alt))
            ++requests.displaySwitches;
    // One wake after the loop serves the whole batch: a waiting game thread finds every entry of
    // this pass already queued.
    if (any)
        bridge_.wake();
    return requests;
}

// Has to come before the next drain, or the library's own releases would be taken there for the
// player's.
void SdlEvents::modeSetLetGoOfKeys()
{
    enterPresses_.libraryReleasesAll();
}

bool SdlEvents::onKeyDown(const SDL_keysym& key)
{
    // The press that ends a pause is swallowed whole.
    if (bridge_.endPause())
        return false;
    // The platform's keys are sorted out before the dialog is looked at: quitting works while it
    // is open, and Alt+Enter switches the display instead of answering it as a plain Enter would.
    switch (platformKey(keyPress(key))) {
    case PlatformKey::quit:
        bridge_.requestQuit();
        return false;
    case PlatformKey::pause:
        bridge_.requestPause();
        return false;
    case PlatformKey::switchDisplay:
        return true;
    case PlatformKey::none:
        break;
    }
    if (bridge_.dialog())
        onDialogKey(key.sym);
    else
        onGameKey(key);
    return false;
}

// A key with no entry, such as Shift alone, still signals a press: it ends waitForKeyPress, yet
// readKey finds nothing for it.
void SdlEvents::onGameKey(const SDL_keysym& key)
{
    if (const std::optional<KeyEntry> entry = translateKey(keyPress(key)))
        bridge_.keys().push(*entry);
    else
        bridge_.keys().signalPress();
}

// Compares key symbols, not characters, so Shift and Caps Lock make no difference. Other keys
// leave the dialog unanswered.
void SdlEvents::onDialogKey(int key)
{
    if (key == SDLK_y || isEnter(key))
        dialogMouse_.answer(DialogAnswer::goOn);
    else if (key == SDLK_n || key == SDLK_ESCAPE)
        dialogMouse_.answer(DialogAnswer::endProgram);
}

// The buttons are laid out from the same surface size that places the pointer, so the two agree
// after the size changes.
void SdlEvents::onDialogMouse(const SDL_Event& event, DisplaySize surface)
{
    if (const std::optional<MouseChange> change = mouseChange(event, surface))
        dialogMouse_.onChange(*change, layoutErrorDialog(surface.width, surface.height));
}

void SdlEvents::onMouse(const SDL_Event& event, DisplaySize surface)
{
    if (const std::optional<MouseChange> change = mouseChange(event, surface))
        bridge_.mouse().append(*change);
}

} // namespace platform
