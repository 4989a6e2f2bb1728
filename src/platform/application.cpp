#include "platform/application.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

#include "platform/numformat.h"
#include "platform/qtdialogs.h"
#include "platform/rtlrandom.h"

void setupapplication(QApplication &app) {
    app.setApplicationName(QStringLiteral("Zorv"));
    // The windows are laid out for "Segoe UI"; Liberation Sans has the same
    // metrics family everywhere, so text measures alike on every machine.
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"));
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    app.setFont(font);

    const QString point = QLocale().decimalPoint();
    setdecimalseparator(point == QStringLiteral(",") ? ',' : '.');

    static Tqtdialogs qtdialogs;
    setdialogs(&qtdialogs);
    randomize();
}
