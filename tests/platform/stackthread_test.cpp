// Work on a thread with a stack of the caller's choosing: the stack it gets,
// and an exception carried back to the caller.
#include "platform/stackthread.h"
#include "platform/threadstart.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

TEST(StackThreadTest, TheWorkHasTheStackAskedForAndItsExceptionComesBack) {
    for (const std::size_t bytes : {std::size_t(256) << 10, std::size_t(64) << 20}) {
        SCOPED_TRACE(bytes);
        std::size_t left = 0;
        std::thread::id where;
        runwithstack(bytes, [&] {
            left = stackleft();
            where = std::this_thread::get_id();
        });
        EXPECT_NE(where, std::this_thread::get_id());
        // All of it but the thread's start and its thread-local storage.
        EXPECT_LE(left, bytes);
        EXPECT_GT(left, bytes - (std::size_t(64) << 10));
    }
    EXPECT_THROW(runwithstack(std::size_t(1) << 20, [] { throw std::runtime_error("inside"); }), std::runtime_error);
}

// With no thread to be had the work does not run on the caller's stack,
// which may be far smaller than the one asked for: the caller hears why.
TEST(StackThreadTest, NoThreadToBeHadRunsNothingAndSaysSo) {
    setthreadstartfault(1);
    bool ran = false;
    EXPECT_THROW(runwithstack(std::size_t(1) << 20, [&] { ran = true; }), Tthreadstartfailure);
    setthreadstartfault(0);
    EXPECT_FALSE(ran);
    runwithstack(std::size_t(1) << 20, [&] { ran = true; });
    EXPECT_TRUE(ran);
}
