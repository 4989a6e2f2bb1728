// The graph benchmarks draw text, and fonts need a GUI application (the
// raster painter itself does not): one offscreen application for the process,
// with the program's font substitution.
#pragma once

#include <QFont>
#include <QApplication>
#include <QGuiApplication>

inline void ensureguiapp() {
    if (QGuiApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "zorv_bench";
    static char *argv[] = {arg0, nullptr};
    new QGuiApplication(argc, argv); // lives until the process ends
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"));
}

// A widget application for benchmarks that drive a window: offscreen unless
// a platform is set. False when another benchmark already made a non-widget
// application in this process (run the window's benchmark alone then).
inline bool ensurewidgetapp() {
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char arg0[] = "zorv_bench";
        static char *argv[] = {arg0, nullptr};
        new QApplication(argc, argv); // lives until the process ends
        QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"));
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}
