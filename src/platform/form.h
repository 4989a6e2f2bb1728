// The base of the program's windows: a top-level window that either frees
// itself when closed (analysis windows) or only hides (the windows created at
// start-up and the graph preferences windows). Only the main window's closing
// ends the program.
#pragma once

#include <QWidget>

class Tform : public QWidget {
    Q_OBJECT
  public:
    enum class Closing { free, hide };
    explicit Tform(QWidget *owner = nullptr, Closing closing = Closing::free);
};
