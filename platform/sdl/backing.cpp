// backing.cpp -- settings for SDL and the drivers beneath it, the choice of video driver, and what
// the library turned out to be.
#include "sdl/backing.h"

#include "sdl/x11/window_info.h"
#include "sdl/x11/window_manager.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr char videoDriverVariable[] = "SDL_VIDEODRIVER";
// sdl12-compat numbers its versions 1.2.50 and up; the classic library ended at 1.2.15.
constexpr Uint8 sdl12OverSdl2Patch = 50;
// A GL library's name that no library answers to: on X11 the game's window never needs GL.
constexpr char noGlLibrary[] = "quavermimic-draws-without-gl.so";

// The window systems the game opens its window on when the user named no driver, each with the
// variable that names its display: Wayland's library complains on standard error where it has none.
struct WindowSystemDriver {
    const char* driver;
    const char* displayVariable;
};
constexpr WindowSystemDriver windowSystems[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void setUnlessSet(const char* name, const char* value)
{
    if (!isSet(name))
        setenv(name, value, 1);
}

// A setting for the SDL 2 beneath an SDL 1.2 over it, unless the user made it: in the environment,
// which SDL 2 reads when it needs the setting, and as SDL 2's hint, as SDL 3 beneath sdl2-compat
// reads its own copy of the environment, taken when it was loaded.
void setBeneathUnlessSet(const std::optional<Sdl2Calls>& sdl2, const char* name, const char* value)
{
    if (isSet(name))
        return;
    setenv(name, value, 1);
    if (sdl2 && sdl2->setHint != nullptr)
        sdl2->setHint(name, value);
}

// The user's message bus that the bus library finds on its own where no address is set.
bool userBusExists()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat found {};
    return runtime != nullptr && *runtime != '\0' && stat((std::string(runtime) + "/bus").c_str(), &found) == 0;
}

// Work-around (sdl12-compat 1.2.60): a second SDL_Init after a failed one may succeed with no video.
bool videoStarted()
{
    return SDL_Init(SDL_INIT_VIDEO) == 0 && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

std::string noDisplayReason()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (display == nullptr || *display == '\0') {
        if (wayland == nullptr || *wayland == '\0')
            return "no display: DISPLAY is not set";
        return std::string("no display: cannot reach the Wayland display ") + wayland;
    }
    return std::string("no display: cannot reach the display ") + display;
}

} // namespace

void prepareLibraryEnvironment()
{
    // The game writes nothing: a GL driver that SDL may load keeps no compiled shaders on disk.
    setUnlessSet("MESA_SHADER_CACHE_DISABLE", "true");
    setUnlessSet("MESA_GLSL_CACHE_DISABLE", "true");
    setUnlessSet("__GL_SHADER_DISK_CACHE", "0");
    // SDL 2 asks the desktop's message bus about the screen saver and input methods; where there is
    // no bus, the bus library would start one of its own in a child process. The game starts none.
    if (!isSet("DBUS_SESSION_BUS_ADDRESS") && !userBusExists())
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // An SDL 1.2 over SDL 2 would scale full screen through a GL driver; without it, it lists the
    // display's own modes and scales a smaller full-screen surface in software. Each pixel of the
    // image is shown in its own colour, only repeated: blending neighbours would take a scaled copy
    // as large as the picture on the desktop (25 MB on a 3840 x 2160 one) and twice the time.
    setUnlessSet("SDL12COMPAT_OPENGL_SCALING", "0");
    setUnlessSet("SDL12COMPAT_SCALE_METHOD", "nearest");
    // The SDL 2 beneath an SDL 1.2 over it is loaded with that SDL 1.2, before SDL starts.
    const std::optional<Sdl2Calls> sdl2 = Sdl2Calls::find();
    // Work-around (SDL 3.4): on X11 under a window manager its XInput 2 makes two clicks of each one.
    if (sdl2 && sdl2->overSdl3)
        setBeneathUnlessSet(sdl2, "SDL_VIDEO_X11_XINPUT2", "0");
    // The game never moves the pointer, nor asks SDL 2 to hold it. Read as SDL 2's video starts.
    // Work-around (SDL 2.32): after a switch to full screen it puts a hidden pointer back where it
    // was, on Wayland by locking it until it is shown.
    setUnlessSet("SDL_VIDEO_WAYLAND_EMULATE_MOUSE_WARP", "0");
    // How much of the output a sound server holds, read by PulseAudio's client library as SDL 2's
    // PulseAudio driver opens its stream, which asks for one buffer alone (SoundPlayer's output
    // shape); SDL 2's PipeWire driver speaks no PulseAudio, and the classic library's pulse driver
    // asks for two buffers of its own.
    if (runningLibrary() == Backing::Library::overSdl2)
        setUnlessSet("PULSE_LATENCY_MSEC", "12");
}

std::optional<std::string> startVideo()
{
    if (isSet(videoDriverVariable)) {
        if (!videoStarted())
            return std::string("no display: the video driver ") + std::getenv(videoDriverVariable) + " did not start";
    } else {
        // Left to itself SDL would go on to a text-art or stand-in driver where no window system answers.
        bool started = false;
        for (const WindowSystemDriver& system : windowSystems) {
            if (!isSet(system.displayVariable))
                continue;
            setenv(videoDriverVariable, system.driver, 1);
            started = videoStarted();
            if (started)
                break;
            SDL_Quit();
        }
        unsetenv(videoDriverVariable);
        if (!started)
            return noDisplayReason();
    }
    char driver[32] = {};
    SDL_VideoDriverName(driver, sizeof driver);
    const bool onX11 = std::strcmp(driver, "x11") == 0;
    const std::optional<Sdl2Calls> sdl2 = Sdl2Calls::find();
    // Windows ask for the desktop's corner, where the classic library puts them anyway; a window
    // manager places them as it likes.
    // Work-around (sdl12-compat 1.2.60): without a window manager a window goes full screen where it stood.
    if (!isSet("SDL_VIDEO_CENTERED") && !isSet("SDL_VIDEO_WINDOW_POS")) {
        // Work-around (SDL 3.4): the window's inside goes where asked, so in the corner its frame is above the screen.
        if (onX11 && sdl2 && sdl2->overSdl3 && windowManagerRuns())
            setenv("SDL_VIDEO_CENTERED", "1", 1);
        else
            setenv("SDL_VIDEO_WINDOW_POS", "0,0", 1);
    }
    if (onX11) {
        // An SDL 1.2 over SDL 2 would otherwise load a GL driver (tens of MB) to show a 640 x 480
        // picture; these ask it to put the window's pixels to the X server itself. The classic
        // library draws that way already and reads none of them.
        setBeneathUnlessSet(sdl2, "SDL_FRAMEBUFFER_ACCELERATION", "0");
        setBeneathUnlessSet(sdl2, "SDL_RENDER_DRIVER", "software");
        // Work-around (sdl12-compat 1.2.78): it asks for a GL window while SDL's first renderer is GL, else a plain one.
        setBeneathUnlessSet(sdl2, "SDL_OPENGL_LIBRARY", noGlLibrary);
    } else if (std::strcmp(driver, "wayland") == 0) {
        // SDL 2 has no window pixels of its own on Wayland: a GL driver shows every picture there.
        // Its GL ES renderer keeps a few MB less than its desktop GL one for the same picture.
        setUnlessSet("SDL_RENDER_DRIVER", "opengles2");
    }
    return std::nullopt;
}

Backing::Library runningLibrary()
{
    // SDL 2 may be loaded beneath the classic library too, by a sound library's own needs; an
    // SDL 1.2 over SDL 2 tells itself by its version.
    const SDL_version* version = SDL_Linked_Version();
    return version != nullptr && version->patch >= sdl12OverSdl2Patch ? Backing::Library::overSdl2
                                                                       : Backing::Library::classic;
}

Backing Backing::find()
{
    Backing backing;
    backing.library = runningLibrary();
    if (backing.library == Library::overSdl2)
        backing.sdl2 = Sdl2Calls::find();
    // The classic library draws through a second connection of its own; input comes on this one.
    if (withX11Windows([&](const X11Windows& x11) { backing.connection = x11.display; })) {
        backing.windowSystem = WindowSystem::x11;
    } else if (backing.sdl2) {
        backing.connection = backing.sdl2->waylandDisplay();
        if (backing.connection != nullptr)
            backing.windowSystem = WindowSystem::wayland;
    }
    return backing;
}

} // namespace platform
