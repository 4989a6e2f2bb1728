// The surface plot and the parametric surface: their meshes and colour
// scale checked as data, and both windows driven from the Plot menu without
// a display (the pictures are checked under Xvfb in plot3d_render_test).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDial>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <utility>
#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

#include "numlib/runhooks.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "picturetexts.h"
#include "platform/windowhelpers.h"
#include "plots/surface3d.h"
#include "plots/surfaceUnit.h"
#include "plotwindowfixture.h"

namespace {

constexpr double surface3deps = 1e-12;

TarrayDD block(const std::vector<std::vector<double>> &rows) {
    const int R = int(rows.size()), C = int(rows[0].size());
    TarrayDD h(R + 1, C + 1);
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= C; ++j)
            h[i][j] = rows[std::size_t(i - 1)][std::size_t(j - 1)];
    return h;
}

void expectvertex(const Tmesh3d &m, std::size_t k, Tvec3 at, double t) {
    EXPECT_NEAR(m.vertices[k].x, at.x, surface3deps) << k;
    EXPECT_NEAR(m.vertices[k].y, at.y, surface3deps) << k;
    EXPECT_NEAR(m.vertices[k].z, at.z, surface3deps) << k;
    EXPECT_EQ(m.texcoords[k][0], 0) << k;
    EXPECT_NEAR(m.texcoords[k][1], t, surface3deps) << k;
}

} // namespace

TEST(SurfaceMesh, ATwoByTwoBlockIsOneQuadrilateral) {
    // h = [1 2; 3 4]: step 20, X = Z = -10 for the first corner, Y(h) =
    // (h - 1)(-20)/3 + 10.
    const Tsurfacemesh s = surfacemesh(block({{1, 2}, {3, 4}}), 2, 2);
    ASSERT_EQ(s.mesh.vertices.size(), 4u);
    EXPECT_EQ(s.mesh.indices, (std::vector<uint32_t>{1, 2, 3, 3, 0, 1}));
    expectvertex(s.mesh, 0, {-10, 10, -10}, 0);
    expectvertex(s.mesh, 1, {10, 10 - 40.0 / 3, -10}, 2.0 / 3);
    expectvertex(s.mesh, 2, {10, -10, 10}, 1);
    expectvertex(s.mesh, 3, {-10, 10 - 20.0 / 3, 10}, 1.0 / 3);
}

TEST(SurfaceMesh, QuadrilateralsRunRowByRowAndTheLongerSideIs40) {
    for (auto [R, C] : {std::pair{3, 5}, {5, 3}, {4, 4}}) {
        TarrayDD h(R + 1, C + 1);
        for (int i = 1; i <= R; ++i)
            for (int j = 1; j <= C; ++j)
                h[i][j] = i * 10 + j;
        const Tsurfacemesh s = surfacemesh(h, R, C);
        ASSERT_EQ(s.mesh.vertices.size(), std::size_t(4 * (R - 1) * (C - 1)));
        ASSERT_EQ(s.mesh.indices.size(), std::size_t(6 * (R - 1) * (C - 1)));
        const double step = std::min(40.0 / R, 40.0 / C);
        std::size_t q = 0;
        for (int i = 1; i < R; ++i)
            for (int j = 1; j < C; ++j, ++q) {
                EXPECT_NEAR(s.mesh.vertices[4 * q].x, step * (i - R / 2.0 - 0.5), surface3deps);
                EXPECT_NEAR(s.mesh.vertices[4 * q].z, step * (j - C / 2.0 - 0.5), surface3deps);
                EXPECT_EQ(s.mesh.indices[6 * q], 4 * q + 1);
            }
        if (C < R) {
            EXPECT_EQ(s.scale.x, 40);
            EXPECT_NEAR(s.scale.z, 40.0 * C / R, surface3deps);
        } else {
            EXPECT_NEAR(s.scale.x, 40.0 * R / C, surface3deps);
            EXPECT_EQ(s.scale.z, 40);
        }
        EXPECT_EQ(s.scale.y, 19);
    }
}

TEST(SurfaceMesh, MissingCellsAreLeftOutWithTheirQuadrilaterals) {
    const double M = MISSING;
    // Centre missing: all four quadrilaterals touch it.
    EXPECT_TRUE(surfacemesh(block({{1, 2, 3}, {4, M, 6}, {7, 8, 9}}), 3, 3).mesh.vertices.empty());
    // A corner missing: three quadrilaterals, coloured over the present 2..9.
    const Tsurfacemesh s = surfacemesh(block({{M, 2, 3}, {4, 5, 6}, {7, 8, 9}}), 3, 3);
    ASSERT_EQ(s.mesh.vertices.size(), 12u);
    double lo = 1, hi = 0;
    for (const Tvec3 &v : s.mesh.vertices) {
        EXPECT_TRUE(std::abs(v.y) <= 10 + surface3deps);
        (void)v;
    }
    for (const auto &t : s.mesh.texcoords) {
        lo = std::min(lo, t[1]);
        hi = std::max(hi, t[1]);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);
    // All cells equal: flat at mid height in the middle colour.
    const Tsurfacemesh f = surfacemesh(block({{5, 5}, {5, 5}}), 2, 2);
    for (std::size_t k = 0; k < 4; ++k)
        expectvertex(f.mesh, k, f.mesh.vertices[k], 0.5);
    for (const Tvec3 &v : f.mesh.vertices)
        EXPECT_EQ(v.y, 0);
}

// Both meshes ask their pacer as the rows are joined: told to stop they
// say so to the caller, and a pacer that lets them go on changes nothing.
TEST(SurfaceMesh, BothMeshesHearStopAndAPacerChangesNothingElse) {
    const TarrayDD h = block({{1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 6, 7}, {0, 1, 0, 1, 0, 1}});
    using Tbuild = Tsurfacemesh (*)(const TarrayDD &, int, int, Tpacer *);
    for (const Tbuild build : {Tbuild{surfacemesh}, Tbuild{parametricmesh}}) {
        Trunhooks stop;
        stop.progress = [](int) { return false; };
        Tpacer stopping(stop);
        EXPECT_TRUE(build(h, 3, 6, &stopping).mesh.indices.empty());
        EXPECT_TRUE(stopping.stopped());

        Trunhooks goon;
        goon.progress = [](int) { return true; };
        Tpacer going(goon);
        const Tsurfacemesh paced = build(h, 3, 6, &going), plain = build(h, 3, 6, nullptr);
        EXPECT_FALSE(going.stopped());
        EXPECT_FALSE(plain.mesh.indices.empty());
        EXPECT_EQ(paced.mesh.indices, plain.mesh.indices);
        ASSERT_EQ(paced.mesh.vertices.size(), plain.mesh.vertices.size());
        for (std::size_t k = 0; k < plain.mesh.vertices.size(); ++k)
            expectvertex(paced.mesh, k, plain.mesh.vertices[k], plain.mesh.texcoords[k][1]);
    }
}

TEST(SurfaceMesh, ColourScaleByTheTable) {
    struct Case {
        double val;
        uint32_t rgb;
    };
    // trunc(val x 767.7) per climbing channel: 0.2 -> 153, 0.5 -> 127.
    const Case cases[] = {{-0.01, 0xFFFFFF}, {1.01, 0xFFFFFF}, {0, 0x0000FF},        {0.2, 0x0099FF},
                          {1.0 / 3, 0x00FFFF}, {0.5, 0x7FFF7F}, {2.0 / 3, 0xFFFF00}, {0.999, 0xFF0000},
                          {1, 0xFF0000}};
    for (const Case &c : cases)
        EXPECT_EQ(color_map(c.val), 0xFF000000u | c.rgb) << c.val;
    const Tmaterial3d scale = colourscale();
    ASSERT_EQ(scale.texwidth, 1);
    ASSERT_EQ(scale.texheight, 360);
    for (int k : {0, 72, 120, 180, 240, 359})
        EXPECT_EQ(scale.texels[std::size_t(k)], color_map(k / 360.0)) << k;
}

TEST(ParametricMesh, SixColumnsAndTwoRowsGiveOneQuadrilateral) {
    // Points (x, y, z): row 1 (0, 0, 0), (1, 0, 1); row 2 (0, 2, 0), (1, 2, 3).
    const Tsurfacemesh s = parametricmesh(block({{0, 0, 0, 1, 0, 1}, {0, 2, 0, 1, 2, 3}}), 2, 6);
    ASSERT_EQ(s.mesh.vertices.size(), 4u);
    // Middles 0.5, 1, 1.5; vertex (x - xc, -(z - zc), y - yc).
    expectvertex(s.mesh, 0, {-0.5, 1.5, -1}, 0);
    expectvertex(s.mesh, 1, {-0.5, 1.5, 1}, 0);
    expectvertex(s.mesh, 2, {0.5, -1.5, 1}, 1);
    expectvertex(s.mesh, 3, {0.5, 0.5, -1}, 1.0 / 3);
    // Extents x 1, z 3, y 2 over the largest.
    EXPECT_NEAR(s.scale.x, 1.0 / 3, surface3deps);
    EXPECT_NEAR(s.scale.y, 1, surface3deps);
    EXPECT_NEAR(s.scale.z, 2.0 / 3, surface3deps);
    // One triple per row: no quadrilateral.
    EXPECT_TRUE(parametricmesh(block({{0, 0, 0}, {1, 1, 1}}), 2, 3).mesh.vertices.empty());
    // A point with a missing coordinate is missing whole.
    EXPECT_TRUE(parametricmesh(block({{0, 0, 0, 1, MISSING, 1}, {0, 2, 0, 1, 2, 3}}), 2, 6).mesh.vertices.empty());
    // All points equal: unit scale, the middle colour.
    const Tsurfacemesh e = parametricmesh(block({{1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}}), 2, 6);
    EXPECT_EQ(e.scale.x, 1);
    EXPECT_EQ(e.scale.y, 1);
    EXPECT_EQ(e.scale.z, 1);
    EXPECT_EQ(e.mesh.texcoords[0][1], 0.5);
}

TEST(ParametricMesh, ASampledSphereKeepsItsProportionsAndRunsBlueToRed) {
    const int R = 9, T = 8;
    TarrayDD a(R + 1, 3 * T + 1);
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= T; ++j) {
            const double th = std::numbers::pi * (i - 1) / (R - 1), ph = 2 * std::numbers::pi * (j - 1) / T;
            a[i][3 * j - 2] = std::sin(th) * std::cos(ph);
            a[i][3 * j - 1] = std::sin(th) * std::sin(ph);
            a[i][3 * j] = -std::cos(th);
        }
    const Tsurfacemesh s = parametricmesh(a, R, 3 * T);
    EXPECT_NEAR(s.scale.x, 1, 1e-12);
    EXPECT_NEAR(s.scale.y, 1, 1e-12);
    EXPECT_NEAR(s.scale.z, 1, 1e-12);
    for (std::size_t k = 0; k < s.mesh.vertices.size(); ++k) {
        // The lowest point (scene y largest, pointing down) has 0, the highest 1.
        if (std::abs(s.mesh.vertices[k].y - 1) < 1e-12) {
            EXPECT_NEAR(s.mesh.texcoords[k][1], 0, 1e-12);
        }
        if (std::abs(s.mesh.vertices[k].y + 1) < 1e-12) {
            EXPECT_NEAR(s.mesh.texcoords[k][1], 1, 1e-12);
        }
    }
}

namespace {

class SurfaceWindows : public PlotWindowTest {
  protected:
    void TearDown() override {
        deletewindows([](QWidget *w) { return dynamic_cast<T3dframe *>(w) != nullptr; });
        PlotWindowTest::TearDown();
    }
};

} // namespace

TEST_F(SurfaceWindows, TheSurfacePlotFromTheMenuThroughItsControls) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    for (int j = 1; j <= 4; ++j)
        column(j, "c", {"1", "2", "3", "4", "5"});
    select(1, 4, 5);
    auto *w = open<TsurfaceForm>("MenuItemSurface");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Surface plot");
    EXPECT_EQ(w->Mesh1().shape, Tshape3d::mesh);
    EXPECT_EQ(w->scene.meshes[0].vertices.size(), 4u * 4 * 3);
    // Opened "Colored" while the style shows "Colored+lighted".
    EXPECT_EQ(w->ComboBox1->currentText(), "Colored+lighted");
    EXPECT_EQ(w->scene.materials[std::size_t(w->Mesh1().material)].kind, Tmaterialkind::texture);
    const Tvec3 c = w->scene.camera.position;
    EXPECT_NEAR(std::hypot(c.x, c.y, c.z), 80, 1e-9);
    EXPECT_LT(c.y, 0); // elevation 45: above
    EXPECT_EQ(w->scene.light.rotationx, 30 + 180);

    const std::vector<Tvec3> vertices = w->scene.meshes[0].vertices;
    w->ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(w->scene.materials[std::size_t(w->Mesh1().material)].kind, Tmaterialkind::lit);
    EXPECT_TRUE(w->scene.materials[std::size_t(w->Mesh1().material)].texels.empty());
    w->ComboBox1->setCurrentIndex(2);
    EXPECT_EQ(w->scene.materials[std::size_t(w->Mesh1().material)].texels.size(), 360u);
    w->ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(w->scene.materials[std::size_t(w->Mesh1().material)].kind, Tmaterialkind::texture);
    EXPECT_EQ(w->scene.meshes[0].vertices.size(), vertices.size());

    w->exaTrack->setValue(20);
    EXPECT_EQ(w->exaLabel->text(), "2");
    EXPECT_EQ(w->Mesh1().size.y, 38);
    EXPECT_EQ(w->grid(1).size.y, 40);
    EXPECT_EQ(w->grid(2).size.y, 40);
    EXPECT_EQ(w->grid(3).position.y, 20);
    w->exaTrack->setValue(25);
    EXPECT_EQ(w->exaLabel->text(), "2.5");
    w->lightelTrack->setValue(60);
    EXPECT_EQ(w->scene.light.rotationx, 60 + 180);
    w->AziDial->setValue(90);
    w->eleTrack->setValue(-10);
    EXPECT_GT(w->scene.camera.position.y, 0);

    files.queue(std::nullopt);
    w->savejpgButton->click();
    EXPECT_TRUE(rec.errors().empty());
    // Without OpenGL there is no picture: a message, and no (black) file.
    QTemporaryDir dir;
    files.queue(Tfilechoice{dir.filePath("surface.jpg").toStdString(), 1});
    w->savejpgButton->click();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"The 3D view could not be drawn, so there is no picture to save."});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("surface.jpg")));
}

// The surface plot's values: row and column numbers along the floor and
// heights up a corner, each axis titled, and a colour key of the heights
// where the colours code them. Cell (i, j) holds 100 + 10 i + j, so the
// heights run from 111 to 154: the lowest at the mesh's bottom (scene y
// 9.5), the highest at its top (-9.5), and a key value v at (v - 111) / 43
// of the key's height.
// The exaggeration moved while a new scene is built: the scene that comes
// stands at the track's exaggeration, as the label says.
TEST_F(SurfaceWindows, TheSurfaceFollowsTheExaggerationMovedWhileItWasBuilt) {
    for (int j = 1; j <= 4; ++j)
        column(j, "c", {"1", "2", "3", "4", "5"});
    select(1, 4, 5);
    auto *w = open<TsurfaceForm>("MenuItemSurface");
    ASSERT_NE(w, nullptr);
    select(1, 3, 5);
    form->menuBar()->findChild<QAction *>(QStringLiteral("MenuItemSurface"))->trigger();
    ASSERT_TRUE(w->processing);
    w->exaTrack->setValue(20);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->arr->numcolumns, 3);
    EXPECT_EQ(w->exaLabel->text(), "2");
    EXPECT_EQ(w->Mesh1().size.y, 38);
    EXPECT_EQ(w->grid(1).size.y, 40);
    EXPECT_EQ(w->grid(3).position.y, 20);
    // And a run at that exaggeration comes at it too.
    form->menuBar()->findChild<QAction *>(QStringLiteral("MenuItemSurface"))->trigger();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->Mesh1().size.y, 38);
}

TEST_F(SurfaceWindows, TheSurfaceShowsItsAxisValuesAndAHeightKey) {
    for (int j = 1; j <= 4; ++j) {
        std::vector<std::string> cells;
        for (int i = 1; i <= 5; ++i)
            cells.push_back(std::to_string(100 + 10 * i + j));
        column(j, "c", {cells[0].c_str(), cells[1].c_str(), cells[2].c_str(), cells[3].c_str(), cells[4].c_str()});
    }
    select(1, 4, 5);
    auto *w = open<TsurfaceForm>("MenuItemSurface");
    ASSERT_NE(w, nullptr);
    const Tcolourkey3d &key = w->scene.key;
    EXPECT_TRUE(key.visible);
    ASSERT_GE(key.values.size(), 3u);
    for (const auto &[place, text] : key.values) {
        const double v = std::stod(text);
        EXPECT_NEAR(place, (v - 111) / 43, 1e-12) << text;
        EXPECT_GE(v, 111);
        EXPECT_LE(v, 154);
    }
    // The height labels at their heights, following the exaggeration.
    auto heightlabel = [&](const char *text) -> const Tobject3d * {
        for (const Tobject3d &o : w->scene.objects)
            if (o.facing && o.series == 3 && o.level == 0 && o.text == text)
                return &o;
        return nullptr;
    };
    const Tobject3d *at120 = heightlabel("120");
    ASSERT_NE(at120, nullptr);
    EXPECT_NEAR(at120->position.y, -19 * ((120.0 - 111) / 43 - 0.5), 1e-9);
    w->exaTrack->setValue(20);
    EXPECT_NEAR(heightlabel("120")->position.y, -38 * ((120.0 - 111) / 43 - 0.5), 1e-9);
    w->exaTrack->setValue(10);

    struct Tview {
        int azimuth, elevation;
    } const views[] = {{0, 45}, {90, 10}, {-135, 80}, {45, -10}, {180, 30}};
    for (const Tview &v : views)
        for (const auto &[width, height] : {std::pair{800, 600}, std::pair{420, 320}}) {
            SCOPED_TRACE(std::to_string(v.azimuth) + " " + std::to_string(v.elevation) + " at " +
                         std::to_string(width));
            w->AziDial->setValue(v.azimuth);
            w->eleTrack->setValue(v.elevation);
            EXPECT_EQ(picturetextfault(w->scene, width, height), "");
            const std::vector<Tpicturetext> texts = picturetexts(w->scene, width, height);
            if (width == 800 && v.elevation > 0) {
                // Two values at least on each axis and in the key, and the titles.
                EXPECT_GE(countnumbers(texts), 8);
                for (const char *name : {"Row", "Column", "Height"})
                    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                            [name](const Tpicturetext &t) { return t.text == name; }),
                              1)
                        << name;
            }
            EXPECT_GE(colourkeylayout(w->scene, width, height).size(), 3u);
        }
    // Grey, the surface codes nothing by colour: no key.
    w->ComboBox1->setCurrentIndex(1);
    EXPECT_TRUE(colourkeylayout(w->scene, 800, 600).empty());
    w->ComboBox1->setCurrentIndex(2);
    EXPECT_FALSE(colourkeylayout(w->scene, 800, 600).empty());
}

TEST_F(SurfaceWindows, TheParametricSurfaceFromTheMenu) {
    Tdialogrecorder rec;
    column(1, "x", {"0", "0", "0"});
    column(2, "y", {"0", "1", "2"});
    column(3, "z", {"0", "0", "1"});
    column(4, "x", {"1", "1", "1"});
    column(5, "y", {"0", "1", "2"});
    column(6, "z", {"1", "2", "3"});
    select(1, 6, 3);
    auto *w = open<TparamsurfaceForm>("MenuItemParamsurf");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(w->windowTitle(), "Parametric surface");
    EXPECT_EQ(w->scene.meshes[0].vertices.size(), 8u);
    const Tvec3 c = w->scene.camera.position;
    EXPECT_NEAR(std::hypot(c.x, c.y, c.z), 1.7, 1e-12);
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(w->grid(k).visible);
    w->ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(w->scene.materials[std::size_t(w->Mesh1().material)].kind, Tmaterialkind::lit);
    w->eleTrack->setValue(-90);
    EXPECT_NEAR(w->scene.camera.position.y, 1.7, 1e-12);
    w->lightelTrack->setValue(-45);
    EXPECT_EQ(w->scene.light.rotationx, 135);
    // Print prints the window as the other 3D windows do.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    {
        Tprinttopdf printer(pdf.toStdString());
        w->printButton->click();
        EXPECT_EQ(printer.asked, 1);
    }
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

TEST_F(SurfaceWindows, RefusedSelections) {
    Tdialogrecorder rec;
    for (int j = 1; j <= 5; ++j)
        column(j, "c", {"1", "2", "3", "4", "5"});
    const std::string twobytwo = "Need at least 2 rows and 2 columns";
    for (const char *item : {"MenuItemSurface", "MenuItemParamsurf"}) {
        select(1, 5, 1);
        open<T3dframe>(item);
        select(1, 1, 5);
        open<T3dframe>(item);
    }
    EXPECT_EQ(rec.errors(), std::vector<std::string>(4, twobytwo));
    select(1, 2, 5);
    auto *p = open<TparamsurfaceForm>("MenuItemParamsurf");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(rec.errors().back(), "Need at least 2 rows and 3 columns");
    // Three columns: one triple per row, an empty mesh, nothing fails.
    select(1, 3, 5);
    EXPECT_EQ(open<TparamsurfaceForm>("MenuItemParamsurf"), p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->scene.meshes[0].vertices.empty());
}
