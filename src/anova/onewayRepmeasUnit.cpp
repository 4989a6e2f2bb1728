/*
 * Runs the repeated-measures ANOVA, the Friedman test and the pairwise Wilcoxon tests on columns
 * of treatments and rows of subjects. The ANOVA is computed at once in computeresults, because its
 * outcome decides whether the run is refused; the permutations and rank tests follow as a task
 * that takes the ANOVA along. When the task is done, anova writes the first two pages, friedman
 * writes the third and stores the Wilcoxon matrices, and fillwilcox shows them. The combo box
 * calls fillwilcox alone, so a change of view computes nothing.
 */
#include "anova/onewayRepmeasUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <thread>

#include "anova/ANOVAUnit.h"
#include "anova/anovatests.h"
#include "anova/twobytwo.h"
#include "graph/graphUnit.h"
#include "platform/cores.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec onewayrepmeasspec{"onewayrepmeasForm", "Several-sample repeated measures tests",
                                      "onewayrepmeas.html", Tanalysisdata::array};

constexpr int onewayrepmeaspermutations = 9999;

std::string onewayrepmeasnum(double x, int digits) { return resulttext(x, digits); }

Tresultgrid *onewayrepmeaspairgrid(const char *name) {
    auto *g = named(new Tresultgrid, name);
    g->horizontalHeader()->setDefaultSectionSize(100);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    return g;
}

// The stretch beside the top widget keeps it at the left, and the grid takes the remaining height.
QWidget *onewayrepmeasgridpage(QWidget *top, Tresultgrid *grid) {
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->addWidget(top);
    row->addStretch();
    col->addLayout(row);
    col->addWidget(grid, 1);
    return page;
}

// A k + 1 by k + 1 pair grid with the names as headers, every other cell
// empty and white, so nothing of a larger earlier run stays highlighted.
void onewayrepmeassetuppairs(Tresultgrid &g, const std::vector<std::string> &names) {
    const int k = static_cast<int>(names.size());
    // The colours are reset over the old size, before the grid is resized; after shrinking, the
    // cells beyond the new edge would no longer be reached.
    for (int r = 0; r < g.rowcount(); ++r)
        for (int c = 0; c < g.colcount(); ++c)
            g.setcellcolor(c, r, claWhite);
    g.setcolcount(k + 1);
    g.setrowcount(k + 1);
    g.clearcells();
    // Cells are addressed column first: the first call writes the name along the top row, the
    // second down the left column. Cell (0, 0) stays empty.
    for (int i = 1; i <= k; ++i) {
        g.setcells(i, 0, names[i - 1]);
        g.setcells(0, i, names[i - 1]);
    }
}

} // namespace

TonewayrepmeasForm::TonewayrepmeasForm(QWidget *owner) : Tanalysisframe(owner, onewayrepmeasspec) {
    anova_HTMLText = named(new Treporttext, "anova_HTMLText");
    friedman_HTMLText = named(new Treporttext, "friedman_HTMLText");
    TMSFMXGrid1 = onewayrepmeaspairgrid("TMSFMXGrid1");
    TMSFMXGrid2 = onewayrepmeaspairgrid("TMSFMXGrid2");
    Label8 = named(new QLabel("Tukey's Q below the diagonal, p(same) above the diagonal. Significant comparisons are pink."),
                   "Label8");
    // The position of an entry is what fillwilcox hands to fillpairs as the view to show, so the
    // entries cannot be reordered here alone.
    mannwhitCombo = combo("mannwhitCombo", {"Raw p values, uncorrected significance",
                                            "Raw p values, sequential Bonferroni significance",
                                            "Bonferroni corrected p values", "Wilcoxon W"});

    addpage("Repeated-measures ANOVA", {nullptr, anova_HTMLText}, anova_HTMLText);
    addpage("Tukey's pairwise", {TMSFMXGrid1}, onewayrepmeasgridpage(Label8, TMSFMXGrid1));
    addpage("Friedman test", {nullptr, friedman_HTMLText}, friedman_HTMLText);
    addpage("Wilcoxon pairwise", {TMSFMXGrid2}, onewayrepmeasgridpage(mannwhitCombo, TMSFMXGrid2));
    TabControl1->setCurrentIndex(0);
    connect(mannwhitCombo, &QComboBox::currentIndexChanged, this, [this] { fillwilcox(); });
    // The permutations on many subjects take a while: their progress shows,
    // and they can be stopped.
    showpercentdone();
    offerstop();
    resize(600, 409);
}

bool TonewayrepmeasForm::checkselection() {
    if (arr->numcolumns < 2 || arr->numrows < 3) {
        dialogs().error("Need at least two columns and three rows for repeated-measures ANOVA");
        return false;
    }
    // One missing cell refuses the whole selection, since each subject must have a value under
    // every treatment; rows are not dropped.
    if (firstrowwhere(*arr, [](double x) { return x == MISSING; })) {
        dialogs().error("Missing values not supported for repeated measures ANOVA");
        return false;
    }
    return true;
}

bool TonewayrepmeasForm::computeresults() {
    // A treatment without variance stops the ANOVA alone; the rank tests
    // need no variance and are shown all the same, unless every subject has
    // one value under all treatments: then they have nothing to rank (a
    // Friedman chi-square of 0 with p "NA", every Wilcoxon p 1), and the
    // ANOVA's refusal is the run's, with no window beside it.
    const int n = arr->numrows, k = arr->numcolumns;
    Trepmeasanova r = repmeasanova(arr->arr, n, k);
    if (!r.error.empty() && !friedmaninformative(arr->arr, n, k)) {
        dialogs().error(r.error);
        return false;
    }
    // The replicates' F values are counted on all cores; the shuffles keep
    // the serial draw order, so the p is that of a one-thread run.
    const int threads = processcores();
    // Carries the ANOVA and the tests through the task as one result, so the pages are written
    // from the same run.
    struct Trun {
        Trepmeasanova anova;
        Trepmeastests tests;
    };
    // The window is shown only now, after the refusal above has had its chance to return without
    // it.
    show();
    starttask<Trun>(
        [x = arr->arr, n, k, r = std::move(r), threads](const Trunhooks &hooks) {
            // The ANOVA goes in as well, with the number of permutations, and its permutation p
            // comes back in tests.pperm. The lambda is not mutable, so r is const inside it and is
            // copied into the result.
            Trepmeastests tests = repmeastests(x, n, k, r, onewayrepmeaspermutations, threads, hooks);
            return Trun{r, std::move(tests)};
        },
        [this](Trun &run) {
            // A stopped run writes nothing, so the pages keep what they showed before.
            if (run.tests.stopped)
                return;
            // The return value is not needed: a failed ANOVA reports its message and the rank
            // tests are still written. friedman must come before fillwilcox, which reads the
            // matrices and the grid size it sets up.
            anova(run.anova, run.tests.pperm);
            friedman(run.tests.friedman, std::move(run.tests.wilcoxon));
            fillwilcox();
        });
    return true;
}

std::vector<std::string> TonewayrepmeasForm::names() const {
    std::vector<std::string> n;
    for (int j = 1; j <= arr->numcolumns; ++j)
        n.push_back(arr->colnames[j - 1]);
    return n;
}

bool TonewayrepmeasForm::anova(const Trepmeasanova &r, double pperm) {
    // On an error neither the report nor the Tukey grid is written, as r then holds no complete
    // analysis.
    if (!r.error.empty()) {
        dialogs().error(r.error);
        return false;
    }
    anovareport(r, pperm);
    tukeygrid(r);
    return true;
}

void TonewayrepmeasForm::anovareport(const Trepmeasanova &r, double pperm) {
    auto n6 = [](double x) { return onewayrepmeasnum(x, 6); };
    auto n4 = [](double x) { return onewayrepmeasnum(x, 4); };
    // The line is left open, without a break, so that the caller can append F and p or the
    // permutation p to the same row.
    auto line = [&](const char *label, double SS, int df, double MS) {
        return std::string("<b>") + label + "</b>" + ind(150) + n6(SS) + ind(250) + std::to_string(df) + ind(300) +
               n6(MS);
    };
    std::string t = "<b>Test for equal means</b><br><br>";
    t += "<b>" + ind(150) + "Sum of sqrs" + ind(250) + "df" + ind(300) + "Mean square" + ind(400) + "<i>F</i>" +
         ind(500) + "<i>p</i> (same)</b><br>";
    t += line("Between groups:", r.SSB, r.dfB, r.MSB) + ind(400) + n4(r.F) + ind(500) + n4(r.p) + "<br>";
    // The heading of the permutation p stands at the end of this row and its value below it at the
    // end of the error row, both at position 500.
    t += line("Within groups:", r.SSW, r.dfW, r.MSW) + ind(500) + "<b>Perm. <i>p</i></b><br>";
    t += line("Error:", r.SSE, r.dfE, r.MSE) + ind(500) + n4(pperm) + "<br>";
    t += line("Between subjects:", r.SSS, r.dfS, r.MSS) + "<br>";
    // Subjects and error together make up the within-groups part, so the total takes only the
    // between and within degrees of freedom; adding the other two would count them twice. With 2
    // between and 27 within it is 29.
    t += "<b>Total:</b>" + ind(150) + n6(r.SST) + ind(250) + std::to_string(r.dfB + r.dfW) + "<br><br>";
    // A Levene p that could not be computed is written as N/A here, before the number format sees
    // it.
    auto levene = [&](double p) { return p == MISSING ? std::string("N/A") : n4(p); };
    t += "<b>Levene\xC2\xB4s test, homogeneity of variance, from means" + ind(350) + "<i>p</i> (same):</b>" +
         ind(450) + levene(r.levenemeans) + "<br>";
    t += "<b>Levene\xC2\xB4s test, from medians" + ind(350) + "<i>p</i> (same):</b>" + ind(450) +
         levene(r.levenemedians) + "<br><br>";
    anova_HTMLText->settext(t);
}

void TonewayrepmeasForm::tukeygrid(const Trepmeasanova &r) {
    Tresultgrid &g = *TMSFMXGrid1;
    onewayrepmeassetuppairs(g, names());
    // Each pair is visited once with j < l. For treatments 1 and 3, Q goes to column 1, row 3,
    // below the diagonal, and p to column 3, row 1, above it; the diagonal stays empty.
    for (int j = 1; j <= r.k; ++j)
        for (int l = j + 1; l <= r.k; ++l) {
            g.setcells(j, l, onewayrepmeasnum(r.tukeyQ[j][l], 4));
            setpcell(g, l, j, r.tukeyP[j][l], 4);
        }
}

// Sizes the grid for the current columns and takes over the matrices, leaving w emptied of them.
// The stored count of treatments has to agree with the grid, as fillwilcox compares the two before
// it writes a cell.
void TonewayrepmeasForm::friedman(const Tfriedman &f, Twilcoxonpairs &&w) {
    friedmanreport(f);
    onewayrepmeassetuppairs(*TMSFMXGrid2, names());
    wilcoxP = std::move(w.P);
    wilcoxbonfP = std::move(w.bonfP);
    wilcoxW = std::move(w.W);
    seqbonfsig = std::move(w.seqbonf);
    wilcoxk_ = arr->numcolumns;
}

void TonewayrepmeasForm::friedmanreport(const Tfriedman &f) {
    auto n5 = [](double x) { return onewayrepmeasnum(x, 5); };
    std::string t = "<b>Test for equal medians</b><br><br>";
    t += "<b>chi<sup>2</sup>:</b>" + ind(200) + n5(f.Q) + ind(300) + "<b>Degrees of freedom:</b>" + ind(450) +
         std::to_string(f.df) + "<br>";
    t += "<b>chi<sup>2</sup>, tie corrected:</b>" + ind(200) + n5(f.Qt) + "<br>";
    t += "<b>chi<sup>2</sup>, continuity corrected:</b>" + ind(200) + n5(f.Qc) + "<br>";
    // The asymptotic p is that of the continuity corrected chi-square, not
    // of the first two: said beside it.
    t += "<b><i>p</i> (same), asymptotic:</b>" + ind(200) + n5(f.pasymptotic) + ind(300) +
         "of chi<sup>2</sup>, continuity corrected<br>";
    // The exact p is written only when the result is flagged as tabled; otherwise the report ends
    // with the asymptotic one.
    if (f.tabled)
        t += "<b><i>p</i> (same), exact:</b>" + ind(200) + n5(f.pexact) + "<br>";
    friedman_HTMLText->settext(t);
}

void TonewayrepmeasForm::fillwilcox() {
    // The stored matrices, also after a refused run (the grid still shows
    // the run they belong to).
    const int k = wilcoxk_;
    Tresultgrid &g = *TMSFMXGrid2;
    // A grid that is not k + 1 columns wide does not belong to the stored matrices, and fewer than
    // two treatments have no pair; either way the combo box changes nothing.
    if (k < 2 || g.colcount() != k + 1)
        return;
    // All the views come from matrices already stored, so the combo index merely selects which of
    // them is written and how significance is marked.
    fillpairs(g, mannwhitCombo->currentIndex(), wilcoxP, wilcoxbonfP, wilcoxW, seqbonfsig, 4);
}
