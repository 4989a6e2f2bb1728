// A window's picture kept for a person to look at: with ZORV_SCREENSHOTS set
// to a folder (the screenshot runs under xvfb-run set it to the test's build
// folder), the widget as the screen shows it is saved there under `name`;
// without it nothing is written, so the same case runs offscreen too.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline void keepscreenshot(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}
