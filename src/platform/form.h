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

    // Each time the window is shown it is placed on its screen first.
    void setVisible(bool visible) override;

    // Closed while its work still ends (an analysis window closed during a
    // computation): hidden for good, never found again by the form finder,
    // and freed once the work has let go of it.
    bool closing() const { return closing_; }

  protected:
    void setclosing() { closing_ = true; }

  private:
    bool closing_ = false;
};

// Sizes and places a window about to be shown so that it lies inside the
// available area of its screen (the work area, without task bars): a window
// larger than that area is shrunk to it, as far as its minimum size allows; a
// window the program has not placed is centred; one partly off the area is
// moved back onto it. The window frame is allowed for.
void placeonscreen(QWidget &window);
