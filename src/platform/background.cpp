#include "platform/background.h"

#include <QCoreApplication>

#include <exception>
#include <new>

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
