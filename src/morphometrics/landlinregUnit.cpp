#include "morphometrics/landlinregUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/tpsgrid.h"
#include "morphometrics/landlinregpages.h"
#include "morphometrics/landmarkdrawing.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

constexpr TAlphaColor blackcolour = 0xFF000000u;
constexpr TAlphaColor greycolour = 0xFF808080u;

const Tanalysisspec spec{"landlinregForm", "Landmarks linear regression", "landlinreg.html", Tanalysisdata::array};

// Digits of the labels and tables.
constexpr int digits = 5;

} // namespace

TlandlinregForm::TlandlinregForm(QWidget *owner)
    : Tanalysisframe(owner, spec), plot1(this, "PaintBox1", 381, 346), plot2(this, "PaintBox2", 381, 346) {
    // Plot, Statistics, Numbers.
    const Tlandlinregpages pages = landlinregpages(controls());
    QWidget *plotpanel = pages.plotpanel, *numbers = pages.numbers;

    // Deformations.
    vectorCheck = check("vectorCheck", "Vectors", true);
    splineCheck = check("splineCheck", "Grid (relative warp)", true);
    jacobiCheck = check("jacobiCheck", "Expansion factors");
    linkCheck = check("linkCheck", "Links", true);
    gridlinesSpin = named(new QSpinBox, "gridlinesSpin");
    gridlinesSpin->setRange(4, 50);
    gridlinesSpin->setValue(20);
    indvarLabel = named(new QLabel, "indvarLabel");
    scoreSpin = named(new QDoubleSpinBox, "scoreSpin");
    scoreSpin->setDecimals(3);
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    auto *deformpanel = new QWidget;
    {
        QVBoxLayout *options = controlpanel({vectorCheck, splineCheck, jacobiCheck, linkCheck,
                                             labelled("Grid lines", gridlinesSpin), indvarLabel, scoreSpin,
                                             graphsetButton2});
        options->addStretch();
        deformpanel->setLayout(options);
    }

    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, plotpanel));
    addpage("Statistics", {nullptr, stat_HTMLText}, stat_HTMLText);
    addpage("Numbers", {TMSFMXGrid1}, numbers);
    addpage("Deformations", {nullptr, nullptr, &plot2}, graphpage(plot2, deformpanel));

    // Every option only redraws; none of them while a computation runs.
    connect(varCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(labelsCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    for (QCheckBox *c : {vectorCheck, splineCheck, jacobiCheck, linkCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot2(); });
    gridlinesSpin->setKeyboardTracking(true);
    scoreSpin->setKeyboardTracking(true);
    connect(gridlinesSpin, &QSpinBox::valueChanged, this, [this] { columnsplot2(); });
    connect(scoreSpin, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!drawable())
            return;
        score = scoreSpin->value();
        columnsplot2();
    });
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] { filltable(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    resize(640, 480);
}

TlandlinregForm::~TlandlinregForm() = default;

bool TlandlinregForm::checkselection() { return landlinregcheck(*orgarr); }

bool TlandlinregForm::compute() {
    // Events are let through between the coordinates; the guard keeps every
    // handler from drawing, and the menu from starting again, until the new
    // result is in place.
    Tlandlinregresult fresh = runlandlinreg(*orgarr, AniIndicator1, [this](bool on) { setbusy(on); },
                                            [this](const Tlandlinregresult &r) { setscorebox(r); });
    if (!fresh.ok)
        return false;
    result = std::move(fresh);
    computed = true;
    first = true;
    score = result.score;
    landlinregvariates(controls(), indvarLabel, *orgarr);
    stat_HTMLText->settext(landlinregreport(result));
    columnsplot();
    columnsplot2();
    filltable();
    return true;
}

void TlandlinregForm::setscorebox(const Tlandlinregresult &r) {
    const Tlandlinregscorebox s = landlinregscorebox(r.minsco, r.maxsco);
    scoreSpin->setRange(s.min, s.max);
    scoreSpin->setSingleStep(s.step);
    scoreSpin->setValue(s.value);
}

void TlandlinregForm::columnsplot() {
    if (!drawable())
        return;
    const int c = varCombo->currentIndex() + 1;
    if (c < 1 || c > result.m)
        return;
    const Tmyarray &data = *orgarr;
    grcontext &g = plot1.start([](grcontext &ctx) { ctx.axes = true; });
    landlinreglabels(controls(), result, c);
    landlinregscatter(g, result, data, c, labelsCheck->isChecked());
    plot1.finish();
}

void TlandlinregForm::columnsplot2() {
    if (!drawable())
        return;
    grcontext &g = plot2.start([](grcontext &ctx) {
        ctx.axes = false;
        ctx.frame = false;
        ctx.colorscheme = 0;
    });
    const bool grid = splineCheck->isChecked();
    jacobiCheck->setEnabled(grid);
    gridlinesSpin->setEnabled(grid);
    const int lines = gridlinesSpin->value();

    // The reference is the configuration predicted at the middle of the
    // range, the target the one predicted at the chosen value.
    const int k = result.m / 2;
    TarrayE x0(k + 1), y0(k + 1), x1, y1;
    for (int j = 1; j <= k; ++j) {
        x0[j] = result.meanshape[2 * j - 1];
        y0[j] = result.meanshape[2 * j];
    }
    landlinregshape(result, score, x1, y1);

    adddots(g, x1, y1, blackcolour, false);
    if (linkCheck->isChecked())
        addlandmarklinks(g, x1, y1, k);
    if (grid) {
        // The grid's rectangle is that of the first drawing with the grid
        // after a computation (the shape and links at the middle of the
        // range, as the score box starts there), kept while the score moves
        // so that the deformation shows against a fixed frame.
        if (first) {
            g.equalscales = false; // the grid's rectangle on rounded values
            autoscale(g, true, true);
            xstart = g.xscalestart;
            ystart = g.yscalestart;
            xend = g.xscaleend;
            yend = g.yscaleend;
            first = false;
        }
        // Fewer than three landmarks off one line define no spline: the
        // grid is left out.
        addtpsgrid(g, x0, y0, x1, y1, k, jacobiCheck->isChecked(), xstart, ystart, xend, yend, lines);
    }
    if (vectorCheck->isChecked())
        for (int j = 1; j <= k; ++j)
            addline(g, x0[j], y0[j], x1[j], y1[j], 1, greycolour, TStrokeDash::Solid, 3);
    autoscaleshape(g);
    plot2.finish();
}

Tlandlinregcontrols TlandlinregForm::controls() {
    return {varCombo, labelsCheck, graphsetButton, slopeLabel, intLabel, erraLabel, errbLabel,
            rLabel,   pLabel,      stat_HTMLText,  gridCombo,  TMSFMXGrid1};
}

void TlandlinregForm::filltable() {
    if (drawable())
        landlinregtable(*TMSFMXGrid1, result, *orgarr, static_cast<Tlandlinregtable>(gridCombo->currentIndex()));
}
