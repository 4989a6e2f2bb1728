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

#include <memory>

#include "numlib/fitnumber.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec spec{"linmodForm", "Linear fit", "linearmod-bi.html", Tanalysisdata::columns};

// The report number format: 5 significant digits, "NA" for what has no value.
std::string num(double x) { return fitnumber(x, 5); }
// A residual statistic that could not be formed.
std::string statistic(double x, const char *after) {
    return x == MISSING ? std::string("Not available") + after : num(x) + after;
}

// The text of a pair list beside its caption.
QWidget *pairrow(QLabel *label, QComboBox *list) {
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(list);
    row->addStretch();
    return w;
}

} // namespace

TlinmodForm::TlinmodForm(QWidget *owner)
    : Tanalysisframe(owner, spec), plot(this, "PaintBox1", 381, 346), plot2(this, "PaintBox2", 381, 346) {
    // "Plot": the fit plot with the method and its options at its right.
    auto *panel = named(new QWidget, "Panel2");
    panel->setFixedWidth(180);
    auto *options = new QVBoxLayout(panel);
    QGroupBox *group = radiogroup(panel, "methodGroup", "Method");
    for (std::size_t k = 0; k < linmethods().size(); ++k)
        methodButtons[k] = radio(group, linmethods()[k].button, linmethods()[k].caption, k == 0);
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
    options2->addWidget(pairrow(Label4, pairCombo3));
    options2->addWidget(graphsetButton2);
    options2->addStretch();
    addpage("Plot residuals", {nullptr, nullptr, &plot2}, graphpage(plot2, panel2));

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
    for (QCheckBox *c : {confidenceCheck, forecastCheck, labelsCheck})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!processing)
                columnsplot();
        });
    connect(pairCombo, &QComboBox::currentIndexChanged, this, [this] { fillstats(); });
    connect(pairCombo2, &QComboBox::currentIndexChanged, this, [this] { fillresidualstats(); });
    connect(pairCombo3, &QComboBox::currentIndexChanged, this, [this] { columnsplot2(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    resize(720, 520);
}

TlinmodForm::~TlinmodForm() = default;

bool TlinmodForm::checkselection() {
    std::vector<Tlinpair> fresh;
    const std::string refusal = linmodpairs(*columns, fresh);
    if (refusal.empty())
        return true;
    dialogs().error(refusal);
    return false;
}

void TlinmodForm::selectiontaken() {
    linmodpairs(*columns, pairs);
    const bool one = pairs.size() == 1;
    for (QComboBox *list : {pairCombo, pairCombo2, pairCombo3}) {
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

Tlinmethod TlinmodForm::checkedmethod() const {
    for (std::size_t k = 0; k < methodButtons.size(); ++k)
        if (methodButtons[k]->isChecked())
            return linmethods()[k].method;
    return Tlinmethod::ols;
}

void TlinmodForm::optionchanged() {
    if (!processing && columns)
        compute();
}

// The options are read here; the pairs are fitted in the task and come back
// with the options and pairs they were fitted with.
bool TlinmodForm::compute() {
    if (processing)
        return false;
    Tlinmodoptions o;
    o.method = checkedmethod();
    o.zero = zeroCheck->isChecked();
    o.loglog = loglogCheck->isChecked();
    // The bands belong to the least-squares line only.
    const bool ols = o.method == Tlinmethod::ols;
    for (QCheckBox *c : {confidenceCheck, forecastCheck}) {
        if (!ols)
            c->setChecked(false);
        c->setEnabled(ols);
    }
    auto fitted = std::make_shared<std::vector<Tlinpair>>(pairs);
    starttask<std::vector<Tlinfit>>(
        [fitted, o](const Trunhooks &hooks) {
            std::vector<Tlinfit> fits;
            for (const Tlinpair &p : *fitted) {
                fits.push_back(oneregress(p.x, p.y, p.n, o, hooks));
                if (fits.back().stopped)
                    break;
            }
            return fits;
        },
        [this, fitted, o](std::vector<Tlinfit> &fits) { showresults(fits, o, *fitted); });
    return true;
}

void TlinmodForm::showresults(std::vector<Tlinfit> &fits, const Tlinmodoptions &o, std::vector<Tlinpair> &fitted) {
    // Stopped (the window is going): nothing to show.
    if (fits.size() != fitted.size() || (!fits.empty() && fits.back().stopped))
        return;
    for (const Tlinfit &f : fits)
        for (const std::string &m : f.messages)
            dialogs().error(m);
    shown.options = o;
    shown.pairs = std::move(fitted);
    shown.fits = std::move(fits);
    shown.onecolumn = columns && columns->numcolumns == 1;
    computed = true;
    if (shown.fits.size() == 1) {
        const Tlinfit &f = shown.fits[0];
        slopeLabel->setText(f.error ? QString() : QString::fromStdString(num(f.slope)));
        intLabel->setText(f.error ? QString() : QString::fromStdString(num(f.intercept)));
    }
    fillgrid();
    for (QComboBox *list : {pairCombo, pairCombo2, pairCombo3}) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    }
    fillstats();
    fillresidualstats();
    columnsplot();
    columnsplot2();
}

void TlinmodForm::fillstats() {
    const int k = pairCombo->currentIndex();
    if (!computed || k < 0 || k >= static_cast<int>(shown.fits.size()))
        return;
    const Tlinfit &f = shown.fits[static_cast<std::size_t>(k)];
    const Tlinmodoptions &o = shown.options;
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
    const bool robust = o.method == Tlinmethod::robust;
    t += "<b>Slope <i>a</i>:</b><ind x=\"100\">" + num(f.slope);
    if (!robust)
        t += "<ind x=\"200\"><b>Std. error <i>a</i>:</b><ind x=\"300\">" + num(f.seslope) + "<br>" +
             "<ind x=\"50\"><b><i>t</i>:</b><ind x=\"100\">" + num(f.tslope) +
             "<ind x=\"200\"><b><i>p</i> (slope):</b><ind x=\"300\">" + num(f.pslope);
    t += "<br><b>Intercept <i>b</i>:</b><ind x=\"100\">" + num(f.intercept);
    if (!robust)
        t += "<ind x=\"200\"><b>Std. error <i>b</i>:</b><ind x=\"300\">" + num(f.seintercept);
    t += "<br><br>";
    if (o.method == Tlinmethod::prais)
        t += "<b><i>rho</i>:</b><ind x=\"100\">" + num(f.rho) + "<br><br>";
    else if (f.slopelo != MISSING)
        t += "<b>95% bootstrapped confidence intervals (<i>N</i>=1999):</b><br>"
             "<b>Slope <i>a</i>:</b><ind x=\"100\">(" +
             num(f.slopelo) + ", " + num(f.slopehi) + ")<br><b>Intercept <i>b</i>:</b><ind x=\"100\">(" +
             num(f.interceptlo) + ", " + num(f.intercepthi) + ")<br><br>";
    t += "<b>Correlation:</b><br><b><i>r</i>:</b><ind x=\"100\">" + num(f.r) +
         "<br><b><i>r</i><sup>2</sup>:</b><ind x=\"100\">" + num(f.r * f.r) +
         "<br><b><i>t</i>:</b><ind x=\"100\">" + num(f.t) + "<br><b><i>p</i> (uncorr.):</b><ind x=\"100\">" +
         num(f.p) + "<br><b>Permutation <i>p</i>:</b><ind x=\"100\">" + num(f.ppermut) + "<br>";
    stat_HTMLText->settext(t);
}

void TlinmodForm::fillresidualstats() {
    const int k = pairCombo2->currentIndex();
    if (!computed || k < 0 || k >= static_cast<int>(shown.fits.size()))
        return;
    const Tlinfit &f = shown.fits[static_cast<std::size_t>(k)];
    if (f.error) {
        res_HTMLText->settext("");
        return;
    }
    const Tresidualstats &s = f.residuals;
    res_HTMLText->settext("<b>Std. error of estimate:</b><br>" + num(s.SEE) + "<br><br>" +
                          "<b>Durbin-Watson statistic:</b><br>" + statistic(s.durbin, "<br>") +
                          "<b><i>p</i> (no pos. autocorr.):</b><br>" + statistic(s.durbinp, "<br><br>") +
                          "<b>Breusch-Pagan statistic:</b><br>" + statistic(s.breusch, "<br>") +
                          "<b><i>p</i> (homoskedastic):</b><br>" + statistic(s.breuschp, "<br>"));
}

void TlinmodForm::fillgrid() {
    Tresultgrid &g = *TMSFMXGrid1;
    const int K = static_cast<int>(shown.fits.size());
    const bool log = shown.options.loglog;
    g.setUpdatesEnabled(false);
    g.clearcells();
    g.setcolcount(4 * K);
    g.setrowcount((columns ? columns->numrows : 0) + 1);
    g.setfixedcols(0);
    g.setfixedrows(1);
    for (int k = 0; k < K; ++k) {
        const Tlinpair &p = shown.pairs[static_cast<std::size_t>(k)];
        const std::string prefix = log ? "log10 " : "";
        const std::array<std::string, 4> heads =
            shown.onecolumn ? std::array<std::string, 4>{prefix + "x", prefix + "y", "Regr. y", "Residual"}
                            : std::array<std::string, 4>{prefix + p.xname, prefix + p.yname, "Regress.", "Residual"};
        for (int c = 0; c < 4; ++c) {
            g.setcolwidth(4 * k + c, 80);
            g.setcells(4 * k + c, 0, heads[static_cast<std::size_t>(c)]);
        }
        const Tlinfit &f = shown.fits[static_cast<std::size_t>(k)];
        if (f.error)
            continue;
        for (int j = 1; j <= f.n; ++j) {
            const double x = f.tablex[j], y = f.tabley[j], fx = f.intercept + f.slope * x;
            g.setcells(4 * k, j, num(x));
            g.setcells(4 * k + 1, j, num(y));
            g.setcells(4 * k + 2, j, num(fx));
            g.setcells(4 * k + 3, j, num(y - fx));
        }
    }
    g.setUpdatesEnabled(true);
}

// The pictures come with the bootstrap and the plots; until then the pages
// stay empty.
void TlinmodForm::columnsplot() {}

void TlinmodForm::columnsplot2() {}
