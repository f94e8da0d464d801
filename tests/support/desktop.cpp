// desktop.cpp -- starting a window manager or a Wayland compositor on a private X server, and
// waiting until it is ready for a program.
#include "desktop.h"

#include "x_tools.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace support {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A loaded machine may take a while to bring a shell up.
constexpr auto startTimeout = 60s;

// Polls `ready` until it holds, the process ends or the deadline passes; true when it held.
template <class Ready>
bool waitUntil(Process& process, Ready ready)
{
    for (const auto deadline = Clock::now() + startTimeout; Clock::now() < deadline;) {
        if (ready()) return true;
        if (process.waitForExit(50ms)) return false; // also reads its output meanwhile
    }
    return ready();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

const char* shellName(Shell shell)
{
    switch (shell) {
    case Shell::none: return "bare";
    case Shell::openbox: return "openbox";
    case Shell::weston: return "weston";
    }
    return "?";
}

Desktop::Desktop(Shell shell, int width, int height) : shell_(shell), width_(width), height_(height), server_(width, height)
{
    if (!server_.running()) {
        trouble_ = "Xvfb did not start";
        return;
    }
    if (home_.path().empty()) {
        trouble_ = "no temporary folder";
        return;
    }
    if (shell_ == Shell::openbox) startOpenbox();
    if (shell_ == Shell::weston) startWeston();
}

Desktop::~Desktop()
{
    if (shellProcess_ && shellProcess_->started()) {
        shellProcess_->signal(SIGTERM);
        if (!shellProcess_->waitForExit(20s)) shellProcess_->signal(SIGKILL);
    }
}

void Desktop::startOpenbox()
{
    // Its home is a private folder, so nothing of the user's settings comes in and nothing goes out.
    shellProcess_ = std::make_unique<Process>(std::vector<std::string>{"openbox", "--sm-disable"},
        Environment{{"DISPLAY", display()}, {"HOME", home_.path()}, {"XDG_CONFIG_HOME", home_.file("config")},
            {"XDG_CACHE_HOME", home_.file("cache")}, {"XDG_DATA_HOME", home_.file("data")}});
    // A window manager announces itself by holding the screen's WM_S0 selection and naming its
    // check window on the root; openbox does the second once it manages windows.
    if (!shellProcess_->started() ||
        !waitUntil(*shellProcess_, [&] { return hasWindowManager(display()); }))
        trouble_ = "openbox did not take the screen: " + shellProcess_->output();
}

void Desktop::startWeston()
{
    static int started = 0;
    socket_ = "quaver-" + std::to_string(getpid()) + "-" + std::to_string(++started);
    // Pixman: no GL driver to write shader caches; no idle time: the screen never blanks or locks.
    shellProcess_ = std::make_unique<Process>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--socket=" + socket_,
            "--width=" + std::to_string(width_), "--height=" + std::to_string(height_), "--use-pixman",
            "--idle-time=0", "--no-config", "--log=" + home_.file("weston.log")},
        Environment{{"DISPLAY", display()}, {"HOME", home_.path()}, {"XDG_RUNTIME_DIR", home_.path()},
            {"XDG_CONFIG_HOME", home_.file("config")}, {"XDG_CACHE_HOME", home_.file("cache")},
            {"WAYLAND_DISPLAY", ""}});
    // Ready when its socket is there and its desktop shell is up, which shows as the background
    // painted in the output's bottom-right corner (away from the panel): before that no shell
    // would place a window.
    const std::string socketPath = home_.file(socket_);
    const bool ready = shellProcess_->started() && waitUntil(*shellProcess_, [&] {
        std::error_code error;
        if (!std::filesystem::exists(socketPath, error)) return false;
        const std::optional<std::uint32_t> corner = pixelAt(display(), width_ - 1, height_ - 1);
        return corner && *corner != 0;
    });
    if (!ready) {
        trouble_ = "weston did not come up; its log: " + readFile(home_.file("weston.log"));
        return;
    }
    // Weston places its pointer where it sees the X pointer enter its window and follows its moves
    // from there; a fresh entry puts the two together.
    // Work-around (weston 10): a pointer inside its window from the start may stay in the output's corner.
    if (!reenterPointer(display())) trouble_ = "the pointer could not be brought into weston's window";
}

Environment Desktop::environment() const
{
    Environment environment = server_.environment();
    if (shell_ == Shell::weston) {
        environment.emplace_back("SDL_VIDEODRIVER", "wayland");
        environment.emplace_back("WAYLAND_DISPLAY", socket_);
        environment.emplace_back("XDG_RUNTIME_DIR", home_.path());
    }
    return environment;
}

} // namespace support
