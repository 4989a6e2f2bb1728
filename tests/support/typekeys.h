// Typing into a control as the user does, key by key: each key goes through
// the control's validator, which refuses what could not become a value.
#pragma once

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <string>

// Replaces what the spin box's field holds by `text` typed key by key (ASCII
// keys, whose codes are their characters), then presses Enter, which takes
// the value.
inline void typeinto(QAbstractSpinBox &box, const std::string &text) {
    if (QLineEdit *field = box.findChild<QLineEdit *>())
        field->selectAll();
    for (const char c : text) {
        const QString key(QChar::fromLatin1(c));
        const int code = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, key);
        QApplication::sendEvent(&box, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, key);
        QApplication::sendEvent(&box, &release);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
}
