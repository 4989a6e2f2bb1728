// Waiting for a plot window's task: a window that builds its numbers off
// the user-interface thread draws at the hand-back, which comes through the
// event loop.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "frames/plotframe.h"

// Serves events until the window's task has handed back and no drawing
// waits to begin (the windows draw on a task's thread too); false after
// five minutes.
inline bool waitidle(const Tplotframe &w) {
    QElapsedTimer t;
    t.start();
    while ((w.processing || w.drawingwanted()) && t.elapsed() < 300000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return !w.processing && !w.drawingwanted();
}

// Clicks b and waits until the task it started has handed back.
inline void clickidle(Tplotframe &w, QAbstractButton &b) {
    b.click();
    EXPECT_TRUE(waitidle(w));
}
