/*
 * Runs the surface plot and parametric surface windows: checks the chosen block, builds a complete
 * scene from it in a job that can be stopped, and afterwards lets the controls alter that scene in
 * place. The shared base supplies the materials, the grids, the camera and the style box, and each
 * form adds its own mesh and controls. Objects are found by their position in the scene, the
 * surface at 0 and the grids at 1 to 3, so the order in which they are added must stay.
 */
#include "plots/surfaceUnit.h"

#include <QComboBox>
#include <QDial>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

#include "numlib/runhooks.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "sheet/sheetservice.h"

namespace {

// The light's track gives its elevation above the front horizon: the
// scene's light at 180 degrees shines from the front.
constexpr T3dframespec surfaceframe{"surfaceForm", "Surface plot", 0, -10, 90, 45, 0, 90, 30, 180};
constexpr T3dframespec paramsurfaceframe{"paramsurfaceForm", "Parametric surface", 0, -90, 90, 30, -90, 90, 30, 180};

// Null means there is no block to draw. The general size test comes first, so the second message
// appears only for a block with at least 2 columns but fewer than mincolumns; with mincolumns = 2
// it cannot appear.
TmyarrayP takeblock(Tsheetservice &sheet, int mincolumns, const char *message) {
    TmyarrayP a;
    if (!sheet.getarray(a, false))
        return nullptr;
    if (a->numrows < 2 || a->numcolumns < 2) {
        dialogs().error("Need at least 2 rows and 2 columns");
        return nullptr;
    }
    if (a->numcolumns < mincolumns) {
        dialogs().error(message);
        return nullptr;
    }
    return a;
}

} // namespace

Tsurfaceframe::Tsurfaceframe(QWidget *owner, const T3dframespec &spec, double cameradistance)
    : T3dframe(owner, spec), cameradistance_(cameradistance) {
    ComboBox1 = combo("ComboBox1", {"Colored", "Lighted", "Colored+lighted"});
    // Chosen before the signal is connected, so the handler does not run during construction.
    ComboBox1->setCurrentIndex(2);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tsurfaceframe::ComboBox1Change);
}

void Tsurfaceframe::addstyle() { controls()->addWidget(labelled("Style", ComboBox1)); }

// Empties the scene before filling it, so axes and key can only be added afterwards. The first
// three materials follow the order of the style box's items: coloured, lit grey, lit colours.
void Tsurfaceframe::buildscene(Tscene3d &scene, Tsurfacemesh &&surface, uint32_t gridcolour, int gridopacity,
                               bool gridsvisible) {
    scene.clear();
    scene.addmaterial(colourscale());
    Tmaterial3d grey;
    grey.kind = Tmaterialkind::lit;
    grey.colour = 0xFFA0A0A0u;
    grey.ambient = 0xFF505050u;
    scene.addmaterial(grey);
    Tmaterial3d litcolours = colourscale();
    litcolours.kind = Tmaterialkind::lit;
    litcolours.ambient = 0xFF404040u;
    scene.addmaterial(litcolours);
    Tmaterial3d lines;
    lines.colour = gridcolour;
    lines.opacity = uint32_t(gridopacity);
    const int linematerial = scene.addmaterial(lines);

    // The surface goes in first to become object 0. The reference is used up before the grids are
    // added, since adding objects can move the earlier ones.
    Tobject3d &mesh = scene.add(Tshape3d::mesh, 0, {}, surface.scale, stylematerial(0));
    mesh.mesh = scene.addmesh(std::move(surface.mesh));
    // Upright behind (z = -20) and to the left (x = -20), and the floor at
    // the level of the lowest height.
    scene.add(Tshape3d::grid, 0, {0, 0, -20}, {40, 20, 40}, linematerial);
    scene.add(Tshape3d::grid, 0, {-20, 0, 0}, {40, 20, 40}, linematerial).rotation = {0, 90, 0};
    scene.add(Tshape3d::grid, 0, {0, 10, 0}, {40, 40, 40}, linematerial).rotation = {90, 0, 0};
    for (std::size_t k = 1; k <= 3; ++k) {
        scene.objects[k].visible = gridsvisible;
        scene.objects[k].divisions = 10;
    }
    scene.camera.target = {};
}

// Places the camera on a sphere of radius d about the origin, looking at its centre. Up is
// negative y: at d = 80, elevation 90 puts it at (0, -80, 0), and elevation 0 with azimuth 90 at
// (0, 0, -80).
void Tsurfaceframe::setcamera() {
    const double e = eleTrack->value() * std::numbers::pi / 180;
    const double a = std::numbers::pi - AziDial->value() * std::numbers::pi / 180;
    const double d = cameradistance_;
    scene.camera.position = {-d * std::cos(e) * std::cos(a), -d * std::sin(e), -d * std::cos(e) * std::sin(a)};
    scene.camera.target = {};
}

void Tsurfaceframe::ComboBox1Change() {
    // The style can be changed before anything has been drawn, when there is no surface to
    // recolour.
    if (scene.objects.empty())
        return;
    Mesh1().material = stylematerial(ComboBox1->currentIndex());
    // The key tells the heights by their colours: not where the surface is
    // grey.
    scene.key.visible = ComboBox1->currentIndex() != 1;
    scene.objectschanged();
    repaint3d();
}

TsurfaceForm::TsurfaceForm(QWidget *owner) : Tsurfaceframe(owner, surfaceframe, 80) {
    addazimuth();
    addelevation();
    exaTrack = addtrack("exaTrack", "Vertical exaggeration:", 1, 40, 10, "exaLabel", exaLabel);
    exaLabel->setText(QStringLiteral("1"));
    connect(exaTrack, &QSlider::valueChanged, this, &TsurfaceForm::exaTrackChange);
    addstyle();
    addlightelevation();
    addsavejpg();
}

TmyarrayP TsurfaceForm::takeselection(Tsheetservice &sheet) {
    return takeblock(sheet, 2, "Need at least 2 rows and 2 columns");
}

// The job holds only the block's address, so the block must outlive it. It fills a scene of its
// own, leaving the one on view alone, and returns null when stopped, because the mesh is then only
// partly joined.
T3dframe::Tscenework TsurfaceForm::scenework(const Tmyarray &a) {
    return [a = &a](const Trunhooks &hooks) -> std::unique_ptr<Tscenebuild> {
        auto build = std::make_unique<Tscenebuild>();
        Tpacer pacer(hooks);
        Tsurfacemesh surface = surfacemesh(a->arr, a->numrows, a->numcolumns, &pacer);
        if (pacer.stopped())
            return nullptr;
        Tscene3d &scene = build->scene;
        buildscene(scene, std::move(surface), 0xFF000000u, 128, true);
        // Values on the three axes, and the heights' colours with their values.
        addsurfaceaxes(scene, scene.objects[0], a->arr, a->numrows, a->numcolumns);
        setheightkey(scene, a->arr, a->numrows, a->numcolumns, stylematerial(0));
        return build;
    };
}

// A new scene is built at exaggeration 1, so exag has to return to 1 first. With the track still
// at 20 the axes would otherwise be stretched by 2 / 2 = 1 while the surface doubled.
void TsurfaceForm::takebuild(Tscenebuild &) {
    exag = 1;
    if (exaTrack->value() != 10)
        exaTrackChange();
}

void TsurfaceForm::exaTrackChange() {
    const double before = exag;
    // The track counts in tenths, so 25 means 2.5. Its lowest value is 1, which keeps the division
    // by before away from zero.
    exag = exaTrack->value() / 10.0;
    exaLabel->setText(QString::fromStdString(floattostrg(exag, 3)));
    if (scene.objects.empty())
        return;
    // The axes take the ratio to the last setting, while the surface and grids are set afresh from
    // their sizes at 1. Going from 2 to 2.5 moves the axes by 1.25, makes the surface 47.5 high
    // and puts the floor at 25.
    stretchsurfaceaxes(scene, exag / before);
    Mesh1().size.y = 19 * exag;
    grid(1).size.y = 20 * exag;
    grid(2).size.y = 20 * exag;
    grid(3).position.y = 10 * exag;
    scene.objectschanged();
    repaint3d();
}

// The camera stands at 1.7 rather than 80 because this surface is scaled to a longest side of 1,
// not 40.
TparamsurfaceForm::TparamsurfaceForm(QWidget *owner) : Tsurfaceframe(owner, paramsurfaceframe, 1.7) {
    addazimuth();
    addelevation();
    addstyle();
    addlightelevation();
    addsavejpg();
}

TmyarrayP TparamsurfaceForm::takeselection(Tsheetservice &sheet) {
    // Two columns hold no (x, y, z) triple at all.
    return takeblock(sheet, 3, "Need at least 2 rows and 3 columns");
}

T3dframe::Tscenework TparamsurfaceForm::scenework(const Tmyarray &a) {
    return [a = &a](const Trunhooks &hooks) -> std::unique_ptr<Tscenebuild> {
        auto build = std::make_unique<Tscenebuild>();
        Tpacer pacer(hooks);
        Tsurfacemesh surface = parametricmesh(a->arr, a->numrows, a->numcolumns, &pacer);
        if (pacer.stopped())
            return nullptr;
        // The grids are added but hidden, so the object positions are the same as in the other
        // window. This scene gets no axes and no colour key.
        buildscene(build->scene, std::move(surface), 0xFF505050u, 0x50, false);
        return build;
    };
}
