#include "platform/qtdialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <memory>
#include <new>

#include "platform/outofmemory.h"
#include "platform/uiwakeup.h"
#include "platform/widgets.h"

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

// Every message box of the program is made here. Its text is shown as it is
// written: messages carry names from the sheet and from files ("Negative
// values not allowed (row NAME)"), which Qt would otherwise take for markup
// whenever they look like it. A question (a default button given) has no
// escape button: closing it otherwise gives neither answer.
int showbox(QMessageBox::Icon icon, const QString &title, const std::string &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultbutton = QMessageBox::NoButton) {
    QMessageBox box(icon, title, qs(text), buttons, dialogparent());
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

Tqtdialogs::Tqtdialogs() {
    // Everything the message needs is made now, while there is memory: the
    // box with its text and button, laid out and with its window.
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Error"),
                                             QString::fromLatin1(outofmemorymessage), QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    box->ensurePolished();
    box->adjustSize();
    box->winId();
    QObject::connect(box.get(), &QDialog::finished, [] { keepmemoryreserve(); });
    // The box is shown from the event loop, after the failed handler has
    // unwound and given its memory back: asking for that allocates nothing.
    oomwake_ = new Tuiwakeup([this] { showoutofmemorybox(); }, box.get());
    oombox_ = box.release();
}

Tqtdialogs::~Tqtdialogs() {
    // The program's own service lives until after the application object,
    // whose going has taken the box's window with it.
    if (QCoreApplication::instance())
        delete oombox_;
}

void Tqtdialogs::outofmemory() noexcept { oomwake_->ask(); }

void Tqtdialogs::showoutofmemorybox() noexcept {
    // Not run modally: a failure in its event loop would come back here. It
    // is modal to the application all the same, and a failure while it
    // shows leaves it as it is.
    try {
        if (!oombox_->isVisible()) {
            oombox_->show();
            oombox_->activateWindow();
        }
        oomshowfailures_ = 0;
    } catch (...) {
        // Tried again from the event loop a few times, then the text goes
        // where a terminal shows it.
        if (++oomshowfailures_ < 3) {
            oomwake_->ask();
        } else {
            oomshowfailures_ = 0;
            std::fputs("Error: ", stderr);
            std::fputs(outofmemorymessage, stderr);
            std::fputs("\n", stderr);
        }
    }
}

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
        box.setWindowTitle(qs(caption));
        box.setLabelText(qs(prompt));
        box.setInputMode(QInputDialog::TextInput);
        box.setTextValue(qs(value));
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
