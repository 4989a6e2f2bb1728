// The kept team of threads: every row of every step is run exactly once and
// before run returns, over many short steps in a row (where a thread that
// wakes late meets a later step), on one thread and on several; and the
// count of cores the load leaves free.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "numlib/parallel.h"

TEST(Threadteam, EveryRowOfEveryStepOnceBeforeTheStepEnds) {
    for (int threads : {1, 2, 4, 8}) {
        SCOPED_TRACE(threads);
        Tthreadteam team(threads);
        EXPECT_GE(team.threads(), 1);
        EXPECT_LE(team.threads(), threads);
        for (int32_t n : {1, 2, 3, 17, 250}) {
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(n) + 1);
            for (int step = 1; step <= 300; ++step) {
                // Each step's body adds its own step number, so a row run
                // with an earlier step's body shows.
                auto body = [&, step](int32_t i) { hits[static_cast<std::size_t>(i)].fetch_add(step); };
                team.run(n, body);
                const int want = step * (step + 1) / 2;
                for (int32_t i = 1; i <= n; ++i)
                    ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), want) << "row " << i << " step " << step;
            }
            EXPECT_EQ(hits[0].load(), 0);
        }
    }
}

// Steps further apart than the team spins: its threads fall asleep between
// them and every step must still wake them or be done without them.
TEST(Threadteam, StepsAfterTheTeamSleptRunEveryRowOnce) {
    Tthreadteam team(4);
    std::vector<std::atomic<int>> hits(65);
    for (int step = 1; step <= 20; ++step) {
        std::this_thread::sleep_for(Tthreadteam::teamspin * 3);
        auto body = [&](int32_t i) { hits[static_cast<std::size_t>(i)].fetch_add(1); };
        team.run(64, body);
        for (int32_t i = 1; i <= 64; ++i)
            ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), step) << "row " << i << " step " << step;
    }
}

TEST(Threadteam, NoRowsCallsNothing) {
    Tthreadteam team(3);
    int calls = 0;
    auto body = [&](int32_t) { ++calls; };
    team.run(0, body);
    EXPECT_EQ(calls, 0);
}

// Free cores stay within 1 .. the process's cores whatever the load, and a
// caller that owns all of the load leaves every one of them free (under an
// affinity or a quota, as on CI, fewer than the machine has).
TEST(Idlecores, WithinTheCoresWhateverTheLoad) {
    const int cores = processcores();
    for (int own : {0, 1, 4}) {
        EXPECT_GE(idlecores(own), 1) << own;
        EXPECT_LE(idlecores(own), cores) << own;
    }
    EXPECT_EQ(idlecores(1 << 20), cores);
}

// A machine that has just become busy leaves no core free: here every core
// is taken by a spinning process for a moment, far too short to move the
// load average of the last minute.
TEST(Idlecores, NoneFreeTheMomentOtherProcessesTakeEveryCore) {
#if defined(__linux__)
    const int cores = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
    std::vector<pid_t> others;
    // Each child says through the pipe that it runs, then spins.
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    for (int t = 0; t < cores; ++t) {
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(10); // ends the child should the test die before it
            close(started[0]);
            const char one = 1;
            if (write(started[1], &one, 1) != 1)
                _exit(1);
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        ASSERT_GT(pid, 0);
        others.push_back(pid);
    }
    close(started[1]);
    for (int t = 0; t < cores; ++t) {
        char byte;
        ASSERT_EQ(read(started[0], &byte, 1), 1);
    }
    close(started[0]);
    const int withothers = idlecores();
    for (const pid_t pid : others) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(withothers, 1);
#else
    GTEST_SKIP() << "the count of running tasks is read from /proc";
#endif
}
