// Parts on threads of their own: every part once, and a part that throws
// hands its exception to the caller only after every thread has left its
// part, the parts not yet begun dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/inparts.h"
#include "platform/threadstart.h"
#include "support/failingalloc.h"

TEST(Eachpart, EveryPartOnceEvenWhenNoThreadStarts) {
    for (const int refused : {0, 1, 100}) {
        SCOPED_TRACE(refused);
        setthreadstartfault(refused);
        std::vector<std::atomic<int>> hits(6);
        eachpart(hits.size(), [&](std::size_t k) { hits[k].fetch_add(1); });
        setthreadstartfault(0);
        for (std::size_t k = 0; k < hits.size(); ++k)
            EXPECT_EQ(hits[k].load(), 1) << "part " << k;
    }
}

TEST(Eachpart, APartThatThrowsReachesTheCallerAfterEveryThread) {
    struct Tcase {
        const char *name;
        std::size_t throwing; // the part that throws
        int refused;          // thread starts the system refuses
    };
    for (const Tcase &c : {Tcase{"the caller's part while the others work", 0, 0},
                           Tcase{"a helper's part", 3, 0}, Tcase{"with no helper at all", 2, 100}}) {
        SCOPED_TRACE(c.name);
        struct Tstate {
            std::atomic<bool> thrown{false};
            std::atomic<int> inside{0};
            std::vector<double> data = std::vector<double>(64, 0.0);
        };
        auto s = std::make_unique<Tstate>();
        setthreadstartfault(c.refused);
        const std::thread::id caller = std::this_thread::get_id();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        bool caught = false;
        try {
            eachpart(5, [&](std::size_t k) {
                if (k == c.throwing) {
                    s->thrown.store(true);
                    throw std::runtime_error("part");
                }
                s->inside.fetch_add(1);
                // A helper's part, and the caller's own, wait for the throw
                // (two seconds at most) so as to be running when it comes.
                if (std::this_thread::get_id() != caller || k == 0)
                    while (!s->thrown.load() && std::chrono::steady_clock::now() < until)
                        std::this_thread::yield();
                for (double &d : s->data)
                    d += 1.0;
                s->inside.fetch_sub(1);
            });
        } catch (const std::runtime_error &) {
            caught = true;
        }
        setthreadstartfault(0);
        EXPECT_TRUE(caught);
        EXPECT_EQ(s->inside.load(), 0);
        s.reset(); // a helper still running would now write freed memory
    }
}

// Out of memory in a helper's part (the K-th allocation of the threads but
// the caller's, swept over K): the failure reaches the caller, else every
// part ran whole.
TEST(Eachpart, AnAllocationThatFailsInAHelperReachesTheCaller) {
    std::vector<std::atomic<int>> whole(4);
    bool caught = false;
    long failures = 0;
    const failalloc::Tdisarm off;
    const long completed = failalloc::sweep(
        [&] {
            caught = false;
            for (auto &w : whole)
                w.store(0);
            try {
                eachpart(whole.size(), [&](std::size_t k) {
                    std::vector<std::string> lines;
                    for (int i = 0; i < 8; ++i)
                        lines.emplace_back(40, 'x');
                    whole[k].store(1);
                });
            } catch (const std::bad_alloc &) {
                caught = true;
            }
        },
        [&](long k) {
            ++failures;
            EXPECT_TRUE(caught) << "k " << k;
        },
        failalloc::Tthreads::others);
    EXPECT_GT(failures, 0);
    EXPECT_GT(completed, 1);
    for (std::size_t k = 0; k < whole.size(); ++k)
        EXPECT_EQ(whole[k].load(), 1) << "part " << k;
}
