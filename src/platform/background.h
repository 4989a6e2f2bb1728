// Background tasks: work runs on the thread pool, its result is handed back
// to the user-interface thread. When the window that started the task is gone
// by then, the result is dropped instead of reaching a deleted window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>

void postToUiThread(std::function<void()> f);

template <class R>
void runinbackground(QObject *owner, std::function<R()> work, std::function<void(R)> done) {
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<R>(work());
        postToUiThread([guard, result, done = std::move(done)] {
            if (guard)
                done(std::move(*result));
        });
    });
}
