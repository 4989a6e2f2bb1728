// Geometry > "Open Street Maps" as the user reaches it: markers, circles,
// polygons and lines from the selection, every option redrawing at once, the
// zoom controls in step with the map, Copy and Help, a refused selection,
// and the offline base with no tile source set (a spy base shows it is the
// only one asked). With ZORV_SCREENSHOTS set to a folder, circles and a
// polygon around the Bay of Biscay at zoom 5 and markers at zoom 2 are saved
// there as the desktop draws them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextBrowser>
#include <QWheelEvent>

#include <set>
#include <tuple>

#include "app/windowregistry.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/maptiles.h"
#include "platform/mapview.h"
#include "platform/numformat.h"
#include "spatial/mapbase.h"
#include "spatial/osmapsUnit.h"
#include "support/mainformfixture.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"

namespace {

class Tspytiles : public Ttilesource {
  public:
    QImage tile(int z, int x, int y) override {
        asked.insert({z, x, y});
        QImage img(256, 256, QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }
    std::set<std::tuple<int, int, int>> asked;
};

// Towns around the Bay of Biscay: latitude, longitude, a size in km, the
// row colour and a group.
struct Ttown {
    const char *name, *lat, *lon, *size, *colour, *group;
};
const Ttown kBiscay[] = {
    {"Brest", "48.39", "-4.49", "60", "Red", "coast"},
    {"Nantes", "47.22", "-1.55", "40", "Blue", "inland"},
    {"La Rochelle", "46.16", "-1.15", "?", "Blue", "coast"},
    {"Bordeaux", "44.84", "-0.58", "80", "Green", "coast"},
    {"Bilbao", "43.26", "-2.93", "50", "Purple", "coast"},
    {"Santander", "?", "-3.80", "30", "Purple", "coast"},
    {"A Coruna", "43.36", "-8.41", "70", "Teal", "coast"},
    {"Toulouse", "43.60", "1.44", "45", "Olive", "inland"},
};

class OSmapsWindowTest : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        createstartupwindows();
        w = dynamic_cast<TOSmapsForm *>(startupwindow(Tstartupwindow::osmaps));
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        destroystartupwindows();
        MainFormFixture::TearDown();
    }
    void cell(int col, int row, const char *text) { draftof(*form)->setcell(col, row, text); }
    // The towns' lat, lon (and size), named, coloured and grouped; selected
    // with `columns` data columns.
    void towns(int columns, bool group = true) {
        cell(firstdatacol, colnamerow, "lat");
        cell(firstdatacol + 1, colnamerow, "lon");
        cell(firstdatacol + 2, colnamerow, "km");
        cell(firstdatacol + 3, colnamerow, "g");
        cell(firstdatacol + 3, typerow, "Group");
        int r = firstdatarow;
        for (const Ttown &t : kBiscay) {
            cell(namecol, r, t.name);
            cell(colorcol, r, t.colour);
            cell(firstdatacol, r, t.lat);
            cell(firstdatacol + 1, r, t.lon);
            cell(firstdatacol + 2, r, t.size);
            cell(firstdatacol + 3, r, t.group);
            ++r;
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + columns - 1 + (group ? 1 : 0), r - 1);
        if (group && columns < 3) {
            // A group column right after the data: move it next to them.
            for (int i = firstdatarow; i < r; ++i)
                cell(firstdatacol + columns, i, kBiscay[i - firstdatarow].group);
            cell(firstdatacol + columns, typerow, "Group");
        }
    }
    void openfrommenu() {
        QAction *a = form->findChild<QAction *>(QStringLiteral("MenuItemGoogleMaps"));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        ASSERT_TRUE(w->isVisible());
    }
    std::vector<Tmapitem::Kind> kinds() const {
        std::vector<Tmapitem::Kind> k;
        for (const Tmapitem &it : w->map->items())
            k.push_back(it.kind);
        return k;
    }
    void biscay(int zoom) {
        w->TMSFMXTrackBar1->setValue(zoom);
        w->map->setcentre({streetmap::topixel(45.6, -3.5, 0).x, streetmap::topixel(45.6, -3.5, 0).y});
    }
    TOSmapsForm *w = nullptr;
};

TEST_F(OSmapsWindowTest, TheRoadToCirclesAndAPolygonAroundTheBayOfBiscay) {
    towns(3);
    Tdialogrecorder rec;
    openfrommenu();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Open Street Map"));
    EXPECT_TRUE(rec.shown().empty());
    // Santander has no latitude: seven circles, La Rochelle's of 1 m.
    ASSERT_EQ(w->map->items().size(), 7u);
    const Tmapitem &brest = w->map->items()[0];
    EXPECT_EQ(brest.kind, Tmapitem::Kind::circle);
    EXPECT_EQ(brest.label, QStringLiteral("Brest"));
    EXPECT_EQ(brest.fill, QColor(255, 0, 0, 50));
    EXPECT_EQ(brest.border, QColor(255, 0, 0));
    EXPECT_EQ(brest.width, 2);
    EXPECT_EQ(brest.labelsize, 18);
    EXPECT_EQ(brest.labeloffset, 20);
    EXPECT_NEAR(brest.radius, streetmap::radiuspixels(60000, 48.39, 0), 1e-12);
    EXPECT_NEAR(w->map->items()[2].radius, streetmap::radiuspixels(1, 46.16, 0), 1e-15);
    biscay(5);
    EXPECT_EQ(w->map->zoom(), 5);
    // Brest's circle is drawn in its colour, 60 km about its centre: the
    // fill at half the radius is red over the base.
    const QImage pic = w->map->picture();
    const QPointF centre = w->map->topixel(brest.points[0]);
    const QColor inside = pic.pixelColor(QPointF(centre.x() + brest.radius * 16, centre.y()).toPoint());
    EXPECT_GT(inside.red(), inside.blue());
    keepscreenshot(*w, "osmaps_circles.png");

    // "Polygons" redraws at once: the coast group's five positioned towns
    // (Santander has no latitude) in Brest's colour; "inland" has two.
    w->polygonRadio->setChecked(true);
    ASSERT_EQ(kinds(), std::vector<Tmapitem::Kind>{Tmapitem::Kind::polygon});
    const Tmapitem &poly = w->map->items()[0];
    EXPECT_EQ(poly.points.size(), 5u);
    EXPECT_EQ(poly.border, QColor(255, 0, 0));
    EXPECT_EQ(poly.width, 2);
    keepscreenshot(*w, "osmaps_polygon.png");

    // "Lines": one per group, as wide as the first row's size.
    w->lineRadio->setChecked(true);
    ASSERT_EQ(kinds(), (std::vector<Tmapitem::Kind>{Tmapitem::Kind::polyline, Tmapitem::Kind::polyline}));
    EXPECT_EQ(w->map->items()[0].width, 60);
    EXPECT_EQ(w->map->items()[0].border, QColor(255, 0, 0, 210));
    EXPECT_EQ(w->map->items()[1].points.size(), 2u);
    EXPECT_EQ(w->map->items()[1].width, 40);
    // The point colour redraws too, and changes nothing a line shows.
    const QImage before = w->map->picture();
    const int itemsbefore = static_cast<int>(w->map->items().size());
    w->RadioGreen->setChecked(true);
    EXPECT_EQ(static_cast<int>(w->map->items().size()), itemsbefore);
    EXPECT_EQ(w->map->picture(), before);
}

TEST_F(OSmapsWindowTest, TheRoadToMarkersAtZoomTwo) {
    towns(2, false);
    // Symbols: a star, a user image (drawn as a dot), the rest as they are.
    cell(symbolcol, firstdatarow, "Star");
    cell(symbolcol, firstdatarow + 1, "Image 2");
    cell(symbolcol, firstdatarow + 3, "Fill diamond");
    w->RadioRed->setChecked(true);
    openfrommenu();
    ASSERT_EQ(w->map->items().size(), 7u);
    const Tmapitem &brest = w->map->items()[0];
    EXPECT_EQ(brest.kind, Tmapitem::Kind::marker);
    EXPECT_EQ(brest.title, QStringLiteral("Brest"));
    EXPECT_EQ(brest.icon, markericon("Star", 0xFFFF0000u));
    EXPECT_EQ(w->map->items()[1].icon, markericon("Dot", 0xFFFF0000u));
    EXPECT_NE(markericon("Star", 0xFFFF0000u), markericon("Dot", 0xFFFF0000u));
    // The icon is drawn in the checked colour.
    bool red = false;
    for (int y = 0; y < brest.icon.height(); ++y)
        for (int x = 0; x < brest.icon.width(); ++x)
            red = red || brest.icon.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
    // The map opens at zoom 2 on its start and is not moved to the data.
    EXPECT_EQ(w->map->zoom(), 2);
    EXPECT_EQ(w->TMSFMXTrackBar1->value(), 2);
    const streetmap::Tpoint start = streetmap::topixel(48.85904, 2.294297, 0);
    EXPECT_DOUBLE_EQ(w->map->centre().x(), start.x);
    EXPECT_DOUBLE_EQ(w->map->centre().y(), start.y);
    keepscreenshot(*w, "osmaps_markers.png");

    // Four columns draw nothing.
    selectcells(firstdatacol, firstdatarow, firstdatacol + 3, firstdatarow + 7);
    cell(firstdatacol + 3, typerow, "");
    for (int r = firstdatarow; r < firstdatarow + 8; ++r)
        cell(firstdatacol + 3, r, "1");
    w->pointsRadio->setChecked(true);
    w->replot();
    EXPECT_TRUE(w->map->items().empty());
}

TEST_F(OSmapsWindowTest, ARefusedSelectionShowsItsMessageAndEmptiesTheMap) {
    towns(3);
    openfrommenu();
    ASSERT_FALSE(w->map->items().empty());
    // A text in a data cell.
    cell(firstdatacol, firstdatarow, "north");
    Tdialogrecorder rec;
    w->lineRadio->setChecked(true);
    EXPECT_TRUE(w->map->items().empty());
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_NE(rec.errors()[0].find("Invalid value"), std::string::npos) << rec.errors()[0];
}

TEST_F(OSmapsWindowTest, TheZoomControlsKeepInStepAndThePlaceStays) {
    towns(2);
    openfrommenu();
    w->minusButton->click();
    EXPECT_EQ(w->map->zoom(), 1);
    w->minusButton->click();
    EXPECT_EQ(w->map->zoom(), 1) << "not below 1";
    EXPECT_EQ(w->TMSFMXTrackBar1->value(), 1);
    w->TMSFMXTrackBar1->setValue(17);
    EXPECT_EQ(w->map->zoom(), 17);
    w->plusButton->click();
    w->plusButton->click();
    EXPECT_EQ(w->map->zoom(), 18) << "not above 18";
    EXPECT_EQ(w->TMSFMXTrackBar1->value(), 18);
    // The wheel zooms the map and the track bar follows.
    QWheelEvent out(QPointF(50, 50), w->map->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->map, &out);
    EXPECT_EQ(w->map->zoom(), 16);
    EXPECT_EQ(w->TMSFMXTrackBar1->value(), 16);

    // Position, zoom and options survive a redraw and a Close and show.
    w->map->setcentre({10, 20});
    w->polygonRadio->setChecked(true);
    w->closeButton->click();
    EXPECT_FALSE(w->isVisible());
    openfrommenu();
    EXPECT_EQ(w->map->zoom(), 16);
    EXPECT_EQ(w->map->centre(), QPointF(10, 20));
    EXPECT_TRUE(w->polygonRadio->isChecked());
    EXPECT_EQ(kinds(), std::vector<Tmapitem::Kind>{Tmapitem::Kind::polygon});
}

TEST_F(OSmapsWindowTest, CopyPutsTheMapOnTheClipboardAndHelpOpensItsPage) {
    towns(3);
    openfrommenu();
    QApplication::clipboard()->clear();
    w->copyButton->click();
    const QImage got = QApplication::clipboard()->image();
    ASSERT_FALSE(got.isNull());
    EXPECT_EQ(got.size(), w->map->size());
    EXPECT_EQ(got, w->map->picture().convertToFormat(got.format()));

    Tmanualfolder manual({"openstreet.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("openstreet.html"));
}

TEST_F(OSmapsWindowTest, WithNoSourceSetOnlyTheOfflineBaseDraws) {
    // As created, with no tiles named in the preferences: the offline base
    // and nothing that could reach the network.
    ASSERT_TRUE(mapsettings().url.isEmpty() && mapsettings().folder.isEmpty());
    EXPECT_EQ(w->map->source(), nullptr);
    EXPECT_NE(dynamic_cast<Tbasetiles *>(w->map->base()), nullptr);
    Tspytiles spy;
    w->settiles(nullptr, &spy);
    towns(2);
    openfrommenu();
    w->minusButton->click();
    w->map->resize(512, 512);
    w->map->setcentre({128, 128});
    spy.asked.clear();
    w->map->picture();
    // Zoom 1 shows the whole world in 2 x 2 tiles, every one asked of the base.
    const std::set<std::tuple<int, int, int>> all{{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
    EXPECT_EQ(spy.asked, all);
    EXPECT_TRUE(w->findChildren<QNetworkAccessManager *>().isEmpty());
    EXPECT_TRUE(QApplication::instance()->findChildren<QNetworkAccessManager *>().isEmpty());
}

TEST_F(OSmapsWindowTest, TheReadoutNamesLongitudeAndLatitude) {
    setdecimalseparator('.');
    towns(2);
    openfrommenu();
    const QPointF at = w->map->topixel({streetmap::topixel(45.5, -5.25, 0).x, streetmap::topixel(45.5, -5.25, 0).y});
    QMouseEvent move(QEvent::MouseMove, at, w->map->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->map, &move);
    const QString r = w->map->readout();
    EXPECT_TRUE(r.startsWith(QStringLiteral("lon/lat: "))) << r.toStdString();
    // Within a pixel at zoom 2 (about 0.35 degrees).
    const QStringList parts = r.mid(9).split(QStringLiteral(", "));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_NEAR(parts[0].toDouble(), -5.25, 0.4);
    EXPECT_NEAR(parts[1].toDouble(), 45.5, 0.4);
}

TEST(OSmapsBase, CoastlinesAndGraticuleAreDrawnWhereTheyBelong) {
    // Zoom 5, tile (15, 11) holds the Bay of Biscay's French coast: some
    // pixels in the coastline's dark colour; a tile of the open Pacific
    // (zoom 5, tile 2, 16) has none.
    auto dark = [](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y).lightness() < 120;
        return n;
    };
    EXPECT_GT(dark(basetile(5, 15, 11)), 100);
    EXPECT_EQ(dark(basetile(5, 2, 16)), 0);
    EXPECT_EQ(graticulestep(2), 30);
    EXPECT_LT(graticulestep(12), graticulestep(6));
}

} // namespace
