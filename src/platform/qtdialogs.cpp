#include "platform/qtdialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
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

// Every message box of the program is made here. Its text is shown as it is
// written: messages carry names from the sheet and from files ("Negative
// values not allowed (row NAME)"), which Qt would otherwise take for markup
// whenever they look like it. A question (a default button given) has no
// escape button: closing it otherwise gives neither answer.
int showbox(QMessageBox::Icon icon, const QString &title, const std::string &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultbutton = QMessageBox::NoButton) {
    QMessageBox box(icon, title, q(text), buttons, dialogparent());
    box.setTextFormat(Qt::PlainText);
    if (defaultbutton != QMessageBox::NoButton) {
        box.setDefaultButton(defaultbutton);
        box.setEscapeButton(QMessageBox::NoButton);
    }
    return box.exec();
}

// The room a title bar takes besides its title: the window's icon and its
// buttons. A box sized for a short prompt alone is so narrow that the title
// bar cuts its caption in the middle.
constexpr int titlebarroom = 160;

int titlewidth(const QString &caption) {
    return QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) + titlebarroom;
}

} // namespace

void Tqtdialogs::error(const std::string &text) {
    onuithread([&] { showbox(QMessageBox::Critical, QStringLiteral("Error"), text); });
}

void Tqtdialogs::message(const std::string &text) {
    onuithread([&] { showbox(QMessageBox::Information, QApplication::applicationName(), text); });
}

Tanswer Tqtdialogs::confirm(const std::string &text, bool defaultyes) {
    Tanswer answer = Tanswer::cancel;
    onuithread([&] {
        const int r = showbox(QMessageBox::Question, QStringLiteral("Confirm"), text,
                              QMessageBox::Yes | QMessageBox::No, defaultyes ? QMessageBox::Yes : QMessageBox::No);
        answer = r == QMessageBox::Yes ? Tanswer::yes : r == QMessageBox::No ? Tanswer::no : Tanswer::cancel;
    });
    return answer;
}

bool Tqtdialogs::inputquery(const std::string &caption, const std::string &prompt, std::string &value) {
    bool ok = false;
    onuithread([&] {
        QInputDialog box(dialogparent());
        box.setWindowTitle(q(caption));
        box.setLabelText(q(prompt));
        box.setInputMode(QInputDialog::TextInput);
        box.setTextValue(q(value));
        // The box takes the width its layout asks for: the line edit's.
        if (auto *edit = box.findChild<QLineEdit *>()) {
            const QMargins m = box.layout() ? box.layout()->contentsMargins() : QMargins();
            edit->setMinimumWidth(titlewidth(box.windowTitle()) - m.left() - m.right());
        }
        ok = box.exec() == QDialog::Accepted;
        if (ok)
            value = box.textValue().toStdString();
    });
    return ok;
}
