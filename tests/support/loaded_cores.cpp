// loaded_cores.cpp -- pinning to the loaded cores and the busy loops on them.
#include "loaded_cores.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace support {

// Splits the cores the calling thread may use into loaded ones and the rest, pins that thread to
// the loaded ones and starts a spinning thread on each. Children inherit the pinning, so the order
// is: construct, start the programs, then freeOurThreads. The destructor stops the loops and
// restores the calling thread's cores.
LoadedCores::LoadedCores(int count)
{
    CPU_ZERO(&original_);
    CPU_ZERO(&loaded_);
    CPU_ZERO(&others_);
    if (sched_getaffinity(0, sizeof original_, &original_) != 0) return;
    std::vector<int> loadedCores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (!CPU_ISSET(core, &original_)) continue;
        if (int(loadedCores.size()) < count) {
            CPU_SET(core, &loaded_);
            loadedCores.push_back(core);
        } else {
            CPU_SET(core, &others_);
        }
    }
    // With too few cores nothing is pinned, no loop starts and ready() stays false.
    if (int(loadedCores.size()) < count || sched_setaffinity(0, sizeof loaded_, &loaded_) != 0) return;
    for (int core : loadedCores)
        loops_.emplace_back([this, core] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(core, &one);
            sched_setaffinity(0, sizeof one, &one);
            {
                std::lock_guard<std::mutex> guard(lock_);
                loopThreads_.push_back(pid_t(syscall(SYS_gettid)));
            }
            while (!stop_.load(std::memory_order_relaxed)) {
            }
        });
    ready_ = true;
}

LoadedCores::~LoadedCores()
{
    // Must precede the joins, which would otherwise wait for ever on the spinning loops.
    stop_ = true;
    for (auto& loop : loops_) loop.join();
    sched_setaffinity(0, sizeof original_, &original_);
}

void LoadedCores::freeOurThreads()
{
    if (CPU_COUNT(&others_) == 0) return;
    std::vector<pid_t> loops;
    {
        std::lock_guard<std::mutex> guard(lock_);
        loops = loopThreads_;
    }
    // Linux keeps affinity per thread, so each thread listed here is moved by itself.
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return;
    while (const dirent* entry = readdir(tasks)) {
        const pid_t thread = std::atoi(entry->d_name);
        // atoi turns "." and ".." into 0, which the first test drops.
        if (thread > 0 && std::find(loops.begin(), loops.end(), thread) == loops.end())
            sched_setaffinity(thread, sizeof others_, &others_);
    }
    closedir(tasks);
}

} // namespace support
