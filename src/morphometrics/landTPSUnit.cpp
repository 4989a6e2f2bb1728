#include "morphometrics/landTPSUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "graph/tpsgrid.h"
#include "morphometrics/landmarkdrawing.h"
#include "platform/dialogs.h"
#include "platform/scopedvalue.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec landtpsspec{"landTPSForm", "Thin-plate spline deformation", "landspline.html",
                                Tanalysisdata::array};

constexpr TAlphaColor marooncolour = 0xFF800000u;

} // namespace

TlandTPSForm::TlandTPSForm(QWidget *owner) : Tanalysisframe(owner, landtpsspec), plot1(this, "PaintBox1", 381, 369) {
    fromCombo = combo("fromCombo", {"Mean shape"});
    toCombo = combo("toCombo", {});
    vectorCheck = check("vectorCheck", "Vectors", true);
    splineCheck = check("splineCheck", "Grid", true);
    jacobiCheck = check("jacobiCheck", "Expansion factors");
    linkCheck = check("linkCheck", "Links", true);
    strainCheck = check("strainCheck", "Principal strains");
    gridlinesSpin = named(new QSpinBox, "gridlinesSpin");
    gridlinesSpin->setRange(4, 50);
    gridlinesSpin->setValue(20);
    extendxCheck = check("extendxCheck", "Extend grid x");
    extendyCheck = check("extendyCheck", "Extend grid y");
    graphsetButton = button("graphsetButton", "Graph settings");

    auto *panel = new QWidget;
    auto *options = new QVBoxLayout(panel);
    options->addWidget(labelled("From shape", fromCombo));
    options->addWidget(labelled("To shape", toCombo));
    for (QCheckBox *c : {vectorCheck, splineCheck, jacobiCheck, linkCheck, strainCheck})
        options->addWidget(c);
    options->addWidget(labelled("Grid lines", gridlinesSpin));
    options->addWidget(extendxCheck);
    options->addWidget(extendyCheck);
    options->addStretch();
    options->addWidget(graphsetButton);
    body()->addWidget(graphpage(plot1, panel), 1);
    setcopysource({nullptr, nullptr, &plot1});

    // Every option computes and draws again, as the window's task.
    for (QComboBox *c : {fromCombo, toCombo}) {
        addcomputecontrol(c);
        connect(c, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    }
    for (QCheckBox *c : {vectorCheck, splineCheck, jacobiCheck, linkCheck, strainCheck, extendxCheck, extendyCheck}) {
        addcomputecontrol(c);
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    }
    addcomputecontrol(gridlinesSpin);
    connect(gridlinesSpin, &QSpinBox::valueChanged, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    resize(541, 409);
}

TlandTPSForm::~TlandTPSForm() = default;

bool TlandTPSForm::checkselection() {
    if (arr->numcolumns % 2 != 0) {
        dialogs().error("Even number of columns required (x/y)");
        return false;
    }
    return true;
}

void TlandTPSForm::selectiontaken() {
    M = arr->numrows;
    k = landtpslandmarks(*arr);
    const QSignalBlocker fromblock(fromCombo), toblock(toCombo);
    fromCombo->clear();
    toCombo->clear();
    fromCombo->addItem(qs("Mean shape"));
    for (int r = 0; r < M; ++r) {
        const std::string name = static_cast<std::size_t>(r) < arr->rownames.size() ? arr->rownames[r] : "";
        fromCombo->addItem(qs(name.c_str()));
        toCombo->addItem(qs(name.c_str()));
    }
    fromCombo->setCurrentIndex(0);
    toCombo->setCurrentIndex(0);
}

bool TlandTPSForm::computeresults() {
    // A new selection starts from the mean shape, which sets the box again;
    // an option keeps the box of the drawings before.
    const Tlandtpsbox from = redrawing_ ? box : Tlandtpsbox{};
    setgridoptions();
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tlandtps>(
        [a = arr.get(), o = options(), from](const Trunhooks &) { return landtps(*a, o, from); },
        [this](Tlandtps &t) {
            keep(last, std::move(t));
            draw();
        });
    return true;
}

void TlandTPSForm::taskended() { setgridoptions(); }

void TlandTPSForm::setgridoptions() {
    jacobiCheck->setEnabled(splineCheck->isChecked() && !processing);
    gridlinesSpin->setEnabled(splineCheck->isChecked() && !processing);
}

Tlandtpsoptions TlandTPSForm::options() const {
    Tlandtpsoptions o;
    o.from = std::max(fromCombo->currentIndex(), 0);
    o.to = std::max(toCombo->currentIndex(), 0) + 1;
    o.gridlines = gridlinesSpin->value();
    o.grid = splineCheck->isChecked();
    o.factors = jacobiCheck->isChecked();
    o.strains = strainCheck->isChecked();
    o.extendx = extendxCheck->isChecked();
    o.extendy = extendyCheck->isChecked();
    return o;
}

void TlandTPSForm::columnsplot() {
    if (!arr || M < 1 || processing)
        return;
    const Tscopedvalue<bool> road(redrawing_, true);
    rerun();
}

void TlandTPSForm::draw() {
    keep(error, 0);
    grcontext &g = plot1.start([](grcontext &c) {
        c.axes = false;
        c.frame = false;
    });
    if (last.failure != Tlandtpsfailure::none) {
        keep(error, 1);
        dialogs().error(last.message);
        plot1.finish();
        return;
    }
    keep(box, last.box);

    adddots(g, last.tx, last.ty, claBlack, false);
    // The spline's grid covers the whole picture: its cells are ground, not
    // marks, so the strain values are placed clear of the vectors and the
    // points and none is left out for the grid's lines.
    g.dropunplacedlabels = false;
    if (splineCheck->isChecked())
        drawgrid(g);
    if (linkCheck->isChecked())
        drawlinks(g);
    if (strainCheck->isChecked()) {
        if (last.strainfailed) {
            keep(error, 1);
            dialogs().error("SVD did not converge");
        }
        drawstrains(g);
    }
    // The vectors go last into the top layer: the white boxes of the strain
    // values stand at the landmarks and would hide the short ones.
    if (vectorCheck->isChecked())
        for (int i = 1; i <= k; ++i)
            addline(g, last.fx[i], last.fy[i], last.tx[i], last.ty[i], 3, claBlack, TStrokeDash::Solid, -1);
    autoscaleshape(g);
    plot1.finish();
}

// The cells of the spline's grid, filled by their expansion factors when
// they were asked for (graph/tpsgrid.h).
void TlandTPSForm::drawgrid(grcontext &g) { addtpsgridcells(g, last.grid); }

// The data set's links on the target landmarks: two landmarks a line, more a
// closed outline, never filled; links this drawing cannot use are skipped.
void TlandTPSForm::drawlinks(grcontext &g) { addlandmarklinks(g, last.tx, last.ty, k); }

// At each target landmark the major axis in black and the minor in maroon,
// each 0.1 times its strain long, with its value at the first end on a
// white box above everything else.
void TlandTPSForm::drawstrains(grcontext &g) {
    for (int i = 1; i <= k && static_cast<std::size_t>(i) <= last.strains.size(); ++i) {
        const Tprincipalstrain &s = last.strains[static_cast<std::size_t>(i - 1)];
        if (!s.ok)
            continue;
        const double X = last.tx[i], Y = last.ty[i];
        const struct {
            double s, ux, uy;
            TAlphaColor colour;
            int digits;
        } axes[] = {{s.s1, s.u1x, s.u1y, claBlack, 4}, {s.s2, s.u2x, s.u2y, marooncolour, 3}};
        for (const auto &a : axes) {
            const double dx = 0.05 * a.s * a.ux, dy = 0.05 * a.s * a.uy;
            addline(g, X - dx, Y - dy, X + dx, Y + dy, 1, a.colour, TStrokeDash::Solid, -1);
            // Above the grid and the vectors, on a white box: drawn among
            // them the values were lost across lines and coloured cells.
            addtext(g, X - dx, Y - dy, 3, a.colour, resulttext(a.s, a.digits), true);
            g.grobjects.back().fillColor = claWhite;
        }
    }
}
