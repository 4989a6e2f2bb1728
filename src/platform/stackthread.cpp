/*
 * Measures how much stack the current thread has left, and runs a function on a new thread with a
 * chosen stack size. runwithstack keeps the job record in its own frame, waits for the thread to
 * end, and only then reads the exception that runjob stored there.
 */
#include "platform/stackthread.h"

#include <exception>
#include <system_error>
#include <thread>

#include "platform/threadstart.h"

#if defined(__unix__) || defined(__APPLE__)
#include <pthread.h>
#define ZORV_PTHREADS 1
#endif

std::size_t stackleft() {
    // The stack grows downwards, so the room left is this frame's address minus the stack's lowest
    // address.
    const char *here = static_cast<const char *>(__builtin_frame_address(0));
#if defined(__linux__)
    // The stack's lowest address; for the main thread glibc reads it from the
    // process's map and its current limit.
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return 0;
    void *low = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attr, &low, &size) == 0 && low != nullptr;
    pthread_attr_destroy(&attr);
    // At or below the lowest address the difference would turn into a huge unsigned number, so 0
    // is returned.
    if (!known || here <= static_cast<const char *>(low))
        return 0;
    return static_cast<std::size_t>(here - static_cast<const char *>(low));
#elif defined(__APPLE__)
    const char *top = static_cast<const char *>(pthread_get_stackaddr_np(pthread_self()));
    const std::size_t size = pthread_get_stacksize_np(pthread_self());
    const char *low = top - size;
    return here > low ? static_cast<std::size_t>(here - low) : 0;
#else
    (void)here;
    return 0;
#endif
}

namespace {

struct Tstackjob {
    const std::function<void()> *f;
    std::exception_ptr failure;
};

[[maybe_unused]] void *runjob(void *p) {
    auto *job = static_cast<Tstackjob *>(p);
    // An exception leaving a thread's start function would end the program, so it travels back in
    // the job.
    try {
        (*job->f)();
    } catch (...) {
        job->failure = std::current_exception();
    }
    return nullptr;
}

} // namespace

void runwithstack(std::size_t bytes, const std::function<void()> &f, std::size_t fallback) {
    Tstackjob job{&f, nullptr};
    if (threadstartfaulted())
        throw Tthreadstartfailure();
#if ZORV_PTHREADS
    bool started = false;
    pthread_t thread;
    // Tries bytes, then fallback; a size of 0 is skipped, and so is fallback once a thread has
    // started, so f runs at most once.
    for (const std::size_t size : {bytes, fallback}) {
        if (started || size == 0)
            continue;
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) == 0) {
            started = pthread_attr_setstacksize(&attr, size) == 0 && pthread_create(&thread, &attr, runjob, &job) == 0;
            pthread_attr_destroy(&attr);
        }
    }
    if (!started)
        throw Tthreadstartfailure();
    pthread_join(thread, nullptr);
#else
    // No way to choose the stack here: a thread of the default size.
    (void)bytes;
    (void)fallback;
    try {
        std::thread([&job] { runjob(&job); }).join();
    } catch (const std::system_error &) {
        throw Tthreadstartfailure();
    }
#endif
    if (job.failure)
        std::rethrow_exception(job.failure);
}
