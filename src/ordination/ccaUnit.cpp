#include "ordination/ccaUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "frames/missingnote.h"
#include "frames/scoreplotpage.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "graph/grouphulls.h"
#include "ordination/triplotarrows.h"
#include "shared/pcacompute.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {


const Tanalysisspec ccaspec{"ccaForm", "Canonical Correspondence", "cca.html", Tanalysisdata::array};

Tresultgrid *ccagrid(const char *name) { return named(new Tresultgrid, name); }

std::string axisname(int k) { return "Axis " + std::to_string(k); }

} // namespace

// What the plot shows, read from the controls: the axes (from 1), the
// scaling, the checks and the arrows' amplification.
struct Tccaplotoptions {
    int ka = 1, kb = 2;
    bool type2 = false, dots = true, labels = true, rows = true, rowlabels = true, ellipse = false, convex = false,
         grouplabels = false, triplot = false;
    double amplification = 1;
    bool operator==(const Tccaplotoptions &) const = default;
};

namespace {

// The settings the plot's context is made with: species, sites and
// variables share the origin, and the names that find no free place there
// are left out rather than drawn over each other.
void ccaplotsetup(grcontext &c) {
    centredaxes(c);
    c.dropunplacedlabels = true;
}

// The triplot into a started context, scaled: on the user-interface
// thread, or on the task's for a draft.
void ccaplot(grcontext &g, const Tccaresult &r, const Tmyarray &a, const Tccaplotoptions &o) {
    const bool type2 = o.type2;
    const int ka = o.ka, kb = o.kb;
    g.xlabeltext = axisname(ka);
    g.ylabeltext = axisname(kb);
    // The scores drawn, species and sites, which the arrows are fitted to.
    TarrayE shownx(1), showny(1);
    auto keep = [&](const TarrayE &x, const TarrayE &y) {
        const int first = shownx.length();
        shownx.setlength(first + x.length() - 1);
        showny.setlength(first + x.length() - 1);
        for (int i = 1; i < x.length(); ++i) {
            shownx[first + i - 1] = x[i];
            showny[first + i - 1] = y[i];
        }
    };
    if (o.dots || o.labels) {
        TarrayE x(r.P + 1), y(r.P + 1);
        for (int j = 1; j <= r.P; ++j) {
            x[j] = r.speciesscore(j, ka, type2);
            y[j] = r.speciesscore(j, kb, type2);
        }
        keep(x, y);
        if (o.dots)
            adddots(g, x, y, claBlue, false);
        addpointlabelsoffset(g, x, y, claBlue, a.colnames, r.M, o.labels, false);
    }
    if (o.rows || o.rowlabels) {
        const int n = r.N + r.Nmyst;
        TarrayE x(n + 1), y(n + 1);
        for (int i = 1; i <= r.N; ++i) {
            x[i] = r.sitescore(i, ka, type2);
            y[i] = r.sitescore(i, kb, type2);
        }
        for (int i = 1; i <= r.Nmyst; ++i) {
            x[r.N + i] = r.mysteryscore(i, ka, type2);
            y[r.N + i] = r.mysteryscore(i, kb, type2);
        }
        keep(x, y);
        if (o.rows)
            addsymbolpoints(g, x, y, 1, a.rowsymbols, a.rowcolors, false);
        addpointlabels(g, x, y, claBlack, a.rownames, o.rowlabels, false);
        if (o.ellipse)
            addgroupellipses(g, x, y, a.group1nums, a.rowcolors, false);
        if (o.convex)
            addconvexhulls(g, x, y, a.group1nums, a.numgroups1, a.rowcolors, false);
        if (o.grouplabels)
            addgrouplabels(g, x, y, a.group1nums, a.group1names, false);
    }
    if (o.triplot) {
        // The correlations, stretched to three quarters of the scores'
        // extent as a triplot's arrows are, then by "Triplot amp:".
        TarrayE ax(r.M + 1), ay(r.M + 1);
        for (int j = 1; j <= r.M; ++j) {
            ax[j] = r.Cor[j][ka];
            ay[j] = r.Cor[j][kb];
        }
        const double t = o.amplification * arrowmultiplier(shownx, showny, ax, ay);
        for (int j = 1; j <= r.M; ++j) {
            const double ex = ax[j] * t, ey = ay[j] * t;
            addline(g, 0, 0, ex, ey, 1, claGreen, TStrokeDash::Solid, -1);
            addtext(g, ex, ey, 1, claBlue, nameat(a.colnames, j), true);
        }
    }
    autoscale(g, true, true);
    // A rounded axis may end on a score: room for its symbol at the frame.
    leaveroomforsymbols(g);
}

} // namespace

TccaForm::TccaForm(QWidget *owner) : Tanalysisframe(owner, ccaspec), plot1(this, "PaintBox1", 410, 374) {
    triplotSpin = numberspin("triplotSpin", 0.5, 9.5, 0.5, 1, 1.0);
    // The scaling also changes the score table.
    QWidget *scatter = scoreplotpage(
        plot1,
        {scorexaxis(pc1Combo), scoreyaxis(pc2Combo),
         triplotchecks(rowCheck, rowlabelsCheck, grouplabelsCheck, ellipseCheck, convexCheck, dotCheck, labelCheck),
         scorecheck("triplotCheck", "Triplot", triplotCheck),
         notredrawing(scorecheck(Tscorecheck::scaling2, scalingCheck)),
         scoreown(triplotSpin, Tscoreplace::form, "Triplot amp:"), scoregraphsettings(graphsetButton)},
        [this] { scatplot(); });

    auto *scores = new QWidget;
    TMSFMXGrid1 = ::ccagrid("TMSFMXGrid1");
    (new QVBoxLayout(scores))->addWidget(TMSFMXGrid1);
    auto *eigen = new QWidget;
    TMSFMXGrid2 = ::ccagrid("TMSFMXGrid2");
    missingNote = missingnote();
    {
        auto *v = new QVBoxLayout(eigen);
        v->addWidget(TMSFMXGrid2);
        v->addWidget(missingNote);
    }

    auto *permutation = new QWidget;
    permEdit = edit("permEdit", "999");
    permButton = button("permButton", "Compute");
    traceLabel = named(new QLabel(qs("-")), "traceLabel");
    tracepLabel = named(new QLabel(qs("-")), "tracepLabel");
    TMSFMXGrid3 = ::ccagrid("TMSFMXGrid3");
    {
        auto *page = new QVBoxLayout(permutation);
        auto *top = new QHBoxLayout;
        top->addWidget(new QLabel(qs("N:")));
        top->addWidget(permEdit);
        top->addWidget(permButton);
        top->addStretch();
        page->addLayout(top);
        auto *labels = new QFormLayout;
        labels->addRow(qs("Trace:"), traceLabel);
        labels->addRow(qs("Trace p:"), tracepLabel);
        page->addLayout(labels);
        page->addWidget(TMSFMXGrid3, 1);
    }

    addpage("Scatter plot", {nullptr, nullptr, &plot1}, scatter);
    addpage("Scores", {TMSFMXGrid1}, scores);
    addpage("Eigenvalues", {TMSFMXGrid2}, eigen);
    addpage("Permutation", {TMSFMXGrid3}, permutation);
    TabControl1->setCurrentIndex(0);

    TMSFMXProgressBar1 = AniIndicator1;
    addcomputecontrol(permButton);
    showpercentdone();
    offerstop();

    connect(triplotSpin, &QDoubleSpinBox::valueChanged, this, [this] { scatplot(); });
    connect(scalingCheck, &QCheckBox::toggled, this, [this] {
        scatplot();
        fillgrid1();
    });
    connect(permButton, &QPushButton::clicked, this, [this] { permButtonClick(); });
}

TccaForm::~TccaForm() = default;

bool TccaForm::checkselection() {
    std::string answer;
    if (!dialogs().inputquery("Canonical correspondence", "No. of environ. vars:", answer) || answer.empty())
        return false;
    int M = 0;
    if (!pcabootcount(answer, M))
        return false;
    int Nmyst = 0;
    if (!ccalayout(*arr, M, Nmyst))
        return false;
    M_ = M;
    Nmyst_ = Nmyst;
    return true;
}

bool TccaForm::computeresults() {
    if (processing || !arr)
        return false;
    // The task reads the kept selection, which stays while the window
    // computes. It also draws the plot as the hand-back will show it (the
    // first two axes, the options as they are now), so that 10^5 points and
    // their names cost this thread nothing then.
    Tccaplotoptions o = plotoptions();
    o.ka = 1;
    o.kb = 2;
    std::shared_ptr<Tplotdraft> draft = plot1.draft(ccaplotsetup);
    starttask<Tccaresult>(
        [a = arr.get(), M = M_, Nmyst = Nmyst_, o, draft](const Trunhooks &hooks) {
            Tccaresult r = ccacompute(*a, M, Nmyst, hooks);
            if (r.status == Tccastatus::ok && r.numaxes > 0 && hooks.goon(100)) {
                Tccaplotoptions shown = o;
                shown.kb = std::min(2, r.numaxes);
                ccaplot(draft->start(), r, *a, shown);
                draft->finish();
            }
            return r;
        },
        [this, o, draft](Tccaresult &r) {
            if (r.status != Tccastatus::ok) {
                refuseselection(); // its message shown
                return;
            }
            keep(result, std::move(r));
            keep(computed, true);
            setmissingnote(missingNote, meanfilltext(result.filled));
            fillaxislists();
            // The task's drawing is the one scatplot would make, where the
            // options and the page are still those it was drawn for.
            Tccaplotoptions drawn = o;
            drawn.kb = std::min(2, result.numaxes);
            if (!(plotoptions() == drawn) || !plot1.adopt(*draft))
                scatplot();
            fillgrid1();
            fillgrid2();
        });
    return true;
}

void TccaForm::fillaxislists() {
    fillaxes({pc1Combo, pc2Combo}, result.numaxes, axisname);
}

void TccaForm::fillgrid1() {
    if (!computed || !arr || selectionpending())
        return;
    const Tccaresult &r = result;
    const bool type2 = scalingCheck->isChecked();
    // A row per species, site and variable: written as it is shown or
    // copied, from the kept results, which stay while the grid shows them.
    // The names are copied: a new selection replaces the kept one while the
    // grid still shows these results.
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(r.P + r.N + r.Nmyst + r.M));
    for (int j = 1; j <= r.P; ++j)
        names.push_back(nameat(arr->colnames, r.M + j));
    for (int i = 1; i <= r.N + r.Nmyst; ++i)
        names.push_back(nameat(arr->rownames, i));
    for (int j = 1; j <= r.M; ++j)
        names.push_back(nameat(arr->colnames, j));
    Tresultgrid &g = *TMSFMXGrid1;
    setcelltext(g, r.numaxes + 1, r.P + r.N + r.Nmyst + r.M + 1,
                [s = &result, type2, names = std::move(names)](int k, int row) -> std::string {
                    if (row == 0)
                        return k == 0 ? std::string() : axisname(k);
                    if (k == 0)
                        return names[static_cast<std::size_t>(row - 1)];
                    const Tccaresult &r = *s;
                    int i = row;
                    if (i <= r.P)
                        return resulttext(r.speciesscore(i, k, type2), 6);
                    i -= r.P;
                    if (i <= r.N)
                        return resulttext(r.sitescore(i, k, type2), 6);
                    i -= r.N;
                    if (i <= r.Nmyst)
                        return resulttext(r.mysteryscore(i, k, type2), 6);
                    return resulttext(r.Cor[i - r.Nmyst][k], 6);
                });
    g.setfixedcols(1);
    g.setfixedrows(1);
}

void TccaForm::fillgrid2() {
    if (!computed)
        return;
    const Tccaresult &r = result;
    Tresultgrid &g = *TMSFMXGrid2;
    g.setcolcount(3);
    g.setrowcount(r.numaxes + 1);
    g.setfixedrows(1);
    g.clearcells();
    g.setcells(0, 0, "Axis");
    g.setcells(1, 0, "Eigenvalue");
    g.setcells(2, 0, "%");
    double sum = 0.0;
    for (int k = 1; k <= r.numaxes; ++k)
        sum += r.lambda[k];
    for (int k = 1; k <= r.numaxes; ++k) {
        g.setcells(0, k, std::to_string(k));
        g.setcells(1, k, resulttext(r.lambda[k], 5));
        g.setcells(2, k, resulttext(100.0 * r.lambda[k] / sum, 4));
    }
}

void TccaForm::fillgrid3() {
    const Tccaperm &t = perm;
    const int K = t.numaxes;
    Tresultgrid &g = *TMSFMXGrid3;
    g.setcolcount(3);
    g.setrowcount(K + 1);
    g.setfixedrows(1);
    g.clearcells();
    g.setcells(0, 0, "Axis");
    g.setcells(1, 0, "Eigenval");
    g.setcells(2, 0, "p");
    for (int k = 1; k <= K; ++k) {
        g.setcells(0, k, std::to_string(k));
        g.setcells(1, k, resulttext(result.lambda[k], 4));
        setpcell(g, 2, k, t.pvec[k], 4);
    }
    traceLabel->setText(QString::fromStdString(resulttext(t.trace, 4)));
    tracepLabel->setText(QString::fromStdString(resulttext(t.tracep, 4)));
}

void TccaForm::permButtonClick() {
    if (processing || !computed)
        return;
    int rounds = 0;
    if (!ccapermrounds(permEdit->text().toStdString(), rounds))
        return;
    // The rounds draw from the program's run-time generator, never reseeded
    // here, so two tests of the same data differ. The task reads the shown
    // result, which stays while the window computes.
    starttask<Tccaperm>([r = &result, rounds](const Trunhooks &hooks) { return ccapermutation(*r, rounds, hooks); },
                        [this](Tccaperm &t) {
                            if (t.status != Tccapermstatus::ok)
                                return; // the table and labels keep the previous test
                            perm = std::move(t);
                            fillgrid3();
                        });
}

Tccaplotoptions TccaForm::plotoptions() const {
    Tccaplotoptions o;
    o.ka = pc1Combo->currentIndex() + 1;
    o.kb = pc2Combo->currentIndex() + 1;
    o.type2 = scalingCheck->isChecked();
    o.dots = dotCheck->isChecked();
    o.labels = labelCheck->isChecked();
    o.rows = rowCheck->isChecked();
    o.rowlabels = rowlabelsCheck->isChecked();
    o.ellipse = ellipseCheck->isChecked();
    o.convex = convexCheck->isChecked();
    o.grouplabels = grouplabelsCheck->isChecked();
    o.triplot = triplotCheck->isChecked();
    o.amplification = triplotSpin->value();
    return o;
}

void TccaForm::scatplot() {
    if (!computed || !arr || selectionpending() || pc1Combo->count() == 0 || pc2Combo->count() == 0)
        return;
    grcontext &g = plot1.start(ccaplotsetup);
    ccaplot(g, result, *arr, plotoptions());
    plot1.finish();
}
