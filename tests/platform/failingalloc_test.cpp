// The allocation-failure seam the commands' failure tests stand on: it must
// fail exactly the allocation asked for, on the threads asked for, once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/failingalloc.h"

TEST(FailingAlloc, FailsTheKthAllocationOfTheCallerOnce) {
    std::vector<std::unique_ptr<int>> kept;
    failalloc::failat(3);
    failalloc::Tdisarm off;
    kept.reserve(10); // 1
    kept.push_back(std::make_unique<int>(1)); // 2
    EXPECT_THROW(kept.push_back(std::make_unique<int>(2)), std::bad_alloc); // 3
    EXPECT_TRUE(failalloc::fired());
    EXPECT_NO_THROW(kept.push_back(std::make_unique<int>(3)));
    EXPECT_EQ(kept.size(), 2u);
    std::unique_ptr<int> again(new (std::nothrow) int(0)); // no second failure
    EXPECT_NE(again, nullptr);
}

// Failures in a row: the k-th and the count - 1 after it, then none.
TEST(FailingAlloc, FailsCountAllocationsInARowFromTheKth) {
    struct Tcase {
        long k, count;
    };
    for (const Tcase c : {Tcase{1, 1}, Tcase{1, 3}, Tcase{2, 2}, Tcase{3, 10}}) {
        SCOPED_TRACE(std::to_string(c.k) + " " + std::to_string(c.count));
        std::vector<bool> failed;
        failed.reserve(16); // no allocation of its own while the seam is armed
        failalloc::failat(c.k, failalloc::Tthreads::caller, c.count);
        failalloc::Tdisarm off;
        for (int i = 0; i < 16; ++i) {
            int *p = new (std::nothrow) int(i);
            failed.push_back(p == nullptr);
            delete p;
        }
        failalloc::disarm();
        for (long i = 0; i < 16; ++i)
            EXPECT_EQ(failed[static_cast<std::size_t>(i)], i + 1 >= c.k && i + 1 < c.k + c.count) << i;
    }
}

TEST(FailingAlloc, CountsOnlyTheThreadsAskedFor) {
    // Caller only: a worker's allocations neither count nor fail.
    bool workerfailed = false;
    failalloc::failat(1000000);
    std::thread([&] {
        try {
            delete new int(1);
        } catch (const std::bad_alloc &) {
            workerfailed = true;
        }
    }).join();
    EXPECT_FALSE(workerfailed);
    {
        failalloc::failat(1, failalloc::Tthreads::others);
        std::thread t([&] {
            try {
                delete new int(1);
            } catch (const std::bad_alloc &) {
                workerfailed = true;
            }
        });
        t.join();
    }
    EXPECT_TRUE(failalloc::disarm());
    EXPECT_TRUE(workerfailed);
}

TEST(FailingAlloc, SweepRunsUntilTheCommandCompletes) {
    std::vector<long> failedat;
    std::string text;
    const long done = failalloc::sweep(
        [&] {
            std::string s;
            for (int i = 0; i < 4; ++i)
                s += std::string(100, 'a' + i); // a temporary and a growth each time
            text = s;
        },
        [&](long k) { failedat.push_back(k); EXPECT_TRUE(text.empty()); });
    EXPECT_GT(done, 1);
    EXPECT_EQ(static_cast<long>(failedat.size()), done - 1);
    EXPECT_EQ(text.size(), 400u);
}
