#include "platform/background.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>

#include "platform/dialogs.h"
#include "platform/outofmemory.h"
#include "platform/uiwakeup.h"

void postToUiThread(std::function<void()> f) {
    // The application object lives as long as the event loop, so it is a safe
    // receiver; the caller's guard decides whether the result is still wanted.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

std::string currentexceptiontext() {
    try {
        throw;
    } catch (const std::bad_alloc &) {
        // what() says only "std::bad_alloc"
        return "not enough memory";
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

std::string exceptiontext(const std::exception_ptr &e) {
    if (!e)
        return "unknown error";
    try {
        std::rethrow_exception(e);
    } catch (...) {
        return currentexceptiontext();
    }
}

void tellcurrentfailure() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc &) {
        outofmemory();
    } catch (...) {
        try {
            dialogs().error(currentexceptiontext());
        } catch (...) {
            outofmemory();
        }
    }
}

namespace background {

namespace {
// Wakes the user-interface thread for the tasks that have ended.
void wakeui() noexcept;
} // namespace

// The tasks whose work has ended, in the order they ended, waiting for the
// user-interface thread; and how that thread is woken for them. A task's
// thread only links its record in and asks for the wake-up (platform/
// uiwakeup.h), neither of which allocates. The mailbox, made on the
// user-interface thread with the first task, hands the tasks back.
struct Tqueue {
    std::mutex m;
    std::condition_variable cv;
    Ttask *first = nullptr, *last = nullptr;
    std::atomic<int> pending{0};

    void push(Ttask *t) noexcept {
        {
            std::lock_guard lock(m);
            t->next_ = nullptr;
            (last ? last->next_ : first) = t;
            last = t;
        }
        cv.notify_all();
        wakeui();
    }

    Ttask *pop() noexcept {
        std::lock_guard lock(m);
        Ttask *t = first;
        if (t) {
            first = t->next_;
            if (!first)
                last = nullptr;
        }
        return t;
    }

    // The task's thread has ended (it had nothing left to do but end): joined.
    static std::unique_ptr<Ttask> collect(Ttask *t) noexcept {
        if (t->thread_.joinable())
            t->thread_.join();
        return std::unique_ptr<Ttask>(t);
    }

    static void run(Ttask *t) noexcept {
        t->work();
        queue().push(t);
    }

    static Tqueue &queue() {
        static Tqueue q;
        return q;
    }

    static void start(std::unique_ptr<Ttask> task);
    static void drain() noexcept;
    static void drop() noexcept;
};

namespace {

// Runs a task's hand-back; a failure there is told, and the next task is
// handed back all the same.
void handback(Ttask &t) noexcept {
    tellguarded([&] { t.handback(); });
}

// The mailbox lives with the application object. When it goes, the tasks
// still running end first (their windows have gone and waited for their
// work already), and what they hand back is dropped.
class Tmailbox : public Tuiwakeup {
  public:
    Tmailbox() : Tuiwakeup([] { Tqueue::drain(); }, QCoreApplication::instance()) {}
    ~Tmailbox() override {
        Tqueue::drop();
        mailbox_ = nullptr;
    }
    static std::atomic<Tmailbox *> mailbox_;
};

std::atomic<Tmailbox *> Tmailbox::mailbox_{nullptr};

void wakeui() noexcept {
    if (Tmailbox *m = Tmailbox::mailbox_.load())
        m->ask();
}

} // namespace

void Tqueue::drain() noexcept {
    while (Ttask *t = queue().pop()) {
        std::unique_ptr<Ttask> task = collect(t);
        queue().pending.fetch_sub(1);
        handback(*task);
        task.reset();
        // The reserve given up to a failure is taken again once the failure
        // has been told.
        keepmemoryreserve();
    }
}

void Tqueue::drop() noexcept {
    Tqueue &q = queue();
    while (q.pending.load() > 0) {
        if (Ttask *t = q.pop()) {
            collect(t).reset();
            q.pending.fetch_sub(1);
            continue;
        }
        std::unique_lock lock(q.m);
        q.cv.wait_for(lock, std::chrono::milliseconds(10), [&q] { return q.first != nullptr; });
    }
}

void Tqueue::start(std::unique_ptr<Ttask> task) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        throw std::logic_error("a background task starts on the user-interface thread");
    if (!Tmailbox::mailbox_.load())
        Tmailbox::mailbox_.store(new Tmailbox);
    Ttask *t = task.get();
    Tqueue &q = queue();
    q.pending.fetch_add(1);
    try {
        t->thread_ = startthread(&Tqueue::run, t);
    } catch (const std::system_error &) {
        q.pending.fetch_sub(1);
        throw Tthreadstartfailure();
    } catch (...) {
        q.pending.fetch_sub(1);
        throw;
    }
    task.release();
}

void start(std::unique_ptr<Ttask> task) { Tqueue::start(std::move(task)); }

int pending() { return Tqueue::queue().pending.load(); }

} // namespace background
