// Background tasks: work runs on the thread pool, its result is handed back
// to the user-interface thread. When the window that started the task is gone
// by then, the result is dropped instead of reaching a deleted window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

void postToUiThread(std::function<void()> f);

// The text of the exception being handled, for a failure report.
std::string currentexceptiontext();

// Runs work on the global thread pool, then done(result) on the
// user-interface thread; when work throws, failed(text of the exception)
// instead, so the caller always hears how its task ended and an exception
// never escapes into the pool (which would end the program). Neither is
// called once owner is destroyed.
template <class R>
void runinbackground(QObject *owner, std::function<R()> work, std::function<void(R)> done,
                     std::function<void(const std::string &)> failed) {
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done),
                                          failed = std::move(failed)]() mutable {
        auto result = std::make_shared<std::optional<R>>();
        auto error = std::make_shared<std::string>();
        try {
            result->emplace(work());
        } catch (...) {
            *error = currentexceptiontext();
        }
        postToUiThread([guard, result, error, done = std::move(done), failed = std::move(failed)] {
            if (!guard)
                return;
            if (result->has_value())
                done(std::move(**result));
            else if (failed)
                failed(*error);
        });
    });
}
