// xvfb.cpp -- starting and stopping a private X server.
#include "xvfb.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace support {

namespace {

// A loaded machine may take a while to bring an X server up.
constexpr int startTimeoutMs = 60000;

} // namespace

Xvfb::Xvfb(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // The write end goes to the server as its -displayfd; it must outlive the exec, so no CLOEXEC.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = std::make_unique<Process>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]),
        "-screen", "0", screen, "-noreset", "-nolisten", "tcp"});
    close(fds[1]);
    std::string number;
    for (;;) {
        pollfd waiting{fds[0], POLLIN, 0};
        if (poll(&waiting, 1, startTimeoutMs) <= 0)
            break;
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty() && server_->started())
        display_ = ":" + number;
}

Xvfb::~Xvfb()
{
    if (server_ && server_->started()) {
        server_->signal(SIGTERM);
        if (!server_->waitForExit(std::chrono::seconds(20)))
            server_->signal(SIGKILL);
    }
}

Environment Xvfb::environment() const
{
    return {{"DISPLAY", display_}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"},
        {"LSAN_OPTIONS",
            std::string("suppressions=") + QUAVER_LIBRARY_LEAKS + ":print_suppressions=0:fast_unwind_on_malloc=0"}};
}

} // namespace support
