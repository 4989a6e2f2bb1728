// Loops spread over threads, for the numerical routines and the sheet
// commands. Each index is handled by exactly one call of the body, so a body
// that writes only its own results gives the same output on any number of
// threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cores.h"
#include "platform/threadstart.h"

#if defined(__linux__)
#include <dirent.h>
#endif

// Threads worth starting for about `work` elementary operations, one per
// `perthread` of them up to the cores the process may run on: one below twice that (starting
// threads costs more than it saves).
inline int threadsfor(double work, double perthread = 1.0e5) {
    if (work < 2 * perthread)
        return 1;
    const int cores = processcores();
    const double byload = work / perthread;
    return byload >= cores ? cores : std::max(1, static_cast<int>(byload));
}

#if defined(__linux__)
// Tasks of other processes running or ready to run on the machine now: the
// kernel's count in /proc/loadavg less this process's threads in that state
// (the caller among them, and team threads still spinning after a step), or
// less `own` when that is more; -1 when /proc cannot be read.
inline int othersrunningnow(int own) {
    int running = 0;
    if (std::FILE *f = std::fopen("/proc/loadavg", "r")) {
        // The three load averages are passed over as words: read as numbers
        // they would follow the C library's locale, whose decimal comma
        // stops at the point of "0.52" and leaves the count unread.
        int total = 0;
        if (std::fscanf(f, "%*s %*s %*s %d/%d", &running, &total) != 2)
            running = 0;
        std::fclose(f);
    }
    if (running <= 0)
        return -1;
    int mine = 0;
    if (DIR *d = opendir("/proc/self/task")) {
        while (const dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            char path[64];
            std::snprintf(path, sizeof path, "/proc/self/task/%.20s/stat", e->d_name);
            if (std::FILE *f = std::fopen(path, "r")) {
                char buf[512];
                const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
                std::fclose(f);
                buf[n] = '\0';
                // The state follows the parenthesised name, which may itself
                // hold blanks and parentheses.
                const char *p = std::strrchr(buf, ')');
                if (p != nullptr && p[1] == ' ' && p[2] == 'R')
                    ++mine;
            }
        }
        closedir(d);
    }
    return std::max(running - std::max({mine, own, 1}), 0);
}
#endif

// Cores that other work leaves free now, at least 1: the process's cores less the
// tasks of other processes running or ready to run at this moment; `own`
// running threads of the caller's, which may be in that count, count as free
// (its threads seen running count so in any case). The count of this moment,
// not the load average: that trails a load by a minute, so it missed a
// machine that had just become busy and still held the caller's own earlier
// threads against it after they had ended. Where the moment's count cannot
// be read, the load average over the last minute stands in for it, less
// `own`; all the cores where the system tells neither.
inline int idlecores(int own = 1) {
    const int cores = processcores();
#if defined(__linux__)
    if (const int others = othersrunningnow(own); others >= 0)
        return std::clamp(cores - others, 1, cores);
#endif
#if defined(__unix__) || defined(__APPLE__)
    double load = 0.0;
    if (getloadavg(&load, 1) == 1) {
        const auto others = static_cast<int>(std::lround(std::max(load - own, 0.0)));
        return std::clamp(cores - others, 1, cores);
    }
#endif
    return cores;
}

// Calls body(i) for i = 1..n, on `threads` threads that take the next row from
// a shared counter (rows of a triangle differ in length, so a fixed split
// would leave threads idle). When the body throws, on any thread, no further
// row is begun, and the first exception is thrown here once every thread has
// left the body.
template <class Body> void parallelrows(int32_t n, int threads, Body body) {
    if (threads <= 1 || n < 2) {
        for (int32_t i = 1; i <= n; ++i)
            body(i);
        return;
    }
    std::atomic<int32_t> next{1};
    Tfirstfailure failure;
    auto worker = [&]() noexcept {
        try {
            while (!failure.failed()) {
                const int32_t i = next.fetch_add(1, std::memory_order_relaxed);
                if (i > n)
                    break;
                body(i);
            }
        } catch (...) {
            failure.keep();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads - 1));
    {
        Tjoinall join(pool);
        // Out of threads: the ones running (and this one) take the rest.
        for (int t = 1; t < threads && trystartthread(pool, worker); ++t) {
        }
        worker();
    }
    failure.rethrow();
}

// A team of threads kept for a loop that runs many times in a row (the steps
// of an iterative method): run(n, body) calls body(i) for i = 1..n as
// parallelrows does, on the calling thread and the team's, without starting
// threads each time. It returns when every row is done, not when every
// thread has looked in: a thread the system has not scheduled yet does not
// hold up the step, and finds the step gone when it wakes. One caller at a
// time. When the body throws, on any thread, the rows not yet handed out are
// dropped, and run throws the first exception once every thread has left the
// body; the team serves the next step as before.
//
// Between steps the team's threads spin for a while (teamspin) before they
// sleep, and the caller spins for the last rows before it sleeps: waking a
// sleeping thread takes tens of microseconds, as long as a whole step of a
// sparse product, so steps that follow each other closely are handed over
// without a wake-up.
class Tthreadteam {
  public:
    // How long the team's threads, and a caller waiting for its last rows,
    // spin before they sleep.
    static constexpr std::chrono::microseconds teamspin{200};

    // threads counts the calling thread; fewer are kept when the system
    // refuses more (the rows are then shared among those running).
    explicit Tthreadteam(int threads) {
        pool_.reserve(static_cast<std::size_t>(std::max(threads - 1, 0)));
        for (int t = 1; t < threads && trystartthread(pool_, [this] { serve(); }); ++t) {
        }
    }
    Tthreadteam(const Tthreadteam &) = delete;
    Tthreadteam &operator=(const Tthreadteam &) = delete;
    ~Tthreadteam() {
        {
            std::lock_guard lock(mutex_);
            stop_.store(true);
        }
        wake_.notify_all();
        for (auto &t : pool_)
            t.join();
    }

    int threads() const { return static_cast<int>(pool_.size()) + 1; }

    template <class Body> void run(int32_t n, Body &body) {
        if (n < 1)
            return;
        if (pool_.empty() || n < 2) {
            for (int32_t i = 1; i <= n; ++i)
                body(i);
            return;
        }
        // The step is published as a sequence lock: an odd sequence while
        // its fields are written, the next even one when they are complete.
        const uint32_t seq = seq_.load(std::memory_order_relaxed);
        seq_.store(seq + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        fn_.store(&call<Body>, std::memory_order_relaxed);
        body_.store(&body, std::memory_order_relaxed);
        n_.store(n, std::memory_order_relaxed);
        const uint32_t gen = seq + 2;
        done_.store(0, std::memory_order_relaxed);
        next_.store(static_cast<uint64_t>(gen) << 32 | 1u, std::memory_order_release);
        seq_.store(gen, std::memory_order_seq_cst);
        if (sleeping_.load(std::memory_order_seq_cst) > 0) {
            { std::lock_guard lock(mutex_); }
            wake_.notify_all();
        }
        work(Job{&call<Body>, &body, n}, gen);
        const auto until = std::chrono::steady_clock::now() + teamspin;
        for (int spins = 1; done_.load(std::memory_order_acquire) < n; ++spins) {
            if (spins % 64 == 0 && std::chrono::steady_clock::now() > until) {
                for (int32_t d = done_.load(std::memory_order_acquire); d < n;
                     d = done_.load(std::memory_order_acquire))
                    done_.wait(d, std::memory_order_acquire);
                break;
            }
            pause();
        }
        failure_.rethrow();
    }

  private:
    struct Job {
        void (*fn)(void *, int32_t) = nullptr;
        void *body = nullptr;
        int32_t n = 0;
    };
    template <class Body> static void call(void *body, int32_t i) { (*static_cast<Body *>(body))(i); }

    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    // Takes rows of step gen while there are any: the generation travels
    // with the row counter, so a thread that wakes late claims nothing of
    // a later step with an earlier step's body. A row that throws counts as
    // done, and so do the rows it leaves unclaimed.
    void work(const Job job, uint32_t gen) {
        uint64_t v = next_.load(std::memory_order_acquire);
        for (;;) {
            if (static_cast<uint32_t>(v >> 32) != gen || static_cast<int32_t>(v & 0xffffffffu) > job.n)
                return;
            if (!next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel, std::memory_order_acquire))
                continue;
            int32_t finished = 1;
            try {
                job.fn(job.body, static_cast<int32_t>(v & 0xffffffffu));
            } catch (...) {
                failure_.keep();
                finished += abandon(job.n, gen);
            }
            if (done_.fetch_add(finished, std::memory_order_acq_rel) + finished == job.n)
                done_.notify_one();
            v = next_.load(std::memory_order_acquire);
        }
    }

    // Claims every row of step gen not yet handed out, so that no thread
    // begins another; how many they were.
    int32_t abandon(int32_t n, uint32_t gen) {
        uint64_t v = next_.load(std::memory_order_acquire);
        while (static_cast<uint32_t>(v >> 32) == gen && static_cast<int32_t>(v & 0xffffffffu) <= n)
            if (next_.compare_exchange_weak(v, static_cast<uint64_t>(gen) << 32 | static_cast<uint32_t>(n + 1),
                                            std::memory_order_acq_rel, std::memory_order_acquire))
                return n + 1 - static_cast<int32_t>(v & 0xffffffffu);
        return 0;
    }

    // The step after `seen`, read whole (retried when a newer step was
    // being written meanwhile); false when there is none yet.
    bool nextjob(uint32_t seen, Job &job, uint32_t &gen) const {
        const uint32_t s = seq_.load(std::memory_order_acquire);
        if (s == seen || (s & 1u) != 0)
            return false;
        job = {fn_.load(std::memory_order_relaxed), body_.load(std::memory_order_relaxed),
               n_.load(std::memory_order_relaxed)};
        std::atomic_thread_fence(std::memory_order_acquire);
        if (seq_.load(std::memory_order_relaxed) != s)
            return false;
        gen = s;
        return true;
    }

    void serve() {
        uint32_t seen = seq_.load(std::memory_order_acquire);
        for (;;) {
            Job job;
            uint32_t gen = 0;
            auto until = std::chrono::steady_clock::now() + teamspin;
            for (int spins = 1; !nextjob(seen, job, gen); ++spins) {
                if (stop_.load(std::memory_order_relaxed))
                    return;
                if (spins % 64 != 0 || std::chrono::steady_clock::now() < until) {
                    pause();
                    continue;
                }
                // Asleep until the next step: run() wakes the team only
                // when it sees a sleeper, so one that counted itself in
                // looks once more before waiting.
                std::unique_lock lock(mutex_);
                sleeping_.fetch_add(1, std::memory_order_seq_cst);
                wake_.wait(lock, [&] {
                    return stop_.load(std::memory_order_relaxed) || seq_.load(std::memory_order_seq_cst) != seen;
                });
                sleeping_.fetch_sub(1, std::memory_order_relaxed);
                until = std::chrono::steady_clock::now() + teamspin;
            }
            seen = gen;
            work(job, gen);
        }
    }

    std::vector<std::thread> pool_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stop_{false};
    std::atomic<int> sleeping_{0};
    // The current step: its sequence (even when complete) and its fields.
    std::atomic<uint32_t> seq_{0};
    std::atomic<void (*)(void *, int32_t)> fn_{nullptr};
    std::atomic<void *> body_{nullptr};
    std::atomic<int32_t> n_{0};
    std::atomic<uint64_t> next_{0};
    std::atomic<int32_t> done_{0};
    Tfirstfailure failure_;
};
