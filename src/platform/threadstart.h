// Starting threads and ending them together: a thread the system cannot
// start is told apart from every other failure, the workers of a team are
// all joined however the caller's frame ends, and the first exception of
// any of them is handed to the caller once they have stopped.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// Tests: the next `count` starts made through startthread and startasync
// fail as when the system has no thread to give (std::system_error).
void setthreadstartfault(int count);
// Whether the next start is to fail (and that fault used up).
bool threadstartfaulted();
[[noreturn]] void throwthreadstartfailure();

// The message for a command whose thread the system would not start.
inline constexpr const char *threadstartmessage =
    "The system could not start a thread for this work; close other programs and try again.";

// A thread the system would not start, for work that cannot be done on the
// caller's thread instead; what() is the message for the user.
class Tthreadstartfailure : public std::runtime_error {
  public:
    Tthreadstartfailure() : std::runtime_error(threadstartmessage) {}
};

// std::thread(a...), or std::system_error when no thread can be started.
template <class... A> std::thread startthread(A &&...a) {
    if (threadstartfaulted())
        throwthreadstartfailure();
    return std::thread(std::forward<A>(a)...);
}

// std::async(std::launch::async, a...), or std::system_error when no thread
// can be started.
template <class... A> auto startasync(A &&...a) {
    if (threadstartfaulted())
        throwthreadstartfailure();
    return std::async(std::launch::async, std::forward<A>(a)...);
}

// Appends a thread running a... to pool and returns true, or returns false
// when the system cannot start one (std::system_error, or no memory for its
// start): the caller then shares the work among the threads it has. Any
// other exception is not a start failure and goes on to the caller.
template <class... A> bool trystartthread(std::vector<std::thread> &pool, A &&...a) {
    try {
        // Room first, so that once the thread runs nothing can fail.
        if (pool.size() == pool.capacity())
            pool.reserve(std::max<std::size_t>(4, 2 * pool.capacity()));
        pool.push_back(startthread(std::forward<A>(a)...));
        return true;
    } catch (const std::system_error &) {
        return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// Joins every thread of a pool when the scope ends, however it ends: a
// worker never outlives the frame whose data it uses.
class Tjoinall {
  public:
    explicit Tjoinall(std::vector<std::thread> &pool) : pool_(pool) {}
    Tjoinall(const Tjoinall &) = delete;
    Tjoinall &operator=(const Tjoinall &) = delete;
    ~Tjoinall() {
        for (std::thread &t : pool_)
            if (t.joinable())
                t.join();
    }

  private:
    std::vector<std::thread> &pool_;
};

// The first exception of a team's threads, thrown again on the caller's
// thread once every one has stopped. failed() is the signal for the others
// to take no more work.
class Tfirstfailure {
  public:
    // In a catch block: keeps the exception being handled when it is the
    // first. Keeping it allocates nothing.
    void keep() noexcept {
        if (!failed_.exchange(true, std::memory_order_acq_rel))
            first_ = std::current_exception();
    }
    bool failed() const noexcept { return failed_.load(std::memory_order_relaxed); }
    // After every thread has stopped: throws the first exception, if any,
    // and is ready for the next round.
    void rethrow() {
        if (!failed_.load(std::memory_order_acquire))
            return;
        std::exception_ptr e = std::move(first_);
        first_ = nullptr;
        failed_.store(false, std::memory_order_relaxed);
        std::rethrow_exception(e);
    }

  private:
    std::atomic<bool> failed_{false};
    std::exception_ptr first_;
};
