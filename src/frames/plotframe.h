// The frame every plot window shares.
//
// A plot window takes the data sheet's selection when its menu command runs,
// keeps it, and rebuilds its graph from it on every option change. The frame
// holds what all of them have in common: the graph context and its bitmap,
// the paint box that only copies the bitmap, re-rendering on resize, the
// option panel on the right, the buttons "Close", "Copy", "Graph settings" and
// "Print", and the order of execute. A window supplies its own hooks: how it
// takes and checks the selection, the context options it fixes once, and its
// drawing (plotdrawing), which reads the options here and is made and
// rendered on a task's thread at the paint box's size: the page shows it
// whole at the hand-back. No plot window draws on the user-interface
// thread: a resize and the graph settings render aside too.
//
// A window whose numbers take long (a matrix of thousands of rows, an
// iterative layout) computes them as its task (starttask), as the analysis
// windows do (frames/frametask.h): the work runs on a thread of the
// program's own, the window shows its per cent and "Stop", and the results
// are drawn at the hand-back, whole or not at all. Close works meanwhile:
// the window goes at once and is freed when the work has let go of it.
//
// A window whose numbers (sorts, bins, densities, grids) take long at the
// sizes users bring builds them the same way, through the frame
// (numberswork and takenumbers): a new selection waits aside while its
// numbers are built, the window goes on drawing the earlier selection with
// the earlier numbers, and the two are swapped in together at the
// hand-back. A selection whose numbers are refused, fail or are stopped
// goes, and the earlier graph stays. Options that change only the drawing
// draw again from the kept numbers; options that change the numbers build
// them again (recomputenumbers).
#pragma once

#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frames/frametask.h"
#include "frames/plotpage.h"
#include "sheet/extraction.h"
#include "graph/graphUnit.h"
#include "platform/background.h"
#include "platform/dialogs.h"
#include "platform/form.h"

class QCheckBox;
class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class Tresultgrid;
class Tsheetservice;

// What distinguishes one plot window's frame from another's.
struct Tplotframespec {
    const char *objectname;
    const char *caption;
    int bitmapwidth;
    int bitmapheight;
    bool freshcontext;  // each accepted execute starts with default graph settings
    bool plotcallback;  // the preferences window's colour scheme re-plots
};

class Tplotframe : public Tform {
    Q_OBJECT
  public:
    ~Tplotframe() override;

    // The menu's entry: take and check the selection, keep it, plot, show.
    // A refused selection changes nothing: an open window goes on showing
    // its earlier graph, a new one stays hidden. A plot that fails part way
    // (out of memory) shows no graph and the earlier numbers (see
    // columnsplot), leaves a new window hidden, and its exception goes on.
    void execute();
    // The window's plot routine as one drawing, whatever asks for it (the
    // menu command, an option, the preferences' colour scheme): a plot that
    // fails part way shows no graph and the earlier numbers, and its
    // exception goes on.
    void columnsplot();

  private:
    Tplotframespec spec_;
    Tplotpage page_; // the graph: its context, bitmap and paint box

  public:
    grcontextP &grc = page_.grc;
    QImage &bitmap = page_.bitmap;
    TmyarrayP arr;      // the selection as a numeric matrix, in windows that take it
    TcolumnsP columns;  // the selection as separate columns, in windows that take it

    QWidget *Layout1;   // the whole content; what Print prints
    // Over the graph: the columns of the kept selection whose nucleotide
    // letters were read as numbers (frames/lettersnote.h); hidden when none.
    QLabel *lettersLabel;
    Tpaintbox *const PaintBox1 = page_.paintbox;
    QWidget *Panel1;    // buttons
    QWidget *Panel2;    // options
    QPushButton *closeButton, *copyButton, *graphsetButton, *printButton;
    // Windows that list their numbers too: the tab control whose first tab
    // "Graph" holds the graph and the options, and the grid of the tab
    // "Numbers"; both none until addnumberstab.
    QTabWidget *TabControl1 = nullptr;
    Tresultgrid *numbersgrid = nullptr;

    void graphsetButtonClick();
    // The bitmap, or the numbers grid as text while its tab is shown; a
    // window with tabs of its own copies what they show.
    virtual void copyButtonClick();
    void printButtonClick();
    void closeButtonClick();

    // What a window builds in its task: its own numbers derive from this.
    // A refusal (the selection allows no plot) is shown as it stands, and
    // the numbers are dropped.
    struct Tplotnumbers {
        virtual ~Tplotnumbers() = default;
        std::string refusal;
        std::thread::id builton; // set by the frame
    };
    // Whether the picture on show was drawn on a task's thread: false before
    // any came and in a window that draws on this thread. Read by the tests
    // that hold the windows to drawing off this thread.
    bool drawnoffthread() const {
        return drawnthread_ != std::thread::id() && drawnthread_ != std::this_thread::get_id();
    }
    // How many drawings made on a task's thread the window has shown.
    long drawingsshown() const { return page_.drawingsadopted(); }
    // A drawing asked for and not yet begun (a resize, an option changed
    // while a task ran): it begins when the events are next served.
    bool drawingwanted() const { return drawsoon_ || drawagain_ || rendersoon_ || renderagain_ || executesoon_; }
    // Whether the numbers now drawn were built on a task's thread: false in
    // a window without numbers of its own and before any came. Read by the
    // tests that hold the windows to building them off this thread.
    bool numbersoffthread() const {
        return numbersthread_ != std::thread::id() && numbersthread_ != std::this_thread::get_id();
    }
    // How many times the window has taken numbers built in its task: an
    // option of the drawing alone draws again from the kept ones.
    long numberstaken() const { return numberstaken_; }
    using Tnumberswork = std::function<std::unique_ptr<Tplotnumbers>(const Trunhooks &)>;
    // True while the window's task runs (starttask).
    bool processing = false;
    // In the bottom panel while a task runs: its per cent done
    // ("TMSFMXProgressBar1") and "Stop", which tells the task to stop and
    // drops its results, so that the window shows what it showed before.
    QProgressBar *taskprogress;
    QPushButton *taskstopButton;
    void taskstopButtonClick();
    // The program is ending: every plot window's task is told to stop, as
    // Stop does; the windows go with the main window, each waiting for its
    // task, which has heard the stop.
    static void stopall();

  protected:
    Tplotframe(QWidget *owner, const Tplotframespec &spec);

    // Takes the selection from the sheet service, checks it and, when it is
    // accepted, keeps it in arr or columns in place of the earlier one. On a
    // refusal it has shown its message, keeps the earlier selection and
    // returns false.
    virtual bool takeselection(Tsheetservice &sheet) = 0;
    // Sets up option controls that depend on the new selection (and, in a
    // window that builds its numbers in its task, the new numbers).
    virtual void setupcontrols() {}

    // The work that builds the numbers of the selection c or a (whichever
    // the window takes), run on the task's thread: it reads only what it
    // captured and the selection, which stays whole until the hand-back; a
    // stopped work returns null. Empty (the default): the window has no
    // numbers of its own and draws straight from the selection.
    virtual Tnumberswork numberswork(const Tcolumns *c, const Tmyarray *a) {
        (void)c;
        (void)a;
        return {};
    }
    // Keeps the numbers built for the selection now kept, in place of the
    // earlier ones; a window casts them to its own type.
    virtual void takenumbers(std::unique_ptr<Tplotnumbers> numbers) { (void)numbers; }
    // Builds the numbers of the kept selection again (an option that changes
    // them), and draws at the hand-back; nothing while a task runs or with
    // no selection.
    void recomputenumbers();
    // Sets the context options the window fixes once, when the context is made.
    virtual void setupgraph(grcontext &) {}
    // The window's drawing of the kept selection: made here, where it reads
    // the options (into values it captures), and run on a task's thread,
    // where it fills g (emptied, scaled to the size it is drawn at: the paint
    // box's) from what it captured and from the selection and the numbers
    // the window keeps, which stay whole until the hand-back. It touches no
    // widget there and asks hooks where its work is long. A window whose
    // drawing reads members of its own that go before the frame's (its
    // numbers) calls abandontask() first in its destructor. Empty: nothing
    // to draw.
    using Tplotdrawing = std::function<void(grcontext &g, const Trunhooks &hooks)>;
    virtual Tplotdrawing plotdrawing() { return {}; }
    // On this thread, once a drawing made aside is on show: a window whose
    // layout follows its picture (the paint box's height made room for the
    // legend the drawing laid out) fits it here, and what only the drawing
    // could learn (a map it could not make) is told here, from what the
    // window gave its drawing to fill; a drawing not shown tells nothing.
    virtual void drawingshown() {}
    // The layout of the option panel, where a window adds its controls.
    QVBoxLayout *options() const { return options_; }
    // A check box added to the option panel that re-plots when toggled.
    QCheckBox *addoption(const char *name, const char *caption, bool checked = false);
    // Puts the graph and the option panel on a tab "Graph" and adds a tab
    // "Numbers" with a grid of 2 columns and 100 rows that cannot be edited;
    // Copy then follows the tab shown.
    Tresultgrid &addnumberstab();

    // Controls that start a computation: disabled while the task runs.
    void addcomputecontrol(QWidget *w) { computecontrols_.push_back(w); }
    // Runs work on a thread of its own as the window's one task: the window
    // is busy (processing, its compute controls disabled, the per cent and
    // "Stop" shown) until the hand-back, which runs on the user-interface
    // thread on every exit path: done(result) when the work returned and
    // was not stopped, the message "The computation failed: ..." when it
    // threw; then ended(), also after a stop (not when the window has been
    // closed or is being destroyed). Options are read before and captured
    // by the work. A thread the system will not start leaves the window idle
    // and Tthreadstartfailure goes on to the caller.
    template <class R>
    void starttask(std::function<R(const Trunhooks &)> work, std::function<void(R &)> done,
                   std::function<void()> ended = {}) {
        const std::shared_ptr<Tframetaskstate> state = begintask();
        try {
            const Trunhooks hooks = frametaskhooks(state, taskprogress);
            runinbackground<std::shared_ptr<R>>(
                this,
                [state, hooks, work = std::move(work)] {
                    Tframetaskfinished finished{*state};
                    state->ranon = std::this_thread::get_id();
                    return std::make_shared<R>(work(hooks));
                },
                [this, state, done = std::move(done), ended](std::shared_ptr<R> r) {
                    // A window being destroyed waits for its work and is
                    // not touched.
                    if (!state->abandoned)
                        handback(*state, [&] { done(*r); }, ended);
                },
                [this, state, ended](std::exception_ptr failure) {
                    if (!state->abandoned)
                        handback(*state, [&] { std::rethrow_exception(failure); }, ended);
                });
        } catch (...) {
            leavetask();
            throw;
        }
    }
    void closeEvent(QCloseEvent *event) override;
    // Tells a running task to stop and waits until it has let go (its
    // hand-back then does nothing). The frame's destructor does it for arr;
    // a window whose task reads members of its own calls it first in its
    // destructor, before they go.
    void abandontask() noexcept;

  private:
    QVBoxLayout *options_;
    QWidget *graphtab_; // the graph and the option panel side by side
    std::vector<QWidget *> computecontrols_;
    std::shared_ptr<Tframetaskstate> task_;
    std::thread::id numbersthread_;
    long numberstaken_ = 0;
    std::thread::id drawnthread_;
    // A drawing is to begin when the events are next served (drawsoon_), or
    // once the task that runs now is over (drawagain_).
    bool drawsoon_ = false;
    bool drawagain_ = false;
    // The same for a rendering of the drawing on show with the graph
    // settings changed (rerender).
    bool rendersoon_ = false;
    bool renderagain_ = false;
    // The task that runs is a drawing (drawaside).
    bool drawing_ = false;
    // The menu's command came while a drawing ran: it runs once the drawing
    // has let go.
    bool executesoon_ = false;
    void executelater() noexcept;
    void rendersoon() noexcept;
    void rerender();
    // The plot routine: the graph built again from the kept selection and
    // the options. The window's drawing (plotdrawing) is made on a task's
    // thread and rendered there, at the paint box's size, and the page shows
    // it whole at the hand-back; it is the only way a plot window draws. A
    // resize, an option or the graph settings changed meanwhile draw again
    // once the task is over. A stopped drawing leaves the earlier picture
    // (a new window with none hides again); a failed one is told and leaves
    // the earlier picture and numbers.
    void plotselection();
    // Runs the drawing into the draft (nothing to add in a draft of the
    // drawing on show), renders it on the task's thread and shows it.
    void drawaside(std::shared_ptr<Tplotdraft> draft, Tplotdrawing drawing, std::function<void()> putback);
    // The numbers grid as it was, while a plot routine runs.
    std::function<void()> putbacknumbers_;
    void drawsoon() noexcept;
    // putback: the numbers grid as it was before the drawing was made, for a
    // drawing that is not shown.
    void startdrawing(Tplotdrawing drawing, std::function<void()> putback);
    // A new selection waiting for its numbers.
    TcolumnsP pendingcolumns_;
    TmyarrayP pendingarr_;
    // Runs the numbers of the pending selection (fresh) or the kept one.
    void startnumbers(Tnumberswork work, bool fresh);
    void shownumbers(std::unique_ptr<Tplotnumbers> &numbers, bool fresh);
    void droppending() noexcept;
    // The busy state of a task about to start, and back.
    std::shared_ptr<Tframetaskstate> begintask();
    void leavetask() noexcept;
    // The window's part of a hand-back (show, after a task that was neither
    // stopped nor closed; its failure is told), then the idle state and
    // ended, however the part ends.
    void handback(const Tframetaskstate &state, const std::function<void()> &show, const std::function<void()> &ended);
};

// A plot window of columns taken in pairs (x and y, angle and radius): the
// frame keeps the number of pairs with the selection, gives each pair a
// colour of the scheme and an entry in the legend, and names the axes after
// the first pair while the pairs are not told apart.
class Tpairplotframe : public Tplotframe {
  public:
    int N2 = 0; // number of column pairs

  protected:
    // Takes the selection as column pairs, or refuses it with its message.
    using Tpairtaker = bool (*)(Tsheetservice &sheet, TcolumnsP &columns, int &pairs);
    Tpairplotframe(QWidget *owner, const Tplotframespec &spec, Tpairtaker take);

    bool takeselection(Tsheetservice &sheet) override;

    // The start of a plot of the pairs: one colour per
    // pair, the scale set, and a legend of the pairs when they are told
    // apart (asked by `tellapart`, and more than one pair), otherwise no
    // legend and the first pair's names on the axes. The legend's lists are
    // begun for plotpair to fill.
    struct Tpairstart {
        std::vector<TAlphaColor> colours;
        bool apart;
    };
    Tpairstart startpairs(grcontext &g, bool tellapart);

    // Pair p (1-based): its two columns and colour; its first column's name
    // and its colour go into the legend.
    struct Tplotpair {
        const Tcolumn &first;
        const Tcolumn &second;
        TAlphaColor colour;
    };
    Tplotpair plotpair(grcontext &g, int p, const std::vector<TAlphaColor> &colours);

  private:
    Tpairtaker take_;
};
