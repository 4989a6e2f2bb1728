#include "frames/plotframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QProgressBar>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include "frames/lettersnote.h"
#include "sheet/sheetservice.h"
#include "graph/graphcolors.h"
#include "graph/graphprefUnit.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"

Tplotframe::Tplotframe(QWidget *owner, const Tplotframespec &spec)
    : Tform(owner, Closing::free), spec_(spec), page_(this, "PaintBox1", spec.bitmapwidth, spec.bitmapheight) {
    setObjectName(QString::fromLatin1(spec.objectname));
    setWindowTitle(QString::fromUtf8(spec.caption));

    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));

    Panel2 = new QWidget;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    options_ = new QVBoxLayout(Panel2);
    options_->setAlignment(Qt::AlignTop);

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    auto button = [this, buttons](const char *name, const char *caption, void (Tplotframe::*handler)()) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    closeButton = button("closeButton", "Close", &Tplotframe::closeButtonClick);
    copyButton = button("copyButton", "Copy", &Tplotframe::copyButtonClick);
    graphsetButton = button("graphsetButton", "Graph settings", &Tplotframe::graphsetButtonClick);
    printButton = button("printButton", "Print", &Tplotframe::printButtonClick);
    buttons->addStretch();
    taskprogress = new QProgressBar;
    taskprogress->setObjectName(QStringLiteral("TMSFMXProgressBar1"));
    taskprogress->setRange(0, 100);
    taskprogress->hide();
    buttons->addWidget(taskprogress);
    taskstopButton = button("taskstopButton", "Stop", &Tplotframe::taskstopButtonClick);
    taskstopButton->hide();

    graphtab_ = new QWidget;
    auto *top = new QHBoxLayout(graphtab_);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(PaintBox1, 1);
    top->addWidget(Panel2);
    lettersLabel = lettersnotelabel();
    auto *content = new QVBoxLayout(Layout1);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(lettersLabel);
    content->addWidget(graphtab_, 1);
    content->addWidget(Panel1);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(Layout1);
}

Tplotframe::~Tplotframe() { abandontask(); }

void Tplotframe::abandontask() noexcept {
    // A task still reads what the window keeps: it is told to stop and
    // waited for; its hand-back then finds the window gone.
    if (task_)
        abandonframetask(*task_);
}

std::shared_ptr<Tframetaskstate> Tplotframe::begintask() {
    auto state = std::make_shared<Tframetaskstate>();
    // The flag first: should a control fail to follow, leavetask still
    // makes the window compute again.
    processing = true;
    try {
        for (QWidget *w : computecontrols_)
            w->setEnabled(false);
        taskprogress->setValue(0);
        taskstopButton->setEnabled(true);
        if (drawing_) {
            // A drawing, which an option or a resize starts, is most often
            // over at once: its per cent and "Stop" come only when it goes
            // on, so that the bottom row (and a narrow window's width) does
            // not change with every small drawing.
            QTimer::singleShot(400, this, [this, state] {
                if (processing && task_ == state) {
                    taskprogress->show();
                    taskstopButton->show();
                }
            });
        } else {
            taskprogress->show();
            taskstopButton->show();
        }
    } catch (...) {
        leavetask();
        throw;
    }
    task_ = state;
    return state;
}

void Tplotframe::leavetask() noexcept {
    processing = false;
    drawing_ = false;
    try {
        // A window closed while it computed goes once its task has let go.
        if (closing())
            deleteLater();
        taskprogress->hide();
        taskstopButton->hide();
        for (QWidget *w : computecontrols_)
            w->setEnabled(true);
    } catch (...) {
    }
}

void Tplotframe::handback(const Tframetaskstate &state, const std::function<void()> &show,
                          const std::function<void()> &ended) {
    if (closing()) {
        leavetask();
        return;
    }
    struct Tidle {
        Tplotframe &f;
        const std::function<void()> &ended;
        ~Tidle() {
            f.leavetask();
            // A destructor must not throw: what ended cannot do is told.
            if (ended)
                tellguarded(ended);
            // A drawing asked for while the task ran (an option, a resize,
            // the numbers just taken) begins now.
            if (f.executesoon_) {
                // The menu's command, which draws the new selection.
                f.drawagain_ = false;
                f.renderagain_ = false;
                f.executelater();
            } else if (f.drawagain_) {
                f.drawagain_ = false;
                f.renderagain_ = false;
                f.drawsoon();
            } else if (f.renderagain_) {
                f.renderagain_ = false;
                f.rendersoon();
            }
        }
    } idle{*this, ended};
    if (state.stopped)
        return;
    try {
        show();
    } catch (...) {
        tellguarded([] { dialogs().error("The computation failed: " + currentexceptiontext()); });
    }
}

void Tplotframe::stopall() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<Tplotframe *>(w)) {
            f->drawagain_ = false;
            f->drawsoon_ = false;
            f->renderagain_ = false;
            f->rendersoon_ = false;
            f->executesoon_ = false;
            if (f->processing && f->task_)
                f->task_->stopped = true;
        }
}

void Tplotframe::taskstopButtonClick() {
    if (task_ && processing)
        task_->stopped = true;
    // Stopped: nothing begins again by itself.
    drawagain_ = false;
    drawsoon_ = false;
    renderagain_ = false;
    rendersoon_ = false;
    taskstopButton->setEnabled(false);
}

void Tplotframe::closeEvent(QCloseEvent *event) {
    if (processing) {
        // The task still holds the window: it hides now and is freed when
        // the task has let go of it, without waiting for a worker here.
        if (task_)
            task_->stopped = true;
        setclosing();
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    Tform::closeEvent(event);
}

void Tplotframe::execute() {
    Tsheetservice *sheet = sheetservice();
    if (!sheet)
        return;
    // A running task reads the selection it was given, which stays. A
    // drawing of it is told to stop: the new selection is taken once it has
    // let go (its numbers, which a new selection may need, are never
    // dropped for it).
    if (processing) {
        if (drawing_ && task_) {
            task_->stopped = true;
            executesoon_ = true;
        }
        return;
    }
    // Taken over the kept selection (the window's own taker knows only the
    // members), which comes back at once when the new one has numbers to
    // build or was refused.
    TcolumnsP earliercolumns = std::move(columns);
    TmyarrayP earlierarr = std::move(arr);
    bool taken = false;
    try {
        taken = takeselection(*sheet);
    } catch (...) {
        columns = std::move(earliercolumns);
        arr = std::move(earlierarr);
        throw;
    }
    if (!taken) {
        columns = std::move(earliercolumns);
        arr = std::move(earlierarr);
        return;
    }
    if (Tnumberswork work = numberswork(columns.get(), arr.get())) {
        pendingcolumns_ = std::move(columns);
        pendingarr_ = std::move(arr);
        columns = std::move(earliercolumns);
        arr = std::move(earlierarr);
        // Shown at once, with the earlier graph if any, so that its per cent
        // and "Stop" are seen while the numbers are built.
        show();
        startnumbers(std::move(work), true);
        return;
    }
    // A taker that left a member empty kept its new selection aside (the
    // network plot's own task): the earlier one stays until then.
    if (!columns)
        columns = std::move(earliercolumns);
    if (!arr)
        arr = std::move(earlierarr);
    showlettersnote(*lettersLabel, columns.get(), arr.get());
    const bool wasshown = isVisible();
    try {
        // A fresh context has the default settings again; its preferences
        // window goes with the old one.
        if (spec_.freshcontext && grc)
            freegraph(grc);
        setupcontrols();
        // Shown first, so the plot is rendered once at the window's own
        // size rather than once at the initial size and again when shown.
        show();
        columnsplot();
    } catch (...) {
        // A window that was not open stays closed.
        if (!wasshown)
            hide();
        throw;
    }
}

void Tplotframe::recomputenumbers() {
    if (processing || (!columns && !arr))
        return;
    if (Tnumberswork work = numberswork(columns.get(), arr.get()))
        startnumbers(std::move(work), false);
}

void Tplotframe::startnumbers(Tnumberswork work, bool fresh) {
    try {
        starttask<std::unique_ptr<Tplotnumbers>>(
            [work = std::move(work)](const Trunhooks &hooks) {
                std::unique_ptr<Tplotnumbers> numbers = work(hooks);
                if (numbers)
                    numbers->builton = std::this_thread::get_id();
                return numbers;
            },
            [this, fresh](std::unique_ptr<Tplotnumbers> &numbers) { shownumbers(numbers, fresh); },
            [this] { droppending(); });
    } catch (...) {
        droppending();
        throw;
    }
}

void Tplotframe::shownumbers(std::unique_ptr<Tplotnumbers> &numbers, bool fresh) {
    if (!numbers)
        return; // stopped
    if (!numbers->refusal.empty()) {
        dialogs().error(numbers->refusal);
        return;
    }
    numbersthread_ = numbers->builton;
    ++numberstaken_;
    if (!fresh) {
        takenumbers(std::move(numbers));
        columnsplot();
        return;
    }
    // The new selection and its numbers replace the earlier ones together.
    std::swap(columns, pendingcolumns_);
    std::swap(arr, pendingarr_);
    pendingcolumns_.reset();
    pendingarr_.reset();
    takenumbers(std::move(numbers));
    showlettersnote(*lettersLabel, columns.get(), arr.get());
    if (spec_.freshcontext && grc)
        freegraph(grc);
    setupcontrols();
    columnsplot();
}

void Tplotframe::droppending() noexcept {
    // A new selection whose numbers did not come goes; a window that had
    // nothing on show hides again, as after a refused selection.
    if (!pendingcolumns_ && !pendingarr_)
        return;
    pendingcolumns_.reset();
    pendingarr_.reset();
    if (!columns && !arr)
        hide();
}

void Tplotframe::columnsplot() {
    std::shared_ptr<Tresultgrid::Tkept> numbers;
    if (numbersgrid)
        numbers = numbersgrid->keep();
    // For a drawing made aside, which is shown or not later.
    if (numbers)
        putbacknumbers_ = [this, numbers] {
            if (numbersgrid)
                numbersgrid->putback(*numbers);
        };
    try {
        plotselection();
        putbacknumbers_ = nullptr;
    } catch (...) {
        putbacknumbers_ = nullptr;
        // Nothing of the failed plot: no graph (part of it may be drawn),
        // the numbers as they were.
        page_.blank();
        if (numbers)
            numbersgrid->putback(*numbers);
        throw;
    }
}

void Tplotframe::plotselection() {
    if (processing) {
        // The task that runs reads the selection: the drawing comes after it.
        drawagain_ = true;
        return;
    }
    // A whole drawing takes the settings as they are too.
    drawsoon_ = false;
    drawagain_ = false;
    rendersoon_ = false;
    renderagain_ = false;
    if (!page_.redrawaside)
        page_.redrawaside = [this] { drawsoon(); };
    Tplotdrawing drawing = plotdrawing();
    if (!drawing)
        return;
    startdrawing(std::move(drawing), std::move(putbacknumbers_));
}

void Tplotframe::startdrawing(Tplotdrawing drawing, std::function<void()> putback) {
    // The page's settings as they are now; the drawing is made at the size
    // the paint box has when the task comes to it.
    std::shared_ptr<Tplotdraft> draft = page_.draft([this](grcontext &c) {
        setupgraph(c);
        if (spec_.plotcallback)
            c.plotcallback = [this] { columnsplot(); };
        c.renderaside = [this] { rerender(); };
    });
    drawaside(std::move(draft), std::move(drawing), std::move(putback));
}

void Tplotframe::rerender() {
    // What a task shows now would have the settings before this change.
    page_.settingschanged();
    if (processing) {
        renderagain_ = true;
        return;
    }
    renderagain_ = false;
    if (std::shared_ptr<Tplotdraft> draft = page_.redraft())
        drawaside(std::move(draft), {}, {});
}

void Tplotframe::drawaside(std::shared_ptr<Tplotdraft> draft, Tplotdrawing drawing, std::function<void()> putback) {
    struct Tdrawn {
        bool finished = false;
        std::thread::id on;
    };
    auto shown = std::make_shared<bool>(false);
    drawing_ = true;
    starttask<Tdrawn>(
        [draft, drawing = std::move(drawing)](const Trunhooks &hooks) {
            Tdrawn d;
            grcontext &g = draft->start();
            if (drawing)
                drawing(g, hooks);
            d.finished = draft->finish(&hooks);
            d.on = std::this_thread::get_id();
            return d;
        },
        [this, draft, shown](Tdrawn &d) {
            if (!d.finished)
                return;
            if (page_.adopt(*draft)) {
                *shown = true;
                drawnthread_ = d.on;
                drawingshown();
            } else if (draft->keepsobjects()) {
                // The size or the settings changed meanwhile.
                renderagain_ = true;
            } else {
                // The size, the page or its settings changed meanwhile.
                drawagain_ = true;
            }
        },
        [this, shown, putback = std::move(putback)] {
            if (*shown)
                return;
            if (putback)
                putback();
            // A new window whose first drawing did not come goes again, as
            // after a refused selection.
            if (page_.drawingsstarted() == 0 && !drawingwanted())
                hide();
        });
}

void Tplotframe::drawsoon() noexcept {
    if (drawsoon_ || closing())
        return;
    try {
        drawsoon_ = true;
        QTimer::singleShot(0, this, [this] {
            if (!drawsoon_)
                return;
            drawsoon_ = false;
            tellguarded([this] { columnsplot(); });
        });
    } catch (...) {
        drawsoon_ = false;
    }
}

void Tplotframe::executelater() noexcept {
    try {
        QTimer::singleShot(0, this, [this] {
            if (!executesoon_ || closing())
                return;
            executesoon_ = false;
            tellguarded([this] { execute(); });
        });
    } catch (...) {
        executesoon_ = false;
    }
}

void Tplotframe::rendersoon() noexcept {
    if (rendersoon_ || closing())
        return;
    try {
        rendersoon_ = true;
        QTimer::singleShot(0, this, [this] {
            if (!rendersoon_)
                return;
            rendersoon_ = false;
            tellguarded([this] { rerender(); });
        });
    } catch (...) {
        rendersoon_ = false;
    }
}


QCheckBox *Tplotframe::addoption(const char *name, const char *caption, bool checked) {
    QCheckBox *box = check(name, caption, checked);
    options_->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this] { columnsplot(); });
    return box;
}

void Tplotframe::graphsetButtonClick() { page_.showsettings(); }

Tresultgrid &Tplotframe::addnumberstab() {
    if (numbersgrid)
        return *numbersgrid;
    TabControl1 = new QTabWidget;
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    delete Layout1->layout()->replaceWidget(graphtab_, TabControl1); // the old layout item
    TabControl1->addTab(graphtab_, QStringLiteral("Graph"));
    numbersgrid = new Tresultgrid;
    numbersgrid->setObjectName(QStringLiteral("TMSFMXGrid"));
    numbersgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    numbersgrid->setSelectionMode(QAbstractItemView::NoSelection);
    numbersgrid->verticalHeader()->setDefaultSectionSize(20);
    numbersgrid->horizontalHeader()->setDefaultSectionSize(100);
    numbersgrid->setcolcount(2);
    numbersgrid->setrowcount(100);
    TabControl1->addTab(numbersgrid, QStringLiteral("Numbers"));
    return *numbersgrid;
}

void Tplotframe::copyButtonClick() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    if (numbersgrid && TabControl1->currentWidget() == numbersgrid)
        clipboard->setText(QString::fromStdString(gridtotext(*numbersgrid)));
    else
        clipboard->setImage(bitmap);
}

void Tplotframe::printButtonClick() { printform(*Layout1); }

void Tplotframe::closeButtonClick() { close(); }

Tpairplotframe::Tpairplotframe(QWidget *owner, const Tplotframespec &spec, Tpairtaker take)
    : Tplotframe(owner, spec), take_(take) {}

bool Tpairplotframe::takeselection(Tsheetservice &sheet) {
    // Taken aside first: a refusal keeps the earlier selection on show.
    TcolumnsP c;
    int pairs = 0;
    if (!take_(sheet, c, pairs))
        return false;
    columns = std::move(c);
    N2 = pairs;
    return true;
}

Tpairplotframe::Tpairstart Tpairplotframe::startpairs(grcontext &g, bool tellapart) {
    const bool apart = N2 > 1 && tellapart;
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(N2), claBlack);
    makelinecolors(colours, N2, g);
    setscale(g);
    if (apart) {
        g.legend = true;
    } else {
        g.xlabeltext = columns->columnlist[0]->name;
        g.ylabeltext = columns->columnlist[1]->name;
        g.legend = false;
    }
    g.legendstringlist.emplace();
    g.legendcolors.setlength(N2 + 1);
    return {std::move(colours), apart};
}

Tpairplotframe::Tplotpair Tpairplotframe::plotpair(grcontext &g, int p, const std::vector<TAlphaColor> &colours) {
    const Tplotpair pair{*columns->columnlist[static_cast<std::size_t>(2 * p - 2)],
                         *columns->columnlist[static_cast<std::size_t>(2 * p - 1)],
                         colours[static_cast<std::size_t>(p - 1)]};
    g.legendstringlist->push_back(pair.first.name);
    g.legendcolors[p] = pair.colour;
    return pair;
}
