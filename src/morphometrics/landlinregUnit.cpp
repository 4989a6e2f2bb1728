#include "morphometrics/landlinregUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/tpsgrid.h"
#include "morphometrics/landmarkdrawing.h"
#include "platform/widgets.h"

namespace {

constexpr TAlphaColor greycolour = 0xFF808080u;

const Tanalysisspec landlinregspec{"landlinregForm", "Landmarks linear regression", "landlinreg.html",
                                   Tanalysisdata::array};

} // namespace

TlandlinregForm::TlandlinregForm(QWidget *owner)
    : Tlandlinregframe(owner, landlinregspec, 2), plot2(this, "PaintBox2", 381, 346) {
    // Every option only redraws; none of them while a computation runs.
    QVBoxLayout *grid = gridoptions({vectorCheck, splineCheck, jacobiCheck, linkCheck, gridlinesSpin}, this,
                                    [this] { columnsplot2(); });
    indvarLabel = named(new QLabel, "indvarLabel");
    scoreSpin = numberspin("scoreSpin", 0, 99.99, 1, 3, 0); // the range follows each run
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    auto *deformpanel = new QWidget;
    QVBoxLayout *options = controlpanel({grid, indvarLabel, scoreSpin, graphsetButton2});
    options->addStretch();
    deformpanel->setLayout(options);
    placepages(graphpage(plot2, deformpanel), {nullptr, nullptr, &plot2});

    scoreSpin->setKeyboardTracking(true);
    connect(scoreSpin, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!drawable())
            return;
        score = scoreSpin->value();
        columnsplot2();
    });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
}

TlandlinregForm::~TlandlinregForm() = default;

void TlandlinregForm::deformationrun() {
    first = true;
    score = result.score;
    columnsplot2();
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

    adddots(g, x1, y1, claBlack, false);
    if (linkCheck->isChecked())
        addlandmarklinks(g, x1, y1, k);
    if (grid) {
        // The grid's rectangle is that of the first drawing with the grid
        // after a computation (the shape and links at the middle of the
        // range, as the score box starts there), kept while the score moves
        // so that the deformation shows against a fixed frame.
        if (first) {
            // The grid's rectangle on rounded values of the data alone (room
            // for symbols is in pixels, which would move it with the size).
            g.equalscales = false;
            autoscaletoobjects(g, true, true);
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
