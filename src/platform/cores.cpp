/*
 * Finds how many cores the process can use by combining the processor count with the control
 * group's quota. On Linux, processcores replaces the hardware count with that of the affinity
 * mask, then lowers it to the quota. For the quota, cgroupquotacores picks the groups out of the
 * /proc text, smallestquota climbs from each to its root, and quotacores turns each level's text
 * into cores. In the quota functions 0 means no limit, so it is kept out of each minimum.
 */
#include "platform/cores.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/numformat.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

std::string readsmallfile(const std::string &path) {
    // A file that cannot be opened gives an empty text, which ends up as no limit.
    std::ifstream f(path);
    if (!f)
        return {};
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The smallest quota (0 for none) of the group dir under base and of each
// group above it up to base.
int smallestquota(const std::string &base, std::string dir, bool v2) {
    int best = 0;
    for (;;) {
        const std::string at = base + dir;
        int q = 0;
        if (v2) {
            q = quotacores(readsmallfile(at + "/cpu.max"));
        } else {
            const std::string quota = readsmallfile(at + "/cpu.cfs_quota_us");
            const std::string period = readsmallfile(at + "/cpu.cfs_period_us");
            if (!quota.empty() && !period.empty())
                q = quotacores(quota + " " + period);
        }
        if (q > 0)
            best = best == 0 ? q : std::min(best, q);
        // Tested after the reading, so base itself is read too: "/a/b" is followed by "/a", then
        // by the empty path, where the climb ends.
        if (dir.empty() || dir == "/")
            return best;
        const std::size_t slash = dir.find_last_of('/');
        dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);
    }
}

} // namespace

int quotacores(const std::string &quotaperiod) {
    std::istringstream in(quotaperiod);
    std::string quota;
    double period = 0;
    if (!(in >> quota >> period) || !(period > 0) || quota == "max")
        return 0;
    double q = 0;
    if (!trystrtofloat(quota, q) || !(q > 0))
        return 0;
    const double cores = std::ceil(q / period);
    // The range is checked before the cast, because converting a double that int cannot hold is
    // undefined.
    return cores >= 1 && cores < 1e6 ? static_cast<int>(cores) : 0;
}

int cgroupquotacores(const std::string &root, const std::string &selfcgroup) {
    // Lines "hierarchy-id:controllers:path": v2's is "0::path"; v1 names the
    // cpu controller among others ("4:cpu,cpuacct:/path").
    std::istringstream lines(selfcgroup);
    std::string line;
    int best = 0;
    while (std::getline(lines, line)) {
        const std::size_t a = line.find(':');
        // Only the first two colons divide the line, so the path may contain colons.
        const std::size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos)
            continue;
        const std::string controllers = line.substr(a + 1, b - a - 1);
        const std::string path = line.substr(b + 1);
        int q = 0;
        if (line.compare(0, a, "0") == 0 && controllers.empty()) {
            q = smallestquota(root, path, true);
        } else {
            std::istringstream names(controllers);
            std::string name;
            bool cpu = false;
            while (std::getline(names, name, ','))
                cpu = cpu || name == "cpu";
            if (!cpu)
                continue;
            // The v1 hierarchy is mounted under its controllers' names.
            for (const std::string &mount : {std::string("/cpu,cpuacct"), std::string("/cpu"), "/" + controllers}) {
                q = smallestquota(root + mount, path, false);
                if (q > 0)
                    break;
            }
        }
        if (q > 0)
            best = best == 0 ? q : std::min(best, q);
    }
    return best;
}

int processcores() {
    const unsigned hc = std::thread::hardware_concurrency();
    int cores = hc == 0 ? 1 : static_cast<int>(hc);
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the call fails, the hardware count stands.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int allowed = CPU_COUNT(&set);
        if (allowed > 0)
            cores = allowed;
    }
    // Initialised once, even when several threads arrive together. A quota changed later goes
    // unnoticed, whereas the affinity is asked for on each call.
    static const int quota = cgroupquotacores("/sys/fs/cgroup", readsmallfile("/proc/self/cgroup"));
    if (quota > 0)
        cores = std::min(cores, quota);
#endif
    return std::max(cores, 1);
}
