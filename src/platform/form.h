// The base of the program's windows: a top-level window that either frees
// itself when closed (analysis windows) or only hides (the windows created at
// start-up and the graph preferences windows). Only the main window's closing
// ends the program.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

class Tform : public QWidget {
    Q_OBJECT
  public:
    enum class Closing { free, hide };
    explicit Tform(QWidget *owner = nullptr, Closing closing = Closing::free);

    // Each time the window is shown it is placed on its screen first; once
    // the window manager has framed it, the frame is checked again (see
    // frameonarea).
    void setVisible(bool visible) override;

    // Closed while its work still ends (an analysis window closed during a
    // computation): hidden for good, never found again by the form finder,
    // and freed once the work has let go of it.
    bool closing() const { return closing_; }

  protected:
    void setclosing() { closing_ = true; }
    bool event(QEvent *e) override;

  private:
    bool closing_ = false;
    // Shown and placed, its frame not yet known.
    bool framing_ = false;
};

// Sizes and places a window about to be shown so that it lies inside the
// available area of its screen (the work area, without task bars): a window
// larger than that area is shrunk to it, as far as its minimum size allows; a
// window the program has not placed is centred; one partly off the area is
// moved back onto it. The window frame is allowed for.
void placeonscreen(QWidget &window);

// Where a window's frame goes so that it lies inside area: moved left and up
// as far as needed for its right and bottom edges, and never past the
// area's left and top edges (a frame larger than the area keeps its title
// bar at the area's top). A window not yet shown has no frame, and some
// platforms then take its position for its client area's, so that the
// window manager puts the title bar above the area; a window is therefore
// placed again, by this rule, once its frame is known.
QPoint frameonarea(const QRect &frame, const QRect &area);
