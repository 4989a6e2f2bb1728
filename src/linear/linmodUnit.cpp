/*
 * Fits a straight line to each x-y pair of a column selection and shows the results on five pages.
 * Data flows one way: checkselection vets the columns, selectiontaken fills pairs and the pair
 * lists, computeresults reads the options and fits a copy of the pairs in a task, and showresults
 * stores the outcome in shown and refreshes the pages. The fill and plot methods read their
 * numbers from shown and do nothing, or draw an empty plot, until computed is set. Changing the
 * method, the zero intercept or the log-log option refits; other options and the pair lists only
 * redraw.
 */
#include "linear/linmodUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/histograms.h"
#include "numlib/fitnumber.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec linmodspec{"linmodForm", "Linear fit", "linearmod-bi.html", Tanalysisdata::columns};

// The report number format: 5 significant digits, "NA" for what has no value.
std::string linmodnum(double x) { return fitnumber(x, 5); }
// A residual statistic that could not be formed.
std::string statistic(double x, const char *after) {
    // The trailing markup is added in both cases, so the lines that follow keep their place
    // whether or not the value exists.
    return x == MISSING ? std::string("Not available") + after : linmodnum(x) + after;
}

// What stands for the intercept of a line through the origin.
constexpr const char *interceptnotfitted = "not fitted";

// A bootstrap interval, or "Not available" after a failed bootstrap.
std::string linmodinterval(double lo, double hi) {
    // One missing end is enough to drop the whole interval; a half-open one is not shown.
    return lo == MISSING || hi == MISSING ? std::string("Not available") : "(" + linmodnum(lo) + ", " + linmodnum(hi) + ")";
}

// log10 of the positive values; the others stay as they are.
void logpositive(TarrayE &v) {
    // Element 0 is skipped because the values of a TarrayE start at index 1, as in the other loops
    // here. A value of 1000 becomes 3 and 0.01 becomes -2.
    for (int i = 1; i < v.length(); ++i)
        if (v[i] != MISSING && v[i] > 0.0)
            v[i] = std::log10(v[i]);
}

constexpr TAlphaColor fitcolour = 0xFFFF0000u;      // the line of a single pair
constexpr TAlphaColor linmodlabelcolour = 0xFF0000FFu;    // point labels
constexpr TAlphaColor confidencecolour = 0xFF0000FFu;
constexpr TAlphaColor forecastcolour = 0xFFA52A2Au;
constexpr TAlphaColor zerocolour = 0xFF000000u;     // the residual plot's zero line

// The text of a pair list beside its caption.
QWidget *pairrow(QLabel *label, QComboBox *list) {
    // The layout hands label and list to the new widget as children. The stretch at the end takes
    // up spare width, so both stay at the left with their natural size.
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(list);
    row->addStretch();
    return w;
}

} // namespace

// Builds the pages first and connects signals last. Handlers such as columnsplot2 read controls of
// several groups, so these must all exist before a signal can reach them, and the initial check
// marks set during construction start no computation.
TlinmodForm::TlinmodForm(QWidget *owner)
    : Tanalysisframe(owner, linmodspec), plot(this, "PaintBox1", 381, 346), plot2(this, "PaintBox2", 381, 346) {
    // "Plot": the fit plot with the method and its options at its right.
    auto *panel = named(new QWidget, "Panel2");
    panel->setFixedWidth(180);
    auto *options = new QVBoxLayout(panel);
    QGroupBox *group = radiogroup(panel, "methodGroup", "Method");
    // Buttons are made in the order of linmethods(), the first one checked. checkedmethod relies
    // on button k standing for entry k, so the two orders must stay the same.
    for (std::size_t k = 0; k < linmethods().size(); ++k)
        methodButtons[k] = radio(group, linmethods()[k].button, linmethods()[k].caption, k == 0);
    // The named pointers are aliases into methodButtons and depend on the order of the method
    // table: moving an entry there would make OLSButton point to another method's button.
    OLSButton = methodButtons[0];
    RMAButton = methodButtons[1];
    MAButton = methodButtons[2];
    RobustButton = methodButtons[3];
    praisButton = methodButtons[4];
    zeroCheck = check("zeroCheck", "Zero intercept");
    loglogCheck = check("loglogCheck", "Log-log");
    confidenceCheck = check("confidenceCheck", "95% regression");
    forecastCheck = check("forecastCheck", "95% forecast");
    labelsCheck = check("labelsCheck", "Labels");
    Label3 = named(new QLabel(qs("Slope:")), "Label3");
    Label5 = named(new QLabel(qs("Intercept:")), "Label5");
    slopeLabel = named(new QLabel, "slopeLabel");
    intLabel = named(new QLabel, "intLabel");
    graphsetButton = button("graphsetButton", "Graph settings");
    options->addWidget(group);
    for (QWidget *w : std::initializer_list<QWidget *>{zeroCheck, loglogCheck, confidenceCheck, forecastCheck,
                                                       labelsCheck, Label3, slopeLabel, Label5, intLabel,
                                                       graphsetButton})
        options->addWidget(w);
    options->addStretch();
    addpage("Plot", {nullptr, nullptr, &plot}, graphpage(plot, panel));

    // "Statistics": the report of the pair chosen.
    stat_HTMLText = named(new Treporttext, "stat_HTMLText");
    Label1 = named(new QLabel(qs("x-y pair:")), "Label1");
    pairCombo = named(new QComboBox, "pairCombo");
    auto *stats = new QWidget;
    auto *statsLayout = new QVBoxLayout(stats);
    statsLayout->addWidget(pairrow(Label1, pairCombo));
    statsLayout->addWidget(stat_HTMLText, 1);
    addpage("Statistics", {nullptr, stat_HTMLText}, stats);

    // "Residuals": the table of all pairs, the statistics of the pair chosen.
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    res_HTMLText = named(new Treporttext, "res_HTMLText");
    res_HTMLText->setFixedWidth(220);
    Label2 = named(new QLabel(qs("x-y pair:")), "Label2");
    pairCombo2 = named(new QComboBox, "pairCombo2");
    auto *residuals = new QWidget;
    auto *residualsLayout = new QHBoxLayout(residuals);
    residualsLayout->addWidget(TMSFMXGrid1, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(pairrow(Label2, pairCombo2));
    side->addWidget(res_HTMLText, 1);
    residualsLayout->addLayout(side);
    addpage("Residuals", {TMSFMXGrid1}, residuals);

    // "Plot residuals": the residual plot of the pair chosen.
    Label4 = named(new QLabel(qs("x-y pair:")), "Label4");
    pairCombo3 = named(new QComboBox, "pairCombo3");
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    auto *panel2 = named(new QWidget, "Panel3");
    panel2->setFixedWidth(180);
    auto *options2 = new QVBoxLayout(panel2);
    QGroupBox *plottype = radiogroup(panel2, "plottypeGroup", "Plot type");
    res_scatRadio = radio(plottype, "res_scatRadio", "Scatter plot", true);
    res_histRadio = radio(plottype, "res_histRadio", "Histogram");
    normalCheck = check("normalCheck", "Fit normal");
    kernelCheck = check("kernelCheck", "Kernel density");
    labelsCheck2 = check("labelsCheck2", "Labels");
    options2->addWidget(pairrow(Label4, pairCombo3));
    for (QWidget *w : std::initializer_list<QWidget *>{plottype, normalCheck, kernelCheck, labelsCheck2,
                                                       graphsetButton2})
        options2->addWidget(w);
    options2->addStretch();
    residualpage_ = addpage("Plot residuals", {nullptr, nullptr, &plot2}, graphpage(plot2, panel2));

    // "Compare regressions": do the pairs share one slope?
    compare_HTMLText = named(new Treporttext, "compare_HTMLText");
    addpage("Compare regressions", {nullptr, compare_HTMLText}, compare_HTMLText);
    showpercentdone();

    // Switching between radio buttons emits toggled twice, once for the button released and once
    // for the one pressed. Acting only on the checked one gives a single refit per switch.
    for (QRadioButton *b : methodButtons) {
        addcomputecontrol(b);
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                optionchanged();
        });
    }
    for (QCheckBox *c : {zeroCheck, loglogCheck}) {
        addcomputecontrol(c);
        connect(c, &QCheckBox::toggled, this, [this] { optionchanged(); });
    }
    // These options change only what is drawn, so they redraw from the stored fits. During a
    // computation the redraw is skipped; showresults draws the plot with the current check marks
    // when it completes.
    for (QCheckBox *c : {confidenceCheck, forecastCheck, labelsCheck})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!processing)
                columnsplot();
        });
    // Each list drives its own page, so the report, the residual statistics and the residual plot
    // may show different pairs at the same time.
    connect(pairCombo, &QComboBox::currentIndexChanged, this, [this] { fillstats(); });
    connect(pairCombo2, &QComboBox::currentIndexChanged, this, [this] { fillresidualstats(); });
    connect(pairCombo3, &QComboBox::currentIndexChanged, this, [this] { columnsplot2(); });
    for (QRadioButton *b : {res_scatRadio, res_histRadio})
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                columnsplot2();
        });
    for (QCheckBox *c : {normalCheck, kernelCheck, labelsCheck2})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot2(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    // A residual plot due since the last results is drawn when its page
    // comes up.
    connect(TabControl1, &QTabWidget::currentChanged, this, [this] {
        if (residualplotdue_ && TabControl1->currentWidget() == residualpage_)
            columnsplot2();
    });
    // Its permutations and bootstraps can be stopped; what was shown stays.
    offerstop();
    resize(720, 520);
}

TlinmodForm::~TlinmodForm() = default;

// A trial run into a throwaway list: the member pairs is left alone, so refusing a new selection
// does not disturb the pairs of the one kept. An empty refusal string means the columns can be
// used.
bool TlinmodForm::checkselection() {
    std::vector<Tlinpair> fresh;
    const std::string refusal = linmodpairs(*columns, fresh);
    if (refusal.empty())
        return true;
    dialogs().error(refusal);
    return false;
}

// Rebuilds the pairs from the accepted columns and adapts the window to their number. With one
// pair the lists have nothing to choose and are hidden, while the slope and intercept labels
// appear beside the plot; with several it is the reverse.
void TlinmodForm::selectiontaken() {
    linmodpairs(*columns, pairs);
    const bool one = pairs.size() == 1;
    for (QComboBox *list : {pairCombo, pairCombo2, pairCombo3}) {
        // Clearing and refilling a list changes its current index. Without the blocker this would
        // run the fill methods while shown still holds the fits of the previous selection.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const Tlinpair &p : pairs)
            list->addItem(QString::fromStdString(p.name));
        list->setVisible(!one);
    }
    for (QLabel *l : {Label1, Label2, Label4})
        l->setVisible(!one);
    for (QLabel *l : {Label3, Label5, slopeLabel, intLabel})
        l->setVisible(one);
}

// Translates the checked button through the method table; ordinary least squares is the fallback
// if no button is checked.
Tlinmethod TlinmodForm::checkedmethod() const {
    for (std::size_t k = 0; k < methodButtons.size(); ++k)
        if (methodButtons[k]->isChecked())
            return linmethods()[k].method;
    return Tlinmethod::ols;
}

// Does nothing while a computation runs or before there is a selection, since there would be
// nothing to fit.
void TlinmodForm::optionchanged() {
    if (!processing && columns)
        compute();
}

// The options are read here; the pairs are fitted in the task and come back
// with the options and pairs they were fitted with.
bool TlinmodForm::computeresults() {
    if (processing)
        return false;
    Tlinmodoptions o;
    o.method = checkedmethod();
    o.zero = zeroCheck->isChecked();
    o.loglog = loglogCheck->isChecked();
    // The bands belong to the least-squares line only.
    const bool ols = o.method == Tlinmethod::ols;
    // Changing to another method clears and disables both band options. Returning to least squares
    // enables them again but does not restore the marks.
    for (QCheckBox *c : {confidenceCheck, forecastCheck}) {
        if (!ols)
            c->setChecked(false);
        c->setEnabled(ols);
    }
    // The task gets its own copy, so a later change of pairs cannot alter data being read. Both
    // lambdas hold the shared pointer, which keeps the copy alive until showresults moves it into
    // shown.
    auto fitted = std::make_shared<std::vector<Tlinpair>>(pairs);
    starttask<std::vector<Tlinfit>>(
        [fitted, o](const Trunhooks &hooks) {
            std::vector<Tlinfit> fits;
            for (const Tlinpair &p : *fitted) {
                fits.push_back(oneregress(p.x, p.y, p.n, o, hooks));
                // A stopped fit is still appended, and then the loop ends. showresults recognises
                // a stop from this: either fits are too few or the last one is marked.
                if (fits.back().stopped)
                    break;
            }
            return fits;
        },
        [this, fitted, o](std::vector<Tlinfit> &fits) { showresults(fits, o, *fitted); });
    return true;
}

// Takes over the fits and the pairs they were made from, both moved into shown so that index k
// means the same pair in each. Of three pairs, a stop in the second leaves two fits and the size
// test catches it; a stop in the third leaves three, and only the stopped flag tells.
void TlinmodForm::showresults(std::vector<Tlinfit> &fits, const Tlinmodoptions &o, std::vector<Tlinpair> &fitted) {
    // Stopped (the window is going): nothing to show.
    if (fits.size() != fitted.size() || (!fits.empty() && fits.back().stopped))
        return;
    for (const Tlinfit &f : fits)
        for (const std::string &m : f.messages)
            dialogs().error(m);
    // Made aside: what is on show stays whole should a step fail.
    Tshown s;
    s.options = o;
    s.pairs = std::move(fitted);
    s.fits = std::move(fits);
    // The columns are read here rather than by the plots, so later redraws use the row names,
    // symbols and colours stored with the fits. Without columns the lists are left empty.
    s.onecolumn = columns && columns->numcolumns == 1;
    s.rownames = columns ? columns->rownames : Tstrings{};
    s.rowsymbols = columns ? columns->rowsymbols : Tstrings{};
    s.rowcolors = columns ? columns->rowcolors : TarrayCol{};
    s.comparison = compareslopes(s.fits, o);
    // Results first, then the computed flag, then the display: the fill and plot methods called
    // below return early or draw nothing unless both are in place.
    keep(shown, std::move(s));
    keep(computed, true);
    // The two labels are visible only for a single pair, so only then are they filled. A failed
    // fit blanks them, and a line through the origin has text in place of an intercept.
    if (shown.fits.size() == 1) {
        const Tlinfit &f = shown.fits[0];
        slopeLabel->setText(f.error ? QString() : QString::fromStdString(linmodnum(f.slope)));
        intLabel->setText(f.error              ? QString()
                          : shown.options.zero ? QString::fromLatin1(interceptnotfitted)
                                               : QString::fromStdString(linmodnum(f.intercept)));
    }
    fillgrid();
    // All lists return to the first pair, or to -1 when empty. Signals are blocked because the
    // fill methods are called once each below; otherwise a list that was on another pair would
    // trigger its page twice.
    for (QComboBox *list : {pairCombo, pairCombo2, pairCombo3}) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    }
    fillstats();
    fillresidualstats();
    columnsplot();
    // The residual plot of a million points costs as much as the fit plot:
    // drawn now only when its page is on show, else when it comes up.
    keep(residualplotdue_, true);
    if (TabControl1->currentWidget() == residualpage_)
        columnsplot2();
    compare_HTMLText->settext(slopecomparisontext(shown.comparison));
}

// Writes the report of the chosen pair as markup, with parts depending on the method. The options
// come from shown and not from the controls, which may already have been changed for the next run.
void TlinmodForm::fillstats() {
    const int k = pairCombo->currentIndex();
    // An index of -1 (empty list) or one beyond the stored fits can occur while lists and results
    // do not match; the report is then left as it is.
    if (!computed || k < 0 || k >= static_cast<int>(shown.fits.size()))
        return;
    const Tlinfit &f = shown.fits[static_cast<std::size_t>(k)];
    const Tlinmodoptions &o = shown.options;
    // Using the method's enum value as an index requires linmethods() to list the methods in the
    // order of the enum.
    const Tlinmethodinfo &m = linmethods()[static_cast<std::size_t>(o.method)];
    std::string t = std::string("<b>") + m.title + ": " + markupescaped(shown.pairs[static_cast<std::size_t>(k)].name);
    if (o.loglog)
        t += ", log-log transformed";
    t += "</b><br><br>";
    if (f.error) {
        // A pair that could not be fitted says why instead of showing numbers.
        for (const std::string &s : f.messages)
            t += s + "<br>";
        stat_HTMLText->settext(t);
        return;
    }
    // The robust fit is reported without standard errors, t and p; its slope and intercept still
    // get bootstrap intervals below.
    const bool robust = o.method == Tlinmethod::robust;
    t += "<b>Slope <i>a</i>:</b><ind x=\"100\">" + linmodnum(f.slope);
    if (!robust)
        t += "<ind x=\"200\"><b>Std. error <i>a</i>:</b><ind x=\"300\">" + linmodnum(f.seslope) + "<br>" +
             "<ind x=\"50\"><b><i>t</i>:</b><ind x=\"100\">" + linmodnum(f.tslope) +
             "<ind x=\"200\"><b><i>p</i> (slope):</b><ind x=\"300\">" + linmodnum(f.pslope);
    // A line through the origin has no intercept to estimate: no value and
    // no standard error are shown for it.
    t += "<br><b>Intercept <i>b</i>:</b><ind x=\"100\">" +
         (o.zero ? std::string(interceptnotfitted) : linmodnum(f.intercept));
    if (!robust && !o.zero)
        t += "<ind x=\"200\"><b>Std. error <i>b</i>:</b><ind x=\"300\">" + linmodnum(f.seintercept);
    t += "<br><br>";
    // Prais-Winsten shows its rho here in place of the bootstrap intervals that the other four
    // methods show.
    if (o.method == Tlinmethod::prais)
        t += "<b><i>rho</i>:</b><ind x=\"100\">" + linmodnum(f.rho) + "<br><br>";
    else
        t += "<b>95% bootstrapped confidence intervals (<i>N</i>=1999):</b><br>"
             "<b>Slope <i>a</i>:</b><ind x=\"100\">" +
             linmodinterval(f.slopelo, f.slopehi) + "<br><b>Intercept <i>b</i>:</b><ind x=\"100\">" +
             (o.zero ? std::string(interceptnotfitted) : linmodinterval(f.interceptlo, f.intercepthi)) + "<br><br>";
    t += "<b>Correlation:</b><br><b><i>r</i>:</b><ind x=\"100\">" + linmodnum(f.r) +
         "<br><b><i>r</i><sup>2</sup>:</b><ind x=\"100\">" + linmodnum(f.r * f.r) +
         "<br><b><i>t</i>:</b><ind x=\"100\">" + linmodnum(f.t) + "<br><b><i>p</i> (uncorr.):</b><ind x=\"100\">" +
         linmodnum(f.p) + "<br><b>Permutation <i>p</i>:</b><ind x=\"100\">" + linmodnum(f.ppermut) + "<br>";
    stat_HTMLText->settext(t);
}

void TlinmodForm::fillresidualstats() {
    const int k = pairCombo2->currentIndex();
    if (!computed || k < 0 || k >= static_cast<int>(shown.fits.size()))
        return;
    const Tlinfit &f = shown.fits[static_cast<std::size_t>(k)];
    // A failed fit has no residuals, so the text of the pair shown before is cleared. The reason
    // is given on the statistics page.
    if (f.error) {
        res_HTMLText->settext("");
        return;
    }
    const Tresidualstats &s = f.residuals;
    res_HTMLText->settext("<b>Std. error of estimate:</b><br>" + linmodnum(s.SEE) + "<br><br>" +
                          "<b>Durbin-Watson statistic:</b><br>" + statistic(s.durbin, "<br>") +
                          "<b><i>p</i> (no pos. autocorr.):</b><br>" + statistic(s.durbinp, "<br><br>") +
                          "<b>Breusch-Pagan statistic:</b><br>" + statistic(s.breusch, "<br>") +
                          "<b><i>p</i> (homoskedastic):</b><br>" + statistic(s.breuschp, "<br>"));
}

// Gives each pair four columns: x, y, fitted y and residual. The headings are built now and moved
// into the cell callback, whereas the numbers are looked up in shown whenever a cell is asked for.
void TlinmodForm::fillgrid() {
    Tresultgrid &g = *TMSFMXGrid1;
    const int K = static_cast<int>(shown.fits.size());
    const bool log = shown.options.loglog;
    std::vector<std::string> heads;
    for (int k = 0; k < K; ++k) {
        const Tlinpair &p = shown.pairs[static_cast<std::size_t>(k)];
        const std::string prefix = log ? "log10 " : "";
        const std::array<std::string, 4> h =
            shown.onecolumn ? std::array<std::string, 4>{prefix + "x", prefix + "y", "Regr. y", "Residual"}
                            : std::array<std::string, 4>{prefix + p.xname, prefix + p.yname, "Regress.", "Residual"};
        heads.insert(heads.end(), h.begin(), h.end());
    }
    // A table of a row per point: its numbers are written as they are shown
    // or copied, so that a million points cost what the screen shows. The
    // results stay in place while the grid shows them (a failed run puts
    // both back together).
    setcelltext(g, 4 * K, (columns ? columns->numrows : 0) + 1,
                [s = &shown, heads = std::move(heads)](int col, int row) -> std::string {
                    if (row == 0)
                        return heads[static_cast<std::size_t>(col)];
                    // Column 6, for instance, gives 6 / 4 = 1 and 6 % 4 = 2: the fitted value of
                    // the second pair.
                    const Tlinfit &f = s->fits[static_cast<std::size_t>(col / 4)];
                    // The grid is as long as the selection, but a pair may have fewer points in
                    // its table. Rows beyond f.n stay blank, and the test also keeps the index
                    // inside the arrays.
                    if (f.error || row > f.n)
                        return {};
                    switch (col % 4) {
                    case 0: return linmodnum(f.tablex[row]);
                    case 1: return linmodnum(f.tabley[row]);
                    case 2: return linmodnum(f.intercept + f.slope * f.tablex[row]);
                    default: return linmodnum(f.tableresidual[row]);
                    }
                });
    g.setfixedcols(0);
    g.setfixedrows(1);
    for (int c = 0; c < 4 * K; ++c)
        g.setcolwidth(c, 80);
}

// Works on copies, so the pairs in shown keep their raw values and may be redrawn any number of
// times without being logged twice.
void TlinmodForm::plotvectors(std::size_t k, TarrayE &x, TarrayE &y) const {
    x = shown.pairs[k].xall;
    y = shown.pairs[k].yall;
    if (shown.options.loglog) {
        logpositive(x);
        logpositive(y);
    }
}

// Draws the points, the line and, for least squares, the bands of each stored pair. The scale is
// fitted to the contents at the end, after everything has been added.
void TlinmodForm::columnsplot() {
    grcontext &g = plot.start(
        [this](grcontext &c) {
            c.axes = true;
            // The plot keeps this callback so that it can ask for a full redraw; it must therefore
            // stay possible to call this method at any time, even before there are results.
            c.plotcallback = [this] { columnsplot(); };
        },
        false);
    if (!computed) {
        setscale(g);
        plot.finish();
        return;
    }
    const std::size_t K = shown.fits.size();
    const Tlinmodoptions &o = shown.options;
    const std::string log = o.loglog ? "log10 " : "";
    std::vector<TAlphaColor> colours(K, fitcolour);
    // Gives each pair its own colour. With a single pair, the fixed line colour is used instead
    // and the points take the symbols and colours of their rows.
    makelinecolors(colours, static_cast<int>(K), g);
    if (K > 1) {
        g.xlabeltext = log + "x";
        g.ylabeltext = log + "y";
    } else if (shown.onecolumn) {
        g.xlabeltext = log + "i";
        g.ylabeltext = log + shown.pairs[0].yname;
    } else {
        g.xlabeltext = log + shown.pairs[0].xname;
        g.ylabeltext = log + shown.pairs[0].yname;
    }
    g.legend = K > 1;
    g.legendstringlist.emplace();
    // Legend colours are counted from 1, hence one extra element: the colour of pair 0 goes to
    // index 1. The names are simply appended, so both must be added once per pair and in the same
    // order.
    g.legendcolors.setlength(static_cast<int>(K) + 1);
    setscale(g);
    // Tested on the stored method as well as the check boxes, because the boxes follow the method
    // now chosen while the plot shows the last completed fits.
    const bool bands = o.method == Tlinmethod::ols;
    for (std::size_t k = 0; k < K; ++k) {
        const Tlinfit &f = shown.fits[k];
        TarrayE x, y;
        plotvectors(k, x, y);
        const TAlphaColor colour = K > 1 ? colours[k] : fitcolour;
        if (K > 1) {
            adddots(g, x, y, colour, false);
            g.legendstringlist->push_back(shown.pairs[k].yname);
            g.legendcolors[static_cast<int>(k) + 1] = colour;
        } else {
            addsymbolpoints(g, x, y, 2, shown.rowsymbols, shown.rowcolors, false);
        }
        addpointlabels(g, x, y, linmodlabelcolour, shown.rownames, labelsCheck->isChecked(), false);
        if (f.error)
            continue; // a pair without a line shows its points only
        // The line spans only the range from minx to maxx. With intercept 1, slope 2 and x from 0
        // to 5 it runs from (0, 1) to (5, 11).
        addline(g, f.minx, f.intercept + f.slope * f.minx, f.maxx, f.intercept + f.slope * f.maxx, 1, colour,
                TStrokeDash::Solid, -1);
        for (bool forecast : {false, true}) {
            if (!bands || !(forecast ? forecastCheck : confidenceCheck)->isChecked())
                continue;
            const Tlinband band = linband(f, o.zero, forecast);
            // A band has 11 points, i from 0 to 10. They are stored at 1 to 11, so the arrays need
            // length 12 with element 0 unused.
            TarrayE bx(12), lo(12), hi(12);
            for (int i = 0; i <= 10; ++i) {
                bx[i + 1] = band.x[static_cast<std::size_t>(i)];
                lo[i + 1] = band.lower[static_cast<std::size_t>(i)];
                hi[i + 1] = band.upper[static_cast<std::size_t>(i)];
            }
            const TAlphaColor c = forecast ? forecastcolour : confidencecolour;
            addpolyline(g, bx, lo, 1, c, TStrokeDash::Solid, false);
            addpolyline(g, bx, hi, 1, c, TStrokeDash::Solid, false);
        }
    }
    autoscale(g, true, true);
    plot.finish();
}

// Draws the residuals of the chosen pair against x or as a histogram. They are computed anew from
// the plot vectors and the fitted line, which keeps them aligned with the row names and symbols.
void TlinmodForm::columnsplot2() {
    // Cleared on entry: whatever caused this call, the plot now reflects the last results and need
    // not be drawn again when its page comes up.
    residualplotdue_ = false;
    grcontext &g = plot2.start([](grcontext &c) { c.axes = true; });
    const bool scatter = res_scatRadio->isChecked();
    // Normal and kernel curves apply only to the histogram, labels only to the scatter plot; the
    // options that do not apply are greyed out but keep their marks.
    normalCheck->setEnabled(!scatter);
    kernelCheck->setEnabled(!scatter);
    labelsCheck2->setEnabled(scatter);
    const int k = pairCombo3->currentIndex();
    // Each early exit still calls finish, which closes the drawing begun by start.
    if (!computed || k < 0 || k >= static_cast<int>(shown.fits.size())) {
        plot2.finish();
        return;
    }
    const Tlinfit &f = shown.fits[static_cast<std::size_t>(k)];
    const Tlinpair &p = shown.pairs[static_cast<std::size_t>(k)];
    const std::string log = shown.options.loglog ? "log10 " : "";
    if (scatter) {
        g.xlabeltext = log + (shown.onecolumn ? p.yname : p.xname);
        g.ylabeltext = "Residual";
    } else {
        g.xlabeltext = "Residual";
        g.ylabeltext = "Frequency";
    }
    if (f.error) {
        plot2.finish(); // no line, no residuals
        return;
    }
    TarrayE x, y;
    plotvectors(static_cast<std::size_t>(k), x, y);
    TarrayE r(x.length());
    // The limits start reversed so that the first residual replaces both. This relies on MISSING
    // being larger than any residual.
    startbin = MISSING;
    endbin = -MISSING;
    for (int i = 1; i < x.length(); ++i) {
        // A point lacking x or y gets a missing residual rather than being dropped, so index i
        // still means row i. With intercept 1 and slope 2, the point (3, 9) gives 9 - (1 + 2 * 3)
        // = 2.
        r[i] = x[i] != MISSING && y[i] != MISSING ? y[i] - (f.intercept + f.slope * x[i]) : MISSING;
        if (r[i] != MISSING) {
            startbin = std::min(startbin, r[i]);
            endbin = std::max(endbin, r[i]);
        }
    }
    numbins = histbins(r);
    if (scatter) {
        addsymbolpoints(g, x, r, 2, shown.rowsymbols, shown.rowcolors, false);
        addpointlabels(g, x, r, linmodlabelcolour, shown.rownames, labelsCheck2->isChecked(), false);
    } else {
        addhistogram(g, r, 0, 1, 0, numbins, startbin, endbin, normalCheck->isChecked(), kernelCheck->isChecked(),
                     false, false, false);
    }
    autoscale(g, true, true);
    // Must follow autoscale, because the line runs over the final x range from xscalestart to
    // xscaleend. It is drawn under the histogram option too.
    addline(g, g.xscalestart, 0.0, g.xscaleend, 0.0, 1, zerocolour, TStrokeDash::Solid, -1);
    plot2.finish();
}
