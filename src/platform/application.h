// Process-wide set-up shared by the program and the GUI tests.
#pragma once

#include <QApplication>

#include "platform/outofmemory.h"

// The program's application object. An allocation that fails in the handler
// of an event (a window's computation started by an option, a button or a
// menu item) ends that handler with a message instead of ending the program
// with the sheet: unwinding has freed what the computation held by then. The
// message needs no memory (platform/outofmemory.h), so failures in a row end
// the same way. A thread the system would not start (Tthreadstartfailure,
// platform/threadstart.h) ends the handler with its message too.
class Tapplication : public QApplication {
  public:
    Tapplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};

// Fonts (the design's "Segoe UI" is drawn with Liberation Sans so that text
// measures the same on every machine), the locale's decimal separator, the Qt
// dialog service with its out-of-memory box, the memory reserve, the
// clock-seeded general random generator.
void setupapplication(QApplication &app);
