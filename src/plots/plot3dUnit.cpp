/*
 * Runs the window of the 3D scatter plot, from the selection to the controls that restyle the
 * picture. takeselection refuses unusable selections, scenework returns the job that turns the
 * array into points and a scene, and takebuild keeps that job's points and scale. The size, type
 * and lines controls then alter the objects already in the scene, and the zoom moves only the
 * camera, so none of them needs the selection again.
 */
#include "plots/plot3dUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "numlib/runhooks.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "sheet/sheetservice.h"

namespace {

constexpr T3dframespec plot3dframe{"plot3dForm", "3D plot", -90, -20, 89, 20, 0, 180, 120, 90};

} // namespace

Tplot3dForm::Tplot3dForm(QWidget *owner) : T3dframe(owner, plot3dframe) {
    addazimuth();
    addelevation();
    zoomTrack = addtrack("zoomTrack", "Zoom:", 1, 10, 7, "zoomLabel", zoomLabel);
    connect(zoomTrack, &QSlider::valueChanged, this, [this](int v) {
        zoomLabel->setText(QString::fromStdString(floattostrg(v, 3)));
        setcamera();
        repaint3d();
    });
    addlightelevation();
    sizeTrack = addtrack("sizeTrack", "Bubble/bar size (%):", 10, 500, 100, "sizeLabel", sizeLabel);
    connect(sizeTrack, &QSlider::valueChanged, this, &Tplot3dForm::sizeTrackChange);
    // The items must keep the order of Tplot3dtype, because view casts the index to it.
    typeComboBox = combo("typeComboBox", {"Bubbles", "Bubbles+sticks", "Bars"});
    controls()->addWidget(typeComboBox);
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, &Tplot3dForm::typeComboBoxChange);
    linesCheck = check("linesCheck", "Lines");
    controls()->addWidget(linesCheck);
    connect(linesCheck, &QCheckBox::toggled, this, &Tplot3dForm::linesCheckChange);
    addsavejpg();
}

Tplot3dview Tplot3dForm::view() const {
    Tplot3dview v;
    v.size = sizeTrack->value();
    v.type = static_cast<Tplot3dtype>(typeComboBox->currentIndex());
    v.lines = linesCheck->isChecked();
    return v;
}

TmyarrayP Tplot3dForm::takeselection(Tsheetservice &sheet) {
    TmyarrayP a;
    if (!sheet.getarray(a, false))
        return nullptr;
    // The same test runs again inside takepoints3d; made here, it gives the message before any
    // building starts.
    if (const char *refusal = points3drefusal(*a)) {
        dialogs().error(refusal);
        return nullptr;
    }
    return a;
}

T3dframe::Tscenework Tplot3dForm::scenework(const Tmyarray &a) {
    // The control settings are copied now, but the array is held by pointer and must outlive the
    // job.
    return [a = &a, view = view()](const Trunhooks &hooks) -> std::unique_ptr<Tscenebuild> {
        auto build = std::make_unique<Tpointsbuild>();
        Tpacer pacer(hooks);
        if (!takepoints3d(*a, build->points))
            return nullptr; // checked before: not reached
        build->view = view;
        build->scale = plotpoints(build->scene, build->points, view, &pacer);
        // A stopped plotpoints leaves the scene part built, so it is dropped with build.
        if (pacer.stopped())
            return nullptr;
        return build;
    };
}

void Tplot3dForm::takebuild(Tscenebuild &build) {
    auto &b = static_cast<Tpointsbuild &>(build);
    points = std::move(b.points);
    scale = b.scale;
    // A control moved while the scene was built: the scene follows it.
    const Tplot3dview now = view();
    // The type counts here too, since it decides the thickness of the sticks.
    if (now.size != b.view.size || now.type != b.view.type) {
        setspheresize(scene, points, now);
        setsticksize(scene, points, now, scale.def_size);
    }
    if (now.type != b.view.type || now.lines != b.view.lines)
        setvisibility(scene, now);
}

void Tplot3dForm::setcamera() {
    // The slider is turned round: zoom 1 gives 10, 7 gives 4 and 10 gives 1, so the value never
    // reaches 0.
    scene.camera.position = orbitposition(AziDial->value(), eleTrack->value(), 11 - zoomTrack->value());
    scene.camera.target = {0, 0, 0};
}

void Tplot3dForm::sizeTrackChange() {
    sizeLabel->setNum(sizeTrack->value());
    setspheresize(scene, points, view());
    setsticksize(scene, points, view(), scale.def_size);
    repaint3d();
}

void Tplot3dForm::typeComboBoxChange() {
    // Marker sizes do not depend on the type, so only sticks and visibility are set.
    setsticksize(scene, points, view(), scale.def_size);
    setvisibility(scene, view());
    repaint3d();
}

void Tplot3dForm::linesCheckChange() {
    setvisibility(scene, view());
    repaint3d();
}
