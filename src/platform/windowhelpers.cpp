#include "platform/windowhelpers.h"

#include <QClipboard>
#include <QGuiApplication>

void copytexttoclipboard(const std::string &text) {
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(QString::fromStdString(text));
}
