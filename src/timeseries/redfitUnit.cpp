/*
 * Builds the window, takes a series from the selection and turns a red-noise spectrum test of it
 * into labels, curves and a table. Data passes through two stages of members: checkselection fills
 * t_, x_ and np_, and computeButtonClick hands copies of them with the panel's options to a task,
 * whose good result goes into shown and sets computed. The labels, plot and table are then written
 * from shown alone, so ticking a curve redraws without computing again. Because enablemcchecks
 * also reads shown and computed, both must be set before it and the drawing methods run.
 */
#include "timeseries/redfitUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/rtlrandom.h"
#include "platform/widgets.h"

namespace {

// General format with P significant digits; "NA" for what is not a number.
std::string redfitgeneral(double x, int P) { return std::isfinite(x) ? floattostrg(x, P) : std::string("NA"); }

QSpinBox *spinbox(const char *name, int value, int lo, int hi) {
    auto *s = named(new QSpinBox, name);
    // The range comes first because a QSpinBox starts at 0 to 99 and clamps each value to its
    // current range: a start value above 99 would be cut if it were set before the range.
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

} // namespace

TredfitForm::TredfitForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TredfitForm"), Tanalysisdata::columns) {
    // Its spectra and surrogates hear Stop; what was shown stays.
    offerstop();
    QVBoxLayout *panel = graphpanel(0);
    // Items are added in the order of redfitwindows(), and computeButtonClick passes the current
    // index on as iwin, so sorting or filtering this list would select another window than the one
    // named.
    winCombo = named(new QComboBox, "winCombo");
    for (const Tredfitwindow &w : redfitwindows())
        winCombo->addItem(qs(w.name));
    ofacSpinBox = spinbox("ofacSpinBox", 2, 1, 64);
    segSpinBox = spinbox("segSpinBox", 2, 1, 10);
    monteCheck = check("monteCheck", "Monte Carlo");
    computeButton = button("computeButton", "Compute");
    auto *options = new QGridLayout;
    options->addWidget(new QLabel(qs("Window:")), 0, 0);
    options->addWidget(winCombo, 0, 1);
    options->addWidget(new QLabel(qs("Oversample:")), 1, 0);
    options->addWidget(ofacSpinBox, 1, 1);
    options->addWidget(new QLabel(qs("Segments:")), 2, 0);
    options->addWidget(segSpinBox, 2, 1);
    panel->addLayout(options);
    panel->addWidget(monteCheck);
    panel->addWidget(computeButton);

    // "Significance lines": a header that shows or hides its check boxes,
    // hidden at first.
    Expander1 = named(new QWidget, "Expander1");
    auto *expander = new QVBoxLayout(Expander1);
    expander->setContentsMargins(0, 0, 0, 0);
    auto *header = named(new QToolButton, "Expander1Header");
    header->setText(qs("Significance lines"));
    header->setCheckable(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(Qt::RightArrow);
    auto *lines = new QWidget;
    auto *linelayout = new QVBoxLayout(lines);
    linelayout->setContentsMargins(8, 0, 0, 0);
    // Each entry carries the address of a member pointer, so one loop both creates a box and
    // stores it where columnsplot and enablemcchecks look for it. The first entry spells out the
    // tuple type, which the braced entries after it take over.
    for (auto [box, name, caption] :
         {std::tuple{&AR1Check, "AR1Check", "Theoretical AR(1)"}, {&chi80Check, "chi80Check", "80% level chi2"},
          {&chi90Check, "chi90Check", "90% level chi2"}, {&chi95Check, "chi95Check", "95% level chi2"},
          {&chi99Check, "chi99Check", "99% level chi2"}, {&chicritCheck, "chicritCheck", "Critical level chi2"},
          {&mc80Check, "mc80Check", "80% Monte Carlo"}, {&mc90Check, "mc90Check", "90% Monte Carlo"},
          {&mc95Check, "mc95Check", "95% Monte Carlo"}, {&mc99Check, "mc99Check", "99% Monte Carlo"}}) {
        *box = check(name, caption);
        linelayout->addWidget(*box);
        connect(*box, &QCheckBox::toggled, this, [this] { columnsplot(); });
    }
    lines->setVisible(false);
    connect(header, &QToolButton::toggled, this, [header, lines](bool open) {
        header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        lines->setVisible(open);
    });
    expander->addWidget(header);
    expander->addWidget(lines);
    panel->addWidget(Expander1);

    // The value labels show "-" until the first result.
    auto *figures = new QGridLayout;
    int r = 0;
    for (auto [caption, name, label] : {std::tuple{"tau:", "tauLabel", &tauLabel},
                                        {"Bandwidth:", "bwLabel", &bwLabel},
                                        {"False-alarm:", "alLabel", &alLabel}}) {
        *label = named(new QLabel(qs("-")), name);
        figures->addWidget(new QLabel(qs(caption)), r, 0);
        figures->addWidget(*label, r++, 1);
    }
    Label7 = named(new QLabel(qs("Red-noise test:")), "Label7");
    // A heading over the two runs rows: r is 3 here after tau, bandwidth and false-alarm, and the
    // label spans both columns, so the runs count lands on row 4 and its interval on row 5.
    figures->addWidget(Label7, r++, 0, 1, 2);
    Label8 = named(new QLabel(qs("Runs:")), "Label8");
    runsLabel = named(new QLabel(qs("-")), "runsLabel");
    figures->addWidget(Label8, r, 0);
    figures->addWidget(runsLabel, r++, 1);
    Label9 = named(new QLabel(qs("5% interval:")), "Label9");
    runsintLabel = named(new QLabel(qs("-")), "runsintLabel");
    figures->addWidget(Label9, r, 0);
    figures->addWidget(runsintLabel, r++, 1);
    panel->addLayout(figures);

    // The significance check boxes are kept still while the results they
    // draw are being rebuilt.
    for (QWidget *w : std::initializer_list<QWidget *>{monteCheck, ofacSpinBox, winCombo, segSpinBox, computeButton,
                                                       AR1Check, chi80Check, chi90Check, chi95Check, chi99Check,
                                                       chicritCheck})
        addcomputecontrol(w);
    // Must follow the creation of the boxes, whose pointers are not set before. With computed
    // still false this leaves the four boxes unticked and disabled.
    enablemcchecks(false);
    connect(computeButton, &QPushButton::clicked, this, &TredfitForm::computeButtonClick);

    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(12);
    for (int c = 0; c < 12; ++c)
        TMSFMXGrid1->setcolwidth(c, 90);
    // The surrogates' spectra take long: their per cent shows, and they
    // hear Stop.
    showpercentdone();
    offerstop();
    resize(700, 560);
}

TredfitForm::~TredfitForm() = default;

// Reads the series into locals and moves them to the members only when there is no error, so a
// refused selection leaves the previous series whole for a later Compute.
bool TredfitForm::checkselection() {
    TarrayE t, x;
    int np = 0;
    const Tredfiterror e = redfitseries(*columns, t, x, np);
    if (e != Tredfiterror::none) {
        dialogs().error(redfitmessage(e));
        return false;
    }
    t_ = std::move(t);
    x_ = std::move(x);
    np_ = np;
    return true;
}

void TredfitForm::computeButtonClick() {
    // np_ is 0 until a selection has been accepted, so a click before that does nothing, as does
    // one during a run.
    if (processing || np_ < 2)
        return;
    Tredfitoptions o;
    o.ofac = ofacSpinBox->value();
    o.n50 = segSpinBox->value();
    o.iwin = winCombo->currentIndex();
    o.mctest = monteCheck->isChecked();
    // Refused before anything starts, so that nothing is allocated.
    if (const std::string refusal = redfitrefusal(t_, np_, o); !refusal.empty()) {
        dialogs().error(refusal);
        return;
    }
    // The task captures its own copies of the series and options, so a new selection or a changed
    // panel can't alter a run already started.
    starttask<Tredfitresult>(
        [t = t_, x = x_, np = np_, o](const Trunhooks &frame) {
            // The surrogates draw on the program's run-time generator.
            Trunhooks hooks = frame;
            // Only the source of random numbers is replaced; the other hooks stay as the frame
            // gave them.
            hooks.uniforms = [](double *out, int32_t count) {
                for (int32_t i = 0; i < count; ++i)
                    out[i] = randomfloat();
            };
            return redfitcompute(t, x, np, o, hooks);
        },
        [this](Tredfitresult &r) {
            if (r.status == Tredfitstatus::ok) {
                keep(shown, std::move(r));
                keep(computed, true);
                // Comes after shown and computed are set and before columnsplot: a run without
                // Monte Carlo unticks the four boxes here, so the plot doesn't ask for their
                // curves.
                enablemcchecks(false);
                filllabels();
                columnsplot();
                fillgrid();
                return;
            }
            // This status still brings a tau, which is shown alone. The kept result isn't
            // replaced, so the plot, the table and the other labels go on showing the earlier one.
            if (r.status == Tredfitstatus::chi2failed)
                tauLabel->setText(qs(redfitgeneral(r.tau, 5).c_str()));
            enablemcchecks(false);
        });
    // These four boxes are not among the controls given to addcomputecontrol, so they are disabled
    // here. Their ticks survive the run and count again if the new result has Monte Carlo curves.
    enablemcchecks(true);
}

// The Monte Carlo check boxes draw only what a Monte Carlo run gave: without
// one they are unchecked and disabled, and during a run disabled.
void TredfitForm::enablemcchecks(bool busy) {
    const bool on = !busy && computed && shown.options.mctest;
    for (QCheckBox *c : {mc80Check, mc90Check, mc95Check, mc99Check}) {
        if (!on && !busy) {
            // Unticking would otherwise emit toggled and redraw the plot once for each ticked box.
            const QSignalBlocker quiet(c);
            c->setChecked(false);
        }
        c->setEnabled(on);
    }
}

void TredfitForm::filllabels() {
    const Tredfitresult &r = shown;
    tauLabel->setText(qs(redfitgeneral(r.tau, 5).c_str()));
    const bool runs = r.runsshown;
    for (QLabel *l : {Label7, Label8, Label9})
        l->setEnabled(runs);
    // Hidden rather than cleared: the old text may remain in them, but it is rewritten before they
    // are shown again.
    runsLabel->setVisible(runs);
    runsintLabel->setVisible(runs);
    if (runs) {
        runsLabel->setText(QString::number(r.runs));
        runsintLabel->setText(QString::number(r.runslow) + "-" + QString::number(r.runshigh));
    }
    bwLabel->setText(qs(redfitgeneral(r.bandwidth, 4).c_str()));
    // Turns a level into a percentage of false alarms: an alphacrit of 0.995 gives (1 - 0.995) *
    // 100 = 0.5.
    alLabel->setText(qs(redfitgeneral((1 - r.alphacrit) * 100, 4).c_str()));
}

// The spectrum (corrected after a Monte Carlo run) with the ticked curves.
void TredfitForm::columnsplot() {
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Frequency";
        c.ylabeltext = "Power";
    });
    // Before the first result the page is still started and finished, which leaves it with axes
    // and no curves.
    if (computed) {
        const Tredfitresult &r = shown;
        const int n = r.nout;
        addpolyline(g, r.freq, r.options.mctest ? r.gxxc : r.gxx, 2, claBlack, TStrokeDash::Solid, false);
        if (AR1Check->isChecked())
            addpolyline(g, r.freq, r.gredth, 2, claRed, TStrokeDash::Solid, false);
        for (auto [box, fac] : {std::pair{chi80Check, r.fac80}, {chi90Check, r.fac90}, {chi95Check, r.fac95},
                                {chi99Check, r.fac99}, {chicritCheck, r.faccrit}}) {
            if (!box->isChecked())
                continue;
            // The result vectors are used from index 1 to nout, so one extra element is needed:
            // for n = 3 the entries 1 to 3 are filled. Each chi2 level is the AR(1) curve times
            // one constant, so a factor of 2 turns a background of 0.5 into 1.0.
            TarrayE level(n + 1);
            for (int i = 1; i <= n; ++i)
                level[i] = fac * r.gredth[i];
            addpolyline(g, r.freq, level, 2, claGreen, TStrokeDash::Solid, false);
        }
        // Unlike the chi2 levels these curves are stored point by point and need no factor; the
        // list holds pointers so that the vectors aren't copied.
        for (auto [box, ci] : {std::pair{mc80Check, &r.ci80}, {mc90Check, &r.ci90}, {mc95Check, &r.ci95},
                               {mc99Check, &r.ci99}})
            if (box->isChecked())
                addpolyline(g, r.freq, *ci, 2, claRed, TStrokeDash::Solid, false);
        // Scaling waits until every ticked curve has been added, so that it can take the highest
        // of them into account.
        autoscale(g, false, true);
        setscale(g);
    }
    page.finish();
}

// Must run again for each new result: the cell function reads the values through shown, but the
// row count and the choice between 8 and 12 columns are fixed when it is set. Row 0 holds the
// titles, so row i shows frequency i without an offset.
void TredfitForm::fillgrid() {
    const Tredfitresult &r = shown;
    const bool mc = r.options.mctest;
    const int cols = mc ? 12 : 8;
    Tresultgrid &g = *TMSFMXGrid1;
    // A row per frequency: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them.
    setcelltext(g, cols, r.nout + 1, [s = &shown, mc](int c, int i) -> std::string {
        static const char *const titles[] = {"Freq",       "Power",    "Theor.AR(1)", "chi2 80%",
                                             "chi2 90%",   "chi2 95%", "chi2 99%",    "chi2 crit.",
                                             "MoCa 80%",   "MoCa 90%", "Moca 95%",    "Moca 99%"};
        if (i == 0)
            return titles[c];
        const Tredfitresult &r = *s;
        const double th = r.gredth[i];
        const double row[] = {r.freq[i],    mc ? r.gxxc[i] : r.gxx[i], th,           r.fac80 * th,
                              r.fac90 * th, r.fac95 * th,              r.fac99 * th, r.faccrit * th,
                              r.ci80[i],    r.ci90[i],                 r.ci95[i],    r.ci99[i]};
        return redfitgeneral(row[c], 5);
    });
    g.setfixedrows(1);
}
