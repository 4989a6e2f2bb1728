// Background tasks hand back, always: a task whose thread the system will
// not start is refused at once, nothing of it runs and nothing is held for
// it, so later tasks run; a task that runs out of memory hands back even
// when nothing more can be allocated on its thread; a task whose owner is
// gone hands back nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/background.h"
#include "platform/outofmemory.h"
#include "platform/threadstart.h"
#include "support/failingalloc.h"

namespace {

// Serves the event loop until `done` holds or 20 s have passed.
template <class F> bool waitfor(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct Tends {
    int done = 0, failed = 0;
    std::string failure;
};

void start(QObject &owner, Tends &ends, std::function<int()> work) {
    runinbackground<int>(
        &owner, std::move(work), [&ends](int) { ++ends.done; },
        [&ends](std::exception_ptr e) {
            ++ends.failed;
            ends.failure = exceptiontext(e);
        });
}

} // namespace

// Ten starts in a row refused (more than any pool of threads has): each
// is refused at once with the thread message, its work never runs and
// nothing hands back; then a task runs. Before, the pool took the task
// whatever became of its thread.
TEST(BackgroundTask, AStartTheSystemRefusesIsRefusedAtOnceAndLaterTasksRun) {
    QObject owner;
    Tends ends;
    std::atomic<int> ran{0};
    for (int k = 0; k < 10; ++k) {
        setthreadstartfault(1);
        try {
            start(owner, ends, [&ran] { return ++ran; });
            ADD_FAILURE() << "the start was not refused";
        } catch (const Tthreadstartfailure &e) {
            EXPECT_STREQ(e.what(), threadstartmessage);
        }
        setthreadstartfault(0);
        EXPECT_EQ(background::pending(), 0);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(ends.done + ends.failed, 0);
    start(owner, ends, [&ran] { return ++ran; });
    ASSERT_TRUE(waitfor([&] { return ends.done == 1; }));
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(background::pending(), 0);
}

// A work that throws hands its exception back; one that runs out of memory
// hands back "not enough memory" although every allocation of its thread
// after the failure fails too: the hand-back was made before the task
// started and needs nothing more. The reserve is given back for what
// follows, and taken again after the hand-back.
TEST(BackgroundTask, AFailureHandsBackEvenWhenNothingCanBeAllocated) {
    QObject owner;
    Tends ends;
    start(owner, ends, []() -> int { throw std::runtime_error("boom"); });
    ASSERT_TRUE(waitfor([&] { return ends.failed == 1; }));
    EXPECT_EQ(ends.failure, "boom");

    keepmemoryreserve();
    ASSERT_TRUE(memoryreserveheld());
    bool heldathandback = true;
    std::string failure;
    runinbackground<int>(
        &owner,
        []() -> int {
            // From here every allocation of this thread fails.
            failalloc::failat(1, failalloc::Tthreads::caller, 1000000);
            throw std::bad_alloc();
        },
        [](int) {},
        [&](std::exception_ptr e) {
            failalloc::disarm();
            heldathandback = memoryreserveheld();
            failure = exceptiontext(e);
        });
    ASSERT_TRUE(waitfor([&] { return !failure.empty(); }));
    EXPECT_EQ(failure, "not enough memory");
    EXPECT_FALSE(heldathandback) << "the reserve is given back for what follows the failure";
    EXPECT_TRUE(memoryreserveheld()) << "and taken again after the hand-back";
    EXPECT_EQ(background::pending(), 0);
}

// An owner gone before the hand-back: its work ends, nothing is called.
TEST(BackgroundTask, NothingIsHandedBackToAnOwnerThatIsGone) {
    Tends ends;
    std::atomic<bool> release{false}, finished{false};
    {
        QObject owner;
        start(owner, ends, [&] {
            while (!release)
                std::this_thread::yield();
            finished = true;
            return 1;
        });
    }
    release = true;
    ASSERT_TRUE(waitfor([&] { return finished.load() && background::pending() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ends.done + ends.failed, 0);
}
