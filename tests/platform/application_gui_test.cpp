// The program's application object ends an event's handler that runs out of
// memory with a message, and the program goes on with its windows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

#include <new>

#include "platform/application.h"
#include "platform/dialogs.h"

namespace {

void pressandrelease(QWidget &w) {
    const QPointF at(w.width() / 2.0, w.height() / 2.0);
    const QPointF global = w.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    QCoreApplication::sendEvent(&w, &release);
}

} // namespace

TEST(Application, AnAllocationFailureInAnEventsHandlerIsAMessageAndTheProgramGoesOn) {
    ASSERT_NE(dynamic_cast<Tapplication *>(QCoreApplication::instance()), nullptr);
    Tdialogrecorder dialogs;
    // An option of a window whose recomputation cannot get its memory.
    QCheckBox option(QStringLiteral("Bootstrap"));
    int computed = 0;
    QObject::connect(&option, &QCheckBox::toggled, [&](bool) {
        if (++computed == 1)
            throw std::bad_alloc();
    });
    option.show();
    pressandrelease(option);
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{outofmemorymessage});
    // The same control works again.
    pressandrelease(option);
    EXPECT_EQ(computed, 2);

    // A computation started later from the event loop (a queued recompute).
    dialogs.clear();
    bool ran = false, after = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        throw std::bad_alloc();
    });
    QCoreApplication::processEvents();
    QTimer::singleShot(0, [&] { after = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(after);
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{outofmemorymessage});
}
