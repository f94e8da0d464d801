// proc_stats.cpp -- reading /proc and the processor clocks of other processes.
#include "proc_stats.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace e2e {

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

double cpuSeconds(pid_t pid)
{
    // The process's own processor clock counts every thread, those ended too, to the nanosecond;
    // /proc counts in clock ticks (10 ms: a tenth of a percent of a core over 10 s).
    clockid_t clock;
    timespec time;
    if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &time) == 0)
        return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program's name, in parentheses, may hold blanks: the fields are counted after it.
    const auto close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) user = std::stoull(field);
        if (number == 15) system = std::stoull(field);
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

std::set<std::string> mappedFiles(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    std::string line;
    // address, permissions, offset, device, inode, then the path, which may hold blanks.
    while (std::getline(maps, line)) {
        const auto path = line.find('/');
        if (path != std::string::npos) files.insert(line.substr(path));
    }
    return files;
}

} // namespace e2e
