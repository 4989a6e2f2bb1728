// What the frames share of a window's task: the state the work and the
// window both read, the run hooks the work is handed, and the wait of a
// window being destroyed. The analysis frame and the plot frame each run
// their windows' tasks through these (the analysis frame adds its runs, its
// kept results and its selections; the plot frame only draws again), so a
// window of either stops, shows its per cent and lets go of its data in the
// same way.
#pragma once

#include <QPointer>
#include <QProgressBar>

#include <atomic>
#include <memory>
#include <thread>

#include "numlib/runhooks.h"

// One task of a window, shared by the work and the window.
struct Tframetaskstate {
    std::atomic<bool> finished{false};
    // The window is being destroyed: it waits for the work (abandonframetask).
    std::atomic<bool> abandoned{false};
    // "Stop" clicked or the window closed: the work is to stop, and its
    // results are dropped.
    std::atomic<bool> stopped{false};
    std::atomic<int> percent{0}; // the last shown
    // The thread the work ran on, set by the work before it begins (read
    // after the hand-back has come, so after the work has ended).
    std::thread::id ranon;
};

// Marks the work finished when it leaves, also by an exception.
struct Tframetaskfinished {
    Tframetaskstate &s;
    ~Tframetaskfinished() { s.finished = true; }
};

// The hooks of a task's work: its per cent (0..100) shown on bar as it
// comes, without the work waiting for the user-interface thread (none when
// bar is null: a window that shows only that it runs pays nothing), and
// stop once the task is stopped or abandoned.
Trunhooks frametaskhooks(const std::shared_ptr<Tframetaskstate> &state, QProgressBar *bar);

// For a window being destroyed while its task runs: tells the work to stop
// and waits until it has let go, serving the calls it hands to this thread
// meanwhile (a message it shows), so that it cannot wait for us while we
// wait for it. Its hand-back then finds the window gone.
void abandonframetask(Tframetaskstate &state);
