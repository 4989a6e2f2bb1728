#include "multivariate/manovaUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec manovaspec{"manovaForm", "MANOVA", "manova.html", Tanalysisdata::array};

constexpr TAlphaColor white = 0xFFFFFFFFu;

std::string manovanum(double x) { return resulttext(x, 4); }

} // namespace

TmanovaForm::TmanovaForm(QWidget *owner) : Tanalysisframe(owner, manovaspec) {
    TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");
    Label1 = named(new QLabel(qs("Constraints:")), "Label1");
    constraintSpin = named(new QSpinBox, "constraintSpin");
    constraintSpin->setRange(0, 0);
    {
        auto *summary = new QWidget;
        auto *side = new QVBoxLayout;
        side->addWidget(Label1);
        side->addWidget(constraintSpin);
        side->addStretch();
        auto *row = new QHBoxLayout(summary);
        row->addWidget(TMSFMXHTMLText1, 1);
        row->addLayout(side);
        addpage("Summary", {nullptr, TMSFMXHTMLText1}, summary);
    }
    pairwiseCombo = combo("pairwiseCombo", {"p-values, uncorrected significance",
                                            "p-values, sequential Bonferroni significance",
                                            "Bonferroni-corrected p values", "Squared Mahalanobis distances"});
    pairGrid = named(new Tresultgrid, "pairGrid");
    {
        auto *pairwise = new QWidget;
        auto *v = new QVBoxLayout(pairwise);
        v->addWidget(pairwiseCombo);
        v->addWidget(pairGrid, 1);
        addpage("Pairwise", {pairGrid}, pairwise);
    }
    // The sums of products of 10^6 rows of many variables take seconds:
    // their share shows, and Stop keeps what is on show.
    showpercentdone();
    offerstop();
    resize(541, 364);
    // The constraints change the tests: they compute again.
    addcomputecontrol(constraintSpin);
    connect(constraintSpin, &QSpinBox::valueChanged, this, [this](int) { compute_p(); });
    connect(pairwiseCombo, &QComboBox::currentIndexChanged, this, [this](int) { fillstringgrid(); });
}

TmanovaForm::~TmanovaForm() = default;

// What a run hands back: the prepared data and their tests, or false when
// the data were refused (the message shown).
struct Tmanovarun {
    bool ok = false;
    Tmanovadata data;
    Tmanovatests tests;
};

bool TmanovaForm::computeresults() {
    const int constraints = constraintSpin->value();
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tmanovarun>(
        [a = arr.get(), constraints](const Trunhooks &hooks) {
            Tmanovarun r;
            r.ok = manovaprepare(*a, r.data, hooks);
            // A larger count is lowered to the new maximum, as the spin box
            // lowers it.
            if (r.ok)
                r.tests = manovatests(r.data, std::clamp(constraints, 0, std::max(r.data.n - 1, 0)));
            return r;
        },
        [this](Tmanovarun &r) { showtests(r); });
    return true;
}

void TmanovaForm::showtests(Tmanovarun &r) {
    if (!r.ok) {
        refuseselection();
        return;
    }
    keep(data, std::move(r.data));
    keep(tests, std::move(r.tests));
    keep(computed, true);
    {
        // Lowered without a second run.
        const QSignalBlocker block(constraintSpin);
        constraintSpin->setMaximum(data.n - 1);
    }
    Tresultgrid &g = *pairGrid;
    const int k = data.k;
    g.setcolcount(k + 1);
    g.setrowcount(k + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
    for (int i = 0; i <= k; ++i) {
        g.setcolwidth(i, 80);
        g.setrowheight(i, 20);
        if (i == 0)
            continue;
        const std::string &name = nameat(arr->group1names, i);
        g.setcells(0, i, name);
        g.setcells(i, 0, name);
    }
    writereport();
    fillstringgrid();
}

void TmanovaForm::compute_p() {
    if (computed)
        rerun();
}

void TmanovaForm::writereport() {
    const Tmanovatests &t = tests;
    auto line = [](const char *l, const std::string &lv, const char *r, const std::string &rv) {
        return std::string(l) + "<ind x=\"100\">" + lv + "<ind x=\"200\">" + r + "<ind x=\"300\">" + rv + "<br>";
    };
    std::string s;
    s += line("<b>Wilks\xC2\xB4 lambda:</b>", manovanum(t.wilks), "<b>Pillai trace:</b>", manovanum(t.pillai));
    s += line("<b>df1:</b>", manovanum(t.raodf1), "<b>df1:</b>", manovanum(t.pillaidf1));
    s += line("<b>df2:</b>", manovanum(t.raodf2), "<b>df2:</b>", manovanum(t.pillaidf2));
    s += line("<b><i>F</i>:</b>", t.raovalid ? manovanum(t.raoF) : "error", "<b><i>F</i>:</b>",
              t.big ? "Big" : manovanum(t.pillaiF));
    s += line("<b><i>p</i> (same):</b>", t.raovalid ? manovanum(t.pW) : "error", "<b><i>p</i> (same):</b>",
              manovanum(t.pP));
    // Data bound by constraints (Procrustes-fitted landmarks, a column the
    // sum of others) span fewer dimensions than they have variables: the
    // tests are made in those, which the user must know to read the df.
    if (data.rank < data.n)
        s += "<br>The data span " + std::to_string(data.rank) + " of the " + std::to_string(data.n) +
             " dimensions of the variables: the tests are made in those " + std::to_string(data.rank) + ".<br>";
    TMSFMXHTMLText1->settext(s);
}

void TmanovaForm::fillstringgrid() {
    if (!computed)
        return;
    const int k = data.k;
    const int view = pairwiseCombo->currentIndex();
    const double pairs = k * (k - 1) / 2.0;
    Tresultgrid &g = *pairGrid;
    g.setUpdatesEnabled(false);
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j) {
            g.setcellcolor(i, j, white);
            if (i == j)
                continue;
            const double p = tests.hotparr[i][j];
            double shown = p;
            bool significant = p < 0.05;
            if (view == 1)
                significant = tests.seqbonfsig[i][j];
            else if (view == 2) {
                shown = p * pairs;
                significant = shown < 0.05;
            } else if (view == 3) {
                shown = tests.d2arr[i][j];
                significant = false;
            }
            if (p == -1) {
                g.setcells(i, j, "fail");
                continue;
            }
            g.setcells(i, j, resulttext(shown, 5));
            if (significant)
                g.setcellcolor(i, j, significantcolor);
        }
    g.setUpdatesEnabled(true);
}
