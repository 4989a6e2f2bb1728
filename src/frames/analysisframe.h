// The frame every analysis window shares.
//
// An analysis window is opened by its menu command through the form finder,
// which calls execute: the frame takes the sheet's selection in the form the
// window asks for (columns, columns split by group, or a matrix), lets the
// window check it, keeps it, has the window compute and shows it. A refused
// selection changes nothing: an open window keeps its earlier selection and
// results (so its Recompute never works on released data), and a new window
// stays hidden.
//
// The frame also holds what every window has: the bottom panel with "Close",
// "Copy", "Print" and "Help", the pages and what Copy takes from each, the
// processing guard, and the protocol of a computation run as a background
// task. A window supplies its controls, its checks and its compute step.
//
// A window computes only as its task: its compute step reads the options,
// starts the task (starttask) and returns; the work runs on a thread of the
// program's own and its results are shown at the hand-back, so that this
// thread answers the user whatever the size of the selection. The frame has
// no other road: no loop of a window runs on this thread. It records where
// each run computed (lastrunthread), and a test over every window of the
// menu holds each to its task.
//
// Close works while the window computes: the window goes at once and what
// the computation brings afterwards is dropped (nothing shown, nothing
// written, no message). A task is told to stop; the window object stays,
// hidden, until the task hands back, and is freed then: this thread never
// waits for a worker that has not yet heard the stop.
//
// A run shows its results whole or not at all, whatever started it (the
// menu command, Compute, an option that computes again, a task's hand-back):
// the frame keeps what the window shows as it was before the run (its
// result grids, reports, labels, drop-down lists and text fields) and puts
// it back when the run fails part way; every graph of the window the failed
// run began to draw is left blank (the run's part of a drawing is never
// shown, also after a resize); the earlier selection comes back too. What a
// window keeps in members of its own (a result record that its option
// handlers draw from, or what its check derives from a new selection) it
// puts in place with keep, which puts the earlier one back when the run
// fails, so that an option changed afterwards draws the earlier results and
// never the failed run's. The menu command's run takes in the check of the
// selection and selectiontaken.
#pragma once

#include <QPointer>
#include <QProgressBar>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "sheet/extraction.h"
#include "numlib/runhooks.h"
#include "platform/background.h"
#include "platform/colornames.h"
#include "platform/form.h"
#include "frames/frametask.h"
#include "frames/windowtable.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class Tplotpage;
class Treporttext;
class QWidget;
class Tresultgrid;

// How a window takes the sheet's selection.
enum class Tanalysisdata {
    none,           // values typed into the window
    columns,        // separate columns (getcolumns)
    columnsbygroup, // a single column split by its first group column, else the columns
    array,          // a numeric matrix (getarray, empty selections refused)
};

struct Tanalysisspec {
    const char *objectname; // "unisummaryForm"
    const char *caption;    // the window caption
    const char *helppage;   // "unisummary.html"
    Tanalysisdata data;
};

// What Copy puts on the clipboard while a page is shown: a grid as
// tab-separated text, a report as plain text (or with its markup, where a
// window copies it so), or a graph as a bitmap.
struct Tcopysource {
    Tresultgrid *grid = nullptr;
    Treporttext *report = nullptr;
    Tplotpage *plot = nullptr;
    bool markup = false;
};

class Tanalysisframe : public Tform {
    Q_OBJECT
  public:
    ~Tanalysisframe() override;

    // The menu's entry (see above). Does nothing while the window computes:
    // the menu command then only brings it to the front.
    void execute();

    // The kept selection, in the form the window takes.
    TcolumnsP columns;
    TmyarrayP arr;
    // True while a computation of the window runs (its task) or a question
    // of a run is asked (asking).
    bool processing = false;

    QWidget *Layout1;               // everything; what Print prints
    // Over the results: the columns of the kept selection whose nucleotide
    // letters were read as numbers (frames/lettersnote.h); hidden when none.
    QLabel *lettersLabel;
    QTabWidget *TabControl1 = nullptr; // the pages, in windows that have several
    QWidget *Panel1;                // the bottom panel
    QPushButton *closeButton, *copyButton, *printButton, *helpButton;
    QProgressBar *AniIndicator1;    // shown while a computation runs
    // "Stop", shown while a task runs in a window that offers it: the task
    // is told to stop and its results are dropped, so the window shows what
    // it showed before.
    QPushButton *taskstopButton;

    // Where the computation of the window's last run took place: on a task's
    // thread (starttask), or here on the user-interface thread, in the
    // window's compute step; nothing before a run has computed, and nothing
    // after a run of a window that computes only when asked (a "Compute"
    // button: computesonrequest). Recorded on every run, read by the
    // tests that hold every window to computing off this thread.
    enum class Tcomputedon { nothing, userinterface, task };
    Tcomputedon lastrunthread() const { return computedon_; }

    // Recompute and the options that compute again: compute from the kept
    // selection as one run (see above); out of memory, the earlier results
    // stay with one message. Nothing while the window computes.
    void rerun();

    void closeButtonClick();
    void taskstopButtonClick();

    // The program is ending: every analysis window's task and loop is told
    // to stop, as Stop does, so that none keeps the process alive (a loop
    // on the user-interface thread would otherwise go on serving events
    // after the main window has gone). Their windows are freed with the
    // main window, each waiting for its task, which has heard the stop.
    static void stopall();
    void copyButtonClick();
    void printButtonClick();
    void helpButtonClick();

    // The outputs of a window built from its configuration row, in the
    // order of their kind within the row (grid(0) is the row's first grid).
    Tresultgrid *grid(int k) const { return grids_.at(static_cast<std::size_t>(k)); }
    Treporttext *report(int k) const { return reports_.at(static_cast<std::size_t>(k)); }
    Tplotpage &plot(int k) const { return *plots_.at(static_cast<std::size_t>(k)); }
    // "Graph settings" of graph k: graphsetButton, graphsetButton2, ...
    QPushButton *graphsetbutton(int k) const { return graphsetbuttons_.at(static_cast<std::size_t>(k)); }
    // The page of TabControl1 at a tab index (nullptr without tabs).
    QWidget *page(int tab) const;

  protected:
    Tanalysisframe(QWidget *owner, const Tanalysisspec &spec);
    // A window of the Diversity and Timeseries menus: caption, help page,
    // pages, bitmaps, progress display and button bar from its
    // row (frames/windowtable.h).
    Tanalysisframe(QWidget *owner, const Twindowrow &row, Tanalysisdata data);

    // The right-hand panel of graph k's page, for the window's plot options
    // (above its "Graph settings" button).
    QVBoxLayout *graphpanel(int k) const { return graphpanels_.at(static_cast<std::size_t>(k)); }
    // A control of the window in the bottom panel, before the progress display.
    void addbarcontrol(QWidget *w);
    // A row for the window's options above the output of page `tab` (a grid
    // or report page built from the window's row), made on the first call.
    QHBoxLayout *pageoptions(int tab);
    // The window's tasks show per cent done on the bar ("TMSFMXProgressBar1")
    // rather than only that they run.
    void showpercentdone();
    // The window's tasks can be stopped with "Stop": for a window whose
    // hand-back only shows results (nothing it must undo when they never
    // come) and whose work hears the hooks' stop.
    void offerstop() { stopoffered_ = true; }
    // A refusal by the number of rows alone, given before any cell of a new
    // selection is read: rows is the span of the selection's filled rows,
    // which the selection taken would hold. The message, or "" to take it.
    // A window whose run has a limit of rows says it here too, so that a
    // selection far past it is refused at once instead of after its copy.
    virtual std::string rowsrefusal(int64_t rows) const {
        (void)rows;
        return {};
    }
    // The window's own checks of a new selection, which the frame has put in
    // columns or arr; on a refusal the window shows its message and returns
    // false, and the frame restores the earlier selection.
    virtual bool checkselection() { return true; }
    // The kept selection has changed (a new one taken, or an earlier one put
    // back): set up the controls that depend on it.
    virtual void selectiontaken() {}
    // computeresults as one run (see above): what every road of the window
    // to a computation calls. The exception of a failed run goes on, after
    // the results on show have been put back.
    bool compute();
    // Computes from the kept selection and fills the results. False when the
    // run was refused with a message and nothing on show changed; the frame
    // then puts the earlier selection back.
    virtual bool computeresults() = 0;
    // Said by a compute step that computes nothing until the user asks (its
    // "Compute" button starts a task).
    void computesonrequest() { ranrequested_ = true; }
    // Said by a task's hand-back (done) that finds the data unusable, after
    // its message and before showing anything: the run is a refusal, so a
    // new selection gives way to the earlier one (and a window opened by the
    // run hides again), as when computeresults refuses.
    void refuseselection() { refused_ = true; }
    // A new selection waits for the hand-back of the task it started: the
    // results on show are still the earlier selection's, so a control that
    // draws them must not take names or groups from the kept selection.
    bool selectionpending() const { return earlier_.held; }
    // Runs ask with the window in its computing state, its compute controls
    // disabled: a question of the run (a dialog of options) asked here
    // before its task starts.
    template <class F> decltype(auto) asking(F &&ask) {
        Tbusy busy(*this);
        return ask();
    }
    // A run of the window's own that does not go through compute (a
    // recomputation of part of the results): run as one run, like compute.
    // Inside a run under way, run is part of it.
    void runwhole(const std::function<void()> &run);
    // Puts fresh in place of a result the window keeps in a member of its
    // own: should the run under way fail, the earlier value comes back (and
    // fresh is freed); outside a run it is a plain assignment. Nothing has
    // changed when keep itself fails.
    template <class T> void keep(T &member, T fresh) {
        static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T> &&
                          std::is_nothrow_swappable_v<T>,
                      "a kept result must move without failing");
        if (!run_) {
            member = std::move(fresh);
            return;
        }
        auto kept = std::make_unique<Tkeptvalue<T>>(member, std::move(fresh));
        Tkeptvalue<T> &k = *kept;
        remember(std::move(kept));
        k.swapvalues();
    }

    // The window's content above the bottom panel.
    QVBoxLayout *body() const { return body_; }
    // A page of TabControl1 (made on the first call) and what Copy takes
    // from it: the given widget, or a new one; returns the page for the
    // window to fill.
    QWidget *addpage(const char *caption, const Tcopysource &copy, QWidget *page = nullptr);
    // What Copy takes in a window without pages.
    void setcopysource(const Tcopysource &copy) { single_ = copy; }
    // What Copy takes from page `tab` from now on: for a page whose own tabs
    // show different outputs, set as its shown tab changes.
    void setpagecopy(int tab, const Tcopysource &copy) { pages_.at(static_cast<std::size_t>(tab)) = copy; }
    // Controls that start a computation: disabled while one runs.
    void addcomputecontrol(QWidget *w) { computecontrols_.push_back(w); }
    // A window of nucleotide sequences reads the letters as the codes it
    // means: it says nothing of them.
    void readssequences() { sequences_ = true; }

    // The computing state: processing set, the compute controls disabled,
    // the indicator shown; and back (a window closed meanwhile is freed
    // then).
    void setbusy(bool busy);
    // The computing state for a scope: on from its making until end() or
    // the scope's end, however the scope ends (an exception too).
    class Tbusy {
      public:
        explicit Tbusy(Tanalysisframe &f) : f_(&f) { f.setbusy(true); }
        ~Tbusy() { end(); }
        Tbusy(const Tbusy &) = delete;
        Tbusy &operator=(const Tbusy &) = delete;
        void end() noexcept;

      private:
        Tanalysisframe *f_;
    };
    // A task of the window has handed back (after its results, or after the
    // message of its failure) and the window is idle again; not called when
    // the window has been closed or is being destroyed.
    virtual void taskended() {}

    // Runs work on a thread of its own as the window's one task: the window
    // is busy until the hand-back, which runs on the user-interface thread on
    // every exit path: done(result) when the work returned, or an error
    // message naming the failure when it threw; then the window is idle
    // again. Options must be read before, on the user-interface thread, and
    // captured by the work. The work's hooks tell it to stop when the window
    // is being destroyed (the window waits for it then), when the window is
    // closed (then the hand-back only frees the window) or when "Stop" is
    // clicked (then the hand-back shows nothing of the work: the earlier
    // results stay, as after a refused run). A task whose thread
    // the system will not start is refused at once: the window is idle
    // again and Tthreadstartfailure goes on to the caller (execute and
    // rerun, or the application object, show its message).
    // A window whose row shows per cent done has the work's progress (0..100)
    // shown as it comes, without the work waiting for this thread.
    template <class R> void starttask(std::function<R(const Trunhooks &)> work, std::function<void(R &)> done) {
        auto state = begintask();
        // Handed over by reference, so that handing it over cannot fail.
        const auto start = [&] {
            // Only a bar that shows per cent is sent the work's progress.
            const Trunhooks hooks = frametaskhooks(state, percentbar());
            runinbackground<std::shared_ptr<R>>(
                this,
                [state, hooks, work = std::move(work)] {
                    Tframetaskfinished finished{*state};
                    state->ranon = std::this_thread::get_id();
                    return std::make_shared<R>(work(hooks));
                },
                [this, state, done = std::move(done)](std::shared_ptr<R> r) {
                    const auto part = [&] {
                        if (state->stopped) {
                            showstopped();
                            return false;
                        }
                        done(*r);
                        return true;
                    };
                    if (!state->abandoned)
                        handback(*state, partof(part), &part);
                },
                [this, state](std::exception_ptr failure) {
                    const auto part = [&] {
                        if (!state->stopped)
                            std::rethrow_exception(failure);
                        showstopped();
                        return false;
                    };
                    if (!state->abandoned)
                        handback(*state, partof(part), &part);
                });
        };
        startguarded(*state, std::cref(start));
    }

  private:
    class Tshownresults;
    // A member put in place by keep, with the value it held before.
    struct Tkeptmember {
        virtual ~Tkeptmember() = default;
        virtual void swapvalues() noexcept = 0;
    };
    template <class T> struct Tkeptvalue final : Tkeptmember {
        Tkeptvalue(T &m, T &&fresh) : member(m), other(std::move(fresh)) {}
        void swapvalues() noexcept override {
            using std::swap;
            swap(member, other);
        }
        T &member;
        T other;
    };
    // Keeps a kept member's record with the run under way (may fail, with
    // nothing changed).
    void remember(std::unique_ptr<Tkeptmember> kept);
    // What the run under way put back on failure; null outside a run.
    Tshownresults *run_ = nullptr;

    using Ttaskstate = Tframetaskstate;
    std::shared_ptr<Ttaskstate> begintask();
    // Runs start, which hands the task to the pool. Should it fail, the
    // task never started and no hand-back will come: the window is idle
    // again before the failure goes on.
    void startguarded(Ttaskstate &state, const std::function<void()> &start);
    // The computing state of a task left: the indicator as before it and
    // processing off (first, so the window computes again even should a
    // control fail to follow).
    void leavetask() noexcept;
    // Runs the window's part of a hand-back, part(context) (true when it
    // showed the task's results), settles the selection the task computed
    // from, then leaves the computing state even if that part throws. The
    // part is handed over as a plain function and its context, so that
    // handing it over allocates nothing: a hand-back that cannot allocate
    // still leaves the computing state.
    void handback(const Ttaskstate &state, bool (*part)(const void *), const void *context);
    template <class P> static auto partof(const P &) -> bool (*)(const void *) {
        return [](const void *p) { return (*static_cast<const P *>(p))(); };
    }
    // After the hand-back of a task that a new selection started: kept when
    // the task's results are shown; otherwise the earlier selection comes
    // back, and a window that had shown nothing before hides again after a
    // refusal (refuseselection).
    struct Theldselection;
    void settleselection(Theldselection &earlier, bool shown, bool refused) noexcept;
    // The window's computeresults, with where it computed recorded.
    bool computerecorded();
    void taskfailed(const std::string &what);
    // After a stopped run: a report that said "Computing ..." says
    // "Stopped", so that no page waits for results that will not come.
    void showstopped();
    // Takes a new selection into fresh records; false after a refusal.
    bool takeselection(TcolumnsP &freshcolumns, TmyarrayP &fresharr);
    const Tcopysource &shownsource() const;
    void buildframe();
    void buildoutputs(const Twindowrow &row);
    // What lettersLabel says of the kept selection.
    QString lettersnote() const;
    // The progress bar that tasks move, or nullptr where tasks show only that
    // they run.
    QProgressBar *percentbar() const;

    Tanalysisspec spec_;
    std::string objectname_;
    Tprogressdisplay progress_ = Tprogressdisplay::none;
    bool sequences_ = false;
    bool stopoffered_ = false;
    QVBoxLayout *body_;
    QHBoxLayout *barrow_ = nullptr;
    std::vector<Tresultgrid *> grids_;
    std::vector<Treporttext *> reports_;
    std::vector<std::unique_ptr<Tplotpage>> plots_;
    std::vector<QVBoxLayout *> graphpanels_;
    std::vector<QPushButton *> graphsetbuttons_;
    Tcopysource single_;
    std::vector<Tcopysource> pages_;
    std::vector<QWidget *> computecontrols_;
    std::shared_ptr<Ttaskstate> task_;
    // Tasks started so far, and what the last run recorded.
    unsigned long tasksstarted_ = 0;
    bool ranrequested_ = false;
    // The selection a new one replaced, held while the task the new one
    // started runs (the hand-back settles it), and whether the run opened
    // the window.
    struct Theldselection {
        bool held = false, opened = false;
        TcolumnsP columns;
        TmyarrayP arr;
    } earlier_;
    bool refused_ = false;
    Tcomputedon computedon_ = Tcomputedon::nothing;
    std::vector<std::pair<int, QHBoxLayout *>> pageoptions_;

  protected:
    void closeEvent(QCloseEvent *event) override;
};

// The number format of result grids and reports: P significant digits, fixed
// notation for rounded magnitudes from 0.0001 to below 10^P, else "E" with at
// least two exponent digits; the locale's separator. A value that is not
// finite (or the missing value) is shown as "NA".
std::string resulttext(double x, int P);

// The colour that marks a p value below 0.05 in a result grid.
inline constexpr TAlphaColor significantcolor = 0xFFFAEBD7u;
// Writes p into a grid cell with P digits and colours the cell antique white
// when p < 0.05 (strictly), white otherwise.
void setpcell(Tresultgrid &grid, int col, int row, double p, int P);

// The most replicates a permutation or Monte Carlo field takes.
inline constexpr int maxreplicates = 10000000;
// A count field's whole number 0..max, or nothing after the message "LABEL
// must be a whole number from 0 to MAX".
std::optional<int> readcount(const QLineEdit &edit, const char *label, int max = maxreplicates);
