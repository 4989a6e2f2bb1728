// The program's message boxes on Qt show their text as it is written: names
// put into a message ("<b>x</b>&", "<img src=...>") are never read as markup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <string>

#include "platform/qtdialogs.h"

namespace {

TEST(Qtdialogs, EveryMessageBoxShowsPlainText) {
    const std::string text = "Negative values not allowed (row <b>x</b>& <img src=y.png>)";
    struct Tcase {
        const char *what;
        std::function<void(Tqtdialogs &)> show;
    };
    const Tcase cases[] = {
        {"error", [&](Tqtdialogs &d) { d.error(text); }},
        {"message", [&](Tqtdialogs &d) { d.message(text); }},
        {"confirm", [&](Tqtdialogs &d) { d.confirm(text); }},
    };
    Tqtdialogs dialogs;
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        QString shown;
        Qt::TextFormat format = Qt::AutoText, labelformat = Qt::AutoText;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->text();
            format = box->textFormat();
            if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
                labelformat = label->textFormat();
            box->reject();
        });
        c.show(dialogs);
        QApplication::processEvents();
        EXPECT_EQ(shown.toStdString(), text);
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(labelformat, Qt::PlainText);
    }
}

} // namespace
