#pragma once
// The CPUs this process may run on: its affinity mask (taskset, a
// container's cpuset), not every CPU of the machine, so a game or a
// simulator pinned to two cores does not start a thread for each of fifteen.
#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace eng {

inline int usableCpus() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace eng
