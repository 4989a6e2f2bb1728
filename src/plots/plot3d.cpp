/*
 * Turns a selection of sheet columns into the points of a 3D scatter plot and builds the scene
 * that shows them. takepoints3d copies the complete groups of values into a Tplot3dpoints;
 * plotpoints brings these to one common scale and adds markers, sticks, joining segments, box,
 * ticks and texts. The shape and tag an object gets when it is added are what setspheresize,
 * setsticksize and setvisibility recognise it by, so those three can restyle a finished scene
 * without building it again. The two that set sizes need the same Tplot3dpoints the scene was
 * built from.
 */
#include "plots/plot3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "graph/graphscale.h"
#include "numlib/runhooks.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "sheet/extraction.h"

namespace {

// The scene's rotations are in degrees, while acos and atan2 give radians.
constexpr double plot3dtodegrees = 180 / std::numbers::pi;

enum class Tmark3d { none, sphere, oval, cube, diamond, cone, invcone, bar, dash, plus, cross, star };

// Pairs a row symbol's name with the solid drawn for it. The plain and the filled form of a symbol
// share one solid, and markerof matches the names letter for letter.
struct Tmarkername {
    const char *name;
    Tmark3d marker;
};

constexpr Tmarkername markers[] = {
    {"Dot", Tmark3d::sphere},        {"O", Tmark3d::sphere},
    {"Oval", Tmark3d::oval},         {"Square", Tmark3d::cube},
    {"Fill square", Tmark3d::cube},  {"Diamond", Tmark3d::diamond},
    {"Fill diamond", Tmark3d::diamond}, {"Triangle", Tmark3d::cone},
    {"Fill triang", Tmark3d::cone},  {"Inv. triang", Tmark3d::invcone},
    {"Fill inv. tri", Tmark3d::invcone}, {"Bar", Tmark3d::bar},
    {"Dash", Tmark3d::dash},         {"Plus", Tmark3d::plus},
    {"X", Tmark3d::cross},           {"Star", Tmark3d::star},
};

// A symbol outside the table gives none: such a point has no marker but still gets its stick and
// segment, which plotpoints adds whatever the marker.
Tmark3d markerof(const std::string &symbol) {
    for (const Tmarkername &m : markers)
        if (symbol == m.name)
            return m.marker;
    return Tmark3d::none;
}

// The objects addmarker adds for a marker.
int markerparts(Tmark3d marker) {
    // The counts must agree with addmarker, because plotpoints reserves room by them. A star is a
    // plus and a cross together: 2 + 2 = 4 cylinders.
    switch (marker) {
    case Tmark3d::none: return 0;
    case Tmark3d::plus:
    case Tmark3d::cross: return 2;
    case Tmark3d::star: return 4;
    default: return 1;
    }
}

// Cylinders also serve as sticks (tag below 0), box edges and ticks (0) and segments (segmenttag),
// so a cylinder is a marker only with a tag from 1 to below segmenttag. plotpoints adds spheres,
// cubes and cones only as markers, so for them the shape is enough, and ovals pass in spite of
// their raised tags.
bool ismarker(const Tobject3d &o) {
    return o.shape == Tshape3d::sphere || o.shape == Tshape3d::cube || o.shape == Tshape3d::cone ||
           (o.shape == Tshape3d::cylinder && o.tag >= 1 && o.tag < segmenttag);
}

void addmarker(Tscene3d &scene, Tmark3d marker, int j, const Tvec3 &at, int material) {
    // Every part sits at the point itself and shares its material. The size of 1 is a placeholder
    // until setspheresize sets the real one.
    auto part = [&](Tshape3d shape, int tag, Tvec3 rotation) { scene.add(shape, tag, at, {1, 1, 1}, material).rotation = rotation; };
    switch (marker) {
    case Tmark3d::none: break;
    case Tmark3d::sphere: part(Tshape3d::sphere, j, {}); break;
    // The raised tag is what tells an oval from a round sphere; setspheresize subtracts ovaltag
    // again to find the point.
    case Tmark3d::oval: part(Tshape3d::sphere, j + ovaltag, {}); break;
    case Tmark3d::cube: part(Tshape3d::cube, j, {}); break;
    case Tmark3d::diamond: part(Tshape3d::cube, j, {45, 0, 0}); break;
    case Tmark3d::cone: part(Tshape3d::cone, j, {}); break;
    case Tmark3d::invcone: part(Tshape3d::cone, j, {180, 0, 0}); break;
    case Tmark3d::bar: part(Tshape3d::cylinder, j, {}); break;
    // An unturned cylinder stands upright, as the bar does; the dash is the same cylinder laid
    // along the depth.
    case Tmark3d::dash: part(Tshape3d::cylinder, j, {90, 0, 0}); break;
    case Tmark3d::plus:
    case Tmark3d::cross:
    case Tmark3d::star:
        // A star passes both this test and the next and so gets all four cylinders, while plus and
        // cross get two each.
        if (marker != Tmark3d::cross) {
            part(Tshape3d::cylinder, j, {});
            part(Tshape3d::cylinder, j, {0, 0, 90});
        }
        if (marker != Tmark3d::plus) {
            part(Tshape3d::cylinder, j, {0, 0, -45});
            part(Tshape3d::cylinder, j, {0, 0, 45});
        }
        break;
    }
}



} // namespace

const char *points3drefusal(const Tmyarray &arr) {
    // Six columns pass as two triples and four as one bubble group; five are refused.
    if (arr.numrows < 2 || (arr.numcolumns % 3 != 0 && arr.numcolumns != 4))
        return "Need at least 2 rows, and either a multiple of 3 or exactly 4 columns";
    return nullptr;
}

// Goes over the selection twice with the same test: the first pass counts the complete groups so
// that the arrays are sized once, the second fills them. Both have to visit and judge the groups
// alike, or p.num would no longer match the length of the arrays.
bool takepoints3d(const Tmyarray &arr, Tplot3dpoints &p) {
    if (const char *refusal = points3drefusal(arr)) {
        dialogs().error(refusal);
        return false;
    }
    const int rows = arr.numrows, cols = arr.numcolumns;
    p = Tplot3dpoints{};
    p.hasbubble = cols == 4;
    // The axis titles come from the first three columns, even when further triples follow.
    for (int k = 0; k < 3; ++k)
        p.names[k] = arr.colnames[static_cast<std::size_t>(k)];
    const int groups = p.hasbubble ? 1 : cols / 3;
    const int width = p.hasbubble ? 4 : 3;
    // Checks only the group's own columns: with g = 1 and a width of 3 it reads columns 4, 5 and
    // 6. A missing value there drops that triple, while columns 1-3 of the same row can still give
    // a point.
    auto complete = [&](int i, int g) {
        for (int c = 1; c <= width; ++c)
            if (arr.arr[i][3 * g + c] == MISSING)
                return false;
        return true;
    };
    int count = 0;
    for (int i = 1; i <= rows; ++i)
        for (int g = 0; g < groups; ++g)
            count += complete(i, g);
    // Points count from 1 and item 0 stays unused, hence the extra item.
    p.vecx.setlength(count + 1);
    p.vecy.setlength(count + 1);
    p.vecz.setlength(count + 1);
    p.colors.setlength(count + 1);
    if (p.hasbubble)
        p.vecbub.setlength(count + 1);
    p.symbols.reserve(static_cast<std::size_t>(count));
    // The limits start reversed, so that the first bubble value lying between them replaces both.
    p.minw = 2147483647;
    p.maxw = -2147483647;
    for (int i = 1; i <= rows; ++i)
        for (int g = 0; g < groups; ++g) {
            if (!complete(i, g))
                continue;
            // Points are numbered row by row and, within a row, triple by triple. The joining
            // segments follow these numbers: with six complete columns the line runs from a row's
            // first triple to its second before it goes on to the next row.
            const int j = ++p.num;
            p.vecx[j] = arr.arr[i][3 * g + 1];
            p.vecy[j] = arr.arr[i][3 * g + 2];
            p.vecz[j] = arr.arr[i][3 * g + 3];
            p.colors[j] = arr.rowcolors[i];
            p.symbols.push_back(arr.rowsymbols[static_cast<std::size_t>(i - 1)]);
            if (p.hasbubble) {
                p.vecbub[j] = arr.arr[i][4];
                p.minw = std::min(p.minw, p.vecbub[j]);
                p.maxw = std::max(p.maxw, p.vecbub[j]);
            }
        }
    return true;
}

int tickmarks(double x, double r) {
    // The longest axis spans about 2 r and so asks for about 12 ticks. An extent of 0.5 r gives 3,
    // and one of 0.1 r gives 0.6, which is cut to 0 and returned as 1.
    const int n = static_cast<int>(std::trunc(6 * x / r));
    return n == 0 ? 1 : n;
}

std::vector<std::vector<double>> labelspacings(const std::vector<double> &ticks, double step) {
    std::vector<std::vector<double>> out;
    if (ticks.empty())
        return out;
    // Ticks 0, 10, ... 50 with step 10 give four lists: all six, then 0, 20, 40, then 0, 50, and
    // last 0 alone for a spacing of 100. A list need not be part of the one before it, as 50
    // shows.
    out.push_back(ticks);
    for (double decade = 1; decade < 1e9; decade *= 10)
        for (const double m : {2.0, 5.0, 10.0}) {
            if (out.back().size() <= 1)
                return out;
            const double coarse = m * decade * step;
            std::vector<double> kept;
            for (const double t : ticks) {
                const double k = t / coarse;
                // The quotient is often not exact in floating point (0.6 / 0.2 comes out just
                // below 3), so whole multiples are accepted within 1e-6.
                if (std::abs(k - std::round(k)) < 1e-6)
                    kept.push_back(t);
            }
            // A spacing counts as a level only if it leaves fewer labels than the last one; an
            // empty list would leave the axis without labels.
            if (!kept.empty() && kept.size() < out.back().size())
                out.push_back(std::move(kept));
        }
    return out;
}

double pointsize(const Tplot3dpoints &p, int j, int s) {
    if (!p.hasbubble)
        return 0.04 * s / 100;
    // Equal bubble values would divide by zero: they all take the middle size.
    const double f = p.maxw > p.minw ? (p.vecbub[j] - p.minw) / (p.maxw - p.minw) + 0.2 : 0.7;
    // With bubble values from 10 to 30 and s = 100, the value 20 gives f = 0.5 + 0.2 = 0.7 and a
    // size of 0.07. The added 0.2 keeps the smallest bubble from shrinking to nothing.
    return f * 0.1 * s / 100;
}

// Sizes are worked out afresh from the points and not scaled from the present ones, so repeated
// calls do not add up. Sticks, box and ticks drop out by their tags below 1, and segments, being
// cylinders tagged segmenttag, match neither branch.
void setspheresize(Tscene3d &scene, const Tplot3dpoints &p, const Tplot3dview &view) {
    for (Tobject3d &o : scene.objects) {
        if (o.tag < 1 || o.shape == Tshape3d::text || o.shape == Tshape3d::mesh)
            continue;
        if (o.shape == Tshape3d::sphere && o.tag > ovaltag) {
            const double b = pointsize(p, o.tag - ovaltag, view.size);
            o.size = {0.7 * b, 1.2 * b, 0.7 * b};
        } else if (o.tag < segmenttag) {
            const double b = pointsize(p, o.tag, view.size);
            o.size = o.shape == Tshape3d::cylinder ? Tvec3{0.5 * b, 1.1 * b, 0.5 * b} : Tvec3{b, b, b};
        }
    }
    scene.objectschanged();
}

void setsticksize(Tscene3d &scene, const Tplot3dpoints &p, const Tplot3dview &view, double def_size) {
    for (Tobject3d &o : scene.objects)
        if (o.shape == Tshape3d::cylinder && o.tag < 0) {
            // As bars the sticks are as thick as their point's size, found through the negated
            // tag; otherwise they are as thin as the box edges. Only x and z change, because
            // size.y holds the stick's length set by plotpoints.
            const double w = view.type == Tplot3dtype::bars ? pointsize(p, -o.tag, view.size) : 0.2 * def_size;
            o.size.x = o.size.z = w;
        }
    scene.objectschanged();
}

// Box edges and ticks, with tag 0, match none of the tests and keep their state.
void setvisibility(Tscene3d &scene, const Tplot3dview &view) {
    for (Tobject3d &o : scene.objects) {
        if (o.shape == Tshape3d::cylinder && o.tag < 0)
            o.visible = view.type != Tplot3dtype::bubbles;
        else if (o.shape == Tshape3d::cylinder && o.tag == segmenttag)
            o.visible = view.lines;
        else if (ismarker(o))
            o.visible = view.type != Tplot3dtype::bars;
    }
    scene.objectschanged();
}

Tplot3dscale plotpoints(Tscene3d &scene, const Tplot3dpoints &p, const Tplot3dview &view, Tpacer *pacer) {
    // A repeated run replaces the earlier scene instead of adding to it.
    scene.clear();
    Tplot3dscale sc;
    const double d = sc.def_size;
    if (p.num < 1)
        return sc;
    double minx = 2147483647, maxx = -2147483647, miny = minx, maxy = maxx, minz = minx, maxz = maxx;
    for (int j = 1; j <= p.num; ++j) {
        minx = std::min(minx, p.vecx[j]);
        maxx = std::max(maxx, p.vecx[j]);
        miny = std::min(miny, p.vecy[j]);
        maxy = std::max(maxy, p.vecy[j]);
        minz = std::min(minz, p.vecz[j]);
        maxz = std::max(maxz, p.vecz[j]);
    }
    sc.cx = (minx + maxx) / 2;
    sc.cy = (miny + maxy) / 2;
    sc.cz = (minz + maxz) / 2;
    // The box reaches 5 per cent of the range beyond the data on each side: x from 0 to 10 has
    // centre 5 and limits -0.5 and 10.5.
    sc.minx2 = sc.cx - 1.1 * (maxx - minx) / 2;
    sc.maxx2 = sc.cx + 1.1 * (maxx - minx) / 2;
    sc.miny2 = sc.cy - 1.1 * (maxy - miny) / 2;
    sc.maxy2 = sc.cy + 1.1 * (maxy - miny) / 2;
    sc.minz2 = sc.cz - 1.1 * (maxz - minz) / 2;
    sc.maxz2 = sc.cz + 1.1 * (maxz - minz) / 2;
    // One scale serves all three axes, so the data keep their proportions and the box fits between
    // -1 and 1. Half widths of 5.5 and 1.1 give r = 5.5, and the shorter axis then reaches 0.2.
    const double r = std::max({sc.maxx2 - sc.cx, sc.maxy2 - sc.cy, sc.maxz2 - sc.cz});
    // All points equal would divide every coordinate by zero: unit scale.
    sc.r = r > 0 && std::isfinite(r) ? r : 1;

    // Room for every object and material at once: a million points are
    // millions of objects, which growing by doubling would copy over and
    // over. The box and its axes add a few hundred at most.
    std::vector<Tmark3d> marks(static_cast<std::size_t>(p.num));
    std::size_t pointobjects = 0;
    for (std::size_t k = 0; k < marks.size(); ++k) {
        marks[k] = markerof(p.symbols[k]);
        // The 2 stands for the point's stick and the segment from the point before it.
        pointobjects += static_cast<std::size_t>(markerparts(marks[k])) + 2;
    }
    scene.objects.reserve(pointobjects + 512);
    scene.materials.reserve(static_cast<std::size_t>(p.num) + 2);
    for (int j = 1; j <= p.num; ++j) {
        if (pacer && !pacer->goon([&] { return 100.0 * j / p.num; }))
            return sc;
        // The marker, the stick and the segment leading to the point share this material, so a
        // joining line has the colour of its later point.
        const int material = scene.addlitmaterial(p.colors[j]);
        const double x = p.vecx[j], y = p.vecy[j], z = p.vecz[j];
        const Tvec3 at = sc.position(x, y, z);
        addmarker(scene, marks[static_cast<std::size_t>(j - 1)], j, at, material);
        // The stick from the point down to the box's bottom.
        scene.add(Tshape3d::cylinder, -j, {at.x, (2 * sc.cz - z - sc.minz2) * 0.5 / sc.r, at.z},
                  {0.2 * d, (z - sc.minz2) / sc.r, 0.2 * d}, material)
            .visible = false;
        if (j > 1) {
            const double dx = x - p.vecx[j - 1], dy = y - p.vecy[j - 1], dz = z - p.vecz[j - 1];
            // The length is in data units; dividing it by r gives the scene length in any
            // direction, because the axes share one scale.
            const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Two equal points have no direction: no segment.
            if (len > 0) {
                Tobject3d &s = scene.add(Tshape3d::cylinder, segmenttag,
                                         sc.position((x + p.vecx[j - 1]) / 2, (y + p.vecy[j - 1]) / 2,
                                                     (z + p.vecz[j - 1]) / 2),
                                         {0.2 * d, len / sc.r, 0.2 * d}, material);
                // The first angle tips the upright cylinder over, the second turns it towards its
                // direction. A segment along the data's z has dz / len = 1 and stays upright; one
                // along x gets -90 and 90, one along y -90 and 0. The clamp keeps rounding from
                // pushing the quotient past 1, where acos gives NaN.
                s.rotation = {-std::acos(std::clamp(dz / len, -1.0, 1.0)) * plot3dtodegrees,
                              90 - std::atan2(dy, dx) * plot3dtodegrees, 0};
                s.visible = false;
            }
        }
    }
    setspheresize(scene, p, view);
    setsticksize(scene, p, view, d);

    // The open box: four bottom edges and four uprights.
    Tmaterial3d black;
    black.kind = Tmaterialkind::lit;
    black.colour = black.ambient = 0;
    const int frame = scene.addmaterial(black);
    const int textmaterial = scene.addcolourmaterial(0xFF000000u);
    const Tvec3 lo = sc.position(sc.minx2, sc.miny2, sc.minz2), hi = sc.position(sc.maxx2, sc.maxy2, sc.maxz2);
    // position turns the data's z over, so the bottom Yb is the larger number and the top Yt the
    // smaller.
    const double X0 = lo.x, X1 = hi.x, Z0 = lo.z, Z1 = hi.z, Yb = lo.y, Yt = hi.y;
    // The length runs along the cylinder's own axis before the turn: {0, 0, 90} lays it along x,
    // {90, 0, 0} along the depth.
    auto edge = [&](Tvec3 at, double length, Tvec3 rotation) {
        scene.add(Tshape3d::cylinder, 0, at, {0.2 * d, length, 0.2 * d}, frame).rotation = rotation;
    };
    const double lx = (sc.maxx2 - sc.minx2) / sc.r, ly = (sc.maxy2 - sc.miny2) / sc.r, lz = (sc.maxz2 - sc.minz2) / sc.r;
    // The box's edges, which the tick labels keep clear of.
    for (double z : {Z0, Z1}) {
        edge({(X0 + X1) / 2, Yb, z}, lx, {0, 0, 90});
        scene.labelsclearof.push_back({{X0, Yb, z}, {X1, Yb, z}});
    }
    for (double x : {X0, X1}) {
        edge({x, Yb, (Z0 + Z1) / 2}, ly, {90, 0, 0});
        scene.labelsclearof.push_back({{x, Yb, Z0}, {x, Yb, Z1}});
    }
    for (auto [x, z] : {std::pair{X0, Z1}, {X0, Z0}, {X1, Z1}, {X1, Z0}}) {
        edge({x, (Yb + Yt) / 2, z}, lz, {});
        scene.labelsclearof.push_back({{x, Yb, z}, {x, Yt, z}});
    }

    // Ticks, labels and titles, axis by axis: x, depth (data y), vertical
    // (data z). The labels face the viewer beside the ticks' outer ends; the
    // picture shows each axis's labels at the densest spacing that keeps
    // them apart (arrangefacingtexts).
    const double lows[3] = {sc.minx2, sc.miny2, sc.minz2}, highs[3] = {sc.maxx2, sc.maxy2, sc.maxz2};
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<double> ticks;
        const double lo2 = lows[axis], hi2 = highs[axis];
        double start = 0, step = 0, end = 0;
        int failed = 0, decimals = 0;
        bool exponential = false;
        // A wanted count of 1 gives no ticks: the axis keeps only its title.
        niceticks(lo2, hi2, tickmarks(hi2 - lo2, sc.r), start, step, end, failed, decimals, exponential);
        // A step of 0 would never move t on, and labelspacings divides by multiples of it.
        if (step == 0)
            step = 1;
        for (int k = 0; !failed && k < 1000; ++k) {
            // Each tick is computed from start, so rounding errors do not pile up; the small
            // allowance on end below keeps a last tick that rounding put just past it.
            const double t = snaptick(start + k * step, step);
            if (t > end + 1e-9 * std::fabs(step))
                break;
            // Ticks on the box's ends are left out. The vertical axis also skips those less than a
            // step above the floor: with lo2 = -0.5 and step 2 its first tick is 2, not 0.
            if (axis == 0 && t > lo2 && t < hi2) {
                edge({sc.position(t, 0, 0).x, Yb, Z0 - 0.5 * d}, d, {90, 0, 0});
                ticks.push_back(t);
            } else if (axis == 1 && t > lo2 && t < hi2) {
                edge({X1 + 0.5 * d, Yb, sc.position(0, t, 0).z}, d, {0, 0, 90});
                ticks.push_back(t);
            } else if (axis == 2 && t >= lo2 + step && t < hi2) {
                edge({X1 + 0.5 * d, sc.position(0, 0, t).y, Z1}, d, {0, 0, 90});
                ticks.push_back(t);
            }
        }
        // The outer end of a tick at t, and the way out from the box there.
        auto tickend = [&](double t) -> Tvec3 {
            if (axis == 0)
                return {sc.position(t, 0, 0).x, Yb, Z0 - d};
            if (axis == 1)
                return {X1 + d, Yb, sc.position(0, t, 0).z};
            return {X1 + d, sc.position(0, 0, t).y, Z1};
        };
        const Tvec3 away = axis == 0 ? Tvec3{0, 0, -d} : Tvec3{d, 0, 0};
        // A tick gets one label for each spacing it belongs to, told apart by level, so the same
        // number may be in the scene several times at one place.
        const std::vector<std::vector<double>> spacings = labelspacings(ticks, step);
        for (std::size_t level = 0; level < spacings.size(); ++level)
            for (const double t : spacings[level])
                scene.addfacing(floattostrg(t, 5), tickend(t), away, axis + 1, textmaterial).level =
                    static_cast<int>(level);
    }
    // The box is centred on the origin, so coordinate 0 puts each title halfway along its axis.
    scene.addfacing(p.names[0], {0, Yb, Z0 - d}, {0, 0, -d}, 1, textmaterial).title = true;
    scene.addfacing(p.names[1], {X1 + d, Yb, 0}, {d, 0, 0}, 2, textmaterial).title = true;
    scene.addfacing(p.names[2], {X1 + d, 0, Z1}, {d, 0, 0}, 3, textmaterial).title = true;
    // Sticks and segments were added hidden, so this has to come after them to show those the view
    // asks for.
    setvisibility(scene, view);
    scene.camera.target = {0, 0, 0};
    return sc;
}
