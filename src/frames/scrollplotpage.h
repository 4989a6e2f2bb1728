// A graph larger than its window: the picture keeps its size inside a scroll
// area, and only the part the scroll area shows is rendered (a picture of
// 160,000 x 1,300 pixels would need most of a gigabyte as one bitmap). Copy
// and Print take the whole picture, rendered once at full size when it fits
// 32,767 pixels a side and 64 million pixels, otherwise scaled down to fit.
#pragma once

#include <QImage>
#include <QRect>
#include <QScrollArea>

#include <functional>

#include "frames/plotpage.h"
#include "graph/graphUnit.h"

// A scroll area that tells its owner when it is resized.
class Tscrollbox : public QScrollArea {
    Q_OBJECT
  public:
    using QScrollArea::QScrollArea;
    std::function<void()> onresize;

  protected:
    void resizeEvent(QResizeEvent *event) override;
};

// A drawing is whole or not shown, as on a plot page: from start() until
// the next setsize() or refresh() the context holds part of a drawing, and
// should the drawing stop there the picture shows white rather than the part.
class Tscrollplotpage final : public Tdrawnpage {
  public:
    // owner: the window (owner of the preferences window). The scroll box
    // holds the paint box; both are created without parent and placed by
    // the window.
    Tscrollplotpage(QWidget *owner, const char *scrollboxname, const char *paintboxname, int width, int height);
    ~Tscrollplotpage();
    Tscrollplotpage(const Tscrollplotpage &) = delete;
    Tscrollplotpage &operator=(const Tscrollplotpage &) = delete;

    // The start of a drawing: the context emptied, or created and given the
    // settings made once; then setscale on the current picture size.
    grcontext &start(const std::function<void(grcontext &)> &setup = {});
    // The picture's size in pixels (at least 1 x 1): the paint box takes it,
    // the context is scaled to it and the part on show is rendered anew.
    void setsize(int width, int height);
    QSize size() const { return {page_.width(), page_.height()}; }
    // Renders the part on show anew (after the objects changed); ends a
    // drawing.
    void refresh();
    // The picture shows nothing until the next drawing; the context keeps
    // its settings.
    void blank() override;
    long drawingsstarted() const override { return started_; }
    // "Graph settings": the context's preferences window; nothing before the
    // first drawing.
    void showsettings();
    // The whole picture, scaled down to fit the limits above; a null image
    // before the first drawing.
    QImage picture();
    // Copy and Print of the whole picture; before the first drawing Copy
    // does nothing and Print prints layout.
    void copypicture();
    void printpicture(QWidget &layout);

    Tscrollbox *scrollbox;
    Tpaintbox *paintbox;
    grcontextP grc;
    // The rendered part and where it lies in the picture.
    QImage bitmap;
    QRect shown;

  private:
    void paint();
    QRect visiblepart() const;
    void render(const QRect &part);
    QWidget *owner_;
    QRect page_{0, 0, 391, 380};
    bool stale_ = true;
    long started_ = 0;
    bool unfinished_ = false; // a drawing started and not yet ended
    bool blank_ = false;      // nothing shown until the next drawing
};
