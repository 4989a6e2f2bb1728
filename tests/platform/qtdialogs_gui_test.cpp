// The program's message boxes on Qt show their text as it is written: names
// put into a message ("<b>x</b>&", "<img src=...>") are never read as markup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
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

// A prompt box was as wide as its short prompt needs, and the title bar cut
// its caption in the middle ("Redun... alysis" for the redundancy analysis's
// question). Every prompt box is as wide as its caption with the title
// bar's icon and buttons, at the least 100 pixels of them.
TEST(Qtdialogs, APromptBoxIsWideEnoughForItsCaption) {
    Tqtdialogs dialogs;
    for (const char *caption : {"Redundancy analysis", "Canonical correspondence analysis"}) {
        SCOPED_TRACE(caption);
        int width = 0, needed = 0;
        QString title;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            width = box->width();
            needed = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) + 100;
            box->reject();
        });
        std::string answer = "3";
        EXPECT_FALSE(dialogs.inputquery(caption, "No. of explanatory vars:", answer));
        QApplication::processEvents();
        EXPECT_EQ(title.toStdString(), caption);
        EXPECT_GE(width, needed);
        EXPECT_EQ(answer, "3");
    }
}

} // namespace
