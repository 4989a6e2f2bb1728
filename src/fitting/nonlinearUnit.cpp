/*
 * Shows the nonlinear fit window and turns a choice of model or check box into a fit, its figures
 * and its graph. computeresults has two jobs told apart by fitasked_: without the flag it loads a
 * new selection of pairs, with it it fits them, and fitnow raises the flag just for the rerun it
 * asks for. Both jobs run as tasks whose second function puts the result into the window. showfit
 * stores the parameters, model and run state before it fills the labels and calls columnsplot,
 * which draws from those stored values and so can redraw without a new fit.
 */
#include "fitting/nonlinearUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "fitting/levenberg.h"
#include "graph/graphcharts.h"
#include "numlib/fitnumber.h"
#include "platform/dialogs.h"
#include "platform/widgets.h"

namespace {
const Tanalysisspec nonlinearspec{"nonlinearForm", "Nonlinear fit", "nonlinearfit.html", Tanalysisdata::columns};
constexpr TAlphaColor nonlinearbandcolour = 0xFF0000FFu;

QString nonlinearg5(double v) { return QString::fromStdString(fitnumber(v, 5)); }

// Which of b, c, d a model shows besides a.
void shown(int model, bool zero, bool &b, bool &c, bool &d) {
    // b is the additive constant of the line, so the linear model alone loses it when the constant
    // is zero.
    b = !(model == nlmodel_linear && zero);
    // The range tests rest on the order of the model constants. Quadratic, power and exponential
    // have c only as their additive constant, so power with a zero constant shows just a and b;
    // from bertalanffy on the zero box has no say, and only michaelis goes without c.
    c = (model >= nlmodel_quadratic && model <= nlmodel_exponential && !zero) ||
        (model >= nlmodel_bertalanffy && model != nlmodel_michaelis);
    d = model == nlmodel_hill;
}
} // namespace

TnonlinearForm::TnonlinearForm(QWidget *owner) : Txyfitframe(owner, nonlinearspec) {
    TMSFMXTableView1 = named(new QListWidget, "TMSFMXTableView1");
    // Rows are added in table order because computeresults uses the row number as the model index.
    for (const Tnlmodel &m : nonlinmodels())
        TMSFMXTableView1->addItem(QString::fromLatin1(m.caption) + "\n" + QString::fromLatin1(m.description));
    zeroCheck = check("zeroCheck", "Zero constant");
    confCheck = check("confCheck", "95% confidence");
    auto *values = new QWidget;
    auto *grid = new QGridLayout(values);
    auto label = [](const char *name, const char *text = "") { return named(new QLabel(text), name); };
    Label1 = label("Label1", "a:");
    Label2 = label("Label2", "b:");
    Label3 = label("Label3", "c:");
    Label5 = label("Label5", "d:");
    Label4 = label("Label4", "Akaike IC:");
    Label6 = label("Label6", "Residual SS:");
    sseLabel = label("sseLabel");
    convergenceLabel = label("convergenceLabel");
    convergenceLabel->setWordWrap(true);
    bootnoteLabel = label("bootnoteLabel");
    bootnoteLabel->setWordWrap(true);
    aLabel = label("aLabel");
    bLabel = label("bLabel");
    cLabel = label("cLabel");
    dLabel = label("dLabel");
    aicLabel = label("aicLabel");
    aconfLabel = label("aconfLabel");
    bconfLabel = label("bconfLabel");
    cconfLabel = label("cconfLabel");
    dconfLabel = label("dconfLabel");
    // One row per parameter: name, value, interval. The labels are created non-const above, so
    // casting the const away for the layout is well defined.
    const QLabel *const rows[4][3] = {{Label1, aLabel, aconfLabel}, {Label2, bLabel, bconfLabel},
                                      {Label3, cLabel, cconfLabel}, {Label5, dLabel, dconfLabel}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grid->addWidget(const_cast<QLabel *>(rows[r][c]), r, c);
    grid->addWidget(Label4, 4, 0);
    grid->addWidget(aicLabel, 4, 1, 1, 2);
    grid->addWidget(Label6, 5, 0);
    grid->addWidget(sseLabel, 5, 1, 1, 2);
    grid->addWidget(convergenceLabel, 6, 0, 1, 3);
    grid->addWidget(bootnoteLabel, 7, 0, 1, 3);
    for (QLabel *l : {aconfLabel, bconfLabel, cconfLabel, dconfLabel})
        l->hide();
    auto *header = named(new QLabel("Function"), "Header");
    auto *footer = named(new QLabel("scroll and select on the right"), "Footer");
    options()->parentWidget()->setFixedWidth(296);
    options()->addWidget(header);
    options()->addWidget(TMSFMXTableView1, 1);
    options()->addWidget(footer);
    options()->addWidget(zeroCheck);
    options()->addWidget(confCheck);
    options()->addWidget(values);
    addplotonly();
    // Stays off until columnsplot has drawn a first graph.
    graphsetButton->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(TMSFMXTableView1), static_cast<QWidget *>(zeroCheck),
                       static_cast<QWidget *>(confCheck)})
        addcomputecontrol(w);
    connect(TMSFMXTableView1, &QListWidget::currentRowChanged, this, [this] { fitnow(); });
    // Choosing the item already marked (item 0 before the first fit) changes
    // no row; a click on it still fits.
    connect(TMSFMXTableView1, &QListWidget::itemClicked, this, [this] {
        // Selecting another row has already run fitnow through the row change, which set triedrow,
        // so the click that follows does not fit twice. If that call returned early because the
        // window was busy, triedrow still differs and the click tries again.
        if (TMSFMXTableView1->currentRow() != triedrow)
            fitnow();
    });
    connect(zeroCheck, &QCheckBox::toggled, this, [this] { fitnow(); });
    connect(confCheck, &QCheckBox::toggled, this, [this] { fitnow(); });
    // The bootstrap shows its per cent and stops with "Stop"; a stopped
    // run shows nothing of itself.
    showpercentdone();
    offerstop();
    resize(800, 520);
}

TnonlinearForm::~TnonlinearForm() = default;

// A new selection: its pairs, item 0 marked, and no fit until the user
// chooses a model or a check box; the values of an earlier fit go. A choice
// fits (with the bootstrap when asked) as the window's task.
bool TnonlinearForm::computeresults() {
    if (!fitasked_) {
        starttask<Tnldata>([x = pairs.x, y = pairs.y, n = pairs.N](
                               const Trunhooks &) { return nonlindata(x, y, n); },
                           [this](Tnldata &d) {
                               keep(data, std::move(d));
                               // Without the blocker, setting row 0 could emit currentRowChanged
                               // and start a fit nobody asked for.
                               const QSignalBlocker quiet(TMSFMXTableView1);
                               TMSFMXTableView1->setCurrentRow(0);
                               // No row is -1, so a click on the marked item 0 counts as a new
                               // choice.
                               keep(triedrow, -1);
                               keep(p, Tnlparams{});
                               keep(model, 0);
                               keep(bandshown, false);
                               keep(run, Tnlrun{});
                               for (QLabel *l : {aLabel, bLabel, cLabel, dLabel, aicLabel, sseLabel,
                                                 convergenceLabel, bootnoteLabel})
                                   l->clear();
                               for (QLabel *l : {aconfLabel, bconfLabel, cconfLabel, dconfLabel})
                                   l->hide();
                           });
        return true;
    }
    // currentRow is -1 when nothing is marked; that falls back to model 0.
    const int m = std::max(0, TMSFMXTableView1->currentRow());
    // Set before the outcome is known, so a refused model counts as tried and clicking it again
    // does not repeat the refusal.
    triedrow = m;
    // Read once here and passed to both functions, so the result is shown under the settings it
    // was computed with.
    const bool z = zeroCheck->isChecked(), conf = confCheck->isChecked();
    // The task reads the kept pairs, which stay while the window computes.
    starttask<Tnlfitrun>(
        [d = &data, m, z, conf, start = p](const Trunhooks &hooks) {
            Tnlfitrun r;
            r.p = start;
            // The minimiser hears Stop and Close between its evaluations.
            r.fail = nonlinfit(m, *d, z, r.p, &r.ended, &hooks);
            // Nothing further is worked out from a refused fit, where r.p still holds the earlier
            // parameters, or from a stopped one, where it is an unfinished point.
            if (r.fail != nlfit_ok || r.ended.stopped)
                return r;
            if (conf)
                r.boot = nonlinbootstrap(m, *d, z, r.p, hooks);
            r.criterion = nonlincriterion(m, r.p, z, *d);
            r.sse = nonlinsse(m, r.p, z, *d);
            return r;
        },
        [this, m, z, conf](Tnlfitrun &r) { showfit(r, m, z, conf); });
    return true;
}

void TnonlinearForm::fitnow() {
    if (processing || !columns)
        return;
    // The destructor lowers the flag however rerun is left, even by an exception. A flag left up
    // would make the next selection of data run a fit on the old pairs instead of loading the new
    // ones.
    struct Tasked {
        bool &b;
        ~Tasked() { b = false; }
    } asked{fitasked_};
    fitasked_ = true;
    rerun();
}

void TnonlinearForm::showfit(Tnlfitrun &r, int m, bool z, bool conf) {
    // A refusal leaves the stored fit, its figures and its graph as they were; a refusal without a
    // message shows no dialog.
    if (r.fail != nlfit_ok) {
        if (*nonlinmessage(r.fail) != '\0')
            dialogs().error(nonlinmessage(r.fail));
        return;
    }
    // These come first because shown, showbootstrap and columnsplot below read the members, not r.
    keep(p, r.p);
    keep(model, m);
    keep(zero, z);
    keep(run, r.ended);
    // The last point of a minimisation that did not converge is no fit: its
    // figures stay, marked as such here and in the graph's title.
    convergenceLabel->setText(run.converged() ? QString()
                                              : QString::fromStdString(lmnotconvergedtext(run.evaluations)));
    bool sb = false, sc = false, sd = false;
    shown(model, zero, sb, sc, sd);
    aLabel->setText(nonlinearg5(p.a));
    bLabel->setText(nonlinearg5(p.b));
    cLabel->setText(nonlinearg5(p.c));
    dLabel->setText(nonlinearg5(p.d));
    const bool vis[3] = {sb, sc, sd};
    QLabel *const names[3] = {Label2, Label3, Label5};
    QLabel *const vals[3] = {bLabel, cLabel, dLabel};
    for (int j = 0; j < 3; ++j) {
        names[j]->setVisible(vis[j]);
        vals[j]->setVisible(vis[j]);
    }
    // Lowered for every new fit and raised again only by a successful bootstrap, so an old band is
    // never drawn around a new curve.
    keep(bandshown, false);
    bootnoteLabel->clear();
    if (conf)
        showbootstrap(r.boot);
    else
        for (QLabel *l : {aconfLabel, bconfLabel, cconfLabel, dconfLabel})
            l->hide();
    aicLabel->setText(nonlinearg5(r.criterion));
    sseLabel->setText(nonlinearg5(r.sse));
    // Last, since the drawing depends on bandshown and on the parameters stored above.
    columnsplot();
}

void TnonlinearForm::showbootstrap(Tnlbootstrap &b) {
    // Moves the replicates and the band out of b, so everything below must read boot.
    keep(boot, std::move(b));
    QLabel *const labels[4] = {aconfLabel, bconfLabel, cconfLabel, dconfLabel};
    if (!boot.ok) {
        // No intervals and no band from replicates that were never made, or
        // from too many that are no fits.
        for (QLabel *l : labels)
            l->hide();
        // The limit is (1999 + 1) / 40 - 1 = 49: with 50 or more unconverged refits the message
        // gives the count, while any other failure gets the general text.
        if (boot.unconverged > nlmaxunconverged)
            dialogs().error("Bootstrapping failed: " + std::to_string(boot.unconverged) + " of the " +
                            std::to_string(nlreplicates) + " replicate fits did not converge (at most " +
                            std::to_string(nlmaxunconverged) + " may be left out)");
        else
            dialogs().error("Bootstrapping failed");
        return;
    }
    if (boot.unconverged > 0)
        bootnoteLabel->setText(QString::fromStdString(
            std::to_string(boot.unconverged) + " of the " + std::to_string(nlreplicates) +
            " replicate fits did not converge and are left out of the intervals and the band"));
    bool sb = false, sc = false, sd = false;
    shown(model, zero, sb, sc, sd);
    const bool vis[4] = {true, sb, sc, sd};
    // Basic intervals mirror the replicate ends about the estimate: an estimate of 2 with ends 1.5
    // and 3 gives (1, 2.5).
    const double lo[4] = {boot.low.a, boot.low.b, boot.low.c, boot.low.d};
    const double hi[4] = {boot.high.a, boot.high.b, boot.high.c, boot.high.d};
    for (int j = 0; j < 4; ++j) {
        labels[j]->setText(QString::fromStdString("(" + fitnumber(lo[j], 4) + ", " + fitnumber(hi[j], 4) + ")"));
        labels[j]->setVisible(vis[j]);
    }
    keep(bandshown, true);
}

void TnonlinearForm::columnsplot() {
    if (!columns)
        return;
    // The curve function captures these copies, so it keeps to this fit even if the members change
    // later. The band function captures the window instead and reads its members when it is
    // called.
    const int m = model;
    const Tnlparams q = p;
    const bool z = zero;
    auto band = [this](grcontext &g, bool flip) {
        if (!bandshown || !confCheck->isChecked())
            return;
        // Positions are 1-based like conflo and confhi, hence the extra element; cx[k] must be the
        // x at which their k-th values were taken.
        TarrayE cx(nlcurvepoints + 1);
        for (int k = 1; k <= nlcurvepoints; ++k)
            cx[k] = nonlincurvex(data, k);
        addpolyline(g, cx, boot.conflo, 1, nonlinearbandcolour, TStrokeDash::Solid, flip);
        addpolyline(g, cx, boot.confhi, 1, nonlinearbandcolour, TStrokeDash::Solid, flip);
    };
    std::string title = nonlinequation(m, q, z);
    if (!run.converged())
        title += ": " + lmnotconvergedtext(run.evaluations);
    drawfit(nlcurvepoints, [m, q, z](double x) { return nonlinvalue(m, q, z, x); }, title, band);
    graphsetButton->setEnabled(true);
}
