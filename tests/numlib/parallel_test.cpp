// The kept team of threads: every row of every step is run exactly once and
// before run returns, over many short steps in a row (where a thread that
// wakes late meets a later step), on one thread and on several; and the
// count of cores the load leaves free.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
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

// A body that throws, on a worker or on the calling thread: the exception
// reaches the caller (the first one, of its own type), only after every
// thread has left the body, and the rows not yet handed out are dropped.
namespace {

struct Tthrown {
    int row;
};

enum class Tthrower { caller, worker, everyrow };

struct Tfailingcase {
    const char *name;
    Tthrower who;
    int threads;
};

const Tfailingcase failingcases[] = {
    {"caller while the workers are busy", Tthrower::caller, 4},
    {"a worker", Tthrower::worker, 4},
    {"every row on every thread", Tthrower::everyrow, 4},
    {"the only thread", Tthrower::everyrow, 1},
};

// The body of one failing round, of many rows so that the rows dropped
// show: the throwing rows throw Tthrown; the others wait until one has
// thrown (half a second at most in all: a team thread that wakes after the
// step has begun takes no row of it, and then nothing throws), so that they
// are inside the body when the failure is met, then write to the caller's
// heap data, which ASan watches.
struct Tfailinground {
    Tfailinground(Tthrower w, int32_t rows) : who(w), n(rows) {}
    Tthrower who;
    int32_t n;
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> thrown{false};
    std::atomic<int> inside{0}, rowsrun{0};
    std::chrono::steady_clock::time_point until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    std::vector<double> data = std::vector<double>(64, 0.0);

    void operator()(int32_t i) {
        const bool oncaller = std::this_thread::get_id() == caller;
        rowsrun.fetch_add(1);
        if (who == Tthrower::everyrow || (who == Tthrower::caller) == oncaller) {
            thrown.store(true);
            throw Tthrown{i};
        }
        inside.fetch_add(1);
        // A row begun after the throw but before the failure was seen gives
        // way once: the unwinding on a busy machine takes a while.
        do
            std::this_thread::yield();
        while (!thrown.load() && std::chrono::steady_clock::now() < until);
        for (double &d : data)
            d += i;
        inside.fetch_sub(1);
    }
};

} // namespace

TEST(Parallelrows, ABodyThatThrowsStopsTheRowsAndReachesTheCallerAfterEveryThread) {
    for (const Tfailingcase &c : failingcases) {
        SCOPED_TRACE(c.name);
        auto round = std::make_unique<Tfailinground>(c.who, 200000);
        bool caught = false;
        try {
            parallelrows(round->n, c.threads, [&](int32_t i) { (*round)(i); });
        } catch (const Tthrown &) {
            caught = true;
        }
        EXPECT_EQ(round->inside.load(), 0);
        EXPECT_TRUE(caught);
        EXPECT_EQ(caught, round->thrown.load());
        EXPECT_LT(round->rowsrun.load(), round->n);
        round.reset(); // a worker still running would now write freed memory
    }
}

TEST(Threadteam, ABodyThatThrowsReachesTheCallerAfterEveryThreadAndTheTeamRunsOn) {
    for (const Tfailingcase &c : failingcases) {
        SCOPED_TRACE(c.name);
        Tthreadteam team(c.threads);
        if (c.who != Tthrower::everyrow && team.threads() < 2)
            continue; // the system gave no worker: nothing to show
        for (int attempt = 0; attempt < 20; ++attempt) {
            auto round = std::make_unique<Tfailinground>(c.who, 200000);
            auto body = [&](int32_t i) { (*round)(i); };
            bool caught = false;
            try {
                team.run(round->n, body);
            } catch (const Tthrown &) {
                caught = true;
            }
            ASSERT_EQ(round->inside.load(), 0);
            ASSERT_EQ(caught, round->thrown.load());
            if (caught) {
                ASSERT_LT(round->rowsrun.load(), round->n);
            }
            round.reset();
            // The next step runs every row once.
            std::vector<std::atomic<int>> hits(101);
            auto count = [&](int32_t i) { hits[static_cast<std::size_t>(i)].fetch_add(1); };
            team.run(100, count);
            for (int32_t i = 1; i <= 100; ++i)
                ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), 1) << "row " << i;
        }
    }
}
