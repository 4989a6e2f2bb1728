/*
 * Links a worker to its window through shared atomic flags: the progress hook posts the per cent
 * one way and returns false to stop the work the other way.
 */
#include "frames/frametask.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>

#include "platform/background.h"

namespace {

// Sets the bar, if any, on the user-interface thread (called from the
// work's); nothing once the window is gone.
void showprogress(const QPointer<QProgressBar> &bar, int percent) {
    postToUiThread([bar, percent] {
        if (bar)
            bar->setValue(percent);
    });
}

} // namespace

Trunhooks frametaskhooks(const std::shared_ptr<Tframetaskstate> &state, QProgressBar *bar) {
    Trunhooks hooks;
    hooks.progress = [state, shownbar = QPointer<QProgressBar>(bar), shown = bar != nullptr](int percent) {
        // A repeated value posts nothing: after 37, another 37 is skipped. A negative one only
        // asks whether to go on.
        if (shown && percent >= 0 && state->percent.exchange(percent) != percent)
            showprogress(shownbar, percent);
        return !state->abandoned.load() && !state->stopped.load();
    };
    return hooks;
}

void abandonframetask(Tframetaskstate &state) {
    if (state.finished)
        return;
    state.abandoned = true;
    while (!state.finished) {
        // Only queued calls are delivered, so no click or key press is handled during the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
