#include "platform/application.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

#include <clocale>
#include <cstring>
#include <new>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/outofmemory.h"
#include "platform/qtdialogs.h"
#include "platform/qttone.h"
#include "platform/rtlrandom.h"
#include "platform/threadstart.h"

bool Tapplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        // Its text and box were made at start-up: nothing here allocates,
        // so a failure in a row with this one cannot end the program.
        outofmemory();
    } catch (const Tthreadstartfailure &e) {
        try {
            dialogs().error(e.what());
        } catch (...) {
            outofmemory();
        }
    }
    return false;
}

void setupapplication(QApplication &app) {
    app.setApplicationName(QStringLiteral("Zorv"));
    // The windows are laid out for "Segoe UI"; Liberation Sans has the same
    // metrics family everywhere, so text measures alike on every machine.
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"));
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    app.setFont(font);

    const QLocale locale;
    const QString point = locale.decimalPoint();
    setdecimalseparator(point == QStringLiteral(",") ? ',' : '.');
    // The thousands separator makes "2.000" under de_DE a number that reads
    // two ways (numformat.h). It is the C library's, which the toolkit has
    // set from LC_NUMERIC (the C locale groups nothing, where the toolkit's
    // C locale has a comma); where the system lacks that locale, the
    // toolkit's own for a comma locale.
    const std::lconv *conv = std::localeconv();
    const char *mark = conv ? conv->thousands_sep : nullptr;
    char group = mark && mark[0] != '\0' && mark[1] == '\0' ? mark[0] : '\0';
    const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (point == QStringLiteral(",") && (!numeric || std::strcmp(numeric, "C") == 0 || std::strcmp(numeric, "POSIX") == 0)) {
        const QString own = locale.groupSeparator();
        group = own.size() == 1 ? own.at(0).toLatin1() : '\0';
    }
    setgroupseparator(group);

    static Tqtdialogs qtdialogs;
    setdialogs(&qtdialogs);
    // What the first failure to allocate gives back (platform/outofmemory.h).
    keepmemoryreserve();
    static Tqttone qttone;
    settone(&qttone);
    // The audio sink must not outlive the application's event loop.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { qttone.stop(); });
    randomize();
}
