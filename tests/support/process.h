// process.h -- running a program under test: its environment, its output line by line, its exit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

using Environment = std::vector<std::pair<std::string, std::string>>;

// A child process with its standard output on a pipe; standard error goes to the test's own.
// The destructor kills a child still running and reaps it; a test that dies takes its children
// with it (they get SIGTERM). Start processes from the thread that lives longest, as that thread's
// end is what counts.
class Process {
public:
    // Starts argv[0] (searched in PATH when it has no slash) with the test's environment plus
    // these variables (one given here overrides the inherited one, a later one an earlier), in workingDirectory
    // when it is not empty.
    Process(const std::vector<std::string>& argv, const Environment& environment = {},
        const std::string& workingDirectory = "");
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Reads output until a whole line containing `text` arrives, the output ends or the timeout
    // passes. Returns that line (without its newline), or nothing.
    std::optional<std::string> waitForLine(const std::string& text, std::chrono::milliseconds timeout);
    // Everything the child has written so far (reads what is waiting first).
    std::string output();
    // The lines written so far, without their newlines.
    std::vector<std::string> lines();

    // Waits for the child to end, reading its output meanwhile. Its exit status (0..255), or 128 +
    // the signal that killed it; nothing when it still runs after the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // Sends a signal to a child still running.
    void signal(int number);

private:
    // Reads what output waits, blocking at most `timeout`; false once the output has ended.
    bool readSome(std::chrono::milliseconds timeout);
    bool reap(bool block);

    pid_t pid_ = -1;
    int outFd_ = -1;
    std::string output_;
    std::size_t scanned_ = 0;
    std::optional<int> status_;
};

// The program `name` built beside the test binaries' working directory (the build folder).
std::string builtProgram(const std::string& name);

// A fresh empty folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace support
