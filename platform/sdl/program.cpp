// program.cpp -- the main thread: set-up, the game thread started, and the end.
#include "sdl/program.h"

#include "sdl/backing.h"
#include "sdl/display.h"
#include "sdl/events.h"
#include "sdl/game_platform.h"
#include "sdl/main_loop.h"
#include "sdl/sdl2/event_watch.h"
#include "sdl/x11/window_identity.h"
#include "services/program_folder.h"
#include "services/thread_bridge.h"
#include "services/thread_start.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace platform {

namespace {

constexpr int keyRepeatDelay = 500;
constexpr int keyRepeatInterval = 30;
// Exit status when there is no display to open the window on.
constexpr int noDisplayStatus = 1;

// One line on standard error, and the exit status for it. It takes no memory of its own: the game
// thread says it when there is none left for the screen image.
int noDisplay(const char* argv0, const char* why)
{
    const char* slash = argv0 != nullptr ? std::strrchr(argv0, '/') : nullptr;
    const char* name = slash != nullptr ? slash + 1 : (argv0 != nullptr ? argv0 : "quavermimic");
    std::fprintf(stderr, "%s: %s\n", name, why);
    return noDisplayStatus;
}

} // namespace

int runSdlProgram(const char* argv0, const std::function<void(Platform&)>& gameRoutine)
{
    enterProgramFolder(argv0);
    claimWindowClass();
    prepareLibraryEnvironment();
    if (const std::optional<std::string> trouble = startVideo())
        return noDisplay(argv0, trouble->c_str());
    SdlDisplay display;
    const std::optional<Backing> backing = display.openWindow();
    if (!backing) {
        SDL_Quit();
        return noDisplay(argv0, "no display: the window did not open");
    }
    // The back end's one watch of the events of an SDL 2 beneath, ended before SDL is.
    Sdl2EventWatch watch(*backing);
    SDL_EnableKeyRepeat(keyRepeatDelay, keyRepeatInterval);
    SDL_EnableUNICODE(1);

    // Without a descriptor to wake the display's sleep with, or a thread to run the game on, the
    // window cannot be served: the end is the one for no display.
    std::optional<ThreadBridge> shared;
    try {
        shared.emplace(pointerNow());
    } catch (const std::system_error& error) {
        watch.end();
        SDL_Quit();
        return noDisplay(argv0, (std::string("no display: ") + error.what()).c_str());
    }
    ThreadBridge& bridge = *shared;
    GamePlatform machine(bridge, *backing, watch, [argv0](const char* why) { return noDisplay(argv0, why); });
    std::thread game;
    const std::optional<std::string> noGameThread = startThread(game, [&] {
        gameRoutine(machine);
        machine.routineReturned();
    });
    if (noGameThread) {
        watch.end();
        SDL_Quit();
        return noDisplay(argv0, ("no display: no thread to run the game on: " + *noGameThread).c_str());
    }

    Closing closing;
    try {
        closing = MainLoop(bridge, display, machine, *backing, watch).run();
    } catch (const std::bad_alloc&) {
        // No memory to serve the window with (a frame for the picture, say). The game thread may be
        // anywhere in its routine and cannot be brought to a stop without memory either: the
        // process ends here, the display given back as it was (the game thread never touches it).
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::_Exit(noDisplay(argv0, "no display: no memory to show the game with"));
    }
    // A game thread stopped inside the platform can never be joined; it holds nothing and
    // touches nothing from here on, and goes with the process.
    if (closing.routineFinished)
        game.join();
    else
        game.detach();

    display.setPointerShown(false);
    machine.closeSound();
    watch.end();
    SDL_Quit();
    return closing.status;
}

} // namespace platform
