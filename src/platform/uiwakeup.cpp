/*
 * Carries requests from other threads into the event loop: ask writes to the pipe, the notifier
 * triggers called, and that runs the stored function.
 */
#include "platform/uiwakeup.h"

#include <QSocketNotifier>

#include <system_error>

#if defined(__unix__)
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#define ZORV_WAKEPIPE 1
#endif

Tuiwakeup::Tuiwakeup(std::function<void()> call, QObject *parent) : QObject(parent), call_(std::move(call)) {
#if ZORV_WAKEPIPE
    // Non-blocking, so that ask never waits on a full pipe and the draining read ends once it is
    // empty.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    // The destructor does not run when the constructor throws, so both ends are closed here.
    try {
        notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &Tuiwakeup::called);
    } catch (...) {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
        throw;
    }
#endif
}

Tuiwakeup::~Tuiwakeup() {
#if ZORV_WAKEPIPE
    // The notifier goes before the descriptor it watches.
    delete notifier_;
    for (int fd : pipe_)
        if (fd >= 0)
            ::close(fd);
#endif
}

void Tuiwakeup::ask() noexcept {
#if ZORV_WAKEPIPE
    // A full pipe already wakes the reader, which then makes the call.
    const char byte = 1;
    while (::write(pipe_[1], &byte, 1) < 0 && errno == EINTR) {
    }
#else
    try {
        QMetaObject::invokeMethod(this, &Tuiwakeup::called, Qt::QueuedConnection);
    } catch (...) {
    }
#endif
}

void Tuiwakeup::called() {
#if ZORV_WAKEPIPE
    // Drained before the call, so that an ask made during it leaves a new byte and leads to
    // another call.
    char bytes[64];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
#endif
    call_();
}
