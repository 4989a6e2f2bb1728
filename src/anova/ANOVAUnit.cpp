/*
 * Runs several-sample tests on the chosen columns and shows them in a tabbed window of reports,
 * pair grids and a residual plot. One-way ANOVA is computed first, before the window opens; the
 * slower work then runs as a task whose result reaches showresults. That method moves the result
 * into members, from which the grids and plot are refilled when a combo box or check box changes,
 * with no new run. The flag anovaOK guards what needs a valid ANOVA, while the rank tests are
 * shown without it. Grid headers must be laid out before the cells are filled, because the layout
 * clears the grid.
 */
#include "anova/ANOVAUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <thread>

#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/histograms.h"
#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/powerscale.h"
#include "numlib/rankcorr.h"
#include "platform/cores.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec anovaspec{"ANOVAForm", "Several-sample tests", "anova.html", Tanalysisdata::columnsbygroup};

// The ANOVA report prints this count as literal text, "n=99999", so a change here must also be
// made in anovareport.
constexpr int permutations = 99999;

std::string num(double x, int digits) { return resulttext(x, digits); }

Tresultgrid *pairgrid(const char *name) {
    auto *g = named(new Tresultgrid, name);
    g->horizontalHeader()->setDefaultSectionSize(100);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    return g;
}

// A page: its controls in a row above the grid.
QWidget *gridpage(std::initializer_list<QWidget *> top, Tresultgrid *grid) {
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    for (QWidget *w : top)
        row->addWidget(w);
    row->addStretch();
    col->addLayout(row);
    // The stretch factor of 1 gives the grid all the spare height; the stretch that ends the
    // control row keeps the controls together at its start.
    col->addWidget(grid, 1);
    return page;
}

// The headers of a k + 1 by k + 1 pair grid, every other cell empty.
void setuppairs(Tresultgrid &g, const std::vector<std::string> &names) {
    const int k = static_cast<int>(names.size());
    g.setcolcount(k + 1);
    g.setrowcount(k + 1);
    // Clearing removes the values left by an earlier fill, so any method that fills cells must run
    // after this one. With three names the grid is 4 by 4, and name 1 stands in column 1 of row 0
    // and in column 0 of row 1.
    g.clearcells();
    for (int i = 1; i <= k; ++i) {
        g.setcells(i, 0, names[i - 1]);
        g.setcells(0, i, names[i - 1]);
    }
}

// Shifts a vector counted from 0 to the numeric routines' counting from 1: {2.5, -1} becomes an
// array of three elements with a[1] = 2.5 and a[2] = -1. Element 0 is not filled here, and an
// empty vector gives an array of one element.
TarrayE toarray(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

} // namespace

// Creates the widgets and gives them their starting values first, then the pages, and connects the
// signals last, so that setting those values does not start a redraw or refill before there are
// results.
TANOVAForm::TANOVAForm(QWidget *owner) : Tanalysisframe(owner, anovaspec), plot(this, "PaintBox1", 381, 346) {
    anova_HTMLText = named(new Treporttext, "anova_HTMLText");
    anova_HTMLText->settext("Computing ...");
    kruskal_HTMLText = named(new Treporttext, "kruskal_HTMLText");
    TMSFMXGrid1 = pairgrid("TMSFMXGrid1");
    TMSFMXGrid2 = pairgrid("TMSFMXGrid2");
    TMSFMXGrid3 = pairgrid("TMSFMXGrid3");
    Label7 = named(new QLabel("Tukey's Q below the diagonal, p(same) above the diagonal. Significant comparisons are pink."),
                   "Label7");
    ComboBox2 = combo("ComboBox2", {"Lund-Lund 1983", "Copenhaver-Holland 1988"});
    ComboBox2->setCurrentIndex(1);
    mannwhitCombo = combo("mannwhitCombo", {"Raw p values, uncorrected significance",
                                            "Raw p values, sequential Bonferroni significance",
                                            "Bonferroni corrected p values", "Mann-Whitney U"});
    dunnsCombo = combo("dunnsCombo", {"Raw p values, uncorrected significance",
                                      "Raw p values, sequential Bonferroni significance",
                                      "Bonferroni corrected p values", "z statistic"});

    ComboBox1 = combo("ComboBox1", {"Normal probability", "Residuals vs means", "Histogram"});
    binsSpin = named(new QSpinBox, "binsSpin");
    binsSpin->setRange(1, 1000);
    binsSpin->setValue(1);
    startEdit = edit("startEdit", "");
    endEdit = edit("endEdit", "");
    normalCheck = check("normalCheck", "Fit normal");
    kernelCheck = check("kernelCheck", "Kernel density");
    flipCheck = check("flipCheck", "Flip axes");
    WLabel = named(new QLabel, "WLabel");
    pLabel = named(new QLabel, "pLabel");
    graphsetButton = button("graphsetButton", "Graph settings");

    auto *residuals = new QWidget;
    {
        auto *row = new QHBoxLayout(residuals);
        row->addWidget(plot.paintbox, 1);
        auto *panel = named(new QWidget, "Panel2");
        panel->setFixedWidth(170);
        auto *side = new QVBoxLayout(panel);
        side->addWidget(labelled("Plot type", ComboBox1));
        side->addWidget(labelled("Bins:", binsSpin));
        side->addWidget(labelled("Start:", startEdit));
        side->addWidget(labelled("End:", endEdit));
        side->addWidget(normalCheck);
        side->addWidget(kernelCheck);
        side->addWidget(flipCheck);
        side->addWidget(labelled("Shapiro-Wilk W:", WLabel));
        side->addWidget(labelled("p(normal)", pLabel));
        side->addWidget(graphsetButton);
        side->addStretch();
        row->addWidget(panel);
    }

    // The braces say what a page offers by position: a grid first, a report text second, a plot
    // third. A nullptr holds the place of a kind that the page lacks.
    addpage("One-way ANOVA", {nullptr, anova_HTMLText}, anova_HTMLText);
    addpage("Residuals", {nullptr, nullptr, &plot}, residuals);
    addpage("Tukey's pairwise", {TMSFMXGrid1}, gridpage({Label7, ComboBox2}, TMSFMXGrid1));
    addpage("Kruskal-Wallis", {nullptr, kruskal_HTMLText}, kruskal_HTMLText);
    addpage("Mann-Whitney pairwise", {TMSFMXGrid2}, gridpage({mannwhitCombo}, TMSFMXGrid2));
    addpage("Dunn's post hoc", {TMSFMXGrid3}, gridpage({dunnsCombo}, TMSFMXGrid3));
    TabControl1->setCurrentIndex(0);
    // The permutations on a long sample take a while: their progress
    // shows, and they can be stopped.
    showpercentdone();
    offerstop();
    // These controls belong to the histogram only; columnsplot enables them when that plot type is
    // chosen and a valid ANOVA is at hand.
    for (QWidget *w : std::initializer_list<QWidget *>{startEdit, endEdit, binsSpin, kernelCheck, normalCheck})
        w->setEnabled(false);

    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (anovaOK)
            filltukey();
    });
    connect(mannwhitCombo, &QComboBox::currentIndexChanged, this, [this] { fillmannwhit(); });
    connect(dunnsCombo, &QComboBox::currentIndexChanged, this, [this] { filldunns(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    for (QCheckBox *c : {flipCheck, normalCheck, kernelCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(binsSpin, &QSpinBox::valueChanged, this, [this] { columnsplot(); });
    // Text that is not a number leaves the range as it was.
    auto rangeedit = [this](QLineEdit *e, double &bound) {
        // The bound is captured by reference and is a member of the form, so it outlives this
        // local lambda. With the form as context object, the connection ends when the form is
        // destroyed.
        connect(e, &QLineEdit::textChanged, this, [this, e, &bound] {
            double v = 0;
            if (trystrtofloat(e->text().trimmed().toStdString(), v)) {
                bound = v;
                columnsplot();
            }
        });
    };
    rangeedit(startEdit, startbin);
    rangeedit(endEdit, endbin);
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    resize(701, 449);
}

bool TANOVAForm::checkselection() {
    if (columns->numcolumns < 2) {
        dialogs().error("Need at least two columns or groups for ANOVA");
        return false;
    }
    return true;
}

// Copies each column without its missing values, so the samples may differ in length. A column
// with nothing but missing values still adds an empty sample, which keeps sample i in step with
// entry i of names().
Tsamples TANOVAForm::samples() const {
    Tsamples s;
    for (const TcolumnP &c : columns->columnlist) {
        std::vector<double> v;
        for (int i = 1; i < c->vec.length(); ++i)
            if (c->vec[i] != MISSING)
                v.push_back(c->vec[i]);
        s.push_back(std::move(v));
    }
    return s;
}

std::vector<std::string> TANOVAForm::names() const {
    std::vector<std::string> n;
    for (const TcolumnP &c : columns->columnlist)
        n.push_back(c->name);
    return n;
}

// Returns false when nothing was started and true once the task is under way; the results are not
// ready at that point, but arrive later through showresults.
bool TANOVAForm::computeresults() {
    if (!columns)
        return false;
    Tsamples s = samples();
    // The ANOVA is computed before the window is shown, so that a refusal can leave no window
    // behind. Its result then travels into the task and comes back as r.anova.
    Tanova a = onewayanova(s);
    // A failed ANOVA leaves the rank tests to show, unless they too have
    // nothing to say (one value in each sample, or all values equal): then
    // the run is refused whole, no window beside the message.
    if (!a.error.empty() && !ranktestsinformative(s)) {
        dialogs().error(a.error);
        return false;
    }
    // The replicates' F values are counted on all cores; the shuffles keep the
    // serial draw order, so the p is that of a one-thread run.
    const int threads = processcores();
    show();
    // The samples and the ANOVA are moved into the closure, so s and a must not be used after this
    // call. The lambda is mutable because it moves the ANOVA on; in a const closure that move
    // would not be possible without a copy.
    starttask<Tseveralsamples>(
        [s = std::move(s), a = std::move(a), threads](const Trunhooks &hooks) mutable {
            return severalsampletests(s, std::move(a), permutations, threads, hooks);
        },
        [this](Tseveralsamples &r) { showresults(r); });
    return true;
}

void TANOVAForm::showresults(Tseveralsamples &r) {
    // A stopped run has no complete results, so the members, reports and grids stay as they were.
    if (r.stopped)
        return;
    // Set before anything is drawn, because the steps below, the Tukey combo box and columnsplot
    // all depend on it.
    anovaOK = r.anova.error.empty();
    if (!anovaOK)
        dialogs().error(r.anova.error);
    // The results are kept in members because later changes of view read them again; r is left
    // emptied by the moves.
    result = std::move(r.anova);
    pperm = r.pperm;
    lundP = std::move(r.lundP);
    copenhaverP = std::move(r.copenhaverP);
    ranks = std::move(r.ranks);
    // tukeygrid must come before filltukey, and kruskalreport before fillmannwhit and filldunns:
    // the first of each lays out and clears the grids that the second writes to.
    if (anovaOK) {
        anovareport();
        tukeygrid();
    }
    kruskalreport();
    fillmannwhit();
    filldunns();
    if (anovaOK) {
        filltukey();
        residualsetup();
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{startEdit, endEdit, binsSpin})
            w->setEnabled(false);
        WLabel->setText("N/A");
        pLabel->setText("N/A");
        // Removes a tip about the allowed number of values that residualsetup may have set for an
        // earlier result.
        WLabel->setToolTip(QString());
        pLabel->setToolTip(QString());
        anova_HTMLText->settext("ANOVA failed");
    }
    // Drawn last, since the histogram needs the bin count and range from residualsetup. After a
    // failed ANOVA this leaves an empty plot.
    columnsplot();
}

void TANOVAForm::anovareport() {
    Tanova &r = result;
    auto n6 = [](double x) { return num(x, 6); };
    auto n4 = [](double x) { return num(x, 4); };
    std::string t = "<b>Test for equal means</b><br><br>";
    t += "<b>" + ind(100) + "Sum of sqrs" + ind(200) + "df" + ind(250) + "Mean square" + ind(350) + "<i>F</i>" +
         ind(450) + "<i>p</i> (same)</b><br>";
    t += "<b>Between groups:</b>" + ind(100) + n6(r.SSB) + ind(200) + std::to_string(r.dfB) + ind(250) + n6(r.MSB) +
         ind(350) + n4(r.F) + ind(450) + n4(r.p) + "<br>";
    t += "<b>Within groups:</b>" + ind(100) + n6(r.SSW) + ind(200) + std::to_string(r.dfW) + ind(250) + n6(r.MSW) +
         ind(450) + "<b>Permutation <i>p</i> (n=99999)</b><br>";
    // The totals are sums of the two rows above: with dfB = 2 and dfW = 12 the total df is 14. The
    // permutation p is placed at 450 in this row to stand under its heading, which ends the row
    // before.
    t += "<b>Total:</b>" + ind(100) + n6(r.SSB + r.SSW) + ind(200) + std::to_string(r.dfB + r.dfW) + ind(450) +
         n4(pperm) + "<br><br>";
    t += "<b>Components of variance (only for random effects):</b><br>";
    t += "<b>Var(group):</b>" + ind(100) + n6(r.vargroup) + ind(200) + "<b>Var(error):</b>" + ind(300) +
         n6(r.varerror) + ind(400) + "<b>ICC:</b>" + ind(450) + n6(r.icc) + "<br><br>";
    t += "<b><i>omega</i><sup>2</sup>:</b>" + ind(100) + n4(r.omega2) + "<br><br>";
    // A Levene p equal to MISSING has no value to print, so it is shown as N/A and not as a
    // number.
    auto levene = [&](double p) { return p == MISSING ? std::string("N/A") : n4(p); };
    // The two escapes are the UTF-8 bytes of an acute accent. A hex escape runs on over any hex
    // digits that follow, so the letter after it matters: "s" is not one and ends it.
    t += "<b>Levene\xC2\xB4s test for homogeneity of variance, from means</b>" + ind(350) + "<b><i>p</i> (same):</b>" +
         ind(450) + levene(r.levenemeans) + "<br>";
    t += "<b>Levene\xC2\xB4s test, from medians</b>" + ind(350) + "<b><i>p</i> (same):</b>" + ind(450) +
         levene(r.levenemedians) + "<br><br>";
    t += "<b>Welch <i>F</i> test in the case of unequal variances:</b> <i>F</i>=" + n4(r.welchF) + ", df=" +
         n4(r.welchdf) + ", <i>p</i>=" + n4(r.welchp);
    anova_HTMLText->settext(t);
}

void TANOVAForm::tukeygrid() {
    const Tanova &r = result;
    const int k = r.k;
    setuppairs(*TMSFMXGrid1, names());
    // Cells are addressed column first, so with j greater than i the value of Q lands in column i,
    // row j, below the diagonal. For k = 3 the filled cells are (1,2), (1,3) and (2,3).
    for (int i = 1; i <= k; ++i)
        for (int j = i + 1; j <= k; ++j)
            TMSFMXGrid1->setcells(i, j, num(r.tukeyQ[i][j], 4));
}

void TANOVAForm::filltukey() {
    const int k = result.k;
    const TarrayDD &P = ComboBox2->currentIndex() == 0 ? lundP : copenhaverP;
    // Writes only above the diagonal, where the column exceeds the row, so switching the method
    // replaces the p values and leaves the Q values below untouched.
    for (int r = 1; r <= k; ++r)
        for (int c = r + 1; c <= k; ++c)
            setpcell(*TMSFMXGrid1, c, r, P[r][c], 4);
}

void TANOVAForm::kruskalreport() {
    const Tkruskal &r = ranks;
    std::string t = "<b>Kruskal-Wallis test for equal medians</b><br><br>";
    t += "<b><i>H</i> (<i>chi</i><sup>2</sup>):</b>" + ind(150) + num(r.H, 4) + "<br>";
    t += "<b><i>H</i><sub>c</sub> (tie corrected):</b>" + ind(150) + num(r.Hc, 4) + "<br>";
    t += "<b><i>p</i> (same):</b>" + ind(150) + num(r.p, 4) + "<br><br>";
    // The limit is strict: a p of exactly 0.05 is reported as no significant difference.
    t += r.p < 0.05 ? "There is a significant difference between sample medians<br>"
                    : "There is no significant difference between sample medians<br>";
    kruskal_HTMLText->settext(t);
    // The headers of both post hoc grids are laid out here, and fillpairs later takes the number
    // of samples from the grid's size.
    setuppairs(*TMSFMXGrid2, names());
    setuppairs(*TMSFMXGrid3, names());
}

// Fills both triangles of a pair grid with the chosen view: raw p, raw p with the sequential
// Bonferroni marks, corrected p, or the test statistic. The view numbers are the combo boxes' item
// positions, so the items and these cases must keep the same order.
void fillpairs(Tresultgrid &g, int view, const TarrayDD &P, const TarrayDD &bonfP, const TarrayDD &stat,
               const std::vector<std::vector<bool>> &seq, int statdigits) {
    const int k = g.colcount() - 1;
    // The combo boxes can be changed before any results exist; a matrix too small for the grid is
    // then left unread. Three samples need a length of at least 4, as index 0 is not used.
    if (P.length() < k + 1)
        return;
    for (int r = 1; r <= k; ++r)
        for (int c = 1; c <= k; ++c) {
            // The colour is reset first, because the sequential view colours only significant
            // cells and the statistic view none; a mark from the previous view would otherwise
            // remain.
            g.setcellcolor(c, r, claWhite);
            if (r == c)
                continue;
            switch (view) {
            case 0:
                setpcell(g, c, r, P[r][c], 4);
                break;
            case 1:
                // Here the colour comes from the sequential test's own flags and not from the
                // printed p, so a small raw p can stay white.
                g.setcells(c, r, num(P[r][c], 4));
                if (seq[r][c])
                    g.setcellcolor(c, r, significantcolor);
                break;
            case 2:
                setpcell(g, c, r, bonfP[r][c], 4);
                break;
            default:
                g.setcells(c, r, num(stat[r][c], statdigits));
            }
        }
}

// The U values get 15 digits, where the z statistics of Dunn's test get 4.
void TANOVAForm::fillmannwhit() {
    fillpairs(*TMSFMXGrid2, mannwhitCombo->currentIndex(), ranks.mannP, ranks.mannbonfP, ranks.mannU, ranks.seqbonf,
              15);
}

void TANOVAForm::filldunns() {
    fillpairs(*TMSFMXGrid3, dunnsCombo->currentIndex(), ranks.dunnP, ranks.dunnbonfP, ranks.dunnZ, ranks.seqbonfdunn,
              4);
}

// Derives the histogram's default bins and range and the normality test from the residuals. It
// needs at least one residual, since the smallest and largest are read straight from the search.
void TANOVAForm::residualsetup() {
    const TarrayE e = toarray(result.residuals);
    numbins = histbins(e);
    startbin = *std::min_element(result.residuals.begin(), result.residuals.end());
    endbin = *std::max_element(result.residuals.begin(), result.residuals.end());
    for (QWidget *w : std::initializer_list<QWidget *>{startEdit, endEdit, binsSpin})
        w->setEnabled(true);
    {
        // Without the blockers each new text would run its handler, which would put the value
        // rounded to 4 digits back into startbin or endbin and redraw the plot midway. The members
        // keep the full precision, the boxes show the rounded one.
        const QSignalBlocker b1(startEdit), b2(endEdit), b3(binsSpin);
        startEdit->setText(QString::fromStdString(num(startbin, 4)));
        endEdit->setText(QString::fromStdString(num(endbin, 4)));
        binsSpin->setValue(numbins);
    }
    // Sorting and scaling are done on a copy; result.residuals must keep its order, because
    // columnsplot pairs it with result.residualmeans by index.
    TarrayE sorted = e;
    const int N = static_cast<int>(result.residuals.size());
    heapsortvec(N, sorted);
    // W and its p are free of the residuals' unit, but the routine takes a
    // range below 1e-19 for equal values: it is given the residuals divided
    // by a power of two, as the normality window gives its data.
    powerscale(sorted);
    bool init = false;
    // Holds N / 2 coefficients counted from 1: for N = 7 that is four elements, with a[1] to a[3]
    // in use.
    TarrayE a(N / 2 + 1);
    double w = 0, pw = 1;
    shapirowilk(init, sorted, N, N, N / 2, a, w, pw, 0);
    // Outside the routine's range it computes nothing: NA, and the tip says why.
    const bool inrange = N >= 3 && N <= shapirowilkmaxn;
    const QString tip = inrange ? QString()
                                : QString::fromStdString("Shapiro-Wilk takes 3 to " +
                                                         std::to_string(shapirowilkmaxn) + " values");
    WLabel->setText(inrange ? QString::fromStdString(num(w, 4)) : QStringLiteral("NA"));
    pLabel->setText(inrange ? QString::fromStdString(num(pw, 4)) : QStringLiteral("NA"));
    WLabel->setToolTip(tip);
    pLabel->setToolTip(tip);
}

void TANOVAForm::columnsplot() {
    grcontext &g = plot.start([](grcontext &c) { c.axes = true; });
    g.flipaxes = flipCheck->isChecked();
    // Without a valid ANOVA there are no residuals to draw; the started plot must still be
    // finished.
    if (!anovaOK) {
        plot.finish();
        return;
    }
    const bool flip = flipCheck->isChecked();
    const int N = static_cast<int>(result.residuals.size());
    TarrayE e = toarray(result.residuals);
    const int type = ComboBox1->currentIndex();
    const bool histogram = type == 2;
    for (QWidget *w : std::initializer_list<QWidget *>{startEdit, endEdit, binsSpin, kernelCheck, normalCheck})
        w->setEnabled(histogram);
    if (type == 0) {
        g.xlabeltext = "Normal order statistic medians";
        g.ylabeltext = "Residual";
        // Sorting pairs the j-th smallest residual with the j-th normal median, which is what
        // makes this a normal probability plot.
        heapsortvec(N, e);
        TarrayE x(N + 1);
        for (int j = 1; j <= N; ++j)
            x[j] = normalinvapprox(normalosmedians(j, N));
        const double sx = vecstdev(x), se = vecstdev(e);
        if (sx == 0)
            dialogs().error("Zero variance on X");
        if (se == 0)
            dialogs().error("Zero variance on Y");
        if (sx != 0 && se != 0) {
            // The slope is the ratio of the standard deviations and the line passes through both
            // means. With se = 2, sx = 1 and both means 0, an x of -1.5 gives a residual of -3.
            // Equal x values would divide by zero, hence the check above.
            const double b = se / sx, a0 = vecmean(e) - b * vecmean(x);
            const double x1 = x[1], x2 = x[N];
            // The line's coordinates are swapped by hand for flipped axes, while adddots and
            // addhistogram take the flag themselves.
            if (flip)
                addline(g, a0 + b * x1, x1, a0 + b * x2, x2, 1, 0xFFFF0000u, TStrokeDash::Solid, -1);
            else
                addline(g, x1, a0 + b * x1, x2, a0 + b * x2, 1, 0xFFFF0000u, TStrokeDash::Solid, -1);
        }
        adddots(g, x, e, claBlack, flip);
    } else if (type == 1) {
        g.xlabeltext = "Group means";
        g.ylabeltext = "Residual";
        // The residuals stay unsorted here: residual i belongs to entry i of residualmeans.
        adddots(g, toarray(result.residualmeans), e, claBlack, flip);
    } else {
        g.xlabeltext = "Residual";
        g.ylabeltext = "Frequency";
        // The spin box decides the bin count, so a default from residualsetup above 1000 is held
        // to the box's range of 1 to 1000.
        numbins = binsSpin->value();
        addhistogram(g, e, 0, 1, 0xFF0000FFu, numbins, startbin, endbin, normalCheck->isChecked(),
                     kernelCheck->isChecked(), flip, false, false);
    }
    // Scaling comes after all lines, dots and bars have been added, so that the axes can take them
    // into account.
    autoscale(g, true, true);
    plot.finish();
}
