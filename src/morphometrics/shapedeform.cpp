/*
 * Redraws a shape moved along a chosen component whenever a run ends or a control of the page
 * changes. The frames take the result on show from shown() and the moved shape or direction from
 * the window's hooks, then pass them to the drawing routines or the 3D view. A run enters through
 * deformationrun, a control through columnsplot2 or setsticksize, and without a result or a listed
 * component there is nothing to draw. Each constructor makes its controls before placepages, which
 * gives the component list to the base class to fill and empty.
 */
#include "morphometrics/shapedeform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <vector>

#include "morphometrics/efa.h"
#include "morphometrics/efadrawing.h"
#include "morphometrics/landmarkdrawing.h"
#include "morphometrics/landview3d.h"
#include "platform/widgets.h"
#include "sheet/sheetservice.h"

Tlanddiagramframe::Tlanddiagramframe(QWidget *owner, const Tshapespec &spec)
    : Tshapeframe(owner, spec), plot2(this, "PaintBox2", spec.plotwidth, spec.plotheight) {
    QVBoxLayout *grid = gridoptions({vectorCheck, splineCheck, jacobiCheck, linkCheck, gridlinesSpin}, this,
                                    [this] { columnsplot2(); });
    compoCombo = named(new QComboBox, "compoCombo");
    eigenvalCheck = check("eigenvalCheck", "Eigenvalue scale");
    scoreSpin = numberspin("scoreSpin", -10, 10, 0.1, 1, 0.1);
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    auto *panel = new QWidget;
    QVBoxLayout *options = controlpanel(
        {grid, labelled("Component", compoCombo), eigenvalCheck, labelled("Score", scoreSpin), graphsetButton2});
    options->addStretch();
    panel->setLayout(options);

    connect(eigenvalCheck, &QCheckBox::toggled, this, &Tlanddiagramframe::columnsplot2);
    connect(compoCombo, &QComboBox::currentIndexChanged, this, &Tlanddiagramframe::columnsplot2);
    // The score redraws while a value is typed, not only when it is
    // committed.
    scoreSpin->setKeyboardTracking(true);
    connect(scoreSpin, &QDoubleSpinBox::valueChanged, this, &Tlanddiagramframe::columnsplot2);
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    placepages(graphpage(plot2, panel), {nullptr, nullptr, &plot2}, compoCombo);
}

Tlanddiagramframe::~Tlanddiagramframe() = default;

// Goes through the same drawing as the controls do; the flag alone marks the diagram as the first
// of its run.
void Tlanddiagramframe::deformationrun() {
    first = true;
    columnsplot2();
}

// An early return leaves first set, so the score is put to 0 by the first call that really draws,
// not by one made before there is a result.
void Tlanddiagramframe::columnsplot2() {
    const Tshapeshown s = shown();
    if (compoCombo->count() == 0 || !hasresult())
        return;
    // Every run starts at the mean shape: the score box put to 0 unheard.
    if (first) {
        // The value change is connected to this same method: unblocked, a step from 1.5 to 0 would
        // enter it again from inside and draw the diagram twice.
        const QSignalBlocker block(scoreSpin);
        scoreSpin->setValue(0);
    }
    Tdeformoptions o;
    o.vectors = vectorCheck->isChecked();
    o.grid = splineCheck->isChecked();
    o.factors = jacobiCheck->isChecked();
    o.links = linkCheck->isChecked();
    o.gridlines = gridlinesSpin->value();
    o.score = scoreSpin->value();
    jacobiCheck->setEnabled(o.grid);
    gridlinesSpin->setEnabled(o.grid);
    // Two variables to a landmark: 20 variables are 10 landmarks.
    const int k = variables() / 2;
    TarrayE x0, y0, x1, y1;
    landmarksof(*s.meanshape, k, x0, y0);
    // The list counts from 0 and the hooks' positions from 1, so the first entry asks for position
    // 1.
    landmarksof(hooks().moved(compoCombo->currentIndex() + 1, o.score, eigenvalCheck->isChecked()), k, x1, y1);
    // The extent is passed in from the members and copied back after drawing, so what a run's
    // first diagram sets is handed to the later ones and the frame does not shift with the score.
    Tdeformextent extent{xstart, xend, ystart, yend};
    drawdeformation(plot2, x0, y0, x1, y1, k, o, first, extent);
    xstart = extent.xstart;
    xend = extent.xend;
    ystart = extent.ystart;
    yend = extent.yend;
    first = false;
}

Tlandviewframe::Tlandviewframe(QWidget *owner, const Tshapespec &spec) : Tshapeframe(owner, spec) {
    view = new Tlandview3d;
    compoCombo = named(new QComboBox, "compoCombo");
    eigenvalCheck = check("eigenvalCheck", "Eigenvalue scale");
    view->windowcontrols()->addWidget(labelled("Component", compoCombo));
    view->windowcontrols()->addWidget(eigenvalCheck);
    connect(compoCombo, &QComboBox::currentIndexChanged, this, &Tlandviewframe::setsticksize);
    connect(eigenvalCheck, &QCheckBox::toggled, this, &Tlandviewframe::setsticksize);
    // Copy takes the viewport's picture on this page, not a graph.
    view->copiesfor(*this);
    placepages(view, {}, compoCombo);
}

Tlandviewframe::~Tlandviewframe() = default;

// Gives an empty shape when there is no result or no component. Otherwise it pairs the mean with a
// direction, each read as three coordinates to a landmark: 30 variables give 10 landmarks. No
// score enters here, since the score box belongs to the view.
Tlandshape3d Tlandviewframe::shownshape() const {
    const Tshapeshown s = shown();
    if (!hasresult() || compoCombo->count() == 0)
        return {};
    const int k = variables() / 3;
    return displacedshape(k, landcoordinates(*s.meanshape, 3 * k),
                          landcoordinates(hooks().direction(compoCombo->currentIndex() + 1, eigenvalCheck->isChecked()),
                                          3 * k));
}

// While a run is held, showresults refills the component list; the test of computing keeps that
// from moving the view before deformationrun gives it the new points.
void Tlandviewframe::setsticksize() {
    if (computing || !hasresult() || compoCombo->count() == 0)
        return;
    view->setshape(shownshape());
}

// Called while the run is still held, so it does not test computing as setsticksize does. Without
// a sheet service the points are drawn with no links.
void Tlandviewframe::deformationrun() {
    view->plotpoints(shownshape(), sheetservice() ? sheetservice()->landmarklinks() : Tlandmarklinks{},
                     Tlandspheres::grey);
}

// hold blocks the signals of these controls. The component list and the eigenvalue box are not
// among them, as their slot tests computing itself.
std::vector<QObject *> Tlandviewframe::unheard() const { return {view->scoreSpin, view->linkCheck, view->vectorCheck}; }

Toutlineframe::Toutlineframe(QWidget *owner, const Tshapespec &spec, const char *settingsname)
    : Tshapeframe(owner, spec), plot2(this, "PaintBox2", spec.plotwidth, spec.plotheight) {
    shapeCombo = named(new QComboBox, "shapeCombo");
    scoreSpin = numberspin("scoreSpin", -10, 10, 0.01, 2, 0.1);
    // The outline follows the score while it is typed.
    scoreSpin->setKeyboardTracking(true);
    eigenvalCheck = check("eigenvalCheck", "Eigenvalue scale");
    graphsetButton2 = button(settingsname, "Graph settings");
    auto *panel = new QWidget;
    QVBoxLayout *options = controlpanel(
        {labelled("Component:", shapeCombo), labelled("Score", scoreSpin), eigenvalCheck, graphsetButton2});
    options->addStretch();
    panel->setLayout(options);
    connect(shapeCombo, &QComboBox::currentIndexChanged, this, &Toutlineframe::columnsplot2);
    connect(scoreSpin, &QDoubleSpinBox::valueChanged, this, &Toutlineframe::columnsplot2);
    connect(eigenvalCheck, &QCheckBox::toggled, this, &Toutlineframe::columnsplot2);
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    placepages(graphpage(plot2, panel), {nullptr, nullptr, &plot2}, shapeCombo);
}

Toutlineframe::~Toutlineframe() = default;

// Draws at whatever score the box holds: unlike Tlanddiagramframe, this method does not put it to
// 0 after a new run.
void Toutlineframe::columnsplot2() {
    const Tshapeshown s = shown();
    if (shapeCombo->count() == 0 || !hasresult())
        return;
    drawefaoutline(plot2,
                   hooks().moved(shapeCombo->currentIndex() + 1, scoreSpin->value(), eigenvalCheck->isChecked()),
                   *s.outlines);
}
