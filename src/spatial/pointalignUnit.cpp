#include "spatial/pointalignUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "spatial/nearestneighbour.h"

namespace {

const Tanalysisspec pointalignspec{"pointalignForm", "Point alignments", "pointalign.html", Tanalysisdata::columns};

} // namespace

TpointalignForm::TpointalignForm(QWidget *owner)
    : Tanalysisframe(owner, pointalignspec), plot1(this, "PaintBox1", 360, 380) {
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid1->setcolcount(3);

    auto *panel = new QWidget;
    auto *options = new QVBoxLayout(panel);
    radiusEdit = edit("radiusEdit", "");
    alphaEdit = edit("alphaEdit", "0.1");
    dispersionCheck = check("dispersionCheck", "Dispersion filter");
    computeButton = button("computeButton", "Compute");
    graphsetButton = button("graphsetButton", "Graph settings");
    options->addWidget(labelled("Radius:", radiusEdit));
    options->addWidget(labelled("Alpha:", alphaEdit));
    options->addWidget(dispersionCheck);
    options->addWidget(computeButton);
    options->addWidget(graphsetButton);
    options->addStretch();

    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, panel));
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);

    connect(computeButton, &QPushButton::clicked, this, [this] {
        computealignments(false);
        columnsplot();
    });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    resize(640, 520);
}

TpointalignForm::~TpointalignForm() = default;

bool TpointalignForm::checkselection() {
    const std::string refused = xypairs(*columns, fresh1_, fresh2_, freshN_);
    if (!refused.empty()) {
        dialogs().error(refused);
        return false;
    }
    return true;
}

bool TpointalignForm::computeresults() {
    vec1_ = std::move(fresh1_);
    vec2_ = std::move(fresh2_);
    NP_ = freshN_;
    alignments.clear();
    alphaEdit->setText(qs(floattostrg(0.1, 15).c_str()));
    computealignments(true);
    columnsplot();
    return true;
}

void TpointalignForm::computealignments(bool autoradius) {
    if (NP_ < 2)
        return;
    double radius = 0, alpha = 0;
    if (autoradius) {
        const auto [lo, hi] = std::minmax_element(&vec1_[1], &vec1_[1] + NP_);
        radius = (*hi - *lo) / 10;
        radiusEdit->setText(qs(floattostrg(radius, 15).c_str()));
    } else if (!trystrtofloat(radiusEdit->text().trimmed().toStdString(), radius)) {
        dialogs().error("Invalid value for radius");
        return;
    }
    if (!trystrtofloat(alphaEdit->text().trimmed().toStdString(), alpha)) {
        dialogs().error("Invalid value for alpha");
        return;
    }
    R = radius;
    alignments = pointalignments(vec1_, vec2_, NP_, radius, alpha, dispersionCheck->isChecked());
    filltable();
}

void TpointalignForm::filltable() {
    Tresultgrid &g = *TMSFMXGrid1;
    const int m = static_cast<int>(alignments.size());
    g.setrowcount(m + 1);
    g.setfixedrows(1);
    g.setcells(0, 0, "x");
    g.setcells(1, 0, "y");
    g.setcells(2, 0, "Angle");
    for (int l = 1; l <= m; ++l) {
        const Talignment &a = alignments[static_cast<std::size_t>(l - 1)];
        double degrees = a.theta * 180 / M_PI;
        if (degrees < 0)
            degrees += 180;
        g.setcells(0, l, resulttext(vec1_[a.point], 5));
        g.setcells(1, l, resulttext(vec2_[a.point], 5));
        g.setcells(2, l, resulttext(degrees, 5));
    }
}

void TpointalignForm::columnsplot() {
    if (NP_ < 2)
        return;
    grcontext &g = plot1.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.xlabeltext = "Distance";
    });
    for (const Talignment &a : alignments) {
        const double x = vec1_[a.point], y = vec2_[a.point];
        const double dx = R * std::cos(a.theta), dy = R * std::sin(a.theta);
        addline(g, x - dx, y - dy, x + dx, y + dy, 0, claBlue, TStrokeDash::Solid, -1);
    }
    adddots(g, vec1_, vec2_, claBlack, false);
    autoscale(g, false, false);
    plot1.finish();
}
