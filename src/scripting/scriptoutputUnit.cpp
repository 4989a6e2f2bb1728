#include "scripting/scriptoutputUnit.h"
#include "scripting/scriptoutputhost.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphexport.h"
#include "graph/graphlines.h"
#include "graph/graphprefUnit.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/graphshapes.h"
#include "graph/graphsymbols.h"
#include "graph/graphtexts.h"
#include "graph/grouphulls.h"
#include "graph/histograms.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "sheet/sheetservice.h"

namespace {

inline constexpr TAlphaColor boxplotcolor = 0xFFD2B48C; // tan

// The values as the library's 1-based vector.
TarrayE vector1(const std::vector<double> &v) {
    TarrayE out(static_cast<int>(v.size()) + 1);
    for (size_t i = 0; i < v.size(); ++i)
        out[static_cast<int>(i) + 1] = v[i];
    return out;
}

QToolButton *scriptoutputbutton(QWidget *parent, const char *name, const char *caption, int x, int w) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(caption));
    b->setGeometry(x, 8, w, 24);
    return b;
}

} // namespace

TscriptoutputForm::TscriptoutputForm() : Tform(nullptr, Closing::hide), plot(this, "PaintBox1", 408, 354) {
    setObjectName(QStringLiteral("scriptoutputForm"));
    setWindowTitle(QStringLiteral("Script output"));
    resize(568, 418);

    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Layout1);
    auto *column = new QVBoxLayout(Layout1);
    column->setContentsMargins(0, 0, 0, 0);

    TabControl1 = new QTabWidget(Layout1);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    TabControl1->addTab(Memo1, QStringLiteral("Text"));

    auto *panel2 = new QWidget;
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedWidth(160);
    graphsetButton = new QPushButton(QStringLiteral("Graph settings"), panel2);
    graphsetButton->setObjectName(QStringLiteral("graphsetButton"));
    graphsetButton->setGeometry(12, 305, 133, 24);
    TabControl1->addTab(graphpage(plot, panel2), QStringLiteral("Graphic"));

    TMSFMXGrid1 = new Tresultgrid;
    TMSFMXGrid1->setObjectName(QStringLiteral("TMSFMXGrid1"));
    TMSFMXGrid1->setfixedrows(0);
    TMSFMXGrid1->setfixedcols(0);
    TMSFMXGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    TabControl1->addTab(TMSFMXGrid1, QStringLiteral("Table"));
    TabControl1->setCurrentIndex(0);
    column->addWidget(TabControl1, 1);

    auto *panel1 = new QWidget(Layout1);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(40);
    closeButton = scriptoutputbutton(panel1, "closeButton", "Close", 20, 85);
    copyButton = scriptoutputbutton(panel1, "copyButton", "Copy", 164, 85);
    printButton = scriptoutputbutton(panel1, "printButton", "Print", 316, 69);
    stopButton = scriptoutputbutton(panel1, "stopButton", "Stop", 405, 69);
    stopButton->setEnabled(false);
    column->addWidget(panel1);

    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    connect(copyButton, &QToolButton::clicked, this, &TscriptoutputForm::copyButtonClick);
    connect(printButton, &QToolButton::clicked, this, &TscriptoutputForm::printButtonClick);
    connect(graphsetButton, &QPushButton::clicked, this, &TscriptoutputForm::graphsetButtonClick);
    connect(stopButton, &QToolButton::clicked, this, &TscriptoutputForm::stopButtonClick);

    // The context exists from the start: scripts add to it before anything
    // has been drawn.
    plot.start();
}

TscriptoutputForm::~TscriptoutputForm() = default;

void TscriptoutputForm::appendtext(const std::vector<std::string> &lines) {
    if (lines.empty())
        return;
    // One append for all the lines: the text is laid out once, not per line.
    std::string text;
    for (const std::string &line : lines) {
        if (&line != &lines.front())
            text += '\n';
        text += line;
    }
    Memo1->appendPlainText(QString::fromStdString(text));
}

void TscriptoutputForm::cleartext() { Memo1->clear(); }

void TscriptoutputForm::cleargraphic() { cleargraph(*plot.grc); }

void TscriptoutputForm::redrawgraphic() {
    autoscale(*plot.grc, true, true);
    plot.finish();
}

void TscriptoutputForm::setaxes(double x1, double x2, double y1, double y2) {
    grcontext &g = *plot.grc;
    g.xscalestart = x1;
    g.xscaleend = x2;
    g.yscalestart = y1;
    g.yscaleend = y2;
    setscale(g);
    plot.finish();
}

void TscriptoutputForm::drawline(double x1, double y1, double x2, double y2, TAlphaColor color) {
    addline(*plot.grc, x1, y1, x2, y2, 1, color, TStrokeDash::Solid, -1);
}

// A point with a missing coordinate is left out, as the lines leave out
// theirs: drawn at 2147483647 it would stretch the axes over nothing.
void TscriptoutputForm::drawpoints(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor color) {
    for (size_t i = 0; i < x.size(); ++i)
        if (isknown(x[i]) && isknown(y[i]))
            adddot(*plot.grc, x[i], y[i], 1, color);
}

void TscriptoutputForm::drawsymbols(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor color,
                                    const std::string &symbol) {
    for (size_t i = 0; i < x.size(); ++i)
        if (isknown(x[i]) && isknown(y[i]))
            addsymbol(*plot.grc, x[i], y[i], 1, symbol, color);
}

void TscriptoutputForm::drawtext(double x, double y, const std::string &text, TAlphaColor color) {
    addtext(*plot.grc, x, y, 2, color, text, true);
}

void TscriptoutputForm::drawconvexhull(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor color) {
    const int n = static_cast<int>(x.size());
    addconvexhulls(*plot.grc, vector1(x), vector1(y), TarrayI(n + 1, 1), 1, TarrayCol(n + 1, color), false);
}

void TscriptoutputForm::drawhistogram(const std::vector<double> &x, int nbins, TAlphaColor color, bool kde) {
    double start = MISSING, end = MISSING;
    addhistogram(*plot.grc, vector1(x), 0, 1, color, nbins, start, end, false, kde, false, false, false);
}

void TscriptoutputForm::drawbars(const std::vector<double> &x, TAlphaColor color) {
    addbars(*plot.grc, vector1(x), 1.0, 1, 1, TarrayCol(static_cast<int>(x.size()) + 1, color), false);
}

void TscriptoutputForm::drawboxplot(const std::vector<double> &x, double xpos, bool outliers) {
    // The box plot sorts what it is given: the missing value would become
    // the top of the whisker.
    std::vector<double> known;
    for (double v : x)
        if (isknown(v))
            known.push_back(v);
    TarrayE values = vector1(known);
    addboxplot(*plot.grc, values, xpos, 1.0, 1, false, outliers, false, boxplotcolor);
}

void TscriptoutputForm::drawrose(const std::vector<double> &x, int nbins, bool equalarea, bool kde) {
    int largest = 0;
    const TarrayE angles = vector1(x);
    addrose(*plot.grc, angles, TarrayE(), nbins, equalarea, false, true, true, kde, false, largest);
}

void TscriptoutputForm::drawellipse(double cx, double cy, double major, double minor, double angle, TAlphaColor color) {
    addellipse(*plot.grc, cx, cy, major, minor, angle, 1, color, TStrokeDash::Solid, 0, true, false);
}

void TscriptoutputForm::drawrectangle(double x1, double y1, double x2, double y2, TAlphaColor color) {
    addrect(*plot.grc, x1, y1, x2, y2, 1, color, false);
}

void TscriptoutputForm::drawmatrix(const TarrayDD &a, int m, int n, double lo, double hi, bool interpol) {
    grcontext &g = *plot.grc;
    // Row 1 at the top, column 1 at the left.
    addmatrix(g, a, 0, -m, n, 0, 0, 0, interpol);
    g.colorscale = true;
    g.colorscalemin = lo;
    g.colorscalemax = hi;
    g.xscalestart = 0;
    g.xscaleend = n;
    g.yscalestart = -m;
    g.yscaleend = 0;
    g.negativey = true;
    setscale(g);
    plot.finish();
}

void TscriptoutputForm::tablesize(int rows, int cols) {
    TMSFMXGrid1->setrowcount(rows);
    TMSFMXGrid1->setcolcount(cols);
}

void TscriptoutputForm::tableout(int row, int col, const std::string &s) {
    // A cell outside the table is left alone, as the grid itself would.
    if (row < TMSFMXGrid1->rowcount() && col < TMSFMXGrid1->colcount())
        TMSFMXGrid1->setcells(col, row, s);
}

namespace {

bool vectorfile(Tgraphicfile kind) { return kind == Tgraphicfile::svg || kind == Tgraphicfile::pdf; }

} // namespace

TscriptoutputForm::Tgraphicsave TscriptoutputForm::readygraphic(Tgraphicfile kind) const {
    Tgraphicsave save;
    save.kind = kind;
    if (!vectorfile(kind)) {
        save.image = plot.bitmap;
        return save;
    }
    // The export shows its own message when it refuses; the script goes on.
    if (const std::string refusal = exportrefusal(*plot.grc); !refusal.empty()) {
        dialogs().error(refusal);
        save.refused = true;
        return save;
    }
    save.copy = exportcopy(*plot.grc);
    return save;
}

std::string TscriptoutputForm::writegraphic(Tgraphicsave &save, const std::string &name, Texportoutcome &outcome) {
    if (save.refused)
        return {};
    if (vectorfile(save.kind)) {
        outcome = writeexport(*save.copy, name, save.kind == Tgraphicfile::svg ? Texportkind::svg : Texportkind::pdf,
                              nullptr);
        save.copy.reset();
        return {};
    }
    // The export types of the graph settings: JPG 2, TIF 3, PNG 5, BMP 6.
    const Tgraphicfile kind = save.kind;
    const int type = kind == Tgraphicfile::jpeg ? 2 : kind == Tgraphicfile::tiff ? 3 : kind == Tgraphicfile::png ? 5 : 6;
    std::string error;
    if (!saveimagefile(save.image, name, type, error))
        return error.empty() ? "Cannot write " + name : error;
    return {};
}

std::string TscriptoutputForm::savegraphic(const std::string &name, Tgraphicfile kind) {
    Tgraphicsave save = readygraphic(kind);
    Texportoutcome outcome;
    const std::string error = writegraphic(save, name, outcome);
    if (vectorfile(kind) && !save.refused)
        tellexport(outcome);
    return error;
}

void TscriptoutputForm::copyButtonClick() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    switch (TabControl1->currentIndex()) {
    case 0: Memo1->copy(); break;
    case 1: clipboard->setImage(plot.bitmap); break;
    case 2: copytexttoclipboard(gridtotext(*TMSFMXGrid1)); break;
    default: break;
    }
}

void TscriptoutputForm::printButtonClick() { printform(*Layout1); }

void TscriptoutputForm::graphsetButtonClick() { plot.showsettings(); }

void TscriptoutputForm::stopButtonClick() {
    if (running_)
        emit stoprequested();
}

void TscriptoutputForm::setrunning(bool on) {
    running_ = on;
    stopButton->setEnabled(on);
}

// Esc reaches the window from whichever of its parts has the focus (the text,
// the table and the buttons leave it unhandled).
void TscriptoutputForm::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        stopButtonClick();
        e->accept();
        return;
    }
    Tform::keyPressEvent(e);
}

// Closing hides the window, and a script writing to it would run on unseen.
void TscriptoutputForm::closeEvent(QCloseEvent *e) {
    stopButtonClick();
    Tform::closeEvent(e);
}

TscriptoutputForm *scriptoutputform() {
    TscriptoutputForm *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TscriptoutputForm *>(w))
            found = f;
    return found;
}

void showscriptoutput() {
    if (TscriptoutputForm *f = scriptoutputform()) {
        f->show();
        f->raise();
    }
}

namespace {

// Runs f on the user-interface thread and returns when it has finished; an
// exception it throws is thrown again here, on the caller's thread.
template <class F> void scriptoutputonuithread(F &&f) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                f();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

// A run's cell writes on their way to the sheet. Carrying a call over to the
// user-interface thread and waiting for it costs many times the write itself,
// so writes that cannot fail (inside the sheet as it was last seen) wait here
// and cross together. When the first one waits, a hand-off that applies all
// waiting writes is posted to the user-interface thread; everything the run
// hands over later (output, a read of the sheet, a message box) is queued
// behind it, so the writes land first, in the script's order.
struct Tcellbatch {
    std::mutex m;
    std::vector<Ttextcell> cells; // waiting, in the script's order
    std::size_t bytes = 0;
    bool posted = false;  // a hand-off that applies them is on its way
    int rows = 0;         // the sheet's size when last seen; none before
    int cols = 0;
    std::string error;    // a waiting write that failed: the run ends with it
    // A write of this run failed to land: every write after it is dropped,
    // and the run, which would otherwise keep its writes with a hole where
    // those were, is taken back whole at its end.
    bool lost = false;
};

// Bytes of waiting writes (their texts and places) that make the run wait
// for them to land, as scriptcellbatch cells do.
inline constexpr std::size_t cellbatchbytes = std::size_t(8) << 20;

// On the user-interface thread: the sheet's size as the next writes will find
// it.
void seesheetsize(Tcellbatch &b) {
    const Tsheetservice *s = sheetservice();
    const Tsheet *sheet = s ? s->activesheet() : nullptr;
    const std::lock_guard lock(b.m);
    b.rows = sheet ? sheet->rowcount() : 0;
    b.cols = sheet ? sheet->colcount() : 0;
}

// On the user-interface thread: the waiting writes applied, in order, as one
// change of the sheet. After a failure the writes behind it are dropped, as
// the run would have ended before making them.
void applywaitingcells(Tcellbatch &b) {
    std::vector<Ttextcell> cells;
    {
        const std::lock_guard lock(b.m);
        cells.swap(b.cells);
        b.bytes = 0;
        b.posted = false;
        if (!b.error.empty() || b.lost || cells.empty())
            return;
        // Counted lost until they have landed: should the write fail in a
        // way that cannot even be told here (memory gone for the message
        // too), the run is taken back whole at its end, with a word, rather
        // than kept with a hole where these writes were.
        b.lost = true;
    }
    std::string error;
    try {
        Tsheetservice *s = sheetservice();
        error = s ? s->writecelltexts(cells) : "There is no data sheet";
    } catch (...) {
        seesheetsize(b);
        return;
    }
    {
        const std::lock_guard lock(b.m);
        if (error.empty())
            b.lost = false;
        else
            b.error = std::move(error);
    }
    seesheetsize(b);
}

// The failure a waiting write met, taken (empty when none).
std::string takewriteerror(Tcellbatch &b) {
    const std::lock_guard lock(b.m);
    return std::exchange(b.error, std::string());
}

bool cellwritefailed(Tcellbatch &b) {
    const std::lock_guard lock(b.m);
    return !b.error.empty();
}

bool onuserinterfacethread() {
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// The routines' host in the program: the output window and the sheet service,
// reached on the user-interface thread; with no output window the output
// routines do nothing. Every call but a cell write first lands the waiting
// cell writes, in the same hand-off.
class Tguiscripthost : public Tscripthost {
  public:
    explicit Tguiscripthost(std::size_t batchcells) : batchcells_(std::max<std::size_t>(batchcells, 1)) {}
    ~Tguiscripthost() override {
        // A run cut short by the window going: its writes still land.
        scriptoutputonuithread([this] { applywaitingcells(*batch_); });
    }

    // f on the user-interface thread after the waiting writes. A write that
    // failed ends the run here, before f, with its message, as it would have
    // where it was made; called after the run, f is skipped and the failure
    // left for the run's end (cellswritten) to show.
    template <class F> void handoff(F &&f) {
        bool failed = false;
        scriptoutputonuithread([&] {
            applywaitingcells(*batch_);
            failed = cellwritefailed(*batch_);
            if (!failed)
                f();
        });
        if (failed && !onuserinterfacethread())
            throw std::runtime_error(takewriteerror(*batch_));
    }
    template <class F> void onoutput(F &&f) {
        handoff([&] {
            if (TscriptoutputForm *form = scriptoutputform())
                f(*form);
        });
    }

    void textout(const std::vector<std::string> &lines) override {
        onoutput([&](TscriptoutputForm &o) { o.appendtext(lines); });
    }
    void cleartext() override {
        onoutput([](TscriptoutputForm &o) { o.cleartext(); });
    }
    void cleargraphic() override {
        onoutput([](TscriptoutputForm &o) { o.cleargraphic(); });
    }
    void redrawgraphic() override {
        onoutput([](TscriptoutputForm &o) { o.redrawgraphic(); });
    }
    void setaxes(double x1, double x2, double y1, double y2) override {
        onoutput([&](TscriptoutputForm &o) { o.setaxes(x1, x2, y1, y2); });
    }
    void drawline(double x1, double y1, double x2, double y2, TAlphaColor c) override {
        onoutput([&](TscriptoutputForm &o) { o.drawline(x1, y1, x2, y2, c); });
    }
    void drawpoints(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor c) override {
        onoutput([&](TscriptoutputForm &o) { o.drawpoints(x, y, c); });
    }
    void drawsymbols(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor c,
                     const std::string &symbol) override {
        onoutput([&](TscriptoutputForm &o) { o.drawsymbols(x, y, c, symbol); });
    }
    void drawtext(double x, double y, const std::string &text, TAlphaColor c) override {
        onoutput([&](TscriptoutputForm &o) { o.drawtext(x, y, text, c); });
    }
    void drawconvexhull(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor c) override {
        onoutput([&](TscriptoutputForm &o) { o.drawconvexhull(x, y, c); });
    }
    void drawhistogram(const std::vector<double> &x, int nbins, TAlphaColor c, bool kde) override {
        onoutput([&](TscriptoutputForm &o) { o.drawhistogram(x, nbins, c, kde); });
    }
    void drawbars(const std::vector<double> &x, TAlphaColor c) override {
        onoutput([&](TscriptoutputForm &o) { o.drawbars(x, c); });
    }
    void drawboxplot(const std::vector<double> &x, double xpos, bool outliers) override {
        onoutput([&](TscriptoutputForm &o) { o.drawboxplot(x, xpos, outliers); });
    }
    void drawrose(const std::vector<double> &x, int nbins, bool equalarea, bool kde) override {
        onoutput([&](TscriptoutputForm &o) { o.drawrose(x, nbins, equalarea, kde); });
    }
    void drawellipse(double cx, double cy, double a, double b, double angle, TAlphaColor c) override {
        onoutput([&](TscriptoutputForm &o) { o.drawellipse(cx, cy, a, b, angle, c); });
    }
    void drawrectangle(double x1, double y1, double x2, double y2, TAlphaColor c) override {
        onoutput([&](TscriptoutputForm &o) { o.drawrectangle(x1, y1, x2, y2, c); });
    }
    void drawmatrix(const TarrayDD &a, int m, int n, double lo, double hi, bool interpol) override {
        onoutput([&](TscriptoutputForm &o) { o.drawmatrix(a, m, n, lo, hi, interpol); });
    }
    // The copy of the graph is made and the outcome told on the
    // user-interface thread; the pass and the write run here, on the
    // script's thread, so that a graph of a million points holds neither
    // the window nor the program while its file is written.
    std::string savegraphic(const std::string &name, Tgraphicfile kind) override {
        TscriptoutputForm::Tgraphicsave save;
        bool ready = false;
        onoutput([&](TscriptoutputForm &o) {
            save = o.readygraphic(kind);
            ready = true;
        });
        if (!ready)
            return {};
        Texportoutcome outcome;
        const std::string error = TscriptoutputForm::writegraphic(save, name, outcome);
        if ((kind == Tgraphicfile::svg || kind == Tgraphicfile::pdf) && !save.refused)
            handoff([&] { tellexport(outcome); });
        return error;
    }
    void tablesize(int rows, int cols) override {
        onoutput([&](TscriptoutputForm &o) { o.tablesize(rows, cols); });
    }
    void tableout(int row, int col, const std::string &s) override {
        onoutput([&](TscriptoutputForm &o) { o.tableout(row, col, s); });
    }

    bool readselection(TmyarrayP &arr) override {
        bool ok = false;
        handoff([&] {
            if (Tsheetservice *s = sheetservice())
                ok = s->getarray(arr, false);
        });
        return ok;
    }
    bool readcolumn(int gridcol, std::vector<double> &values) override {
        bool ok = true;
        handoff([&] {
            const Tsheetservice *s = sheetservice();
            if (const Tsheet *sheet = s ? s->activesheet() : nullptr)
                ok = getcolumnnumbers(*sheet, gridcol, values);
        });
        return ok;
    }
    // A cell inside the sheet as last seen waits with the others; one beyond
    // it may grow the sheet or fail, so it crosses at once, after them, and
    // brings back the sheet's new size.
    std::string writecell(int gridcol, int gridrow, const std::string &text) override {
        Tcellbatch &b = *batch_;
        bool inside = false, post = false, full = false;
        {
            const std::lock_guard lock(b.m);
            if (!b.error.empty())
                return std::exchange(b.error, std::string());
            inside = gridcol >= 0 && gridrow >= 0 && gridcol < b.cols && gridrow < b.rows;
            if (inside) {
                b.bytes += sizeof(Ttextcell) + text.size();
                b.cells.push_back(Ttextcell{gridcol, gridrow, text});
                post = !std::exchange(b.posted, true);
                full = b.cells.size() >= batchcells_ || b.bytes >= cellbatchbytes;
            }
        }
        if (inside) {
            if (post)
                postapply();
            if (!full)
                return {};
            scriptoutputonuithread([&] { applywaitingcells(b); });
            return takewriteerror(b);
        }
        std::string error;
        scriptoutputonuithread([&] {
            applywaitingcells(b);
            if (cellwritefailed(b))
                return;
            Tsheetservice *s = sheetservice();
            error = s ? s->writecelltext(gridcol, gridrow, text) : "There is no data sheet";
            seesheetsize(b);
        });
        if (std::string waiting = takewriteerror(b); !waiting.empty())
            return waiting;
        return error;
    }

  protected:
    // The run has ended: the writes still waiting land now or never (a
    // waiting write that failed is not passed over: the run is taken back).
    bool cellswritten() override {
        bool landed = false;
        try {
            scriptoutputonuithread([&] { applywaitingcells(*batch_); });
            landed = true;
        } catch (...) {
        }
        // A failure left here is this run's, never the next one's.
        if (!takewriteerror(*batch_).empty())
            landed = false;
        {
            const std::lock_guard lock(batch_->m);
            if (std::exchange(batch_->lost, false))
                landed = false;
        }
        return landed;
    }

  private:
    // Posts the hand-off that applies the waiting writes; it holds the
    // batch, not the host, which may be gone by the time it runs.
    void postapply() {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) {
            applywaitingcells(*batch_);
            return;
        }
        QMetaObject::invokeMethod(app, [b = batch_] { applywaitingcells(*b); }, Qt::QueuedConnection);
    }

    std::shared_ptr<Tcellbatch> batch_ = std::make_shared<Tcellbatch>();
    std::size_t batchcells_;
};

} // namespace

std::unique_ptr<Tscripthost> makescripthost(std::size_t batchcells) {
    return std::make_unique<Tguiscripthost>(batchcells);
}
