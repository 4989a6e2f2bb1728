// A call on the user-interface thread that any thread may ask for without
// allocating: asking writes one byte to a pipe made beforehand, whose
// notifier, an object of the user-interface thread, makes the call from the
// event loop. The out-of-memory message and the hand-back of background
// tasks stand on it: when memory has run out, they must still be able to
// reach that thread.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class Tuiwakeup : public QObject {
  public:
    // Made on the user-interface thread; throws when the pipe cannot be made.
    explicit Tuiwakeup(std::function<void()> call, QObject *parent = nullptr);
    ~Tuiwakeup() override;
    Tuiwakeup(const Tuiwakeup &) = delete;
    Tuiwakeup &operator=(const Tuiwakeup &) = delete;

    // From any thread: the call is made soon on the user-interface thread,
    // once for any number of asks before it. Allocates nothing (where there
    // are no pipes, a queued call is posted, which does).
    void ask() noexcept;

  private:
    void called();
    std::function<void()> call_;
    QSocketNotifier *notifier_ = nullptr;
    int pipe_[2] = {-1, -1}; // read end, write end
};
