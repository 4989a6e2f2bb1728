// One graph of a window: its bitmap, the paint box that shows the bitmap at
// 1:1 and re-renders at its new size when resized, and the graph context with
// its preferences window. The analysis windows have one per graph page; the
// plot windows' frame holds one.
#pragma once

#include <QImage>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "graph/graphUnit.h"
#include "numlib/runhooks.h"

struct Texportcopy;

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

// A drawing made on a task's thread for a page (Tplotpage::draft), so that
// a plot of 10^5 points and names costs the user-interface thread nothing
// when the task hands back: a context with the page's settings, made on the
// user-interface thread before the task starts, which the task fills,
// scales and renders (its names placed) into a bitmap of its own, at the
// size the page's paint box has when the task comes to draw. The page takes
// it whole at the hand-back (Tplotpage::adopt) only where drawing there
// would give the same picture; otherwise the window draws as before.
class Tplotdraft {
  public:
    Tplotdraft();
    ~Tplotdraft();
    Tplotdraft(const Tplotdraft &) = delete;
    Tplotdraft &operator=(const Tplotdraft &) = delete;

    // On the task's thread: the context emptied of objects (but in a draft
    // of the drawing on show, Tplotpage::redraft), its bitmap made the paint
    // box's present size and the scale set for it.
    grcontext &start();
    // A draft of the drawing on show (Tplotpage::redraft).
    bool keepsobjects() const { return keepsobjects_; }
    // On the task's thread: renders what start's context holds. With hooks,
    // its per cent goes to them as the objects are painted and a stop they
    // say leaves the draft unfinished (false).
    bool finish(const Trunhooks *hooks = nullptr);

  private:
    friend class Tplotpage;
    std::unique_ptr<Texportcopy> copy_;
    std::function<void(grcontext &)> setup_;
    std::shared_ptr<const std::atomic<std::uint64_t>> shownsize_;
    // What the page was when the draft was made: drawings started, and the
    // thumbnail of its last complete render (a render of the graph settings
    // window, which changes the settings the draft copied, makes another).
    long started_ = 0;
    std::int64_t rendered_ = 0;
    bool fresh_ = false; // the page had no context: the draft has a new one's settings
    bool keepsobjects_ = false; // a draft of the drawing on show (redraft)
    long settings_ = 0;
    QSize size_;
    bool finished_ = false;
};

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

    // A drawing to be made on a task's thread (Tplotdraft), with the settings
    // of the page's context, or those a new context gets from setup when the
    // page has none yet.
    std::shared_ptr<Tplotdraft> draft(const std::function<void(grcontext &)> &setup = {});
    // At the hand-back: the page shows the draft's drawing, as finish()
    // would, when the draft was finished at the size the page draws at now
    // and the page has neither started a drawing nor been rendered with
    // other settings since the draft was made. False, and nothing changed,
    // otherwise: the window then draws on this thread.
    bool adopt(Tplotdraft &d);
    // How many drafts the page has shown.
    long drawingsadopted() const { return adopted_; }
    // A draft of the drawing on show, its objects copied with the page's
    // settings as they are now, to be rendered again on a task's thread;
    // null when the page shows no whole drawing.
    std::shared_ptr<Tplotdraft> redraft();
    // The context's settings were changed without a rendering here (the
    // graph settings of a page that renders aside): a draft made before is
    // not shown.
    void settingschanged() { ++settings_; }

    // A drawing laid out in pixels (texts placed beside its lines at so many
    // pixels) is drawn again by this on a resize, rather than rescaled.
    std::function<void()> redraw;
    // A page whose drawings are made on a task's thread (drafts) asks for a
    // new one through this when its size changes, and goes on showing the
    // picture it has until the draft is adopted: a graph of 10^6 points is
    // never rendered on this thread.
    std::function<void()> redrawaside;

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
    long adopted_ = 0;
    long settings_ = 0;
    // A drawing started and not yet rendered whole.
    bool unfinished_ = false;
    // The paint box's size (width in the high half), as a draft reads it on
    // its thread.
    std::shared_ptr<std::atomic<std::uint64_t>> shownsize_;
    void noteshownsize();
};

// A page of an analysis window: the plot's paint box, stretching, with the
// window's side panel at its right.
QWidget *graphpage(Tplotpage &plot, QWidget *panel);
