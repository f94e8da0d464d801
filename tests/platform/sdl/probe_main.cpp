// probe_main.cpp -- a small program on the real SDL platform that tests drive under a private X server.
//
// argv[1] names the routine; each routine reports on stdout, one line a fact, so the test can
// follow it. "ready" means the window is up and the routine waits for the test. A last argument
// "full" takes the window full screen before the pointer is shown; "fullonmove" does so once the
// first mouse record came ("ready" before it), and shows the pointer only at the next key press
// ("shown").
#include "sdl/backing.h"
#include "sdl/program.h"
#include "sdl/x11/window_info.h"

#include <SDL.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

// The probe stands between the back end and SDL for three calls, to count what the back end asks:
// presents of the display, display modes set ("mode N WxH window" or "mode N WxH full" as each is set), and input passes (each
// ends with a poll that finds no event waiting). It also watches the main thread's long sleeps
// between passes: "slept N" (N the input passes so far) when one ran its whole time, "woken N" when
// the display connection ended one.
//
// Once armed, it also does what a present or a mode set may do while waiting for the server: on
// the main thread, just as the back end asks whether events wait before its next sleep, it waits
// for input on the display connection and reads it into the connection's own queue, where the
// descriptor no longer announces it and SDL has not seen it; then says "read ahead". With the read
// ahead it also says "button taken" as the main thread takes each button press from SDL, so that
// the test sees the main thread's own order of things. Asked with the key r on Wayland, it starts
// a reader of the connection on a thread and a queue of its own, as SDL 3 has for the pointer's
// picture, just as the main thread begins a long sleep after one that ran its whole time; the
// reader says "rival read during the sleep" when its read went through while the main thread
// slept, "rival read after the sleep" when it had to wait for the sleep to end. With the routine "backing" it says once, at
// the main thread's first look for waiting input, what the back end finds beneath SDL 1.2 there.
//
// In the "repeat" routine the main thread says "down SYM MS" as it takes each key press from SDL,
// MS on the steady clock, which the test shares: the library's own key repeat, timed where it
// is made. Asked with the key x, the main thread says "raw events N" at the end of its next input
// pass: N raw XInput 2 event types that the X server holds selected for the program's own
// connection on the root window, and so sends it with every movement.
//
// Beneath an SDL 1.2 over SDL 2 it says, as each full-screen mode is asked for, whether SDL 2
// holds the pointer then ("full screen asked with the pointer held" or "... free").
//
// With QUAVER_PROBE_KEYS_AT_MODE=N in its environment, it presses Alt+Enter whole itself, through
// XTest on a connection of its own, just before the library sets the program's Nth display mode,
// and lets the mode be set only once the X server has sent the program those keys: keys that the
// player pressed as the mode was being set. With QUAVER_PROBE_ALT_HELD=1 as well, the test holds
// Alt down already, and the probe taps Enter and lets go of Alt. With QUAVER_PROBE_AFTER_UNGRAB=1
// it presses them later in that mode set instead, just after the library lets go of the keyboard
// (the classic library, leaving full screen), while its windows change beneath the pointer.
//
// Beneath an SDL 1.2 over SDL 2 it says "relative mode on" when it finds SDL 2's relative mouse
// mode on, which holds the pointer (on Wayland locks it where it stands), and "relative mode off"
// when it finds it off again: looked at as each display mode is set and at each input pass.
namespace {

std::atomic<long> presents{0};
std::atomic<long> modesSet{0};
std::atomic<long> inputPasses{0};
pthread_t mainThread;
// Shorter waits are the passes kept short on purpose; the back end's idle sleep is longer.
constexpr int longSleep = 100;
// Armed by the game thread; the read ahead comes after a long sleep ran its whole time, when
// nothing is on its way but what the test sends next.
std::atomic<bool> readAheadArmed{false};
bool lastSleepRanOut = false; // main thread only
bool sayButtonsTaken = false;   // set before the main thread starts
bool sayBacking = false;        // set before the main thread starts; said once, then cleared
bool sayKeyTimes = false;       // set before the main thread starts
bool fullScreenOnMove = false;  // set before the game thread starts
std::atomic<bool> rawSelectionAsked{false};
constexpr int readAheadPatience = 60000;
std::atomic<bool> rivalArmed{false};
void* rivalDisplay = nullptr;      // main thread: the wl_display, found once the rival is armed
std::atomic<long> longSleepsEnded{0};

template <typename Function>
Function libraryCall(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Says SDL 2's relative mouse mode as it changes, from the main thread.
void watchRelativeMode()
{
    static const auto relativeMode = [] {
        void* sdl2 = platform::loadedLibrary("libSDL2-2.0.so.0");
        return sdl2 != nullptr ? platform::libraryCall<int (*)()>(sdl2, "SDL_GetRelativeMouseMode") : nullptr;
    }();
    static bool said = false;
    if (relativeMode == nullptr || (relativeMode() != 0) == said)
        return;
    said = !said;
    std::printf("relative mode %s\n", said ? "on" : "off");
    std::fflush(stdout);
}

} // namespace

extern "C" int SDL_Flip(SDL_Surface* screen)
{
    static const auto flip = libraryCall<int (*)(SDL_Surface*)>("SDL_Flip");
    ++presents;
    return flip(screen);
}

namespace {

// Says, as a full-screen mode is asked for beneath an SDL 1.2 over SDL 2, whether SDL 2 holds the
// pointer over its window already: "full screen asked with the pointer held" or "... free". The
// SDL 1.2 holds the pointer with every full-screen mode, and asks SDL 2 for the hold only when it
// finds none, which SDL 2 then asks of the compositor for the window already full screen.
void sayHoldBeforeFullScreen()
{
    static const auto isHeld = [] {
        void* sdl2 = platform::loadedLibrary("libSDL2-2.0.so.0");
        return sdl2 != nullptr ? platform::libraryCall<int (*)(void*)>(sdl2, "SDL_GetWindowGrab") : nullptr;
    }();
    const std::optional<platform::Sdl2Calls> sdl2 = platform::Sdl2Calls::find();
    void* window = sdl2 ? sdl2->firstWindow() : nullptr;
    if (isHeld == nullptr || window == nullptr)
        return;
    std::printf("full screen asked with the pointer %s\n", isHeld(window) != 0 ? "held" : "free");
    std::fflush(stdout);
}

// Presses Alt+Enter whole through a connection of the probe's own (only Enter and Alt's release,
// Alt held already), and returns once the X server has sent the events for it to whichever client
// the keyboard serves.
void pressAltEnterMeanwhile(bool altHeld)
{
    Display* hands = XOpenDisplay(nullptr);
    if (hands == nullptr)
        return;
    const KeyCode alt = XKeysymToKeycode(hands, XK_Alt_L);
    const KeyCode enter = XKeysymToKeycode(hands, XK_Return);
    if (!altHeld)
        XTestFakeKeyEvent(hands, alt, True, CurrentTime);
    XTestFakeKeyEvent(hands, enter, True, CurrentTime);
    XTestFakeKeyEvent(hands, enter, False, CurrentTime);
    XTestFakeKeyEvent(hands, alt, False, CurrentTime);
    XSync(hands, False);
    XCloseDisplay(hands);
}

// Whether the keys are yet to be pressed after the keyboard's ungrab: set as the mode set that
// QUAVER_PROBE_KEYS_AT_MODE names begins, cleared once they are.
std::atomic<bool> keysDueAfterUngrab{false};
const bool altHeldForKeys = std::getenv("QUAVER_PROBE_ALT_HELD") != nullptr;

} // namespace

extern "C" int XUngrabKeyboard(Display* display, Time time)
{
    static const auto ungrab = libraryCall<int (*)(Display*, Time)>("XUngrabKeyboard");
    const int done = ungrab(display, time);
    if (keysDueAfterUngrab.exchange(false)) {
        XSync(display, False);
        pressAltEnterMeanwhile(altHeldForKeys);
    }
    return done;
}

extern "C" SDL_Surface* SDL_SetVideoMode(int width, int height, int bitsPerPixel, Uint32 flags)
{
    static const auto setMode = libraryCall<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode");
    static const long keysAtMode = [] {
        const char* mode = std::getenv("QUAVER_PROBE_KEYS_AT_MODE");
        return mode != nullptr ? std::atol(mode) : 0L;
    }();
    if ((flags & SDL_FULLSCREEN) != 0)
        sayHoldBeforeFullScreen();
    if (modesSet + 1 == keysAtMode) {
        if (std::getenv("QUAVER_PROBE_AFTER_UNGRAB") != nullptr)
            keysDueAfterUngrab = true;
        else
            pressAltEnterMeanwhile(altHeldForKeys);
    }
    SDL_Surface* surface = setMode(width, height, bitsPerPixel, flags);
    if (surface != nullptr) {
        // Said at once from the main thread: keys pressed while a mode is set may be lost, so a
        // test learns of a new mode without asking.
        std::printf("mode %ld %dx%d %s\n", ++modesSet, surface->w, surface->h,
            (surface->flags & SDL_FULLSCREEN) != 0 ? "full" : "window");
        std::fflush(stdout);
    }
    watchRelativeMode();
    return surface;
}

namespace {

bool readable(int descriptor)
{
    pollfd watched{descriptor, POLLIN, 0};
    return poll(&watched, 1, readAheadPatience) == 1;
}

// Reads what the compositor sends next into the connection's queues, as libwayland lets any
// reader of the connection do.
void readAheadOnWayland(void* display)
{
    void* client = dlopen("libwayland-client.so.0", RTLD_NOLOAD | RTLD_LAZY);
    if (client == nullptr)
        return;
    const auto descriptorOf = reinterpret_cast<int (*)(void*)>(dlsym(client, "wl_display_get_fd"));
    const auto prepareRead = reinterpret_cast<int (*)(void*)>(dlsym(client, "wl_display_prepare_read"));
    const auto readEvents = reinterpret_cast<int (*)(void*)>(dlsym(client, "wl_display_read_events"));
    const auto cancelRead = reinterpret_cast<void (*)(void*)>(dlsym(client, "wl_display_cancel_read"));
    if (prepareRead(display) == 0) {
        if (readable(descriptorOf(display)))
            readEvents(display);
        else
            cancelRead(display);
    }
    dlclose(client);
}

// Reads the Wayland connection on a queue of its own, as another thread of the library may, and
// says whether the read went through while the main thread's sleep, the `sleepsEnded`th, lasted.
void rivalRead(void* display, long sleepsEnded)
{
    void* client = dlopen("libwayland-client.so.0", RTLD_NOLOAD | RTLD_LAZY);
    if (client == nullptr)
        return;
    const auto createQueue = reinterpret_cast<void* (*)(void*)>(dlsym(client, "wl_display_create_queue"));
    const auto destroyQueue = reinterpret_cast<void (*)(void*)>(dlsym(client, "wl_event_queue_destroy"));
    const auto prepareRead = reinterpret_cast<int (*)(void*, void*)>(dlsym(client, "wl_display_prepare_read_queue"));
    const auto readEvents = reinterpret_cast<int (*)(void*)>(dlsym(client, "wl_display_read_events"));
    void* queue = createQueue(display);
    if (prepareRead(display, queue) == 0)
        readEvents(display);
    std::printf("rival read %s the sleep\n", longSleepsEnded.load() == sleepsEnded ? "during" : "after");
    std::fflush(stdout);
    destroyQueue(queue);
    dlclose(client);
}

const char* libraryName(platform::Backing::Library library)
{
    return library == platform::Backing::Library::classic ? "classic" : "overSdl2";
}

const char* windowSystemName(platform::Backing::WindowSystem system)
{
    switch (system) {
    case platform::Backing::WindowSystem::x11:
        return "x11";
    case platform::Backing::WindowSystem::wayland:
        return "wayland";
    case platform::Backing::WindowSystem::none:
        break;
    }
    return "none";
}

// "backing LIBRARY SYSTEM calls N", N the SDL 2 calls found (-1 for none looked up), and whether
// a connection was found, as the back end finds them on the main thread once the window is up.
void tellBacking()
{
    const platform::Backing backing = platform::Backing::find();
    int calls = -1;
    if (backing.sdl2)
        calls = int(backing.sdl2->windowFromNumber != nullptr) + int(backing.sdl2->setWindowGrab != nullptr)
            + int(backing.sdl2->getVersion != nullptr) + int(backing.sdl2->getWindowInfo != nullptr);
    std::printf("backing %s %s calls %d connection %s\n", libraryName(backing.library),
        windowSystemName(backing.windowSystem), calls, backing.connection != nullptr ? "yes" : "no");
    std::fflush(stdout);
}

void readAhead()
{
    const bool onX11 = platform::withX11Windows([](const platform::X11Windows& x11) {
        if (readable(ConnectionNumber(x11.display)))
            XEventsQueued(x11.display, QueuedAfterReading);
    });
    if (!onX11) {
        const platform::Backing backing = platform::Backing::find();
        if (backing.windowSystem == platform::Backing::WindowSystem::wayland)
            readAheadOnWayland(backing.connection);
    }
    std::printf("read ahead\n");
    std::fflush(stdout);
}

} // namespace

namespace {

long steadyMilliseconds()
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count());
}

int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The raw event types in the XInput 2 masks the X server holds for this connection on the root.
void sayRawSelection()
{
    long raw = 0;
    platform::withX11Windows([&](const platform::X11Windows& windows) {
        Display* display = windows.display;
        int opcode = 0, event = 0, error = 0;
        if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
            return;
        const XErrorHandler before = XSetErrorHandler(ignoreXError);
        int major = 2, minor = 2;
        XIQueryVersion(display, &major, &minor);
        int count = 0;
        XIEventMask* masks = XIGetSelectedEvents(display, DefaultRootWindow(display), &count);
        const int rawTypes[] = {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease, XI_RawMotion,
            XI_RawTouchBegin, XI_RawTouchUpdate, XI_RawTouchEnd};
        for (int i = 0; masks != nullptr && i < count; ++i)
            for (const int type : rawTypes)
                if (type < masks[i].mask_len * 8 && XIMaskIsSet(masks[i].mask, type))
                    ++raw;
        if (masks != nullptr)
            XFree(masks);
        XSync(display, False);
        XSetErrorHandler(before);
    });
    std::printf("raw events %ld\n", raw);
    std::fflush(stdout);
}

} // namespace

extern "C" int SDL_PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 mask)
{
    static const auto peep = libraryCall<int (*)(SDL_Event*, int, SDL_eventaction, Uint32)>("SDL_PeepEvents");
    if (action == SDL_PEEKEVENT && pthread_equal(pthread_self(), mainThread)) {
        if (sayBacking) {
            sayBacking = false;
            tellBacking();
        }
        if (lastSleepRanOut && readAheadArmed.exchange(false))
            readAhead();
        if (rivalArmed && rivalDisplay == nullptr) {
            const platform::Backing backing = platform::Backing::find();
            if (backing.windowSystem == platform::Backing::WindowSystem::wayland)
                rivalDisplay = backing.connection;
        }
    }
    return peep(events, count, action, mask);
}

extern "C" int SDL_PollEvent(SDL_Event* event)
{
    static const auto poll = libraryCall<int (*)(SDL_Event*)>("SDL_PollEvent");
    const int got = poll(event);
    if (got == 0)
        ++inputPasses;
    if (got == 0 && pthread_equal(pthread_self(), mainThread))
        watchRelativeMode();
    if (got == 0 && pthread_equal(pthread_self(), mainThread) && rawSelectionAsked.exchange(false))
        sayRawSelection();
    if (got == 1 && sayKeyTimes && event->type == SDL_KEYDOWN) {
        std::printf("down %d %ld\n", int(event->key.keysym.sym), steadyMilliseconds());
        std::fflush(stdout);
    }
    if (got == 1 && sayButtonsTaken && event->type == SDL_MOUSEBUTTONDOWN) {
        std::printf("button taken\n");
        std::fflush(stdout);
    }
    return got;
}

extern "C" int poll(pollfd* fds, nfds_t count, int timeout)
{
    static const auto wait = libraryCall<int (*)(pollfd*, nfds_t, int)>("poll");
    // The back end's sleep watches two descriptors, the display connection second; the library's
    // own waits for the server watch one.
    const bool longSleepNow = timeout >= longSleep && count == 2 && pthread_equal(pthread_self(), mainThread);
    if (longSleepNow && lastSleepRanOut && rivalDisplay != nullptr && rivalArmed.exchange(false))
        std::thread(rivalRead, rivalDisplay, longSleepsEnded.load()).detach();
    const int got = wait(fds, count, timeout);
    if (longSleepNow) {
        ++longSleepsEnded;
        const bool input = got > 0 && (fds[1].revents & POLLIN) != 0;
        if (got == 0 || input) {
            lastSleepRanOut = got == 0;
            std::printf("%s %ld\n", got == 0 ? "slept" : "woken", inputPasses.load());
            std::fflush(stdout);
        }
    }
    return got;
}

namespace {

using platform::Platform;

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void makeScreen(Platform& machine)
{
    machine.showScreenImage(machine.createScreenImage(640, 480, 32));
}

// Says the current mouse record: "mouse X Y BUTTONS", the buttons 1 left, 2 middle, 4 right.
void sayMouseRecord(Platform& machine)
{
    const unsigned buttons = (machine.mouseButton(1) != 0 ? 1u : 0u) | (machine.mouseButton(2) != 0 ? 2u : 0u)
        | (machine.mouseButton(3) != 0 ? 4u : 0u);
    say("mouse " + std::to_string(int(machine.mouseX())) + " " + std::to_string(int(machine.mouseY())) + " "
        + std::to_string(buttons));
}

// Sets up the screen image and the pointer, says "ready", then hands every mouse record (it is
// the current one during the call) and every key to the routine's own handlers, for good.
void serveInput(Platform& machine, bool fullScreen, const std::function<void()>& onMouse,
    const std::function<void(const std::string&)>& onKey)
{
    makeScreen(machine);
    if (fullScreenOnMove) {
        // The switch finds the pointer over the window, where the library has seen it; the pointer
        // stays hidden in full screen until the next key press.
        say("ready");
        do
            machine.waitForMouseRecordOrKey();
        while (machine.takeMouseRecord() == 0);
        sayMouseRecord(machine);
        machine.goFullScreen();
        machine.waitForKeyPress();
    } else if (fullScreen) {
        machine.goFullScreen();
    }
    machine.showPointer();
    say(fullScreenOnMove ? "shown" : "ready");
    for (;;) {
        machine.waitForMouseRecordOrKey();
        while (machine.takeMouseRecord() != 0)
            onMouse();
        for (std::string key = machine.readKey(); !key.empty(); key = machine.readKey())
            onKey(key);
    }
}

// Reports every mouse record and key as it arrives, until the key q; with readAhead, the key s
// arms the read ahead and says "armed"; the key x asks for the raw event selection.
void echoInput(Platform& machine, bool fullScreen, bool readAhead = false)
{
    serveInput(
        machine, fullScreen,
        [&] { sayMouseRecord(machine); },
        [&](const std::string& key) {
            std::string codes = "key";
            for (unsigned char c : key)
                codes += " " + std::to_string(int(c));
            say(codes);
            if (readAhead && key == "s") {
                readAheadArmed = true;
                say("armed");
            }
            if (key == "x")
                rawSelectionAsked = true;
            if (key == "r")
                rivalArmed = true;
            if (key == "q") {
                say("bye");
                machine.endProgram();
            }
        });
}

// Answers "c" with the counts, "presents P modes M passes N"; "d" prints a mark on the screen
// image at row 2, column 3 and "e" one at row 28, column 80, each saying "drawn"; "q" ends. Mouse
// records are taken and dropped.
void countDisplayWork(Platform& machine, bool fullScreen)
{
    serveInput(
        machine, fullScreen, [] {},
        [&](const std::string& key) {
            if (key == "c") {
                say("presents " + std::to_string(presents.load()) + " modes " + std::to_string(modesSet.load()) + " passes "
                    + std::to_string(inputPasses.load()));
            } else if (key == "d") {
                machine.printAt(2, 3, "#");
                say("drawn");
            } else if (key == "e") {
                machine.printAt(28, 80, "#");
                say("drawn");
            } else if (key == "q") {
                machine.endProgram();
            }
        });
}

// Shows a picture file over the screen image, then waits for key presses until closed.
void showPicture(Platform& machine, const char* path, bool fullScreen)
{
    makeScreen(machine);
    machine.drawPicture(machine.loadPicture(path));
    if (fullScreen)
        machine.goFullScreen();
    say("ready");
    for (;;) {
        machine.waitForKeyPress();
        say("pressed");
    }
}

// Says every mouse record waiting, then "taken".
void sayMouseRecords(Platform& machine)
{
    while (machine.takeMouseRecord() != 0)
        sayMouseRecord(machine);
    say("taken");
}

// Draws the invalid handle: the error dialog comes up; after Yes, says so, says the mouse records
// the game finds waiting, and waits for a key.
void failOnce(Platform& machine)
{
    makeScreen(machine);
    machine.clearScreen();
    machine.printAt(1, 1, "before");
    say("ready");
    machine.drawPicture(platform::invalidHandle);
    say("continued");
    sayMouseRecords(machine);
    machine.waitForKeyPress();
    say("pressed");
    machine.endProgram();
}

// After a key press, says "waiting MS" (the steady clock) and waits four seconds; says "waited",
// and "pressed" after the next key press.
void waitOnce(Platform& machine)
{
    makeScreen(machine);
    say("ready");
    machine.waitForKeyPress();
    say("waiting " + std::to_string(steadyMilliseconds()));
    machine.wait(4);
    say("waited");
    machine.waitForKeyPress();
    say("pressed");
    machine.endProgram();
}

// Takes no mouse record until a key is pressed: what the pointer did meanwhile waits in the ring.
// Then says the records, and ends.
void holdMouse(Platform& machine)
{
    makeScreen(machine);
    say("ready");
    machine.waitForKeyPress();
    sayMouseRecords(machine);
    machine.endProgram();
}

void sayFolder(Platform& machine)
{
    char folder[4096];
    say(std::string("folder ") + (getcwd(folder, sizeof folder) != nullptr ? folder : "?"));
    machine.endProgram();
}

void playOnce(Platform& machine)
{
    makeScreen(machine);
    machine.playSoundFile("no such sound.wav");
    say("played");
    machine.endProgram();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string routine = argc > 1 ? argv[1] : "";
    const bool fullScreen = argc > 2 && std::strcmp(argv[argc - 1], "full") == 0;
    mainThread = pthread_self();
    sayButtonsTaken = routine == "readahead";
    sayBacking = routine == "backing";
    sayKeyTimes = routine == "repeat";
    fullScreenOnMove = argc > 2 && std::strcmp(argv[argc - 1], "fullonmove") == 0;
    return platform::runSdlProgram(argv[0], [&](Platform& machine) {
        if (routine == "input" || routine == "backing" || routine == "repeat")
            echoInput(machine, fullScreen);
        else if (routine == "readahead")
            echoInput(machine, fullScreen, true);
        else if (routine == "wait")
            waitOnce(machine);
        else if (routine == "hold")
            holdMouse(machine);
        else if (routine == "picture" && argc > 2)
            showPicture(machine, argv[2], fullScreen);
        else if (routine == "count")
            countDisplayWork(machine, fullScreen);
        else if (routine == "dialog")
            failOnce(machine);
        else if (routine == "folder")
            sayFolder(machine);
        else if (routine == "sound")
            playOnce(machine);
        // Any other routine returns at once: the program ends as after quit.
    });
}
