/*
 * Builds a bare window holding a caption and one fixed label, whose execute() only shows a message
 * made from that caption.
 */
#include "app/startupwindows.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/dialogs.h"

Tplaceholderform::Tplaceholderform(const char *classname, const char *caption)
    : Tform(nullptr, Closing::hide), caption_(caption) {
    setObjectName(QString::fromLatin1(classname).mid(1)); // "TstratchartForm" -> "stratchartForm"
    // Read as UTF-8 here, while caption_ keeps the bytes for execute().
    setWindowTitle(QString::fromUtf8(caption));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("This window is not available in this version."), this));
}

void Tplaceholderform::execute() { dialogs().message(caption_ + " is not available in this version."); }
