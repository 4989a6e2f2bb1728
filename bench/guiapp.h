// The graph benchmarks draw text, and fonts need a GUI application (the
// raster painter itself does not): one offscreen application for the process,
// with the program's font substitution.
#pragma once

#include <QFont>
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
