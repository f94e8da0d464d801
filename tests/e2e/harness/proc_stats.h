// proc_stats.h -- what the kernel tells of a running program: its resident memory and processor time.
#pragma once

#include <sys/types.h>

namespace e2e {

// Resident memory in kB (VmRSS of /proc/<pid>/status); 0 when the program is gone.
long residentKb(pid_t pid);

// Processor time used so far, user and system, in seconds (/proc/<pid>/stat).
double cpuSeconds(pid_t pid);

} // namespace e2e
