// The graph benchmarks draw text, and fonts need a GUI application (the
// raster painter itself does not); the main window's benchmarks need widgets:
// one offscreen application for the process, with the program's font
// substitution.
#pragma once

#include <QApplication>
#include <QFont>

inline void ensureguiapp() {
    if (QGuiApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "zorv_bench";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv); // lives until the process ends
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"));
}

// For benchmarks that drive a window: true when the process's application
// has widgets (always, unless something other than ensureguiapp made a
// non-widget application first).
inline bool ensurewidgetapp() {
    ensureguiapp();
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}
