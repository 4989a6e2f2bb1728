/*
 * Builds and fills a scene of objects, materials and meshes, makes the matrices that carry its
 * points into a picture, and lays out the upright texts of that picture. A point passes through
 * modelmatrix, viewmatrix and projectionmatrix in turn; projectpoint joins the last two and ends
 * in pixels. On top of that, colourkeylayout places the colour key, and arrangefacingtexts fits
 * the axis labels and titles around it and around the segments to keep clear of. The layout
 * functions only read the scene and work everything out anew at each call. Changes to objects and
 * meshes made through the scene's methods raise its revision, by which a renderer knows to
 * refresh.
 */
#include <array>
#include "graph/scene3d.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "graph/textmeasure.h"

namespace {

constexpr double scenedegree = std::numbers::pi / 180;
// Distances along the view direction. Besides bounding the depth range in projectionmatrix,
// nearplane decides in the text layout whether a point lies before the camera: its view z must be
// below -nearplane.
constexpr double nearplane = 0.05, farplane = 200;

Tvec3 sub(const Tvec3 &a, const Tvec3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Tvec3 crossproduct(const Tvec3 &a, const Tvec3 &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Tvec3 &a, const Tvec3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A vector of length 0 comes back unchanged, so there is no division by zero, but the result is
// then not of length 1.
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

// On column vectors the product applies b first and a last, so the chains of factors below are
// read from right to left.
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
    // Under a projection w is the distance before the camera, so it is negative for a point behind
    // it, which then lands mirrored in the picture. Callers that care test the view z first. For
    // moves, turns and scalings w is 1.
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
        // fmod brings the number of quarter turns into the range of an int and keeps its sign;
        // adding 4 makes the index non-negative. For -90 degrees q is -1, k is 3, and the sine is
        // -1 and the cosine 0.
        const int k = ((static_cast<int>(std::fmod(q, 4)) % 4) + 4) % 4;
        static const double sins[4] = {0, 1, 0, -1}, coss[4] = {1, 0, -1, 0};
        s = sins[k];
        c = coss[k];
        return;
    }
    s = std::sin(degrees * scenedegree);
    c = std::cos(degrees * scenedegree);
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
    // A default key is hidden and has material -1, so it keeps no index into the materials just
    // removed.
    key = {};
    labelsclearof.clear();
    objectschanged();
}

void Tscene3d::replacecontent(Tscene3d &&built) noexcept {
    objects = std::move(built.objects);
    materials = std::move(built.materials);
    meshes = std::move(built.meshes);
    key = std::move(built.key);
    labelsclearof = std::move(built.labelsclearof);
    // The revision is this scene's own: the renderer compares it with the
    // one it last drew, whatever the built scene counted.
    objectschanged();
}

// The index returned is what an object's material field holds. Materials are only appended here,
// so earlier indices stay good until clear or replacecontent.
int Tscene3d::addmaterial(const Tmaterial3d &m) {
    materials.push_back(m);
    return static_cast<int>(materials.size()) - 1;
}

int Tscene3d::addcolourmaterial(uint32_t colour) {
    Tmaterial3d m;
    m.colour = colour;
    return addmaterial(m);
}

// The mask removes the bit that the shift moves from one channel into the top of the next:
// 0xFF808080 shifted is 0x7FC04040, and masked 0x00404040.
int Tscene3d::addlitmaterial(uint32_t diffuse) {
    Tmaterial3d m;
    m.kind = Tmaterialkind::lit;
    m.colour = diffuse;
    // Each 8-bit channel halved, alpha 0.
    m.ambient = ((diffuse >> 1) & 0x007F7F7Fu);
    return addmaterial(m);
}

// The size is 0 because the text's extent comes from measuring it at layout. Level and title keep
// their defaults; the caller sets them through the reference returned.
Tobject3d &Tscene3d::addfacing(const std::string &text, const Tvec3 &at, const Tvec3 &away, int series, int material,
                               int tag) {
    Tobject3d &o = add(Tshape3d::text, tag, at, {0, 0, 0}, material);
    o.text = text;
    o.facing = true;
    o.away = away;
    o.series = series;
    o.align = Ttextalign3d::center;
    return o;
}

// The reference points into the objects vector, so it holds only until the next object is added,
// which may move them all. Finish setting one object before adding another.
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
    // The bounds start from the first vertex rather than from 0, so a mesh far from the origin is
    // not stretched to include it.
    Tvec3 lo = mesh.vertices.front(), hi = lo;
    for (const Tvec3 &v : mesh.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Each axis on its own, so the object's size sets the proportions; a
    // flat axis stays flat.
    auto fit = [](double extent) { return extent > 0 ? 1 / extent : 1; };
    // The centre is moved to the origin first, then each axis is scaled: x from 2 to 6 is shifted
    // by -4 and multiplied by 1/4, giving -0.5 to 0.5.
    return scaling({fit(hi.x - lo.x), fit(hi.y - lo.y), fit(hi.z - lo.z)}) *
           translation({-(lo.x + hi.x) / 2, -(lo.y + hi.y) / 2, -(lo.z + hi.z) / 2});
}

Tmat4 modelmatrix(const Tscene3d &scene, const Tobject3d &o) {
    Tmat4 m = translation(o.position) * rotationz(o.rotation.z) * rotationy(o.rotation.y) *
              rotationx(o.rotation.x) * scaling(o.size);
    // The shift is applied before the scaling, in units of the unit quad, so it comes to half of
    // size.x along the text's own turned direction.
    if (o.shape == Tshape3d::text && o.align == Ttextalign3d::center)
        m = m * translation({-0.5, 0, 0});
    // An object whose mesh index is out of range gets the plain matrix, without a fit.
    if (o.shape == Tshape3d::mesh && o.mesh >= 0 && o.mesh < static_cast<int>(scene.meshes.size()))
        m = m * meshfit(scene.meshes[static_cast<std::size_t>(o.mesh)]);
    return m;
}

// The look-at matrix is built in y-up coordinates, from eye and target already flipped; the half
// turn at the end flips the scene's points in the same way. The default camera at (0, 0, -10) has
// its eye at (0, 0, 10), and the scene's origin gets view z -10: what lies ahead is negative.
Tmat4 viewmatrix(const Tcamera3d &camera) {
    const Tvec3 eye = flip(camera.position), target = flip(camera.target);
    const Tvec3 f = normalized(sub(target, eye));
    Tvec3 up{0, 1, 0};
    // Looking straight up or down, the direction is parallel to the y axis and the cross product
    // below would vanish, so z serves as the up direction instead.
    if (std::abs(dot(f, up)) > 0.999999)
        up = {0, 0, 1};
    const Tvec3 s = normalized(crossproduct(f, up));
    const Tvec3 u = crossproduct(s, f);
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
    const double f = 1 / std::tan(camera.viewangle * scenedegree / 2);
    // Starts from zeros, not the identity: m[3][3] must stay 0 so that w becomes -z, the distance
    // to divide by. A view angle of 90 degrees gives f = 1; view z of -0.05 maps to depth -1 and
    // -200 to 1.
    Tmat4 r;
    r.m[0][0] = f / (aspect > 0 ? aspect : 1);
    r.m[1][1] = f;
    r.m[2][2] = (farplane + nearplane) / (nearplane - farplane);
    r.m[2][3] = 2 * farplane * nearplane / (nearplane - farplane);
    r.m[3][2] = -1;
    return r;
}

// Makes no test for points behind the camera; the caller does that with viewmatrix. The normalized
// y points up and the picture's down, hence 1 - y. The camera's target lands at (width/2,
// height/2).
Tvec3 projectpoint(const Tcamera3d &camera, const Tvec3 &p, int width, int height) {
    const Tmat4 all = projectionmatrix(camera, height > 0 ? double(width) / height : 1) * viewmatrix(camera);
    const Tvec3 ndc = transformpoint(all, p);
    return {(ndc.x + 1) / 2 * width, (1 - ndc.y) / 2 * height, ndc.z};
}

// At 180 degrees the sine is 0 and the cosine -1, which gives (0, 0, 1), away from the front; at
// 270 it gives (0, 1, 0), straight down as y points down.
Tvec3 lightdirection(const Tlight3d &light) {
    double s, c;
    sincosdeg(light.rotationx, s, c);
    return {0, -s, -c};
}

// Azimuth 0 at elevation 0 gives (-d, 0, 0), azimuth 90 gives (0, 0, d) and azimuth 270 the front,
// (0, 0, -d). Elevation 90 gives y = -d, straight above, where viewmatrix needs its other up
// direction.
Tvec3 orbitposition(double azimuth, double elevation, double d) {
    const double e = elevation * scenedegree - std::numbers::pi;
    const double a = std::numbers::pi - azimuth * scenedegree;
    return {-d * std::cos(e) * std::cos(a), d * std::sin(e), -d * std::cos(e) * std::sin(a)};
}

namespace {

// The room kept between two texts, in pixels: side by side, one above the
// other.
constexpr double textspacingx = 3, textspacingy = 1;

// Boxes exactly the spacing apart do not meet: with a ending at x = 50, a box to its right
// beginning at 52 meets it and one beginning at 53 does not.
bool textsmeet(const Tpicturetext &a, const Tpicturetext &b) {
    return a.l - textspacingx < b.r && b.l < a.r + textspacingx && a.t - textspacingy < b.b && b.t < a.b + textspacingy;
}

bool insidepicture(const Tpicturetext &a, int width, int height) {
    return a.l >= 1 && a.t >= 1 && a.r <= width - 1 && a.b <= height - 1;
}

bool meetsany(const Tpicturetext &a, const std::vector<Tpicturetext> &others) {
    return std::any_of(others.begin(), others.end(), [&](const Tpicturetext &o) { return textsmeet(a, o); });
}

// Whether the segment from a to b passes through the text's box widened
// by a pixel (the edges are drawn about that thick): the segment clipped to
// the box (Liang-Barsky) keeps a part.
bool segmentmeets(const Tpicturetext &box, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - (box.l - 1), box.r + 1 - ax, ay - (box.t - 1), box.b + 1 - ay};
    // t0 and t1 bound the part of the segment still inside. For a box from 10 to 20 both ways,
    // widened to 9 to 21, the segment from (0, 15) to (30, 15) keeps 0.3 to 0.7 and so meets it.
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it lies wholly within or wholly beyond it. A
        // segment of length 0 is judged as a point this way.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// The segments of labelsclearof in the picture, as x0, y0, x1, y1; those
// with an end behind the camera are left out.
std::vector<std::array<double, 4>> picturesegments(const Tscene3d &scene, int width, int height) {
    std::vector<std::array<double, 4>> out;
    const Tmat4 view = viewmatrix(scene.camera);
    for (const auto &[a, b] : scene.labelsclearof) {
        // Negated comparisons, so that a coordinate that is not a number drops the segment too.
        if (!(transformpoint(view, a).z < -nearplane) || !(transformpoint(view, b).z < -nearplane))
            continue;
        const Tvec3 p = projectpoint(scene.camera, a, width, height), q = projectpoint(scene.camera, b, width, height);
        // The sum is finite only when all four coordinates are, so one test covers them.
        if (std::isfinite(p.x + p.y + q.x + q.y))
            out.push_back({p.x, p.y, q.x, q.y});
    }
    return out;
}

bool meetssegments(const Tpicturetext &box, const std::vector<std::array<double, 4>> &segments) {
    return std::any_of(segments.begin(), segments.end(),
                       [&](const std::array<double, 4> &s) { return segmentmeets(box, s[0], s[1], s[2], s[3]); });
}

Ttextsize scenetextmeasure(const std::string &text) {
    return textmeasure().measure(text, scenetextfamily, scenetextsize);
}

// The box of facing text o, `extra` pixels further off than its own place,
// and the picture direction (ux, uy) it stands off in; false when its
// position lies behind the camera.
bool facingbox(const Tscene3d &scene, const Tobject3d &o, int width, int height, double extra, Tpicturetext &box,
               double *towardx = nullptr, double *towardy = nullptr, double turn = 0) {
    const Tvec3 seen = transformpoint(viewmatrix(scene.camera), o.position);
    if (!(seen.z < -nearplane))
        return false;
    // The way out is found in the picture, by projecting both the position and the position moved
    // by away, and taking the direction between the two points.
    const Tvec3 p = projectpoint(scene.camera, o.position, width, height);
    const Tvec3 q = projectpoint(scene.camera,
                                 {o.position.x + o.away.x, o.position.y + o.away.y, o.position.z + o.away.z}, width,
                                 height);
    double ux = q.x - p.x, uy = q.y - p.y;
    const double length = std::hypot(ux, uy);
    // Looking along away, the text stands on its point.
    if (length > 1e-9 && std::isfinite(length)) {
        ux /= length;
        uy /= length;
    } else {
        ux = uy = 0;
    }
    // Turns the way out within the picture, clockwise as seen since y points down. A text standing
    // on its point has no direction and is not affected.
    if (turn != 0) {
        const double c = std::cos(turn * scenedegree), s = std::sin(turn * scenedegree), x = ux;
        ux = c * x - s * uy;
        uy = s * x + c * uy;
    }
    const Ttextsize ts = scenetextmeasure(o.text);
    // The half extents, weighted by the direction, bring the near edge of the box, not its centre,
    // to the distance wanted: a text 40 wide going right has its centre 23 pixels off and its left
    // edge 3.
    const double off = ux == 0 && uy == 0 ? 0 : 3 + extra + std::abs(ux) * ts.width / 2 + std::abs(uy) * ts.height / 2;
    const double cx = p.x + ux * off, cy = p.y + uy * off;
    box = {o.text, cx - ts.width / 2, cy - ts.height / 2, cx + ts.width / 2, cy + ts.height / 2};
    if (towardx && towardy) {
        *towardx = ux;
        *towardy = uy;
    }
    return std::isfinite(box.l) && std::isfinite(box.t);
}

} // namespace

std::vector<Tpicturetext> colourkeylayout(const Tscene3d &scene, int width, int height) {
    const Tcolourkey3d &key = scene.key;
    if (!key.visible || key.values.empty() || width <= 0 || height <= 0)
        return {};
    double widest = 0, lineheight = 0;
    for (const auto &[place, text] : key.values) {
        const Ttextsize ts = scenetextmeasure(text);
        widest = std::max(widest, ts.width);
        lineheight = std::max(lineheight, ts.height);
    }
    const double barheight = std::max(std::min(0.6 * height, 320.0), 2 * lineheight);
    Tpicturetext bar;
    // Counted from the right edge: 8 pixels of margin, the widest value, a gap of 6, then the bar
    // of 14. In a picture 800 wide with a widest value of 40, the bar spans 732 to 746 and the
    // values begin at 752.
    bar.r = width - 8 - widest - 6;
    bar.l = bar.r - 14;
    bar.t = (height - barheight) / 2;
    bar.b = bar.t + barheight;
    std::vector<Tpicturetext> values;
    for (const auto &[place, text] : key.values) {
        const Ttextsize ts = scenetextmeasure(text);
        const double y = bar.b - std::clamp(place, 0.0, 1.0) * barheight;
        values.push_back({text, bar.r + 6, y - ts.height / 2, bar.r + 6 + ts.width, y + ts.height / 2});
    }
    // Every k-th value, the fewest skipped that leaves them apart.
    std::vector<Tpicturetext> out{bar};
    // With 5 values, k = 2 keeps the first, third and fifth. Comparing neighbours only is enough
    // for values in order of their places. The last k keeps a single value, so the search ends
    // with at least one shown.
    for (std::size_t k = 1; k <= values.size(); ++k) {
        std::vector<Tpicturetext> kept;
        for (std::size_t i = 0; i < values.size(); i += k)
            kept.push_back(values[i]);
        bool apart = true;
        for (std::size_t i = 1; i < kept.size() && apart; ++i)
            apart = !textsmeet(kept[i - 1], kept[i]);
        if (apart) {
            out.insert(out.end(), kept.begin(), kept.end());
            break;
        }
    }
    return out;
}

std::vector<Tpicturetext> arrangefacingtexts(const Tscene3d &scene, int width, int height) {
    // The colour key comes first in shown, so that later texts are tested against it.
    std::vector<Tpicturetext> shown = colourkeylayout(scene, width, height);
    const std::size_t keyboxes = shown.size();
    if (width <= 0 || height <= 0)
        return {};
    // The maps fix the order of placing: series ascending, and within a series the lowest level,
    // the densest, first.
    std::map<int, std::map<int, std::vector<const Tobject3d *>>> levels;
    std::map<int, std::vector<const Tobject3d *>> titles;
    for (const Tobject3d &o : scene.objects) {
        if (o.shape != Tshape3d::text || !o.facing || !o.visible || o.text.empty())
            continue;
        Tpicturetext box;
        // Texts of series 0 are placed at once, before any axis label, and are not tested against
        // other texts.
        if (o.series == 0) {
            if (facingbox(scene, o, width, height, 0, box) && insidepicture(box, width, height))
                shown.push_back(box);
        } else if (o.title) {
            titles[o.series].push_back(&o);
        } else {
            levels[o.series][o.level].push_back(&o);
        }
    }
    std::map<int, std::pair<double, double>> labelsize; // the widest and highest label shown, by series
    const std::vector<std::array<double, 4>> segments = picturesegments(scene, width, height);
    for (auto &[series, bylevel] : levels) {
        std::vector<Tpicturetext> chosen;
        for (const auto &[level, labels] : bylevel) {
            std::vector<Tpicturetext> boxes;
            bool fits = true;
            for (const Tobject3d *o : labels) {
                Tpicturetext box;
                // Stays false when facingbox fails, so one label behind the camera rules out the
                // whole level.
                fits = false;
                // Moving out, in steps of 2 pixels, serves only to clear the segments. A label
                // that then leaves the picture or meets another text is not moved further; the
                // level fails.
                for (double extra = 0; extra <= 40 && !fits; extra += 2) {
                    if (!facingbox(scene, *o, width, height, extra, box))
                        break;
                    fits = !meetssegments(box, segments);
                }
                fits = fits && insidepicture(box, width, height) && !meetsany(box, boxes) && !meetsany(box, shown);
                if (!fits)
                    break;
                boxes.push_back(box);
            }
            // A level's boxes count only once all its labels fit, so a failed level takes no room.
            // When none fits, chosen stays empty and the series shows no labels.
            if (fits) {
                chosen = std::move(boxes);
                break;
            }
        }
        for (const Tpicturetext &b : chosen) {
            auto &[widest, highest] = labelsize[series];
            widest = std::max(widest, b.r - b.l);
            highest = std::max(highest, b.b - b.t);
        }
        shown.insert(shown.end(), chosen.begin(), chosen.end());
    }
    // Each title beyond its axis's labels, as near as they let it and clear
    // of the segments, or left out where it would leave the picture.
    for (const auto &[series, list] : titles)
        for (const Tobject3d *o : list) {
            Tpicturetext box;
            double ux = 0, uy = 0;
            if (!facingbox(scene, *o, width, height, 0, box, &ux, &uy))
                continue;
            // A series that showed no labels gets zeros here, so its title starts from its own
            // place.
            const auto [widest, highest] = labelsize[series];
            // The room the labels take along the way out: going sideways their greatest width
            // counts, going up or down their greatest height.
            const double beyond = std::abs(ux) * widest + std::abs(uy) * highest;
            // Where the way out leaves the picture (an axis seen end on at
            // the picture's edge), across it, then back over the box.
            bool placed = false;
            for (const double turn : {0.0, 90.0, -90.0, 180.0}) {
                // Only the straight way out starts beyond the labels; the turned ones start at the
                // point itself and rely on the tests below to keep clear of them.
                for (double extra = turn == 0 ? beyond : 0; extra <= beyond + 400 && !placed; extra += 2) {
                    // Once the box is outside the picture this direction is given up and the next
                    // turn is tried.
                    if (!facingbox(scene, *o, width, height, extra, box, nullptr, nullptr, turn) ||
                        !insidepicture(box, width, height))
                        break;
                    if (!meetsany(box, shown) && !meetssegments(box, segments)) {
                        shown.push_back(box);
                        placed = true;
                    }
                }
                if (placed)
                    break;
            }
        }
    // The key's boxes only held their room; a caller gets them from colourkeylayout.
    return std::vector<Tpicturetext>(shown.begin() + static_cast<std::ptrdiff_t>(keyboxes), shown.end());
}
