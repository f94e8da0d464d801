// loaded_cores.h -- a player's loaded machine: a few cores, each kept busy by a loop, that the game,
// its X server and its sound server share with them.
#pragma once

#include <sched.h>
#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace support {

// The first `count` cores this process may use, each with a busy loop. While it stands, what the
// calling thread starts (the X server, the game) runs on those cores; the calling process's own
// threads can be moved off them with freeOurThreads.
class LoadedCores {
public:
    explicit LoadedCores(int count);
    ~LoadedCores();
    LoadedCores(const LoadedCores&) = delete;
    LoadedCores& operator=(const LoadedCores&) = delete;

    bool ready() const { return ready_; }

    // Moves every thread of this process but the busy loops to the cores left over, if there are
    // any (a two-core machine has none: there the eyes share the load too).
    void freeOurThreads();

private:
    cpu_set_t original_, loaded_, others_;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<pid_t> loopThreads_;
    std::vector<std::thread> loops_;
};

} // namespace support
