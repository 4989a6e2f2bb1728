// Waiting for a plot window's task: a window that builds its numbers off
// the user-interface thread draws at the hand-back, which comes through the
// event loop.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "frames/frame3d.h"
#include "frames/plotframe.h"

// Whether the window is busy: its task runs, or (a plot window) a drawing
// waits to begin (the plot windows draw on a task's thread too).
inline bool windowbusy(const Tplotframe &w) { return w.processing || w.drawingwanted(); }
inline bool windowbusy(const T3dframe &w) { return w.processing; }

// Serves events until the window's task has handed back and nothing waits
// to begin; false after five minutes. For a plot window or a 3D window.
template <class W> bool waitidle(const W &w) {
    QElapsedTimer t;
    t.start();
    while (windowbusy(w) && t.elapsed() < 300000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return !windowbusy(w);
}

// Clicks b and waits until the task it started has handed back.
inline void clickidle(Tplotframe &w, QAbstractButton &b) {
    b.click();
    EXPECT_TRUE(waitidle(w));
}
