// Process-wide set-up shared by the program and the GUI tests.
#pragma once

#include <QApplication>

// The program's application object. An allocation that fails in the handler
// of an event (a window's computation started by an option, a button or a
// menu item) ends that handler with a message instead of ending the program
// with the sheet: unwinding has freed what the computation held by then.
class Tapplication : public QApplication {
  public:
    Tapplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};

// The message of a computation that ran out of memory.
inline constexpr const char *outofmemorymessage = "Not enough memory for this computation";

// Fonts (the design's "Segoe UI" is drawn with Liberation Sans so that text
// measures the same on every machine), the locale's decimal separator, the Qt
// dialog service, the clock-seeded general random generator.
void setupapplication(QApplication &app);
