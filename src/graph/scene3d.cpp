#include "graph/scene3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double degree = std::numbers::pi / 180;
constexpr double nearplane = 0.05, farplane = 200;

Tvec3 sub(const Tvec3 &a, const Tvec3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Tvec3 cross(const Tvec3 &a, const Tvec3 &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Tvec3 &a, const Tvec3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Tvec3 normalized(const Tvec3 &a) {
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? Tvec3{a.x / l, a.y / l, a.z / l} : a;
}
// The scene's y-down coordinates into y-up ones: half a turn about x.
Tvec3 flip(const Tvec3 &a) { return {a.x, -a.y, -a.z}; }

} // namespace

Tmat4 Tmat4::identity() {
    Tmat4 r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1;
    return r;
}

Tmat4 operator*(const Tmat4 &a, const Tmat4 &b) {
    Tmat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Tvec3 transformpoint(const Tmat4 &a, const Tvec3 &p) {
    double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = a.m[i][0] * p.x + a.m[i][1] * p.y + a.m[i][2] * p.z + a.m[i][3];
    const double w = v[3] != 0 ? v[3] : 1;
    return {v[0] / w, v[1] / w, v[2] / w};
}

Tvec3 transformdirection(const Tmat4 &a, const Tvec3 &d) {
    return {a.m[0][0] * d.x + a.m[0][1] * d.y + a.m[0][2] * d.z, a.m[1][0] * d.x + a.m[1][1] * d.y + a.m[1][2] * d.z,
            a.m[2][0] * d.x + a.m[2][1] * d.y + a.m[2][2] * d.z};
}

Tmat4 translation(const Tvec3 &t) {
    Tmat4 r = Tmat4::identity();
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Tmat4 scaling(const Tvec3 &s) {
    Tmat4 r = Tmat4::identity();
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

// Whole quarter turns give exact zeros, so the frame's edges and ticks stay
// exactly axis-parallel.
static void sincosdeg(double degrees, double &s, double &c) {
    const double q = degrees / 90;
    if (q == std::round(q)) {
        const int k = ((static_cast<int>(std::fmod(q, 4)) % 4) + 4) % 4;
        static const double sins[4] = {0, 1, 0, -1}, coss[4] = {1, 0, -1, 0};
        s = sins[k];
        c = coss[k];
        return;
    }
    s = std::sin(degrees * degree);
    c = std::cos(degrees * degree);
}

Tmat4 rotationx(double degrees) {
    double s, c;
    sincosdeg(degrees, s, c);
    Tmat4 r = Tmat4::identity();
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
}

Tmat4 rotationy(double degrees) {
    double s, c;
    sincosdeg(degrees, s, c);
    Tmat4 r = Tmat4::identity();
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
}

Tmat4 rotationz(double degrees) {
    double s, c;
    sincosdeg(degrees, s, c);
    Tmat4 r = Tmat4::identity();
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}

void Tscene3d::clear() {
    objects.clear();
    materials.clear();
    meshes.clear();
    objectschanged();
}

int Tscene3d::addmaterial(const Tmaterial3d &m) {
    materials.push_back(m);
    return static_cast<int>(materials.size()) - 1;
}

int Tscene3d::addcolourmaterial(uint32_t colour) {
    Tmaterial3d m;
    m.colour = colour;
    return addmaterial(m);
}

int Tscene3d::addlitmaterial(uint32_t diffuse) {
    Tmaterial3d m;
    m.kind = Tmaterialkind::lit;
    m.colour = diffuse;
    // Each 8-bit channel halved, alpha 0.
    m.ambient = ((diffuse >> 1) & 0x007F7F7Fu);
    return addmaterial(m);
}

Tobject3d &Tscene3d::add(Tshape3d shape, int tag, const Tvec3 &position, const Tvec3 &size, int material) {
    Tobject3d &o = objects.emplace_back();
    o.shape = shape;
    o.tag = tag;
    o.position = position;
    o.size = size;
    o.material = material;
    objectschanged();
    return o;
}

int Tscene3d::addmesh(Tmesh3d mesh) {
    meshes.push_back(std::move(mesh));
    objectschanged();
    return static_cast<int>(meshes.size()) - 1;
}

Tmat4 meshfit(const Tmesh3d &mesh) {
    if (mesh.vertices.empty())
        return Tmat4::identity();
    Tvec3 lo = mesh.vertices.front(), hi = lo;
    for (const Tvec3 &v : mesh.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Each axis on its own, so the object's size sets the proportions; a
    // flat axis stays flat.
    auto fit = [](double extent) { return extent > 0 ? 1 / extent : 1; };
    return scaling({fit(hi.x - lo.x), fit(hi.y - lo.y), fit(hi.z - lo.z)}) *
           translation({-(lo.x + hi.x) / 2, -(lo.y + hi.y) / 2, -(lo.z + hi.z) / 2});
}

Tmat4 modelmatrix(const Tscene3d &scene, const Tobject3d &o) {
    Tmat4 m = translation(o.position) * rotationz(o.rotation.z) * rotationy(o.rotation.y) *
              rotationx(o.rotation.x) * scaling(o.size);
    if (o.shape == Tshape3d::text && o.align == Ttextalign3d::center)
        m = m * translation({-0.5, 0, 0});
    if (o.shape == Tshape3d::mesh && o.mesh >= 0 && o.mesh < static_cast<int>(scene.meshes.size()))
        m = m * meshfit(scene.meshes[static_cast<std::size_t>(o.mesh)]);
    return m;
}

Tmat4 viewmatrix(const Tcamera3d &camera) {
    const Tvec3 eye = flip(camera.position), target = flip(camera.target);
    const Tvec3 f = normalized(sub(target, eye));
    Tvec3 up{0, 1, 0};
    if (std::abs(dot(f, up)) > 0.999999)
        up = {0, 0, 1};
    const Tvec3 s = normalized(cross(f, up));
    const Tvec3 u = cross(s, f);
    Tmat4 r = Tmat4::identity();
    const Tvec3 rows[3] = {s, u, {-f.x, -f.y, -f.z}};
    for (int i = 0; i < 3; ++i) {
        r.m[i][0] = rows[i].x;
        r.m[i][1] = rows[i].y;
        r.m[i][2] = rows[i].z;
        r.m[i][3] = -dot(rows[i], eye);
    }
    return r * rotationx(180);
}

Tmat4 projectionmatrix(const Tcamera3d &camera, double aspect) {
    const double f = 1 / std::tan(camera.viewangle * degree / 2);
    Tmat4 r;
    r.m[0][0] = f / (aspect > 0 ? aspect : 1);
    r.m[1][1] = f;
    r.m[2][2] = (farplane + nearplane) / (nearplane - farplane);
    r.m[2][3] = 2 * farplane * nearplane / (nearplane - farplane);
    r.m[3][2] = -1;
    return r;
}

Tvec3 projectpoint(const Tcamera3d &camera, const Tvec3 &p, int width, int height) {
    const Tmat4 all = projectionmatrix(camera, height > 0 ? double(width) / height : 1) * viewmatrix(camera);
    const Tvec3 ndc = transformpoint(all, p);
    return {(ndc.x + 1) / 2 * width, (1 - ndc.y) / 2 * height, ndc.z};
}

Tvec3 lightdirection(const Tlight3d &light) {
    double s, c;
    sincosdeg(light.rotationx, s, c);
    return {0, -s, -c};
}

Tvec3 orbitposition(double azimuth, double elevation, double d) {
    const double e = elevation * degree - std::numbers::pi;
    const double a = std::numbers::pi - azimuth * degree;
    return {-d * std::cos(e) * std::cos(a), d * std::sin(e), -d * std::cos(e) * std::sin(a)};
}
