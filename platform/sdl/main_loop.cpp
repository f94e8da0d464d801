// main_loop.cpp -- the main thread's passes: input drained, display modes switched, the refresh.
#include "sdl/main_loop.h"

#include "screen/frame_compose.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

namespace {

// The pass while something needs service by time, or where input cannot be waited for: input
// is drained at least this often.
constexpr std::chrono::milliseconds passLength{16};
// The sleep of an idle game: input and drawing wake it long before, so this only bounds what
// the library might keep for later unasked.
constexpr std::chrono::milliseconds idleSleep{250};
// How long after the last Alt+Enter the switches wait for a further one on X11, where input
// wakes the loop event by event and the classic library may be the one making the modes; on the
// short clock a pass gathers what came meanwhile. On Wayland only an SDL 1.2 over SDL 2 runs,
// which keeps its window across modes: there the switches are made at the first pass that brings
// none, before the pointer has moved on.
// Work-around (weston 10): full screen with the pointer confined, just after the pointer left, trips an assertion.
constexpr std::chrono::milliseconds switchSettle{32};

bool sameDialog(const std::optional<ErrorDialogText>& a, const std::optional<ErrorDialogText>& b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->caption == b->caption && a->lines[0] == b->lines[0] && a->lines[1] == b->lines[1] && a->lines[2] == b->lines[2];
}

// SDL 1.2 makes key repeat by time inside its input pass, so a held key (or a modifier, which
// costs nothing much while it is held) keeps the passes short.
bool anyKeyHeld()
{
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    for (int i = 0; i < count; ++i)
        if (keys[i] != 0)
            return true;
    return false;
}

} // namespace

MainLoop::MainLoop(ThreadBridge& bridge, SdlDisplay& display, GamePlatform& machine, const Backing& backing,
    Sdl2EventWatch& watch)
    : bridge_(bridge), display_(display), machine_(machine), backing_(backing), watch_(watch), events_(bridge, backing, watch),
      connection_(backing)
{
}

Closing MainLoop::run()
{
    bridge_.setOrigin(display_.origin());
    for (;;) {
        if (const std::optional<Closing> closing = bridge_.closing())
            return *closing;
        bridge_.waitForRefreshWork(nextPass(), connection_.descriptor());
        connection_.sleepEnded();
        const DisplayRequests requests = events_.drain(display_.surfaceSize());
        // A player moves the pointer before a click: a resting sound output opens meanwhile.
        if (requests.pointerMoved)
            machine_.prepareSound();
        takeDisplaySwitches(requests);
        if (bridge_.fullScreenRequested()) {
            if (!display_.fullScreen())
                switchDisplay(true);
            bridge_.fullScreenActed();
        }
        display_.setPointerShown(bridge_.pointerShown());
        refresh(requests.exposed);
    }
}

void MainLoop::takeDisplaySwitches(const DisplayRequests& requests)
{
    // Each Alt+Enter switches once, however close together they come. They are switched once none
    // more has come for a while: input wakes the loop event by event, so a pass may bring half of
    // the next press. One switch a pass, with the input drained before the next, so that what
    // comes while a mode is set waits in no queue longer than that one switch.
    // Work-around (SDL 1.2.15): it makes its window anew for each mode; what comes meanwhile, but the keys (KeysKeptThroughModeSet), is lost.
    // Work-around (sdl12-compat 1.2.60): it queues what comes while it sets a mode (0.1 s each) and drops all past 128 events.
    const auto now = std::chrono::steady_clock::now();
    switchesDue_ += requests.displaySwitches;
    if (requests.displaySwitches > 0)
        switchAt_ = now + switchWait();
    if (switchesDue_ > 0 && requests.displaySwitches == 0 && now >= switchAt_) {
        --switchesDue_;
        switchDisplay(!display_.fullScreen());
    }
}

std::chrono::milliseconds MainLoop::switchWait() const
{
    return backing_.onX11() ? switchSettle : std::chrono::milliseconds{0};
}

std::chrono::milliseconds MainLoop::nextPass()
{
    if (connection_.inputWaiting())
        return std::chrono::milliseconds{0};
    if (switchesDue_ > 0 && connection_.descriptor() >= 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(switchAt_ - std::chrono::steady_clock::now());
        return std::max(left, std::chrono::milliseconds{0});
    }
    // Without the connection's descriptor, or while a key repeats or the dialog is up, the
    // input pass comes round on the short clock.
    if (connection_.descriptor() < 0 || anyKeyHeld() || bridge_.dialog())
        return passLength;
    return idleSleep;
}

void MainLoop::refresh(bool exposed)
{
    const std::optional<ErrorDialogText> dialog = bridge_.dialog();
    const DialogButton highlighted = dialog ? events_.highlighted() : DialogButton::none;
    const std::uint64_t changes = bridge_.readScreen([](const ScreenState&, std::uint64_t count) { return count; });
    if (!exposed && changes == presented_.screenChanges && display_.modesSet() == presented_.modesSet
        && highlighted == presented_.highlighted && sameDialog(dialog, presented_.dialog))
        return;
    presented_.modesSet = display_.modesSet();
    presented_.dialog = dialog;
    presented_.highlighted = highlighted;
    const DisplayOrigin origin = display_.origin();
    // The change count that goes with the picture is read under the same lock as the picture.
    auto compose = [&](FrameView view) {
        presented_.screenChanges = bridge_.readScreen([&](const ScreenState& screen, std::uint64_t count) {
            composeFrame(view, screen.images.find(screen.shown), origin);
            return count;
        });
    };
    // Without the dialog the screen image goes straight onto the display: one copy a refresh.
    if (!dialog && display_.presentInPlace(compose))
        return;
    const DisplaySize size = display_.surfaceSize();
    if (frame_.width != size.width || frame_.height != size.height)
        frame_ = Image(size.width, size.height, opaqueBlack);
    compose(FrameView::of(frame_));
    if (dialog)
        paintErrorDialog(frame_, layoutErrorDialog(size.width, size.height), *dialog, highlighted);
    display_.present(frame_);
}

void MainLoop::switchDisplay(bool fullScreen)
{
    const int modesBefore = display_.modesSet();
    if (fullScreen)
        display_.enterFullScreen();
    else
        display_.leaveFullScreen();
    if (backing_.releasesKeysOnModeSet())
        events_.modeSetLetGoOfKeys();
    // Also after a mode the library refused, which may have made one on the way.
    watch_.modeSet();
    events_.modeSet();
    if (display_.modesSet() == modesBefore)
        return;
    // A new display mode: what waits in the mouse ring was measured on the old one.
    const MouseRecord pointer = events_.pointerNow(display_.surfaceSize());
    bridge_.mouse().reset(pointer.x, pointer.y);
    bridge_.setOrigin(display_.origin());
    bridge_.wake();
}

} // namespace platform
