#include "morphometrics/landview3d.h"

#include <QCheckBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "frames/analysisframe.h"
#include "frames/frame3d.h"
#include "graph/scene3d.h"
#include "frames/sceneview3d.h"
#include "platform/numformat.h"
#include "platform/widgets.h"

namespace {

constexpr double todegrees = 180 / std::numbers::pi;
constexpr double spheresize = 0.05;

Tvec3 sub(const Tvec3 &a, const Tvec3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Tvec3 midpoint(const Tvec3 &a, const Tvec3 &b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; }
bool finite(const Tvec3 &a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// The rotation that turns the object's long axis (its local y) onto the
// unit direction u, as the scene's angles (x first, then y). Turning about
// x by the angle between y and u, then about y into u's azimuth, is one
// rotation of the axis onto u; the spin about the axis, which a round bar
// or cone does not show, is left as it falls. atan2 on both angles keeps
// the ends exact also for directions close to the y axis, where arccos
// loses its digits.
Tvec3 rotationonto(const Tvec3 &u) {
    const double across = std::hypot(u.x, u.z);
    const double tilt = std::atan2(across, u.y) * todegrees;
    const double turn = across > 0 ? std::atan2(u.x, u.z) * todegrees : 0;
    return {tilt, turn, 0};
}

// Lays a bar (a cylinder of that diameter) on the segment from p to q in
// scene coordinates: its ends are p and q. A segment without length (or
// with a coordinate that is not a number) has no direction: the bar keeps
// its last orientation, gets length 0 and reports false so it is hidden.
bool layonsegment(Tobject3d &o, const Tvec3 &p, const Tvec3 &q, double diameter) {
    const Tvec3 d = sub(q, p);
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0) || !std::isfinite(length)) {
        o.size = {diameter, 0, diameter};
        if (finite(p))
            o.position = p;
        return false;
    }
    o.position = midpoint(p, q);
    o.size = {diameter, length, diameter};
    o.rotation = rotationonto({d.x / length, d.y / length, d.z / length});
    return true;
}

// Lays a cone of that size at the middle of the segment from p to q with
// its tip (local y = -0.5) pointing from p towards q.
bool laycone(Tobject3d &o, const Tvec3 &p, const Tvec3 &q, double size) {
    const Tvec3 d = sub(q, p);
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    o.size = {size, size, size};
    if (!(length > 0) || !std::isfinite(length)) {
        if (finite(p))
            o.position = p;
        return false;
    }
    o.position = midpoint(p, q);
    o.rotation = rotationonto({-d.x / length, -d.y / length, -d.z / length});
    return true;
}

Tmaterial3d litmaterial(uint32_t ambient, uint32_t diffuse) {
    Tmaterial3d m;
    m.kind = Tmaterialkind::lit;
    m.ambient = ambient;
    m.colour = diffuse;
    return m;
}

// The landmarks the shape's vectors can give.
int landmarkcount(const Tlandshape3d &shape) {
    const std::size_t values = std::min({shape.reference.size(), shape.origin.size(), shape.direction.size()});
    return std::max(0, std::min(shape.k, static_cast<int>(values / 3)));
}

} // namespace

std::vector<double> landcoordinates(const TarrayE &v, int n) {
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j)
        out[static_cast<std::size_t>(j - 1)] = v[j];
    return out;
}

Tlandshape3d displacedshape(int k, const std::vector<double> &reference, const std::vector<double> &displacement) {
    Tlandshape3d s;
    s.k = k;
    s.reference = reference;
    s.origin = reference;
    s.direction = displacement;
    return s;
}

Tvec3 Tlandscene3d::position(double x, double y, double z) const {
    const double r = boundsphere_radius;
    return {(x - cx) / r, (cz - z) / r, (y - cy) / r};
}

long Tlandscene3d::find(Tlandpart part, int a, int b) const {
    const auto it = index_.find({static_cast<int>(part), a, b});
    return it == index_.end() ? -1 : static_cast<long>(entries_[it->second].object);
}

void Tlandscene3d::plotpoints(Tscene3d &scene, const Tlandshape3d &shape, const Tlandmarklinks &links,
                              Tlandspheres spheres, const Tlandviewoptions &options) {
    // One scene per build: the objects of an earlier build (perhaps of more
    // landmarks) would otherwise stay and be moved with the new results.
    scene.clear();
    entries_.clear();
    index_.clear();
    const int k = landmarkcount(shape);
    k_ = k;
    def_size = 0.04;
    if (k == 0) {
        cx = cy = cz = minx2 = maxx2 = miny2 = maxy2 = minz2 = maxz2 = 0;
        boundsphere_radius = 1;
        return;
    }

    // The box of the reference shape alone: moved landmarks may lie outside.
    double lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
        lo[c] = std::numeric_limits<double>::infinity();
        hi[c] = -lo[c];
    }
    for (int i = 0; i < k; ++i)
        for (int c = 0; c < 3; ++c) {
            const double v = shape.reference[static_cast<std::size_t>(3 * i + c)];
            if (std::isfinite(v)) {
                lo[c] = std::min(lo[c], v);
                hi[c] = std::max(hi[c], v);
            }
        }
    double centre[3], lo2[3], hi2[3], range = 0;
    for (int c = 0; c < 3; ++c) {
        if (!(lo[c] <= hi[c]))
            lo[c] = hi[c] = 0;
        centre[c] = (lo[c] + hi[c]) / 2;
        lo2[c] = centre[c] - 1.1 * (hi[c] - lo[c]) / 2;
        hi2[c] = centre[c] + 1.1 * (hi[c] - lo[c]) / 2;
        range = std::max(range, hi[c] - lo[c]);
    }
    cx = centre[0], cy = centre[1], cz = centre[2];
    minx2 = lo2[0], maxx2 = hi2[0], miny2 = lo2[1], maxy2 = hi2[1], minz2 = lo2[2], maxz2 = hi2[2];
    // All landmarks in one place leave no scale; any scale then shows them.
    boundsphere_radius = range > 0 && std::isfinite(range) ? 0.55 * range : 1;

    const int landmarkmat = scene.addmaterial(litmaterial(landmarkambient, landmarkdiffuse));
    const int vectormat = scene.addmaterial(litmaterial(vectorambient, vectordiffuse));
    const int linkmat = scene.addmaterial(litmaterial(linkambient, linkdiffuse));
    const int framemat = scene.addmaterial(litmaterial(frameambient, framediffuse));
    const int spheremat = spheres == Tlandspheres::blue ? vectormat : landmarkmat;

    auto enter = [&](Tlandpart part, int a, int b, std::size_t object) {
        index_[{static_cast<int>(part), a, b}] = entries_.size();
        entries_.push_back({part, a, b, object});
    };
    auto add = [&](Tlandpart part, int a, int b, Tshape3d kind, int tag, int material) {
        scene.add(kind, tag, {}, {1, 1, 1}, material);
        enter(part, a, b, scene.objects.size() - 1);
    };

    const Tlandmarklinks usable = usablelinks(links, k);
    scene.objects.reserve(static_cast<std::size_t>(3 * k) + 3 + 2 * usable.size());
    for (int i = 1; i <= k; ++i)
        add(Tlandpart::sphere, i, 0, Tshape3d::sphere, i, spheremat);
    for (int i = 1; i <= k; ++i) {
        add(Tlandpart::vectorbar, i, 0, Tshape3d::cylinder, -i, vectormat);
        add(Tlandpart::vectorcone, i, 0, Tshape3d::cone, -i, vectormat);
    }
    // Two landmarks are one bar; three or more a closed ring. A pair named
    // twice (in one ring or in two lists) is still one bar.
    for (const std::vector<int> &list : usable) {
        const std::size_t n = list.size() == 2 ? 1 : list.size();
        for (std::size_t j = 0; j < n; ++j) {
            const int a = list[j], b = list[(j + 1) % list.size()];
            if (a != b && find(Tlandpart::linkbar, a, b) < 0)
                add(Tlandpart::linkbar, a, b, Tshape3d::cylinder, 0, linkmat);
        }
    }
    // The frame's three edges from the corner at (minx2, maxy2, minz2).
    const Tvec3 corner = position(minx2, maxy2, minz2);
    const Tvec3 ends[3] = {position(maxx2, maxy2, minz2), position(minx2, miny2, minz2),
                           position(minx2, maxy2, maxz2)};
    for (int e = 0; e < 3; ++e) {
        add(Tlandpart::framebar, e + 1, 0, Tshape3d::cylinder, 0, framemat);
        Tobject3d &bar = scene.objects.back();
        bar.visible = layonsegment(bar, corner, ends[e], 0.2 * def_size);
    }

    setspheresize(scene);
    setsticksize(scene, shape, options);
}

void Tlandscene3d::setspheresize(Tscene3d &scene) const {
    for (const Tlandentry &e : entries_)
        if (e.part == Tlandpart::sphere && e.object < scene.objects.size())
            scene.objects[e.object].size = {spheresize, spheresize, spheresize};
    scene.objectschanged();
}

void Tlandscene3d::setsticksize(Tscene3d &scene, const Tlandshape3d &shape, const Tlandviewoptions &options) const {
    if (landmarkcount(shape) != k_)
        return;
    const double s = options.score;
    // Reference and moved positions in the scene, landmark i at index i - 1.
    std::vector<Tvec3> m(static_cast<std::size_t>(k_)), t(static_cast<std::size_t>(k_));
    for (std::size_t i = 0; i < static_cast<std::size_t>(k_); ++i) {
        const double *r = &shape.reference[3 * i], *o = &shape.origin[3 * i], *d = &shape.direction[3 * i];
        m[i] = position(r[0], r[1], r[2]);
        t[i] = position(o[0] + s * d[0], o[1] + s * d[1], o[2] + s * d[2]);
    }
    for (const Tlandentry &e : entries_) {
        if (e.object >= scene.objects.size())
            continue;
        Tobject3d &o = scene.objects[e.object];
        const std::size_t a = static_cast<std::size_t>(e.a - 1), b = static_cast<std::size_t>(e.b - 1);
        switch (e.part) {
        case Tlandpart::sphere:
            o.position = t[a];
            o.visible = finite(t[a]);
            break;
        case Tlandpart::vectorbar:
            o.visible = layonsegment(o, m[a], t[a], 0.3 * def_size) && options.vectors;
            break;
        case Tlandpart::vectorcone:
            o.visible = laycone(o, m[a], t[a], 1.5 * def_size) && options.vectors;
            break;
        case Tlandpart::linkbar:
            o.visible = layonsegment(o, t[a], t[b], 0.3 * def_size) && options.links;
            break;
        case Tlandpart::framebar:
            break;
        }
    }
    scene.objectschanged();
}

void Tlandscene3d::setcamera(Tscene3d &scene, double azimuth, double elevation, double zoom) {
    scene.camera.position = orbitposition(azimuth, elevation, 11 - zoom);
    scene.camera.target = {0, 0, 0};
    scene.camera.viewangle = 45;
}

void Tlandscene3d::setlight(Tscene3d &scene, double lightelevation) {
    scene.light.rotationx = lightelevation + 90;
}

// The page.

Tlandview3d::Tlandview3d(QWidget *parent) : QWidget(parent), scene_(std::make_unique<Tscene3d>()) {
    Tscene3d &scene = *scene_;
    setObjectName(QStringLiteral("landview3d"));
    Viewport3D1 = makeviewport3d(scene, renderer);

    Panel2 = named(new QWidget, "Panel2");
    Panel2->setFixedWidth(160);
    auto *panel = new QVBoxLayout(Panel2);
    panel->setAlignment(Qt::AlignTop);
    windowcontrols_ = new QVBoxLayout;
    windowcontrols_->setContentsMargins(0, 0, 0, 0);
    panel->addLayout(windowcontrols_);

    scoreLabel = named(new QLabel(qs("Score")), "scoreLabel");
    scoreSpin = numberspin("scoreSpin", -10, 10, 0.1, 1, 0.1);
    scoreLabel->setBuddy(scoreSpin);
    panel->addWidget(scoreLabel);
    panel->addWidget(scoreSpin);
    linkCheck = check("linkCheck", "Links", true);
    vectorCheck = check("vectorCheck", "Vectors", true);
    panel->addWidget(linkCheck);
    panel->addWidget(vectorCheck);

    AziDial = makeazimuthdial(-90, aziLabel);
    addazimuth3d(panel, AziDial, aziLabel);
    eleTrack = addtrack3d(panel, "eleTrack", "Elevation:", -20, 89, 20, "eLabel", eLabel);
    zoomTrack = addtrack3d(panel, "zoomTrack", "Zoom:", 1, 10, 7, "zoomLabel", zoomLabel);
    lightelTrack = addtrack3d(panel, "lightelTrack", "Light elevation:", 0, 180, 120, "lightelLabel", lightelLabel);
    savejpgButton = button("savejpgButton", "Save JPG image");
    panel->addWidget(savejpgButton);

    connect(scoreSpin, &QDoubleSpinBox::valueChanged, this, &Tlandview3d::setsticksize);
    connect(linkCheck, &QCheckBox::toggled, this, &Tlandview3d::setsticksize);
    connect(vectorCheck, &QCheckBox::toggled, this, &Tlandview3d::setsticksize);
    connect(AziDial, &QDial::valueChanged, this, [this](int v) {
        aziLabel->setNum(v);
        setcamera();
    });
    connect(eleTrack, &QSlider::valueChanged, this, [this](int v) {
        eLabel->setNum(v);
        setcamera();
    });
    connect(zoomTrack, &QSlider::valueChanged, this, [this](int v) {
        zoomLabel->setText(QString::fromStdString(floattostrg(v, 3)));
        setcamera();
    });
    connect(lightelTrack, &QSlider::valueChanged, this, [this](int v) {
        lightelLabel->setNum(v);
        Tlandscene3d::setlight(*scene_, v);
        repaint3d();
    });
    connect(savejpgButton, &QPushButton::clicked, this, &Tlandview3d::savejpgButtonClick);

    auto *all = new QHBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(Viewport3D1, 1);
    all->addWidget(Panel2);

    // Before the first computation: the camera and light as designed.
    Tlandscene3d::setcamera(scene, AziDial->value(), eleTrack->value(), zoomTrack->value());
    Tlandscene3d::setlight(scene, lightelTrack->value());
}

Tlandview3d::~Tlandview3d() = default;

Tscene3d &Tlandview3d::scene() { return *scene_; }

Tlandviewoptions Tlandview3d::options() const {
    Tlandviewoptions o;
    o.score = scoreSpin->value();
    o.links = linkCheck->isChecked();
    o.vectors = vectorCheck->isChecked();
    return o;
}

void Tlandview3d::plotpoints(const Tlandshape3d &newshape, const Tlandmarklinks &links, Tlandspheres spheres) {
    shape = newshape;
    landscene.plotpoints(*scene_, shape, links, spheres, options());
    Tlandscene3d::setcamera(*scene_, AziDial->value(), eleTrack->value(), zoomTrack->value());
    Tlandscene3d::setlight(*scene_, lightelTrack->value());
    repaint3d();
}

void Tlandview3d::setshape(const Tlandshape3d &newshape) {
    shape = newshape;
    setsticksize();
}

void Tlandview3d::setsticksize() {
    landscene.setsticksize(*scene_, shape, options());
    repaint3d();
}

void Tlandview3d::setcamera() {
    Tlandscene3d::setcamera(*scene_, AziDial->value(), eleTrack->value(), zoomTrack->value());
    repaint3d();
}

QImage Tlandview3d::viewportimage() { return viewportimage3d(renderer); }

void Tlandview3d::copyimage() { copyviewport3d(renderer); }

void Tlandview3d::copiesfor(Tanalysisframe &window) {
    connect(window.copyButton, &QPushButton::clicked, this, [this, &window] {
        if (window.TabControl1 && window.TabControl1->currentWidget() == this)
            copyimage();
    });
}

void Tlandview3d::savejpgButtonClick() { saveviewport3d(renderer); }

void Tlandview3d::repaint3d() {
    if (renderer)
        renderer->refresh();
}
