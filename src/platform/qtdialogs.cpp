#include "platform/qtdialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>

namespace {

// Runs f in the user-interface thread and returns when it has finished.
template <class F> void onuithread(F &&f) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        f();
    else
        QMetaObject::invokeMethod(app, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

QWidget *dialogparent() { return QApplication::activeWindow(); }

QString q(const std::string &s) { return QString::fromStdString(s); }

} // namespace

void Tqtdialogs::error(const std::string &text) {
    onuithread([&] { QMessageBox::critical(dialogparent(), QStringLiteral("Error"), q(text)); });
}

void Tqtdialogs::message(const std::string &text) {
    onuithread([&] { QMessageBox::information(dialogparent(), QApplication::applicationName(), q(text)); });
}

Tanswer Tqtdialogs::confirm(const std::string &text, bool defaultyes) {
    Tanswer answer = Tanswer::cancel;
    onuithread([&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), q(text),
                        QMessageBox::Yes | QMessageBox::No, dialogparent());
        box.setDefaultButton(defaultyes ? QMessageBox::Yes : QMessageBox::No);
        box.setEscapeButton(QMessageBox::NoButton);
        const int r = box.exec();
        answer = r == QMessageBox::Yes ? Tanswer::yes : r == QMessageBox::No ? Tanswer::no : Tanswer::cancel;
    });
    return answer;
}

bool Tqtdialogs::inputquery(const std::string &caption, const std::string &prompt, std::string &value) {
    bool ok = false;
    onuithread([&] {
        const QString r =
            QInputDialog::getText(dialogparent(), q(caption), q(prompt), QLineEdit::Normal, q(value), &ok);
        if (ok)
            value = r.toStdString();
    });
    return ok;
}
