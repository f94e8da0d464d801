// process.cpp -- spawning, reading and reaping the programs the tests drive.
#include "process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <system_error>

// Runs child programs with their output on a pipe, and makes temporary folders. The Process
// constructor forks and executes; after that readSome alone takes bytes from the pipe into
// output_, and reap alone collects the exit status into status_. The waiting and listing methods
// are loops over these two, so output read by one of them stays visible to the others.
extern char** environ;

namespace support {

namespace {

using Clock = std::chrono::steady_clock;

// The inherited environment with the extra variables over it; of two extras with one name, the later wins.
std::vector<std::string> mergedEnvironment(const Environment& extra)
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string line = *entry;
        const std::size_t equals = line.find('=');
        // Splits at the first '=', so a value may hold more of them: A=b=c gives A the value b=c.
        // An entry without one is dropped.
        if (equals != std::string::npos)
            variables[line.substr(0, equals)] = line.substr(equals + 1);
    }
    for (const auto& [name, value] : extra)
        variables[name] = value;
    std::vector<std::string> merged;
    for (const auto& [name, value] : variables)
        merged.push_back(name + "=" + value);
    return merged;
}

// The pointers lead into the strings themselves, so the vector must outlive them unchanged. The
// closing null is the end mark exec needs.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

Process::Process(const std::vector<std::string>& argv, const Environment& environment,
    const std::string& workingDirectory)
{
    if (argv.empty())
        return;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy dup2 makes on
    // standard output does not inherit the flag.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = mergedEnvironment(environment);
    std::vector<char*> argPointers = pointers(args);
    std::vector<char*> envPointers = pointers(env);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // A test that dies takes what it started with it: an X server or a game left running would
        // live on for ever, holding the test's output open.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would come, so the child
        // leaves by itself.
        if (getppid() != parent)
            _exit(125);
        dup2(fds[1], STDOUT_FILENO);
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)
            _exit(126);
        if (std::strchr(argPointers[0], '/') != nullptr)
            execve(argPointers[0], argPointers.data(), envPointers.data());
        else
            execvpe(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
    // While the parent held a write end, read would never report the end of the output.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;
    outFd_ = fds[0];
}

Process::~Process()
{
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        reap(true);
    }
    if (outFd_ >= 0)
        close(outFd_);
}

bool Process::readSome(std::chrono::milliseconds timeout)
{
    if (outFd_ < 0)
        return false;
    pollfd waiting{outFd_, POLLIN, 0};
    const int ready = poll(&waiting, 1, int(timeout.count()));
    // A timeout or an interrupted poll does not mean the output has ended, so this is true as
    // well.
    if (ready <= 0)
        return true;
    char buffer[4096];
    const ssize_t got = read(outFd_, buffer, sizeof buffer);
    if (got > 0) {
        output_.append(buffer, std::size_t(got));
        return true;
    }
    if (got < 0 && errno == EINTR)
        return true;
    close(outFd_);
    outFd_ = -1;
    return false;
}

bool Process::reap(bool block)
{
    // A child can be waited for only once; later calls rely on the stored status.
    if (status_)
        return true;
    int raw = 0;
    const pid_t done = waitpid(pid_, &raw, block ? 0 : WNOHANG);
    if (done != pid_)
        return false;
    // A child killed by SIGKILL, signal 9, gives 137.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
}

// Lines looked at are used up, whether they matched or not: a later call starts after them. A last
// piece without a newline is never returned.
std::optional<std::string> Process::waitForLine(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Look at the whole lines not yet looked at.
        for (std::size_t end; (end = output_.find('\n', scanned_)) != std::string::npos; scanned_ = end + 1) {
            const std::string line = output_.substr(scanned_, end - scanned_);
            if (line.find(text) != std::string::npos) {
                scanned_ = end + 1;
                return line;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !readSome(std::min(left, std::chrono::milliseconds(200))))
            return std::nullopt;
    }
}

std::string Process::output()
{
    while (outFd_ >= 0) {
        pollfd waiting{outFd_, POLLIN, 0};
        // Polls first because readSome also returns true when nothing is waiting, which would make
        // this loop endless.
        if (poll(&waiting, 1, 0) <= 0 || !readSome(std::chrono::milliseconds(0)))
            break;
    }
    return output_;
}

std::vector<std::string> Process::lines()
{
    std::vector<std::string> result;
    const std::string all = output();
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(all.substr(start, end - start));
    return result;
}

std::optional<int> Process::waitForExit(std::chrono::milliseconds timeout)
{
    // waitpid would take -1 to mean any child of the test.
    if (pid_ <= 0)
        return std::nullopt;
    const auto deadline = Clock::now() + timeout;
    // Reading while waiting matters: a child that fills the pipe blocks in its write and would
    // never exit.
    while (!reap(false)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        // While the output is open, block on it; once closed, look again every 20 ms.
        if (!readSome(std::min(left, std::chrono::milliseconds(100))))
            usleep(20000);
    }
    output();
    return status_;
}

void Process::signal(int number)
{
    // Reaping first avoids signalling a process that has already ended; the status it finds is
    // kept for waitForExit.
    if (pid_ > 0 && !reap(false))
        kill(pid_, number);
}

std::string builtProgram(const std::string& name)
{
    return (std::filesystem::current_path() / name).string();
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quaver-test-XXXXXX").string();
    // mkdtemp puts the real name into pattern. On failure path_ stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

} // namespace support
