// The out-of-memory path allocates nothing it needs: an event's handler that
// runs out of memory ends with the message while the allocations after it
// fail too (memory that has run out does not come back between two calls),
// and the program goes on with its windows; the message's box was made
// beforehand, and the memory reserve given back on the failure is taken
// again once the box is closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <new>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/outofmemory.h"
#include "platform/qtdialogs.h"
#include "platform/threadstart.h"
#include "support/failingalloc.h"

namespace {

void pressandrelease(QWidget &w) {
    const QPointF at(w.width() / 2.0, w.height() / 2.0);
    const QPointF global = w.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    QCoreApplication::sendEvent(&w, &release);
}

// An option whose handler runs out of memory on the clicks it is told to,
// with the `inarow` allocations that follow (those of the message's path)
// failing too.
struct Toption {
    QCheckBox box{QStringLiteral("Bootstrap")};
    int computed = 0;
    long inarow = 0;
    bool fail = true;

    Toption() {
        QObject::connect(&box, &QCheckBox::toggled, [this](bool) {
            ++computed;
            if (!fail)
                return;
            failalloc::failat(1, failalloc::Tthreads::caller, inarow);
            throw std::bad_alloc();
        });
        box.show();
    }
    // One click; the seam is off again when the event has been handled.
    void click() {
        pressandrelease(box);
        failalloc::disarm();
    }
};

const long inarows[] = {1, 2, 3, 10, 1000};

} // namespace

// Through the recording dialog service (as every test sees the program's
// messages): the message is counted each time, the program goes on, and the
// same control works again. Before, the handler of the failure built its
// text by allocating, and a failure in a row with the first left the event
// handler with an exception (the program ended in std::terminate).
TEST(OutOfMemory, FailuresInARowEachEndAsTheFirst) {
    ASSERT_NE(dynamic_cast<Tapplication *>(QCoreApplication::instance()), nullptr);
    for (const long n : inarows) {
        SCOPED_TRACE(n);
        Tdialogrecorder rec;
        Toption option;
        option.inarow = n;
        for (int k = 1; k <= 3; ++k)
            option.click();
        EXPECT_EQ(option.computed, 3);
        EXPECT_EQ(rec.outofmemories(), 3);
        // The control works again when memory is there.
        option.fail = false;
        option.click();
        EXPECT_EQ(option.computed, 4);
        bool after = false;
        QTimer::singleShot(0, [&] { after = true; });
        QCoreApplication::processEvents();
        EXPECT_TRUE(after);
    }
}

// The program's own dialogs: the box made at start-up shows the message
// once the failed handler has ended, whatever failed in a row with the
// first; a second failure while it shows leaves it as it is; closing it
// takes the reserve again.
TEST(OutOfMemory, TheBoxMadeBeforehandShowsTheMessage) {
    Tqtdialogs qt;
    Tdialogs *previous = &dialogs();
    setdialogs(&qt);
    QMessageBox *box = qt.outofmemorybox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), outofmemorymessage);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_FALSE(box->isVisible());
    keepmemoryreserve();
    ASSERT_TRUE(memoryreserveheld());
    // A box that waited for its answer would hold the test: closed after a
    // moment, should one come up. The out-of-memory box itself is left to the
    // test, which checks it stays up: on a loaded machine a timer tick can
    // fall between its showing and the check.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [box] {
        if (QWidget *m = QApplication::activeModalWidget(); m != nullptr && m != box)
            m->close();
    });
    closer.start(200);
    for (const long n : inarows) {
        SCOPED_TRACE(n);
        Toption option;
        option.inarow = n;
        option.click();
        EXPECT_FALSE(memoryreserveheld()) << "given back for what follows the failure";
        QCoreApplication::processEvents();
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->isModal());
        option.click();
        QCoreApplication::processEvents();
        EXPECT_EQ(option.computed, 2);
        EXPECT_TRUE(box->isVisible()) << "one box for failures while it shows";
        box->button(QMessageBox::Ok)->click();
        EXPECT_FALSE(box->isVisible());
        EXPECT_TRUE(memoryreserveheld()) << "taken again once the failure is told";
        option.fail = false;
        option.click();
        EXPECT_EQ(option.computed, 3);
        QCoreApplication::processEvents();
        EXPECT_FALSE(box->isVisible());
    }
    setdialogs(previous);
}

// A thread the system would not start, met by an event's handler, ends the
// handler with its message, as running out of memory does.
TEST(OutOfMemory, AThreadThatCannotStartEndsTheHandlerWithItsMessage) {
    Tdialogrecorder rec;
    QCheckBox box(QStringLiteral("Compute"));
    QObject::connect(&box, &QCheckBox::toggled, [](bool) { throw Tthreadstartfailure(); });
    box.show();
    pressandrelease(box);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{threadstartmessage});
}
