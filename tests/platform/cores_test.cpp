// The cores a parallel loop may take: the process's affinity and its control
// group's CPU quota, not the machine's count.
#include "platform/cores.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "numlib/parallel.h"
#include "platform/inparts.h"
#include "support/testlocale.h"

#if defined(__linux__)
#include <sched.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

TEST(Cores, QuotaTextsGiveTheCoresTheyGrantRoundedUp) {
    struct Case {
        const char *text;
        int cores;
    };
    const Case cases[] = {
        {"200000 100000\n", 2}, // docker --cpus=2 (cgroup v2 cpu.max)
        {"150000 100000", 2},   // 1.5 cores keep two threads busy
        {"50000 100000", 1},    // half a core still runs one thread
        {"800000 100000", 8},
        {"max 100000\n", 0},   // no limit
        {"-1 100000", 0},      // cgroup v1's "none"
        {"", 0},               // the file could not be read
        {"abc 100000", 0},     // damaged
        {"100000 0", 0},       // no period
        {"100000", 0},         // no period
    };
    for (const Case &c : cases)
        EXPECT_EQ(quotacores(c.text), c.cores) << '"' << c.text << '"';
}

#if defined(__linux__)
// The kernel's count of running tasks is read in every locale: it follows
// the load averages, whose points a comma locale's number reading stops at.
TEST(Cores, OtherProcessesRunningAreCountedInEveryLocale) {
    for (const char *locale : testlocales) {
        SCOPED_TRACE(locale);
        const Testlocale guard(locale);
        EXPECT_GE(othersrunningnow(1), 0);
        EXPECT_EQ(quotacores("150000 100000"), 2);
    }
}
#endif

namespace {

void writefile(const fs::path &p, const std::string &text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

} // namespace

TEST(Cores, TheGroupsQuotaIsTheSmallestOnItsPath) {
    const fs::path root = fs::temp_directory_path() / ("zorv_cgroup_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // v2: a child group may set a larger quota than its parent, which then
    // still limits it; a "max" leaves the level without a limit.
    writefile(root / "v2/a/cpu.max", "300000 100000\n");
    writefile(root / "v2/a/b/cpu.max", "max 100000\n");
    writefile(root / "v2/c/cpu.max", "100000 100000\n");
    writefile(root / "v2/c/d/cpu.max", "400000 100000\n");
    EXPECT_EQ(cgroupquotacores((root / "v2").string(), "0::/a/b\n"), 3);
    EXPECT_EQ(cgroupquotacores((root / "v2").string(), "0::/c/d\n"), 1);
    EXPECT_EQ(cgroupquotacores((root / "v2").string(), "0::/e\n"), 0); // no files: no limit
    // v1: the cpu controller's hierarchy, among other controllers' lines.
    writefile(root / "v1/cpu,cpuacct/x/cpu.cfs_quota_us", "250000\n");
    writefile(root / "v1/cpu,cpuacct/x/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(cgroupquotacores((root / "v1").string(), "5:memory:/x\n4:cpu,cpuacct:/x\n"), 3);
    writefile(root / "v1/cpu,cpuacct/y/cpu.cfs_quota_us", "-1\n");
    writefile(root / "v1/cpu,cpuacct/y/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(cgroupquotacores((root / "v1").string(), "4:cpu,cpuacct:/y\n"), 0);
    EXPECT_EQ(cgroupquotacores((root / "v1").string(), "garbage"), 0);
    fs::remove_all(root);
}

#if defined(__linux__)
// What taskset does to a process: the parallel helpers follow the affinity
// (inherited by the threads they start) rather than the machine's cores.
TEST(Cores, ParallelLoopsTakeTheCoresOfTheAffinity) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> allowed;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all))
            allowed.push_back(c);
    for (const std::size_t want : {std::size_t{1}, std::size_t{2}}) {
        if (allowed.size() < want)
            continue;
        int cores = 0, threads = 0, idle = 0;
        std::size_t parts = 0;
        std::thread([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (std::size_t k = 0; k < want; ++k)
                CPU_SET(allowed[k], &set);
            ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
            cores = processcores();
            threads = threadsfor(1e12);
            idle = idlecores();
            parts = partsfor(std::size_t{1} << 40, 1);
        }).join();
        EXPECT_GE(cores, 1);
        EXPECT_LE(cores, static_cast<int>(want));
        EXPECT_EQ(threads, cores);
        EXPECT_LE(idle, cores);
        EXPECT_EQ(parts, static_cast<std::size_t>(cores));
    }
}
#endif
