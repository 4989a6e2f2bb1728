#include "platform/background.h"

#include <QCoreApplication>

#include <exception>

void postToUiThread(std::function<void()> f) {
    // The application object lives as long as the event loop, so it is a safe
    // receiver; the caller's guard decides whether the result is still wanted.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

std::string currentexceptiontext() {
    try {
        throw;
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}
