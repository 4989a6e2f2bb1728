// The cores this process may run on: those of its affinity mask (taskset,
// a container's cpuset) and no more than its control group's CPU quota
// allows (a container's or a CI runner's --cpus). The machine's core count
// overstates both: a parallel loop that starts a thread per machine core on
// a process held to two of eight runs its threads four to a core, and the
// switching costs more than the threads gain.
#pragma once

#include <string>

// At least 1. The affinity is the calling thread's, which threads inherit
// from the thread that starts them; the quota is read once.
int processcores();

// The cores a control group's quota grants, rounded up (1.5 cores' worth of
// time keeps two threads busy three quarters of the time), or 0 for no limit
// or an unreadable text: cgroup v2's cpu.max ("quota period" or "max
// period"), or cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us given as
// "quota period" (quota -1 for none).
int quotacores(const std::string &quotaperiod);

// The quota of the group that /proc/self/cgroup's text names, with the
// control group file system mounted at root (normally /sys/fs/cgroup): the
// smallest over the group and its parents, since each level limits the
// ones below it; 0 when no level sets one.
int cgroupquotacores(const std::string &root, const std::string &selfcgroup);
