#include "frames/analysisframe.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <charconv>
#include <chrono>
#include <cmath>
#include <new>
#include <thread>

#include "numlib/arrays.h"
#include "frames/lettersnote.h"
#include "frames/plotpage.h"
#include "sheet/extraction.h"
#include "sheet/sheet.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "sheet/sheetservice.h"

namespace {

// The pulse of a bar that shows a task runs (made with the bar).
QTimer &busypulse(const QProgressBar &bar) {
    return *bar.findChild<QTimer *>(QStringLiteral("busypulse"), Qt::FindDirectChildrenOnly);
}

} // namespace

Tanalysisframe::Tanalysisframe(QWidget *owner, const Tanalysisspec &spec) : Tform(owner, Closing::free), spec_(spec) {
    buildframe();
}

Tanalysisframe::Tanalysisframe(QWidget *owner, const Twindowrow &row, Tanalysisdata data)
    : Tform(owner, Closing::free), objectname_(row.objectname()), progress_(row.progress) {
    spec_ = {objectname_.c_str(), row.caption, row.helppage, data};
    buildframe();
    switch (progress_) {
    case Tprogressdisplay::percentbar: AniIndicator1->setObjectName("TMSFMXProgressBar1"); break;
    case Tprogressdisplay::plainbar: AniIndicator1->setObjectName("ProgressBar1"); break;
    case Tprogressdisplay::busy: break; // a task shows the pulse below
    case Tprogressdisplay::none: break;
    }
    Panel1->setFixedHeight(row.barheight);
    buildoutputs(row);
}

void Tanalysisframe::buildframe() {
    setObjectName(QString::fromLatin1(spec_.objectname));
    setWindowTitle(qs(spec_.caption));

    Layout1 = named(new QWidget(this), "Layout1");
    Panel1 = named(new QWidget, "Panel1");
    closeButton = button("closeButton", "Close");
    copyButton = button("copyButton", "Copy");
    printButton = button("printButton", "Print");
    helpButton = button("helpButton", "Help");
    taskstopButton = button("taskstopButton", "Stop");
    taskstopButton->hide();
    AniIndicator1 = progressbar("AniIndicator1");
    // A task that cannot say how far it is shows that it runs by a pulse of
    // the bar, four steps a second. The style's own animation of a bar
    // without an end repaints it 30 times a second, which took a large
    // part of the user-interface thread's time over a wide window (more
    // with two windows computing) while the worker ran.
    auto *pulse = new QTimer(AniIndicator1);
    pulse->setObjectName("busypulse");
    pulse->setInterval(250);
    connect(pulse, &QTimer::timeout, AniIndicator1, [bar = AniIndicator1, phase = 0]() mutable {
        // Fills and empties again, so it never reads as per cent done.
        phase = (phase + 1) % 20;
        bar->setValue(10 * (phase <= 10 ? phase : 20 - phase));
    });
    barrow_ = new QHBoxLayout(Panel1);
    for (QWidget *w : {closeButton, copyButton, printButton, helpButton, taskstopButton})
        barrow_->addWidget(w);
    barrow_->addWidget(AniIndicator1, 1);
    barrow_->addStretch();
    body_ = new QVBoxLayout;
    lettersLabel = lettersnotelabel();
    auto *content = new QVBoxLayout(Layout1);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(lettersLabel);
    content->addLayout(body_, 1);
    content->addWidget(Panel1);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(Layout1);

    connect(closeButton, &QPushButton::clicked, this, &Tanalysisframe::closeButtonClick);
    connect(copyButton, &QPushButton::clicked, this, &Tanalysisframe::copyButtonClick);
    connect(printButton, &QPushButton::clicked, this, &Tanalysisframe::printButtonClick);
    connect(helpButton, &QPushButton::clicked, this, &Tanalysisframe::helpButtonClick);
    connect(taskstopButton, &QPushButton::clicked, this, &Tanalysisframe::taskstopButtonClick);
}

Tanalysisframe::~Tanalysisframe() {
    // A task still reads the kept selection: tell it to stop and wait until
    // it has let go. Calls it hands to this thread meanwhile (a message it
    // shows) are served, so it cannot wait for us while we wait for it; its
    // own hand-back then finds the window abandoned and does nothing.
    if (task_)
        abandonframetask(*task_);
    // What the window owns goes in a fixed order: each graph's context, then
    // its bitmap (the context renders into it), then the kept selection. The
    // help windows go with the window's children.
    plots_.clear();
    freecolumns(columns);
    freearray(arr);
    freecolumns(earlier_.columns);
    freearray(earlier_.arr);
}

void Tanalysisframe::buildoutputs(const Twindowrow &row) {
    const bool tabbed = row.tabbed();
    for (const Toutput &o : row.pages()) {
        Tcopysource copy;
        QWidget *widget = nullptr;
        switch (o.kind) {
        case Toutputkind::grid: {
            const std::string name = o.name ? o.name : "TMSFMXGrid" + std::to_string(grids_.size() + 1);
            auto *g = named(new Tresultgrid, name.c_str());
            // Most result grids only show; the few that take typed values
            // keep the grid's own editing and selection.
            if (!row.editablegrids)
                g->setSelectionMode(QAbstractItemView::NoSelection);
            else
                g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
            grids_.push_back(g);
            copy.grid = g;
            widget = g;
            break;
        }
        case Toutputkind::report: {
            const std::string name = "TMSFMXHTMLText" + std::to_string(reports_.size() + 1);
            auto *r = named(new Treporttext, name.c_str());
            reports_.push_back(r);
            copy.report = r;
            widget = r;
            break;
        }
        case Toutputkind::graph: {
            const std::string k = std::to_string(plots_.size() + 1);
            plots_.push_back(std::make_unique<Tplotpage>(this, ("PaintBox" + k).c_str(), row.bitmapwidth,
                                                         row.bitmapheight));
            Tplotpage &plot = *plots_.back();
            // A bitmap not cleared at its making is transparent until drawn.
            if (!row.whitebitmap)
                plot.bitmap.fill(Qt::transparent);
            auto *panel = named(new QWidget, ("graphPanel" + k).c_str());
            auto *column = new QVBoxLayout(panel);
            auto *options = new QVBoxLayout;
            column->addLayout(options);
            column->addStretch();
            QPushButton *settings =
                button(plots_.size() == 1 ? "graphsetButton" : ("graphsetButton" + k).c_str(), "Graph settings");
            column->addWidget(settings);
            connect(settings, &QPushButton::clicked, this, [&plot] { plot.showsettings(); });
            graphpanels_.push_back(options);
            graphsetbuttons_.push_back(settings);
            copy.plot = &plot;
            widget = graphpage(plot, panel);
            break;
        }
        case Toutputkind::options:
            widget = new QWidget;
            break;
        }
        if (tabbed) {
            addpage(o.tab, copy, widget);
        } else {
            body_->addWidget(widget, 1);
            setcopysource(copy);
        }
    }
}

QWidget *Tanalysisframe::page(int tab) const {
    return TabControl1 && tab >= 0 && tab < TabControl1->count() ? TabControl1->widget(tab) : nullptr;
}

void Tanalysisframe::addbarcontrol(QWidget *w) { barrow_->insertWidget(barrow_->indexOf(AniIndicator1), w); }

QHBoxLayout *Tanalysisframe::pageoptions(int tab) {
    for (auto [t, row] : pageoptions_)
        if (t == tab)
            return row;
    // The output moves into a page of its own with the row above it; Copy
    // still takes the output.
    QWidget *output = TabControl1->widget(tab);
    const QString caption = TabControl1->tabText(tab);
    auto *container = new QWidget;
    auto *column = new QVBoxLayout(container);
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    TabControl1->removeTab(tab);
    column->addWidget(output, 1);
    // The tab control hides a page it lets go of.
    output->show();
    TabControl1->insertTab(tab, container, caption);
    pageoptions_.emplace_back(tab, row);
    return row;
}

void Tanalysisframe::showpercentdone() {
    progress_ = Tprogressdisplay::percentbar;
    AniIndicator1->setObjectName("TMSFMXProgressBar1");
}

QProgressBar *Tanalysisframe::percentbar() const {
    return progress_ == Tprogressdisplay::percentbar || progress_ == Tprogressdisplay::plainbar ? AniIndicator1
                                                                                              : nullptr;
}

// What a window shows before a run: its grids, reports, labels, drop-down
// lists and text fields as they were, how many drawings each of its graphs had
// begun, and the members the run puts in place with keep. Made before the
// run (it may fail then, with nothing changed) and made the frame's run
// under way for its lifetime; putback() after a failure shows the earlier
// state again, blanks every graph the failed run began to draw, and puts
// the kept members' earlier values back.
class Tanalysisframe::Tshownresults {
  public:
    explicit Tshownresults(Tanalysisframe &window) : window_(window), outer_(window.run_) {
        for (Tresultgrid *g : window.findChildren<Tresultgrid *>())
            grids_.emplace_back(g, g->keep());
        for (Treporttext *r : window.findChildren<Treporttext *>())
            reports_.emplace_back(r, r->text());
        for (QLabel *l : window.findChildren<QLabel *>())
            labels_.push_back({l, l->text(), l->isHidden()});
        for (QLineEdit *e : window.findChildren<QLineEdit *>())
            edits_.emplace_back(e, e->text());
        for (QComboBox *c : window.findChildren<QComboBox *>()) {
            Tlist list{c, {}, c->currentIndex()};
            list.items.reserve(c->count());
            for (int i = 0; i < c->count(); ++i)
                list.items.push_back(c->itemText(i));
            lists_.push_back(std::move(list));
        }
        for (Tpaintbox *box : window.findChildren<Tpaintbox *>())
            if (box->page)
                drawings_.emplace_back(box, box->page->drawingsstarted());
        window.run_ = this;
    }
    ~Tshownresults() { window_.run_ = outer_; }
    Tshownresults(const Tshownresults &) = delete;
    Tshownresults &operator=(const Tshownresults &) = delete;

    void remember(std::unique_ptr<Tkeptmember> kept) { kept_.push_back(std::move(kept)); }

    void putback() {
        // The members first, latest first: a handler that the steps below
        // set off finds the earlier results.
        for (auto k = kept_.rbegin(); k != kept_.rend(); ++k)
            (*k)->swapvalues();
        kept_.clear();
        for (auto &[box, started] : drawings_)
            if (box && box->page && box->page->drawingsstarted() != started)
                box->page->blank();
        for (auto &[grid, kept] : grids_)
            if (grid)
                grid->putback(*kept);
        for (auto &[report, text] : reports_)
            if (report && report->text() != text)
                report->settext(text);
        for (const Tlabel &l : labels_)
            if (l.label) {
                if (l.label->text() != l.text)
                    l.label->setText(l.text);
                if (l.label->isHidden() != l.hidden)
                    l.label->setHidden(l.hidden);
            }
        for (const Tlist &l : lists_)
            if (l.list)
                putbacklist(*l.list, l);
        // A field the run filled in (a default for the new data) shows
        // what it did before, without telling the window.
        for (auto &[edit, text] : edits_)
            if (edit && edit->text() != text) {
                const QSignalBlocker quiet(edit.data());
                edit->setText(text);
            }
    }

  private:
    struct Tlabel {
        QPointer<QLabel> label;
        QString text;
        bool hidden;
    };
    struct Tlist {
        QPointer<QComboBox> list;
        QStringList items;
        int current;
    };
    // A list whose entries or choice the run changed, as it was, without
    // telling the window (its handlers would compute or draw again).
    static void putbacklist(QComboBox &c, const Tlist &l) {
        bool same = c.count() == l.items.size();
        for (int i = 0; same && i < c.count(); ++i)
            same = c.itemText(i) == l.items[i];
        const QSignalBlocker quiet(&c);
        if (!same) {
            c.clear();
            c.addItems(l.items);
        }
        if (c.currentIndex() != l.current)
            c.setCurrentIndex(l.current);
    }

    Tanalysisframe &window_;
    Tshownresults *outer_;
    std::vector<std::pair<QPointer<Tresultgrid>, std::shared_ptr<Tresultgrid::Tkept>>> grids_;
    std::vector<std::pair<QPointer<Treporttext>, std::string>> reports_;
    std::vector<Tlabel> labels_;
    std::vector<Tlist> lists_;
    std::vector<std::pair<QPointer<QLineEdit>, QString>> edits_;
    std::vector<std::pair<QPointer<Tpaintbox>, long>> drawings_;
    std::vector<std::unique_ptr<Tkeptmember>> kept_;
};

void Tanalysisframe::remember(std::unique_ptr<Tkeptmember> kept) { run_->remember(std::move(kept)); }

void Tanalysisframe::runwhole(const std::function<void()> &run) {
    if (run_) {
        run();
        return;
    }
    Tshownresults shown(*this);
    try {
        run();
    } catch (...) {
        shown.putback();
        throw;
    }
}

void Tanalysisframe::showstopped() {
    for (Treporttext *r : findChildren<Treporttext *>())
        if (r->text() == "Computing ...")
            r->settext("Stopped");
}

void Tanalysisframe::stopall() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<Tanalysisframe *>(w); f && f->processing && f->task_)
            f->task_->stopped = true;
}

bool Tanalysisframe::compute() {
    bool done = false;
    runwhole([&] { done = computerecorded(); });
    return done;
}

bool Tanalysisframe::computerecorded() {
    const unsigned long before = tasksstarted_;
    ranrequested_ = false;
    const bool done = computeresults();
    // A task records its thread at its hand-back; a refusal computed nothing.
    if (done && tasksstarted_ == before)
        computedon_ = ranrequested_ ? Tcomputedon::nothing : Tcomputedon::userinterface;
    return done;
}

void Tanalysisframe::rerun() {
    if (processing)
        return;
    try {
        compute();
    } catch (const std::bad_alloc &) {
        outofmemory();
    } catch (const Tthreadstartfailure &e) {
        dialogs().error(e.what());
    }
}

void Tanalysisframe::execute() {
    if (processing)
        return;
    TcolumnsP earliercolumns;
    TmyarrayP earlierarr;
    QString letters;
    bool taken = false, told = false;
    const bool opened = !isVisible();
    const unsigned long tasksbefore = tasksstarted_;
    const auto restore = [&] {
        columns = std::move(earliercolumns);
        arr = std::move(earlierarr);
    };
    // A selection, a file or a computation too large for the memory left
    // ends the run like a refusal, with a message: the sheet, the earlier
    // selection and the program stay.
    try {
        TcolumnsP freshcolumns;
        TmyarrayP fresharr;
        if (!takeselection(freshcolumns, fresharr))
            return;
        earliercolumns = std::move(columns);
        earlierarr = std::move(arr);
        columns = std::move(freshcolumns);
        arr = std::move(fresharr);
        taken = true;
        // Made before the run, so that showing it after cannot fail.
        letters = lettersnote();
        // The check, the controls and the computation are one run: should it
        // fail, what the window showed and kept comes back with the earlier
        // selection (what its check derives from the selection it keeps with
        // keep).
        bool checked = false, done = false;
        runwhole([&] {
            if (!checkselection())
                return;
            checked = true;
            selectiontaken();
            told = true;
            done = computerecorded();
        });
        if (!checked) {
            restore();
            return;
        }
        // A run stopped part way showed nothing of itself: the earlier
        // selection stays with the earlier results.
        if (!done) {
            restore();
            if (columns || arr)
                selectiontaken();
            return;
        }
        // A task took the run over: its hand-back keeps the new selection or
        // puts this one back.
        if (tasksstarted_ != tasksbefore && processing) {
            earlier_.columns = std::move(earliercolumns);
            earlier_.arr = std::move(earlierarr);
            earlier_.opened = opened;
            earlier_.held = true;
        }
    } catch (const std::bad_alloc &) {
        if (taken)
            restore();
        if (told && (columns || arr))
            selectiontaken();
        outofmemory();
        return;
    } catch (const Tthreadstartfailure &e) {
        // A task the system gave no thread: refused like a selection.
        if (taken)
            restore();
        if (told && (columns || arr))
            selectiontaken();
        dialogs().error(e.what());
        return;
    }
    lettersLabel->setText(letters);
    lettersLabel->setVisible(!letters.isEmpty());
    show();
}

QString Tanalysisframe::lettersnote() const {
    return sequences_ ? QString() : QString::fromStdString(lettersreadnote(lettercolumns(columns.get(), arr.get())));
}

bool Tanalysisframe::takeselection(TcolumnsP &freshcolumns, TmyarrayP &fresharr) {
    if (spec_.data == Tanalysisdata::none)
        return true;
    Tsheetservice *sheet = sheetservice();
    if (!sheet)
        return false;
    // The size first, from the filled span alone, before the cells are read.
    if (const Tsheet *s = sheet->activesheet()) {
        int top = 0, bottom = 0, left = 0, right = 0;
        if (boundselected(*s, top, bottom, left, right) > 0) {
            if (const std::string refusal = rowsrefusal(int64_t{bottom} - top + 1); !refusal.empty()) {
                dialogs().error(refusal);
                return false;
            }
        }
    }
    if (spec_.data == Tanalysisdata::array)
        return sheet->getarray(fresharr, false);
    if (!sheet->getcolumns(freshcolumns))
        return false;
    if (freshcolumns->numcolumns == 0) {
        freecolumns(freshcolumns);
        dialogs().error("No data selected");
        return false;
    }
    for (const TcolumnP &c : freshcolumns->columnlist)
        if (c->isstring()) {
            dialogs().error("Column \"" + c->name + "\" holds text and cannot be analysed");
            freecolumns(freshcolumns);
            return false;
        }
    // A single column is split by its first group column (a column named
    // "All" without one); several columns are samples of their own.
    if (spec_.data == Tanalysisdata::columnsbygroup && freshcolumns->numcolumns == 1) {
        TcolumnsP split;
        getgroups_ascolumns(*freshcolumns, split);
        freshcolumns = std::move(split);
    }
    return true;
}

QWidget *Tanalysisframe::addpage(const char *caption, const Tcopysource &copy, QWidget *page) {
    if (!TabControl1) {
        TabControl1 = named(new QTabWidget, "TabControl1");
        body_->addWidget(TabControl1, 1);
    }
    if (!page)
        page = new QWidget;
    TabControl1->addTab(page, qs(caption));
    pages_.push_back(copy);
    return page;
}

const Tcopysource &Tanalysisframe::shownsource() const {
    if (TabControl1) {
        const int i = TabControl1->currentIndex();
        if (i >= 0 && static_cast<std::size_t>(i) < pages_.size())
            return pages_[static_cast<std::size_t>(i)];
    }
    return single_;
}

void Tanalysisframe::Tbusy::end() noexcept {
    if (!f_)
        return;
    Tanalysisframe &f = *f_;
    f_ = nullptr;
    // The flag first: should the controls fail to follow, the window still
    // computes again.
    f.processing = false;
    try {
        f.setbusy(false);
    } catch (...) {
    }
}

void Tanalysisframe::setbusy(bool busy) {
    processing = busy;
    const auto controls = [this](bool on) {
        for (QWidget *w : computecontrols_)
            w->setEnabled(on);
        AniIndicator1->setValue(0);
        AniIndicator1->setVisible(!on);
    };
    // A window closed while it computed goes once its computation has let
    // go of it.
    if (!busy && closing())
        deleteLater();
    if (!busy)
        taskstopButton->hide();
    try {
        controls(!busy);
    } catch (...) {
        // Busy only whole: a window that could not become busy stays idle.
        if (busy) {
            processing = false;
            try {
                controls(true);
            } catch (...) {
            }
        }
        throw;
    }
}

std::shared_ptr<Tanalysisframe::Ttaskstate> Tanalysisframe::begintask() {
    auto state = std::make_shared<Ttaskstate>();
    try {
        setbusy(true);
        // A task shows that it runs, not how far it is, unless its window
        // shows per cent done.
        if (!percentbar())
            busypulse(*AniIndicator1).start();
    } catch (...) {
        leavetask();
        throw;
    }
    // Kept only for a task about to start: the window's destruction waits
    // for a kept task to finish.
    task_ = state;
    ++tasksstarted_;
    if (stopoffered_) {
        taskstopButton->setEnabled(true);
        taskstopButton->show();
    }
    return state;
}

void Tanalysisframe::startguarded(Ttaskstate &state, const std::function<void()> &start) {
    try {
        start();
    } catch (...) {
        state.finished = true;
        leavetask();
        throw;
    }
}

void Tanalysisframe::leavetask() noexcept {
    processing = false;
    try {
        taskstopButton->hide();
        busypulse(*AniIndicator1).stop();
        setbusy(false);
    } catch (...) {
    }
}

void Tanalysisframe::handback(const Ttaskstate &state, bool (*part)(const void *), const void *context) {
    computedon_ = state.ranon == std::this_thread::get_id() ? Tcomputedon::userinterface : Tcomputedon::task;
    refused_ = false;
    // Closed while the task ran: nothing of it is shown or told, and the
    // window is freed.
    if (closing()) {
        leavetask();
        return;
    }
    struct Tidle {
        Tanalysisframe &f;
        ~Tidle() {
            const bool closed = f.closing();
            f.leavetask();
            // A destructor must not throw: a window that cannot set up its
            // controls after a task is still idle and computes again.
            try {
                if (!closed)
                    f.taskended();
            } catch (...) {
            }
        }
    } idle{*this};
    // The window's part shows the task's results: whole, or the earlier
    // ones are put back.
    // From here the kept selection is the task's: its results go with it.
    Theldselection earlier = std::move(earlier_);
    earlier_ = {};
    bool shown = false;
    try {
        runwhole([&] { shown = part(context); });
    } catch (...) {
        taskfailed(currentexceptiontext());
    }
    settleselection(earlier, shown && !refused_, refused_);
    refused_ = false;
}

void Tanalysisframe::settleselection(Theldselection &earlier, bool shown, bool refused) noexcept {
    if (!earlier.held)
        return;
    if (shown)
        return; // the earlier selection goes with `earlier`
    // A refusal releases the new selection (a first run's too); a run that
    // showed nothing else puts an earlier selection back and keeps a first
    // one, which its window computes from again.
    const bool hadearlier = earlier.columns || earlier.arr;
    if (refused || hadearlier) {
        std::swap(columns, earlier.columns);
        std::swap(arr, earlier.arr);
        freecolumns(earlier.columns);
        freearray(earlier.arr);
    }
    if (hadearlier) {
        // Moves that cannot fail have put it back; the controls and the
        // note follow as far as they can.
        try {
            selectiontaken();
            const QString letters = lettersnote();
            lettersLabel->setText(letters);
            lettersLabel->setVisible(!letters.isEmpty());
        } catch (...) {
        }
    }
    // A window the refused run opened stays hidden, as after a refusal of
    // its check.
    if (refused && earlier.opened) {
        try {
            hide();
        } catch (...) {
        }
    }
}

void Tanalysisframe::taskfailed(const std::string &what) {
    dialogs().error("The computation failed: " + what);
}

void Tanalysisframe::closeEvent(QCloseEvent *event) {
    if (processing) {
        // The computation still holds the window (its hand-back, or the loop
        // on this thread that has called out to this event): the window
        // hides now and is freed when the computation has let go of it
        // (setbusy), without waiting for a worker here.
        if (task_)
            task_->stopped = true;
        setclosing();
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    Tform::closeEvent(event);
}

void Tanalysisframe::closeButtonClick() { close(); }

void Tanalysisframe::taskstopButtonClick() {
    if (task_ && processing)
        task_->stopped = true;
    taskstopButton->setEnabled(false);
}

void Tanalysisframe::copyButtonClick() {
    const Tcopysource &s = shownsource();
    if (s.grid)
        copytexttoclipboard(gridtotext(*s.grid));
    else if (s.report)
        copytexttoclipboard(s.markup ? s.report->text() : s.report->plaintext());
    else if (s.plot) {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setImage(s.plot->bitmap);
    }
}

void Tanalysisframe::printButtonClick() { printform(*Layout1); }

void Tanalysisframe::helpButtonClick() { showhelppage(*this, spec_.helppage); }

std::string resulttext(double x, int P) {
    if (!std::isfinite(x) || x == MISSING)
        return "NA";
    return floattostrg(x, P, 2);
}

void setpcell(Tresultgrid &grid, int col, int row, double p, int P) {
    grid.setcells(col, row, resulttext(p, P));
    grid.setcellcolor(col, row, p < 0.05 ? significantcolor : 0xFFFFFFFFu);
}

std::optional<int> readcount(const QLineEdit &edit, const char *label, int max) {
    const std::string text = edit.text().trimmed().toStdString();
    int v = -1;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || v < 0 || v > max) {
        dialogs().error(std::string(label) + " must be a whole number from 0 to " + std::to_string(max));
        return std::nullopt;
    }
    return v;
}
