/*
 * Fits a logarithmic or Archimedes spiral to the complete rows of a two-column selection and shows
 * the result as a graph and a report. A selection passes checkselection, is copied by
 * selectiontaken into arrays numbered from 1, and is fitted by the task that computeresults
 * starts. The task's result goes into fit, from which columnsplot and setlabels both work.
 * Changing the spiral type fits the kept points again, while the check boxes only redraw from the
 * stored fit.
 */
#include "fitting/logspiralUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>
#include <string>

#include "fitting/levenberg.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "graph/graphsymbols.h"
#include "numlib/fitnumber.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec logspiralspec{"logspiralForm", "Logarithmic spiral fit", "logspiral.html", Tanalysisdata::array};

std::string logspiralg5(double x) { return fitnumber(x, 5); }

// Must apply the same test as the copying loop in selectiontaken, because this count sizes the
// arrays filled there. Reads columns 1 and 2, so the caller has to know that both exist.
int completerows(const Tmyarray &a) {
    int n = 0;
    for (int i = 1; i <= a.numrows; ++i)
        n += isknown(a.arr[i][1]) && isknown(a.arr[i][2]);
    return n;
}

} // namespace

TlogspiralForm::TlogspiralForm(QWidget *owner)
    : Tanalysisframe(owner, logspiralspec), plot(this, "PaintBox1", 381, 346) {
    auto *panel = named(new QWidget, "Panel2");
    panel->setFixedWidth(150);
    auto *options = new QVBoxLayout(panel);
    QGroupBox *types = radiogroup(panel, "typeGroupBox", "Spiral type");
    logRadioButton = radio(types, "logRadioButton", "Logarithmic", true);
    archimedesRadioButton = radio(types, "archimedesRadioButton", "Archimedes");
    labelsCheck = check("labelsCheck", "Labels");
    extraCheck = check("extraCheck", "Extrapolate inwards");
    wLabel = named(new QLabel, "wLabel");
    graphsetButton = button("graphsetButton", "Graph settings");
    options->addWidget(types);
    options->addWidget(labelsCheck);
    options->addWidget(extraCheck);
    options->addWidget(labelled("W:", wLabel));
    options->addWidget(graphsetButton);
    options->addStretch();
    stat_HTMLText = named(new Treporttext, "stat_HTMLText");
    addpage("Plot", {nullptr, nullptr, &plot}, graphpage(plot, panel));
    addpage("Numbers", {nullptr, stat_HTMLText}, stat_HTMLText);

    // Either button refits when it becomes checked; the check boxes redraw.
    addcomputecontrol(logRadioButton);
    addcomputecontrol(archimedesRadioButton);
    // Changing the type toggles both buttons, one off and one on; testing for on gives one refit
    // per change instead of two.
    connect(logRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            refit();
    });
    connect(archimedesRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            refit();
    });
    // Labels and extrapolation do not enter the fit, so the stored one is drawn again without a
    // search.
    connect(labelsCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(extraCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    // The search over 10^6 points takes seconds, its length unforeseen:
    // Stop keeps what is on show.
    offerstop();
    resize(560, 420);
}

TlogspiralForm::~TlogspiralForm() = default;

Tspiraltype TlogspiralForm::spirtype() const {
    return logRadioButton->isChecked() ? Tspiraltype::logarithmic : Tspiraltype::archimedes;
}

// The column count is tested first because completerows reads column 2. The minimum of 3 is what
// spiralfit requires and counts complete rows: 5 rows of which 3 lack a value leave 2 and are
// refused.
bool TlogspiralForm::checkselection() {
    if (arr->numcolumns != 2) {
        dialogs().error("Two columns must be selected");
        return false;
    }
    if (completerows(*arr) < 3) {
        dialogs().error("Need at least 3 rows");
        return false;
    }
    return true;
}

// The points keep their row order, which decides how the angles unwrap.
void TlogspiralForm::selectiontaken() {
    // The stored fit belongs to the previous points; until a new one arrives, columnsplot returns
    // without drawing.
    computed = false;
    N = completerows(*arr);
    // One element more than the points, so that index N is valid when counting from 1.
    vecx = TarrayE(N + 1);
    vecy = TarrayE(N + 1);
    colours = TarrayCol(N + 1);
    names.clear();
    symbols.clear();
    int k = 0;
    for (int i = 1; i <= arr->numrows; ++i) {
        if (!isknown(arr->arr[i][1]) || !isknown(arr->arr[i][2]))
            continue;
        // Advances for complete rows only, closing the gaps: complete rows 1, 2 and 4 become
        // points 1, 2 and 3.
        ++k;
        vecx[k] = arr->arr[i][1];
        vecy[k] = arr->arr[i][2];
        // Names and symbols are counted from 0, the rows from 1. Where a list is shorter than the
        // rows an empty string is added, keeping both lists in step with the points.
        const auto row = static_cast<std::size_t>(i - 1);
        names.push_back(row < arr->rownames.size() ? arr->rownames[row] : std::string());
        symbols.push_back(row < arr->rowsymbols.size() ? arr->rowsymbols[row] : std::string());
        if (i < arr->rowcolors.length())
            colours[k] = arr->rowcolors[i];
    }
}

// The point count and spiral type are copied when the task is made, so it never reads the radio
// buttons; the points themselves are reached by pointer. The fit and the computed flag are stored
// before drawing, since columnsplot tests the flag and both displays read the fit.
bool TlogspiralForm::computeresults() {
    // The task reads the kept points, which stay while the window computes.
    starttask<Tspiralfit>(
        [x = &vecx, y = &vecy, n = N, type = spirtype()](const Trunhooks &hooks) {
            return spiralfit(*x, *y, n, type, spiralmaxevaluations, hooks);
        },
        [this](Tspiralfit &f) {
            keep(fit, std::move(f));
            keep(computed, true);
            columnsplot();
            setlabels();
        });
    return true;
}

// N is 0 until a selection has been taken, so switching the type before then starts nothing.
void TlogspiralForm::refit() {
    if (N >= 3)
        rerun();
}

void TlogspiralForm::columnsplot() {
    // A new selection waiting for its fit has no fit of its own to draw.
    if (!computed || selectionpending())
        return;
    // A search that ran to its limit found no minimum: its last best centre
    // is drawn, marked as such.
    const std::string title = fit.limit ? lmnotconvergedtext(fit.evaluations) : std::string();
    grcontext &g = plot.start([](grcontext &c) {
        c.xlabeltext = "x";
        c.ylabeltext = "y";
    });
    // Set on every redraw, even when empty, so that the notice of an earlier unconverged fit does
    // not linger.
    g.title = title;
    addsymbolpoints(g, vecx, vecy, 2, symbols, colours, false);
    addpointlabels(g, vecx, vecy, claBlue, names, labelsCheck->isChecked(), false);
    // Points too far apart for the arithmetic leave no spiral to draw.
    if (std::isfinite(fit.rms) && std::isfinite(fit.xc) && std::isfinite(fit.yc) && std::isfinite(fit.a) &&
        std::isfinite(fit.b) &&
        std::isfinite(fit.thmin) && std::isfinite(fit.thmax)) {
        addcross(g, fit.xc, fit.yc, 2, claRed);
        TarrayE cx, cy;
        spiralcurve(fit, extraCheck->isChecked(), cx, cy);
        addpolyline(g, cx, cy, 1, claRed, TStrokeDash::Solid, false);
    }
    autoscale(g, true, true);
    plot.finish();
}

void TlogspiralForm::setlabels() {
    constexpr double pi = std::numbers::pi;
    const double absb = std::fabs(fit.b);
    // The factor by which the radius of a logarithmic spiral grows in one full turn. Taking b
    // without its sign keeps it at 1 or above whichever way the spiral winds: b = 0.1 and b = -0.1
    // both give e^0.628, about 1.87.
    const double W = std::exp(2 * pi * absb);
    auto line = [](const char *caption, double v) {
        return std::string("<b>") + caption + ":</b><ind x=\"130\">" + logspiralg5(v) + "<br>";
    };
    std::string t;
    if (fit.limit)
        t += lmnotconvergedtext(fit.evaluations) + "<br>";
    // Goes by the type stored with the fit, not by the radio buttons, so the captions match the
    // numbers shown.
    if (fit.type == Tspiraltype::logarithmic) {
        t += line("Scale <i>a</i>", fit.a);
        t += line("Exponent <i>b</i>", absb);
        t += line("Expansion ratio <i>W</i>", W);
    } else {
        t += line("Inner radius <i>a</i>", fit.a);
        t += line("Expansion factor <i>b</i>", absb);
    }
    t += line("Center <i>x</i>", fit.xc);
    t += line("Center <i>y</i>", fit.yc);
    t += line("MSE", fit.mse);
    // The angles are unwrapped, so this can exceed 360: a range of 4 pi radians, two turns, reads
    // 720.
    t += line("Angle (degrees)", (fit.thmax - fit.thmin) * 180 / pi);
    stat_HTMLText->settext(t);
    wLabel->setText(QString::fromStdString(logspiralg5(fit.type == Tspiraltype::logarithmic ? W : absb)));
}
