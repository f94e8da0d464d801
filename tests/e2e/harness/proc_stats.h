// proc_stats.h -- what the kernel tells of a running program: its resident memory, processor time
// and the files it has mapped.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>

namespace e2e {

// Resident memory in kB (VmRSS of /proc/<pid>/status); 0 when the program is gone.
long residentKb(pid_t pid);

// Processor time used so far by all its threads, those ended too, in seconds; 0 when it cannot be read.
double cpuSeconds(pid_t pid);

// The files mapped into the program's memory, by path (/proc/<pid>/maps): its libraries among them.
std::set<std::string> mappedFiles(pid_t pid);

} // namespace e2e
