// One graph of a window: its bitmap, the paint box that shows the bitmap at
// 1:1 and re-renders at its new size when resized, and the graph context with
// its preferences window. The analysis windows have one per graph page; the
// plot windows' frame holds one.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

#include "graph/graphUnit.h"

// What a window's frame asks of the page that draws into a paint box, so
// that a run that fails part way leaves no drawing of its own on show: how
// many drawings have been started on the page (the count moves with each),
// and to show nothing.
class Tdrawnpage {
  public:
    virtual long drawingsstarted() const = 0;
    virtual void blank() = 0;

  protected:
    ~Tdrawnpage() = default;
};

// A widget that shows a bitmap: painting and resizing are handed to its
// window, and its preferred size is the bitmap's initial size.
class Tpaintbox : public QWidget {
    Q_OBJECT
  public:
    Tpaintbox(QSize preferred, QWidget *parent = nullptr);
    QSize sizeHint() const override { return preferred_; }
    std::function<void()> onpaint;
    std::function<void()> onresize;
    // The page drawing into the box while there is one.
    Tdrawnpage *page = nullptr;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    QSize preferred_;
};

// The start of a drawing on a page's context: emptied, or created for the
// bitmap and paint box and given the settings made once (setup, run only
// then).
grcontext &startcontext(grcontextP &grc, QImage &bitmap, QWidget *paintbox, QWidget *owner,
                        const std::function<void(grcontext &)> &setup);

// One plot of an analysis window. The paint box copies the bitmap at 1:1 and
// re-renders at its new size when it is resized; the context is made by the
// first drawing and freed with the page (before the window's children go, so
// its preferences window is freed through the context).
//
// A drawing is whole or not shown: between start() and the end of finish()
// the context holds part of a drawing, and should the drawing stop there (an
// exception on the way) the page shows white on its next rendering rather
// than the part, and a failed rendering leaves the page blank.
class Tplotpage final : public Tdrawnpage {
  public:
    // owner: the window (owner of the preferences window); the paint box is
    // created without parent and placed by the window.
    Tplotpage(QWidget *owner, const char *paintboxname, int width = 471, int height = 343);
    ~Tplotpage();
    Tplotpage(const Tplotpage &) = delete;
    Tplotpage &operator=(const Tplotpage &) = delete;

    // The start of a drawing: the context emptied, or created and given the
    // settings made once (setup, run only then); then setscale, unless told
    // not to (the plot windows scale after adding their objects).
    grcontext &start(const std::function<void(grcontext &)> &setup = {}, bool scale = true);
    // The end of a drawing: render and repaint.
    void finish();
    // "Graph settings": the context's preferences window loaded and shown;
    // nothing before the first drawing.
    void showsettings();
    // The page shows nothing until its next drawing (what it showed belongs
    // to results that are gone); the context keeps its settings.
    void blank() override;
    long drawingsstarted() const override { return started_; }
    // The size in pixels the next finish() renders at: the paint box's once
    // it is shown, else the bitmap's.
    QSize drawsize() const;

    // A drawing laid out in pixels (texts placed beside its lines at so many
    // pixels) is drawn again by this on a resize, rather than rescaled.
    std::function<void()> redraw;

    QImage bitmap;
    Tpaintbox *paintbox;
    grcontextP grc;

  private:
    void paint();
    void resized();
    // The bitmap made the paint box's size (white) and the scale set for it.
    void fitbitmap();
    QWidget *owner_;
    bool blank_ = false;
    long started_ = 0;
    // A drawing started and not yet rendered whole.
    bool unfinished_ = false;
};

// A page of an analysis window: the plot's paint box, stretching, with the
// window's side panel at its right.
QWidget *graphpage(Tplotpage &plot, QWidget *panel);
