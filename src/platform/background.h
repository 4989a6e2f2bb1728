// Background tasks: work runs on a thread of its own, its result is handed
// back to the user-interface thread. When the window that started the task
// is gone by then, the result is dropped instead of reaching a deleted
// window.
//
// A task either starts or is refused at once: its thread comes from the
// program's own thread start (platform/threadstart.h), so a thread the system
// will not give is an exception in the caller (Tthreadstartfailure), nothing
// of the task ran, and nothing is held for it; there is no pool whose slots a
// failed start could use up. Everything the hand-back needs (the record that
// carries the result or the failure to the user-interface thread, and the
// way to wake that thread) is made before the thread starts: once the work
// has ended, handing back allocates nothing, so a task that ran out of memory
// still hands back.
#pragma once

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "platform/outofmemory.h"
#include "platform/threadstart.h"

void postToUiThread(std::function<void()> f);

// The text of the exception being handled, for a failure report.
std::string currentexceptiontext();
// The text of a kept exception ("not enough memory" for std::bad_alloc).
std::string exceptiontext(const std::exception_ptr &e);

// Tells the user of the exception being handled (in a catch block): its own
// text, or the out-of-memory message made beforehand when it is a failed
// allocation or not even its text can be had. Never throws.
void tellcurrentfailure() noexcept;
// Runs `what`, which tells the user something or hands a result back, so
// that a failure in it is told in turn and never thrown on.
template <class What> void tellguarded(What &&what) noexcept {
    try {
        what();
    } catch (...) {
        tellcurrentfailure();
    }
}

namespace background {

// What a task hands back, made on the user-interface thread before it
// starts. The task's thread runs work(), then queues the record; the
// user-interface thread then runs handback() and deletes the record.
class Ttask {
  public:
    virtual ~Ttask() = default;
    // On the task's thread. Must not throw: it keeps what it makes or the
    // exception in the record.
    virtual void work() noexcept = 0;
    // On the user-interface thread, after work() has returned.
    virtual void handback() = 0;

  private:
    friend struct Tqueue;
    std::thread thread_;
    Ttask *next_ = nullptr;
};

// Starts a thread that runs task->work() and then hands the task to the
// user-interface thread (on that thread only). Throws Tthreadstartfailure
// when the system will not start the thread, or std::bad_alloc when the
// hand-back's means cannot be made; either way nothing ran and task is
// deleted.
void start(std::unique_ptr<Ttask> task);

// Tasks whose work has not yet been handed back (started and not yet
// handed back, whether or not their owner is still there).
int pending();

} // namespace background

// Runs work on a thread of its own, then done(result) on the user-interface
// thread; when work throws, failed(the exception) instead, so the caller
// always hears how its task ended and an exception never escapes the
// thread. Neither is called once owner is destroyed. Called on the
// user-interface thread; throws as background::start does, before anything
// ran (then neither is called).
template <class R>
void runinbackground(QObject *owner, std::function<R()> work, std::function<void(R)> done,
                     std::function<void(std::exception_ptr)> failed) {
    struct Ttyped final : background::Ttask {
        QPointer<QObject> guard;
        std::function<R()> work_;
        std::function<void(R)> done_;
        std::function<void(std::exception_ptr)> failed_;
        std::optional<R> result;
        std::exception_ptr failure;

        void work() noexcept override {
            try {
                result.emplace(work_());
            } catch (const std::bad_alloc &) {
                // What the hand-back and its message will need.
                releasememoryreserve();
                failure = std::current_exception();
            } catch (...) {
                failure = std::current_exception();
            }
            // What the work captured goes on its own thread, before the
            // hand-back can run.
            work_ = nullptr;
        }
        void handback() override {
            if (!guard)
                return;
            if (result.has_value())
                done_(std::move(*result));
            else if (failed_)
                failed_(failure);
        }
    };
    auto task = std::make_unique<Ttyped>();
    task->guard = owner;
    task->work_ = std::move(work);
    task->done_ = std::move(done);
    task->failed_ = std::move(failed);
    background::start(std::move(task));
}
