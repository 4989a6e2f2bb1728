// The 3D landmark view: its scene built and moved without a display (the
// object table, positions, scale and sizes, camera and light, and the
// invariants that pin how bars and cones lie on their segments), the page's
// controls, and, on a real display (xvfb-run with Mesa's llvmpipe), the
// picture, "Save JPG image" and Copy. Without an OpenGL context the picture
// cases skip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QDial>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "frames/sceneview3d.h"
#include "graph/scene3d.h"
#include "morphometrics/landview3d.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"

namespace {

constexpr double eps = 1e-12;

double dist(const Tvec3 &a, const Tvec3 &b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
Tvec3 minus(const Tvec3 &a, const Tvec3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double norm(const Tvec3 &a) { return std::hypot(a.x, a.y, a.z); }
double cosine(const Tvec3 &a, const Tvec3 &b) { return (a.x * b.x + a.y * b.y + a.z * b.z) / (norm(a) * norm(b)); }

// A small configuration: four landmarks with ranges 2 (x), 4 (y) and 1 (z),
// so R = 0.55 * 4 = 2.2 and the centre is (1, 2, 0.5).
Tlandshape3d fourlandmarks() {
    return displacedshape(4, {0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1, -1, -1, -1});
}

int count(const Tlandscene3d &land, Tlandpart part) {
    return int(std::count_if(land.entries().begin(), land.entries().end(),
                             [part](const Tlandentry &e) { return e.part == part; }));
}

const Tobject3d &object(const Tscene3d &scene, const Tlandscene3d &land, Tlandpart part, int a, int b = 0) {
    const long i = land.find(part, a, b);
    EXPECT_GE(i, 0) << int(part) << " " << a << " " << b;
    return scene.objects.at(std::size_t(std::max(i, 0L)));
}

// The ends of a bar (its local y from -0.5 to 0.5) in the scene.
std::pair<Tvec3, Tvec3> ends(const Tscene3d &scene, const Tobject3d &o) {
    const Tmat4 m = modelmatrix(scene, o);
    return {transformpoint(m, {0, -0.5, 0}), transformpoint(m, {0, 0.5, 0})};
}

Tvec3 reference(const Tlandscene3d &land, const Tlandshape3d &s, int i) {
    const std::size_t j = std::size_t(3 * (i - 1));
    return land.position(s.reference[j], s.reference[j + 1], s.reference[j + 2]);
}

Tvec3 moved(const Tlandscene3d &land, const Tlandshape3d &s, int i, double score) {
    const std::size_t j = std::size_t(3 * (i - 1));
    return land.position(s.origin[j] + score * s.direction[j], s.origin[j + 1] + score * s.direction[j + 1],
                         s.origin[j + 2] + score * s.direction[j + 2]);
}

bool allfinite(const Tscene3d &scene) {
    for (const Tobject3d &o : scene.objects)
        for (const Tvec3 &v : {o.position, o.rotation, o.size})
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                return false;
    return true;
}

TEST(LandView3dScene, TheObjectTableOfABuild) {
    Tscene3d scene;
    Tlandscene3d land;
    Tlandviewoptions opt;
    land.plotpoints(scene, fourlandmarks(), {{1, 2}, {2, 3, 4}}, Tlandspheres::grey, opt);
    EXPECT_EQ(count(land, Tlandpart::sphere), 4);
    EXPECT_EQ(count(land, Tlandpart::vectorbar), 4);
    EXPECT_EQ(count(land, Tlandpart::vectorcone), 4);
    EXPECT_EQ(count(land, Tlandpart::linkbar), 1 + 3);
    EXPECT_EQ(count(land, Tlandpart::framebar), 3);
    EXPECT_EQ(scene.objects.size(), land.entries().size());
    EXPECT_EQ(scene.materials.size(), 4u);
    const double d = 0.04;
    EXPECT_EQ(land.def_size, d);
    struct Case {
        Tlandpart part;
        int a;
        Tshape3d shape;
        double width;
        uint32_t ambient, diffuse;
    };
    const Case cases[] = {
        {Tlandpart::sphere, 1, Tshape3d::sphere, 0.05, 0xFF000000u, 0xFF808080u},
        {Tlandpart::vectorbar, 2, Tshape3d::cylinder, 0.3 * d, 0x0000007Fu, 0xFF0000FFu},
        {Tlandpart::vectorcone, 3, Tshape3d::cone, 1.5 * d, 0x0000007Fu, 0xFF0000FFu},
        {Tlandpart::framebar, 1, Tshape3d::cylinder, 0.2 * d, 0, 0},
    };
    for (const Case &c : cases) {
        const Tobject3d &o = object(scene, land, c.part, c.a);
        EXPECT_EQ(o.shape, c.shape) << int(c.part);
        EXPECT_NEAR(o.size.x, c.width, eps) << int(c.part);
        EXPECT_NEAR(o.size.z, c.width, eps) << int(c.part);
        const Tmaterial3d &m = scene.materials.at(std::size_t(o.material));
        EXPECT_EQ(m.kind, Tmaterialkind::lit);
        EXPECT_EQ(m.ambient, c.ambient) << int(c.part);
        EXPECT_EQ(m.colour, c.diffuse) << int(c.part);
    }
    EXPECT_NEAR(object(scene, land, Tlandpart::sphere, 1).size.y, 0.05, eps);
    EXPECT_NEAR(object(scene, land, Tlandpart::vectorcone, 3).size.y, 1.5 * d, eps);
    const Tobject3d &link = object(scene, land, Tlandpart::linkbar, 1, 2);
    EXPECT_NEAR(link.size.x, 0.3 * d, eps);
    EXPECT_EQ(scene.materials.at(std::size_t(link.material)).colour, 0xFFFF0000u);
    EXPECT_EQ(scene.materials.at(std::size_t(link.material)).ambient, 0x007F0000u);

    // The regression window's spheres wear the vectors' blue.
    land.plotpoints(scene, fourlandmarks(), {}, Tlandspheres::blue, opt);
    EXPECT_EQ(scene.materials.at(std::size_t(object(scene, land, Tlandpart::sphere, 1).material)).colour,
              0xFF0000FFu);
}

TEST(LandView3dScene, PositionsScaleAndFrame) {
    Tscene3d scene;
    Tlandscene3d land;
    Tlandviewoptions opt;
    opt.score = 0.5;
    const Tlandshape3d s = fourlandmarks();
    land.plotpoints(scene, s, {}, Tlandspheres::grey, opt);
    // Box of the reference: x 0..2, y 0..4, z 0..1; enlarged by 10 %.
    EXPECT_NEAR(land.cx, 1, eps);
    EXPECT_NEAR(land.cy, 2, eps);
    EXPECT_NEAR(land.cz, 0.5, eps);
    EXPECT_NEAR(land.boundsphere_radius, 2.2, eps);
    EXPECT_NEAR(land.minx2, -0.1, eps);
    EXPECT_NEAR(land.maxx2, 2.1, eps);
    EXPECT_NEAR(land.miny2, -0.2, eps);
    EXPECT_NEAR(land.maxy2, 4.2, eps);
    EXPECT_NEAR(land.minz2, -0.05, eps);
    EXPECT_NEAR(land.maxz2, 1.05, eps);
    // Landmark 2 moves from (2, 0, 0) by 0.5 * (0, 1, 0) to (2, 0.5, 0):
    // X = (2 - 1)/2.2, Y = (0.5 - 0)/2.2, Z = (0.5 - 2)/2.2.
    const Tobject3d &sphere = object(scene, land, Tlandpart::sphere, 2);
    EXPECT_NEAR(sphere.position.x, 1 / 2.2, eps);
    EXPECT_NEAR(sphere.position.y, 0.5 / 2.2, eps);
    EXPECT_NEAR(sphere.position.z, -1.5 / 2.2, eps);
    // Its vector: length 0.5/2.2, centred half way.
    const Tobject3d &bar = object(scene, land, Tlandpart::vectorbar, 2);
    EXPECT_NEAR(bar.size.y, 0.5 / 2.2, eps);
    EXPECT_NEAR(bar.position.z, -1.75 / 2.2, eps);
    // Landmark 4 moves out of the box to (-0.5, -0.5, 0.5): outside the frame.
    EXPECT_LT(object(scene, land, Tlandpart::sphere, 4).position.x, land.position(land.minx2, 0, 0).x);

    // The frame's three bars meet at (minx2, maxy2, minz2) and run along the
    // enlarged box's edges, the x bar centred at X = 0.
    const Tvec3 corner = land.position(land.minx2, land.maxy2, land.minz2);
    const Tvec3 far[3] = {land.position(land.maxx2, land.maxy2, land.minz2),
                          land.position(land.minx2, land.miny2, land.minz2),
                          land.position(land.minx2, land.maxy2, land.maxz2)};
    for (int e = 1; e <= 3; ++e) {
        const auto [p, q] = ends(scene, object(scene, land, Tlandpart::framebar, e));
        const bool cornerfirst = dist(p, corner) < dist(q, corner);
        EXPECT_LT(dist(cornerfirst ? p : q, corner), eps) << e;
        EXPECT_LT(dist(cornerfirst ? q : p, far[e - 1]), eps) << e;
    }
    EXPECT_NEAR(object(scene, land, Tlandpart::framebar, 1).position.x, 0, eps);
    EXPECT_NEAR(object(scene, land, Tlandpart::framebar, 1).size.y, 2.2 / 2.2, eps);
}

TEST(LandView3dScene, CameraAndLight) {
    Tscene3d scene;
    // Defaults: azimuth -90, elevation 20, zoom 7 put the camera 4 units out
    // at (0, -4 sin 20°, -4 cos 20°); sin 20° = 0.3420201433256687 and
    // cos 20° = 0.9396926207859084 (tables).
    Tlandscene3d::setcamera(scene, -90, 20, 7);
    EXPECT_NEAR(scene.camera.position.x, 0, eps);
    EXPECT_NEAR(scene.camera.position.y, -4 * 0.3420201433256687, eps);
    EXPECT_NEAR(scene.camera.position.z, -4 * 0.9396926207859084, eps);
    EXPECT_NEAR(scene.camera.position.y, -1.368, 5e-4);
    EXPECT_NEAR(scene.camera.position.z, -3.759, 5e-4);
    EXPECT_EQ(scene.camera.viewangle, 45);
    EXPECT_NEAR(norm(scene.camera.target), 0, eps);
    // Azimuth + 360 is the same place.
    for (double az : {-90.0, -30.0, 45.0, 170.0}) {
        Tscene3d turned;
        Tlandscene3d::setcamera(scene, az, 35, 4);
        Tlandscene3d::setcamera(turned, az + 360, 35, 4);
        EXPECT_LT(dist(scene.camera.position, turned.camera.position), 1e-9) << az;
    }
    // Zoom 10 is one unit from the origin, zoom 1 ten.
    Tlandscene3d::setcamera(scene, -90, 20, 10);
    EXPECT_NEAR(norm(scene.camera.position), 1, eps);
    Tlandscene3d::setcamera(scene, 12, -20, 1);
    EXPECT_NEAR(norm(scene.camera.position), 10, eps);
    // Elevation 89 looks almost straight down (the scene's y points down).
    Tlandscene3d::setcamera(scene, -90, 89, 7);
    EXPECT_NEAR(scene.camera.position.y, -4 * std::sin(89 * std::acos(-1.0) / 180), eps);
    // The light: the track's value + 90 degrees.
    Tlandscene3d::setlight(scene, 120);
    EXPECT_EQ(scene.light.rotationx, 210);
    Tlandscene3d::setlight(scene, 0);
    EXPECT_EQ(scene.light.rotationx, 90);
}

// Random shapes, directions and scores: every bar's ends are its segment's
// ends, every cone lies on its displacement, pointing from the reference to
// the moved landmark; score 0 puts the spheres on the reference, and a
// negative score reverses the vectors.
TEST(LandView3dScene, InvariantsOnRandomShapes) {
    std::mt19937 gen(20240607);
    std::uniform_real_distribution<double> coord(-50, 50), unit(-1, 1), score(0.2, 4);
    for (int round = 0; round < 20; ++round) {
        const int k = 3 + round % 6;
        std::vector<double> ref(std::size_t(3 * k)), dir(ref.size());
        for (std::size_t j = 0; j < ref.size(); ++j) {
            ref[j] = coord(gen);
            dir[j] = 20 * unit(gen);
        }
        // A direction straight along the data's z (the scene's vertical)
        // tests the axis-near case of the rotation.
        dir[0] = dir[1] = 0;
        const Tlandshape3d s = displacedshape(k, ref, dir);
        Tlandmarklinks links = {{1, 2}};
        std::vector<int> ring;
        for (int i = 1; i <= k; ++i)
            ring.push_back(i);
        links.push_back(ring);
        Tscene3d scene;
        Tlandscene3d land;
        Tlandviewoptions opt;
        for (double sign : {1.0, -1.0}) {
            opt.score = sign * score(gen);
            land.plotpoints(scene, s, links, Tlandspheres::grey, opt);
            for (int i = 1; i <= k; ++i) {
                const Tvec3 m = reference(land, s, i), t = moved(land, s, i, opt.score);
                EXPECT_LT(dist(object(scene, land, Tlandpart::sphere, i).position, t), eps);
                const auto [p, q] = ends(scene, object(scene, land, Tlandpart::vectorbar, i));
                EXPECT_LT(dist(p, m), eps) << round << " " << i;
                EXPECT_LT(dist(q, t), eps) << round << " " << i;
                const Tobject3d &cone = object(scene, land, Tlandpart::vectorcone, i);
                const Tvec3 tip = transformpoint(modelmatrix(scene, cone), {0, -0.5, 0});
                EXPECT_NEAR(cosine(minus(tip, cone.position), minus(t, m)), 1, eps) << round << " " << i;
                EXPECT_LT(dist(cone.position, {(m.x + t.x) / 2, (m.y + t.y) / 2, (m.z + t.z) / 2}), eps);
                // Against the raw direction: the sign of the score sets the way.
                const Tvec3 way = minus(land.position(dir[std::size_t(3 * i - 3)], dir[std::size_t(3 * i - 2)],
                                                      dir[std::size_t(3 * i - 1)]),
                                        land.position(0, 0, 0));
                EXPECT_NEAR(cosine(minus(tip, cone.position), way), sign, eps);
            }
            for (const Tlandentry &e : land.entries())
                if (e.part == Tlandpart::linkbar) {
                    const auto [p, q] = ends(scene, scene.objects[e.object]);
                    EXPECT_LT(dist(p, moved(land, s, e.a, opt.score)), eps);
                    EXPECT_LT(dist(q, moved(land, s, e.b, opt.score)), eps);
                }
        }
        opt.score = 0;
        land.setsticksize(scene, s, opt);
        for (int i = 1; i <= k; ++i)
            EXPECT_LT(dist(object(scene, land, Tlandpart::sphere, i).position, reference(land, s, i)), eps);
    }
}

// A vector of length 0 (score 0) has no direction: its bar and cone are
// hidden, and nothing in the scene is NaN; with length they show again.
TEST(LandView3dScene, AZeroVectorIsHiddenUntilItHasLength) {
    Tscene3d scene;
    Tlandscene3d land;
    Tlandviewoptions opt;
    opt.score = 0;
    const Tlandshape3d s = fourlandmarks();
    land.plotpoints(scene, s, {{1, 2, 3}}, Tlandspheres::grey, opt);
    EXPECT_TRUE(allfinite(scene));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(object(scene, land, Tlandpart::vectorbar, i).visible) << i;
        EXPECT_FALSE(object(scene, land, Tlandpart::vectorcone, i).visible) << i;
        EXPECT_TRUE(object(scene, land, Tlandpart::sphere, i).visible) << i;
    }
    opt.score = 0.3;
    land.setsticksize(scene, s, opt);
    EXPECT_TRUE(allfinite(scene));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(object(scene, land, Tlandpart::vectorbar, i).visible) << i;
        EXPECT_TRUE(object(scene, land, Tlandpart::vectorcone, i).visible) << i;
    }
    // A displacement of 0 for one landmark at any score.
    Tlandshape3d still = s;
    still.direction[3] = still.direction[4] = still.direction[5] = 0;
    land.setsticksize(scene, still, opt);
    EXPECT_TRUE(allfinite(scene));
    EXPECT_FALSE(object(scene, land, Tlandpart::vectorcone, 2).visible);
    EXPECT_TRUE(object(scene, land, Tlandpart::vectorcone, 1).visible);
}

// "Links" and "Vectors" change visibility only; hidden objects still follow
// the score, so showing them again shows them in place.
TEST(LandView3dScene, LinksAndVectorsChangeVisibilityOnly) {
    const Tlandshape3d s = fourlandmarks();
    const Tlandmarklinks links = {{1, 2, 3}, {3, 4}};
    Tscene3d shown, hidden;
    Tlandscene3d landshown, landhidden;
    Tlandviewoptions opt;
    landshown.plotpoints(shown, s, links, Tlandspheres::grey, opt);
    landhidden.plotpoints(hidden, s, links, Tlandspheres::grey, opt);
    struct Case {
        bool links, vectors;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        Tlandviewoptions off = opt;
        off.links = c.links;
        off.vectors = c.vectors;
        off.score = opt.score = 1.7;
        landhidden.setsticksize(hidden, s, off);
        landshown.setsticksize(shown, s, opt);
        ASSERT_EQ(hidden.objects.size(), shown.objects.size());
        for (const Tlandentry &e : landhidden.entries()) {
            const Tobject3d &h = hidden.objects[e.object], &v = shown.objects[e.object];
            EXPECT_LT(dist(h.position, v.position), eps);
            EXPECT_LT(dist(h.rotation, v.rotation), eps);
            EXPECT_LT(dist(h.size, v.size), eps);
            const bool want = e.part == Tlandpart::linkbar      ? c.links
                              : e.part == Tlandpart::vectorbar ? c.vectors
                              : e.part == Tlandpart::vectorcone ? c.vectors
                                                                : true;
            EXPECT_EQ(h.visible, want) << int(e.part) << " " << e.a;
        }
        // Checked again: shown where they are.
        landhidden.setsticksize(hidden, s, opt);
        for (const Tlandentry &e : landhidden.entries())
            EXPECT_TRUE(hidden.objects[e.object].visible);
    }
}

TEST(LandView3dScene, TwoLandmarksGiveOneBarAndThreeATriangle) {
    struct Case {
        Tlandmarklinks links;
        std::vector<std::pair<int, int>> bars;
    };
    const Case cases[] = {
        {{{1, 2}}, {{1, 2}}},
        {{{1, 2, 3}}, {{1, 2}, {2, 3}, {3, 1}}},
        {{{4, 2, 3, 1}}, {{4, 2}, {2, 3}, {3, 1}, {1, 4}}},
        // Links the view cannot draw are skipped: a landmark outside 1..4,
        // a list of one, landmark 0.
        {{{1, 9}, {3}, {0, 2}, {2, 4}}, {{2, 4}}},
    };
    const Tlandshape3d s = fourlandmarks();
    Tlandviewoptions opt;
    for (const Case &c : cases) {
        Tscene3d scene;
        Tlandscene3d land;
        land.plotpoints(scene, s, c.links, Tlandspheres::grey, opt);
        EXPECT_EQ(count(land, Tlandpart::linkbar), int(c.bars.size()));
        for (auto [a, b] : c.bars) {
            const auto [p, q] = ends(scene, object(scene, land, Tlandpart::linkbar, a, b));
            EXPECT_LT(dist(p, moved(land, s, a, opt.score)), eps) << a << "-" << b;
            EXPECT_LT(dist(q, moved(land, s, b, opt.score)), eps) << a << "-" << b;
        }
    }
}

// A new build replaces the scene: after fewer landmarks there is one set of
// objects, and none names a landmark above the new count; moving it works.
TEST(LandView3dScene, ARebuildWithFewerLandmarksLeavesOneSet) {
    std::vector<double> six(18), dir(18, 1);
    for (std::size_t j = 0; j < six.size(); ++j)
        six[j] = double(j * j % 7);
    Tscene3d scene;
    Tlandscene3d land;
    Tlandviewoptions opt;
    land.plotpoints(scene, displacedshape(6, six, dir), {{1, 6}, {4, 5, 6}}, Tlandspheres::grey, opt);
    const Tlandshape3d s = fourlandmarks();
    const Tlandmarklinks links = {{1, 6}, {1, 2, 3}};
    land.plotpoints(scene, s, links, Tlandspheres::grey, opt);
    EXPECT_EQ(land.landmarks(), 4);
    EXPECT_EQ(scene.objects.size(), std::size_t(3 * 4 + 3 + 3));
    EXPECT_EQ(scene.materials.size(), 4u);
    int spheres = 0;
    for (const Tobject3d &o : scene.objects)
        spheres += o.shape == Tshape3d::sphere;
    EXPECT_EQ(spheres, 4);
    for (const Tlandentry &e : land.entries()) {
        EXPECT_LE(e.a, 4);
        EXPECT_LE(e.b, 4);
    }
    EXPECT_LT(land.find(Tlandpart::sphere, 5), 0);
    opt.score = -2;
    land.setsticksize(scene, s, opt);
    for (int i = 1; i <= 4; ++i)
        EXPECT_LT(dist(object(scene, land, Tlandpart::sphere, i).position, moved(land, s, i, -2)), eps);
    // A shape of another landmark count moves nothing.
    const Tobject3d before = object(scene, land, Tlandpart::sphere, 1);
    opt.score = 3;
    land.setsticksize(scene, displacedshape(6, six, dir), opt);
    EXPECT_LT(dist(object(scene, land, Tlandpart::sphere, 1).position, before.position), eps);
}

// Beyond 10,000 landmarks two landmark numbers no longer fit one integer
// code (1-10001 and 2-1 would share one); the registry has no such limit.
TEST(LandView3dScene, LinksBeyondTenThousandLandmarksStayApart) {
    const int k = 10002;
    std::vector<double> ref(std::size_t(3 * k)), dir(ref.size());
    for (std::size_t j = 0; j < ref.size(); ++j) {
        ref[j] = double((j * 7919) % 1000);
        dir[j] = double((j * 104729) % 13) - 6;
    }
    const Tlandshape3d s = displacedshape(k, ref, dir);
    const Tlandmarklinks links = {{1, 10001}, {2, 1}, {10002, 10001}};
    Tscene3d scene;
    Tlandscene3d land;
    Tlandviewoptions opt;
    opt.score = 0.5;
    land.plotpoints(scene, s, links, Tlandspheres::grey, opt);
    EXPECT_EQ(count(land, Tlandpart::linkbar), 3);
    EXPECT_EQ(count(land, Tlandpart::sphere), k);
    for (const auto &l : links) {
        const auto [p, q] = ends(scene, object(scene, land, Tlandpart::linkbar, l[0], l[1]));
        EXPECT_LT(dist(p, moved(land, s, l[0], 0.5)), eps);
        EXPECT_LT(dist(q, moved(land, s, l[1], 0.5)), eps);
    }
    EXPECT_LT(dist(object(scene, land, Tlandpart::sphere, 10002).position, moved(land, s, 10002, 0.5)), eps);
}

TEST(LandView3dScene, OneLandmarkOrNoneGivesAFiniteScene) {
    Tscene3d scene;
    Tlandscene3d land;
    Tlandviewoptions opt;
    land.plotpoints(scene, displacedshape(1, {3, 4, 5}, {1, 0, 0}), {}, Tlandspheres::grey, opt);
    EXPECT_TRUE(allfinite(scene));
    EXPECT_EQ(count(land, Tlandpart::sphere), 1);
    EXPECT_NEAR(object(scene, land, Tlandpart::sphere, 1).position.x, 0.1 / land.boundsphere_radius, eps);
    land.plotpoints(scene, displacedshape(0, {}, {}), {{1, 2}}, Tlandspheres::grey, opt);
    EXPECT_TRUE(scene.objects.empty());
}

// The page: its controls move the camera, the light and the objects, and
// never rebuild the scene.
class LandView3dPage : public ::testing::Test {
  protected:
    std::unique_ptr<Tlandview3d> view = std::make_unique<Tlandview3d>();
    const Tlandshape3d shape = fourlandmarks();
    void build() { view->plotpoints(shape, {{1, 2}, {2, 3, 4}}, Tlandspheres::grey); }
};

TEST_F(LandView3dPage, ControlsAndTheirDefaults) {
    EXPECT_EQ(view->AziDial->value(), -90);
    EXPECT_EQ(view->eleTrack->value(), 20);
    EXPECT_EQ(view->eleTrack->minimum(), -20);
    EXPECT_EQ(view->eleTrack->maximum(), 89);
    EXPECT_EQ(view->zoomTrack->value(), 7);
    EXPECT_EQ(view->lightelTrack->value(), 120);
    EXPECT_DOUBLE_EQ(view->scoreSpin->value(), 0.1);
    EXPECT_DOUBLE_EQ(view->scoreSpin->minimum(), -10);
    EXPECT_DOUBLE_EQ(view->scoreSpin->maximum(), 10);
    EXPECT_DOUBLE_EQ(view->scoreSpin->singleStep(), 0.1);
    EXPECT_TRUE(view->linkCheck->isChecked());
    EXPECT_TRUE(view->vectorCheck->isChecked());
    EXPECT_EQ(view->linkCheck->text(), "Links");
    EXPECT_EQ(view->vectorCheck->text(), "Vectors");
    EXPECT_EQ(view->savejpgButton->text(), "Save JPG image");
    // Before any build: the designed camera and light, no objects.
    EXPECT_TRUE(view->scene().objects.empty());
    EXPECT_NEAR(norm(view->scene().camera.position), 4, eps);
    EXPECT_EQ(view->scene().light.rotationx, 210);

    build();
    const std::size_t objects = view->scene().objects.size();
    view->zoomTrack->setValue(10);
    EXPECT_EQ(view->zoomLabel->text(), "10");
    EXPECT_NEAR(norm(view->scene().camera.position), 1, eps);
    view->eleTrack->setValue(45);
    EXPECT_EQ(view->eLabel->text(), "45");
    view->lightelTrack->setValue(60);
    EXPECT_EQ(view->lightelLabel->text(), "60");
    EXPECT_EQ(view->scene().light.rotationx, 150);
    view->AziDial->setValue(0);
    EXPECT_NEAR(view->scene().camera.position.x, -1 * std::cos(45 * std::acos(-1.0) / 180), eps);

    view->scoreSpin->setValue(-2);
    const Tlandscene3d &land = view->landscene;
    EXPECT_LT(dist(object(view->scene(), land, Tlandpart::sphere, 3).position, moved(land, shape, 3, -2)), eps);
    view->linkCheck->setChecked(false);
    EXPECT_FALSE(object(view->scene(), land, Tlandpart::linkbar, 1, 2).visible);
    view->vectorCheck->setChecked(false);
    EXPECT_FALSE(object(view->scene(), land, Tlandpart::vectorcone, 1).visible);
    view->scoreSpin->setValue(1);
    EXPECT_LT(dist(ends(view->scene(), object(view->scene(), land, Tlandpart::linkbar, 1, 2)).second,
                   moved(land, shape, 2, 1)),
              eps);
    // A new direction moves the objects without a new build.
    Tlandshape3d other = shape;
    std::reverse(other.direction.begin(), other.direction.end());
    view->setshape(other);
    EXPECT_LT(dist(object(view->scene(), land, Tlandpart::sphere, 1).position, moved(land, other, 1, 1)), eps);
    EXPECT_EQ(view->scene().objects.size(), objects);
}

TEST_F(LandView3dPage, ACancelledSaveWritesNothing) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    build();
    QTemporaryDir dir;
    files.queue(std::nullopt);
    view->savejpgButton->click();
    EXPECT_EQ(files.asked().size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(rec.errors().empty());
}

// The pictures, on a display with OpenGL.
class LandView3dPicture : public LandView3dPage {
  protected:
    // The view drawn once at 800 x 480, at a score that sets the cones
    // (which sit half way) apart from the spheres.
    QImage shown() {
        view->scoreSpin->setValue(1);
        build();
        view->resize(800, 480);
        view->zoomTrack->setValue(8);
        view->show();
        QApplication::processEvents();
        return view->viewportimage();
    }
    QPoint pixelof(int i, const QImage &image) {
        const Tvec3 s = projectpoint(view->scene().camera, moved(view->landscene, shape, i, view->scoreSpin->value()),
                                     image.width(), image.height());
        return {int(std::lround(s.x)), int(std::lround(s.y))};
    }
    static void keep(const QImage &image, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + "/" + name);
    }
    // The share of pixels darker than a quarter of full brightness.
    static double darkshare(const QImage &image) {
        qint64 dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 64;
        return double(dark) / (double(image.width()) * image.height());
    }
    // A grey of the lit spheres: no hue to speak of, neither the white
    // background nor black.
    static void expectgrey(const QImage &image, QPoint at) {
        ASSERT_TRUE(image.rect().contains(at));
        const QColor c(image.pixel(at));
        EXPECT_LT(c.saturation(), 40) << c.red() << " " << c.green() << " " << c.blue();
        EXPECT_GT(c.value(), 40);
        EXPECT_LT(c.value(), 235);
    }
};

TEST_F(LandView3dPicture, TheViewShowsTheLandmarksInGrey) {
    const QImage image = shown();
    if (image.isNull())
        GTEST_SKIP() << "no OpenGL context";
    keep(image, "landview3d_viewport.png");
    keep(view->grab().toImage(), "landview3d_page.png");
    EXPECT_LT(darkshare(image), 0.2);
    for (int i = 1; i <= 4; ++i)
        expectgrey(image, pixelof(i, image));
}

TEST_F(LandView3dPicture, SaveAndCopyGiveThePicture) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    const QImage image = shown();
    if (image.isNull())
        GTEST_SKIP() << "no OpenGL context";
    QTemporaryDir dir;
    const QString jpg = dir.filePath("landmarks.jpg");
    files.queue(Tfilechoice{jpg.toStdString(), 1});
    view->savejpgButton->click();
    EXPECT_TRUE(rec.errors().empty());
    QImage saved(jpg, "JPG");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), image.size());
    expectgrey(saved, pixelof(1, saved));
    EXPECT_LT(darkshare(saved), 0.2);

    view->copyimage();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), image);
}

} // namespace
