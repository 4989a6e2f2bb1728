// The street map's tile sources and widget: a folder of z/x/y.png tiles, tiles
// fetched from a server on the loopback address (a QTcpServer in the test)
// and kept in a disk cache, a stopped server falling back to the base, and
// the widget's zoom, panning, readout and overlays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "platform/maptiles.h"
#include "platform/mapview.h"

namespace {

QImage solid(QColor c) {
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

QByteArray png(QColor c) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    solid(c).save(&buffer, "PNG");
    return bytes;
}

// A source that hands out one colour and records what it was asked.
class Tspytiles : public Ttilesource {
  public:
    explicit Tspytiles(QColor c) : colour_(c) {}
    QImage tile(int z, int x, int y) override {
        asked.insert({z, x, y});
        return solid(colour_);
    }
    std::set<std::tuple<int, int, int>> asked;

  private:
    QColor colour_;
};

// A web server on the loopback address answering GET /z/x/y.png with a
// green PNG and anything else with 404; it counts the requests.
class Ttileserver : public QTcpServer {
  public:
    Ttileserver() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(*s); });
        });
        EXPECT_TRUE(listen(QHostAddress::LocalHost, 0));
    }
    QString pattern() const { return QStringLiteral("http://127.0.0.1:%1/${z}/${x}/${y}.png").arg(serverPort()); }
    std::vector<QByteArray> paths;

  private:
    void answer(QTcpSocket &s) {
        QByteArray &got = pending_[&s];
        got += s.readAll();
        if (!got.contains("\r\n\r\n"))
            return;
        const QByteArray path = got.split(' ').value(1);
        got.clear();
        paths.push_back(path);
        const bool tile = path.endsWith(".png") && path.count('/') == 3 && !path.startsWith("/9/");
        const QByteArray body = tile ? png(Qt::green) : QByteArray("no such tile");
        QByteArray reply = tile ? "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                : "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n";
        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        s.write(reply);
        s.disconnectFromHost();
    }
    std::map<QTcpSocket *, QByteArray> pending_;
};

// Runs the event loop until the source reports on a tile (a guard of 10 s
// ends a run that never hears back; it is no wait the test relies on).
bool awaittile(Ttilesource &s) {
    QEventLoop loop;
    bool heard = false;
    QObject::connect(&s, &Ttilesource::tileready, &loop, [&] { heard = true, loop.quit(); });
    QObject::connect(&s, &Ttilesource::tilefailed, &loop, [&] { heard = true, loop.quit(); });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return heard;
}

TEST(MapTiles, AddressesAndPaths) {
    EXPECT_EQ(tileurl(QStringLiteral("https://t.example/${z}/${x}/${y}.png"), 5, 15, 11),
              QStringLiteral("https://t.example/5/15/11.png"));
    EXPECT_EQ(tilepath(QStringLiteral("/data/tiles"), 18, 132000, 90000),
              QStringLiteral("/data/tiles/18/132000/90000.png"));
}

TEST(MapTiles, AFolderOfTilesIsReadAndBadFilesAreNoTiles) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/3/2");
    ASSERT_TRUE(solid(Qt::red).save(tilepath(dir.path(), 3, 2, 5)));
    QFile junk(tilepath(dir.path(), 3, 2, 6));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\x89PNG\r\n\x1a\n truncated");
    junk.close();
    Tfoldertiles folder(dir.path());
    const QImage t = folder.tile(3, 2, 5);
    ASSERT_FALSE(t.isNull());
    EXPECT_EQ(t.pixelColor(100, 100), QColor(Qt::red));
    EXPECT_TRUE(folder.tile(3, 2, 6).isNull()) << "not an image";
    EXPECT_TRUE(folder.tile(3, 2, 7).isNull()) << "no file";
}

TEST(MapTiles, NetworkTilesAreFetchedOnceAndCached) {
    Ttileserver server;
    QTemporaryDir cache;
    {
        Tnettiles net(server.pattern(), cache.path());
        EXPECT_TRUE(net.tile(4, 7, 5).isNull()) << "asked for, not there yet";
        EXPECT_TRUE(net.tile(4, 7, 5).isNull());
        ASSERT_TRUE(awaittile(net));
        EXPECT_EQ(net.requests(), 1) << "one fetch while it was on its way";
        const QImage t = net.tile(4, 7, 5);
        ASSERT_FALSE(t.isNull());
        EXPECT_EQ(t.pixelColor(10, 10), QColor(Qt::green));
        EXPECT_TRUE(QFile::exists(tilepath(cache.path(), 4, 7, 5)));
        ASSERT_EQ(server.paths.size(), 1u);
        EXPECT_EQ(server.paths[0], QByteArray("/4/7/5.png"));

        // An error status is no tile, and is not asked for again.
        EXPECT_TRUE(net.tile(9, 1, 1).isNull());
        ASSERT_TRUE(awaittile(net));
        EXPECT_TRUE(net.tile(9, 1, 1).isNull());
        EXPECT_EQ(net.requests(), 2);
        EXPECT_FALSE(QFile::exists(tilepath(cache.path(), 9, 1, 1)));
    }
    // The server gone: the cached tile still comes, from the disk, and a
    // tile never fetched fails.
    server.close();
    Tnettiles again(server.pattern(), cache.path());
    EXPECT_FALSE(again.tile(4, 7, 5).isNull());
    EXPECT_EQ(again.requests(), 0);
    bool failed = false;
    QObject::connect(&again, &Ttilesource::tilefailed, [&] { failed = true; });
    EXPECT_TRUE(again.tile(4, 8, 5).isNull());
    ASSERT_TRUE(awaittile(again));
    EXPECT_TRUE(failed);

    // On the map the cached tile shows and the failed one is the base.
    Tspytiles base(Qt::blue);
    Tmapview view;
    view.resize(512, 256);
    view.settiles(&base, &again);
    view.setzoom(4);
    view.setcentre({128, 88}); // world units: tiles 7 and 8 of row 5 side by side
    const QImage pic = view.picture();
    EXPECT_EQ(pic.pixelColor(128, 128), QColor(Qt::green));
    EXPECT_EQ(pic.pixelColor(384, 128), QColor(Qt::blue));
}

TEST(MapTiles, NoSettingsNoSource) {
    QObject owner;
    EXPECT_EQ(createtilesource({}, &owner), nullptr);
    QTemporaryDir dir;
    EXPECT_NE(dynamic_cast<Tfoldertiles *>(createtilesource({dir.path(), "", ""}, &owner)), nullptr);
    const Tmaptilesettings net{"", "http://127.0.0.1:9/${z}/${x}/${y}.png", dir.path()};
    EXPECT_NE(dynamic_cast<Tnettiles *>(createtilesource(net, &owner)), nullptr);
}

class MapViewTest : public ::testing::Test {
  protected:
    MapViewTest() : base(Qt::blue), source(Qt::yellow) {
        view.resize(600, 400);
        view.settiles(&base, nullptr);
    }
    Tspytiles base, source;
    Tmapview view;
};

TEST_F(MapViewTest, TheBaseFillsWhatTheSourceLacksAndOnlyVisibleTilesAreAsked) {
    view.setzoom(3);
    view.setcentre({128, 128});
    const QImage pic = view.picture();
    EXPECT_EQ(pic.pixelColor(300, 200), QColor(Qt::blue));
    // 600 x 400 pixels about the world's centre at zoom 3: tiles 2..5 across, 3..4 down.
    std::set<std::tuple<int, int, int>> expected;
    for (int x = 2; x <= 5; ++x)
        for (int y = 3; y <= 4; ++y)
            expected.insert({3, x, y});
    EXPECT_EQ(base.asked, expected);

    // A folder with only one tile: that one from the folder, the rest base.
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/3/4");
    ASSERT_TRUE(solid(Qt::red).save(tilepath(dir.path(), 3, 4, 4)));
    Tfoldertiles folder(dir.path());
    view.settiles(&base, &folder);
    const QImage both = view.picture();
    EXPECT_EQ(both.pixelColor(310, 210), QColor(Qt::red));
    EXPECT_EQ(both.pixelColor(290, 190), QColor(Qt::blue));
}

TEST_F(MapViewTest, ZoomStaysInItsRangeAndFollowsTheWheel) {
    std::vector<int> emitted;
    QObject::connect(&view, &Tmapview::zoomchanged, [&](int z) { emitted.push_back(z); });
    view.setzoom(1);
    view.setzoom(0);
    EXPECT_EQ(view.zoom(), 1);
    view.setzoom(25);
    EXPECT_EQ(view.zoom(), 18);
    QWheelEvent out(QPointF(300, 200), view.mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &out);
    EXPECT_EQ(view.zoom(), 17);
    QWheelEvent half(QPointF(300, 200), view.mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, 60), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &half);
    EXPECT_EQ(view.zoom(), 17) << "half a notch";
    QApplication::sendEvent(&view, &half);
    EXPECT_EQ(view.zoom(), 18);
    EXPECT_EQ(emitted, (std::vector<int>{1, 18, 17, 18}));
}

TEST_F(MapViewTest, DraggingPansAndTheReadoutNamesThePointer) {
    view.setzoom(2);
    view.setcentre({100, 100});
    view.setreadout([](QPointF w) { return QStringLiteral("at %1 %2").arg(w.x()).arg(w.y()); });
    const QPointF from(300, 200), to(340, 180);
    QMouseEvent press(QEvent::MouseButtonPress, from, view.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, view.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &move);
    QApplication::sendEvent(&view, &release);
    // 40 pixels right and 20 up at zoom 2 are 10 and 5 world units.
    EXPECT_DOUBLE_EQ(view.centre().x(), 90);
    EXPECT_DOUBLE_EQ(view.centre().y(), 105);
    // The point under the pointer is the one that was grabbed.
    EXPECT_EQ(view.readout(), QStringLiteral("at 100 100"));
}

TEST_F(MapViewTest, ItemsAreDrawnWhereTheyBelongAtEveryZoom) {
    Tmapitem circle;
    circle.kind = Tmapitem::Kind::circle;
    circle.points = {{64, 64}};
    circle.radius = 2; // world units
    circle.fill = QColor(255, 0, 0, 255);
    circle.border = QColor(255, 0, 0);
    Tmapitem line;
    line.kind = Tmapitem::Kind::polyline;
    line.points = {{70, 60}, {80, 60}};
    line.border = QColor(0, 255, 0);
    line.width = 4;
    view.setitems({circle, line});
    view.setcentre({64, 64});
    for (int z : {1, 3}) {
        view.setzoom(z);
        const QImage pic = view.picture();
        const double r = 2 * std::ldexp(1.0, z);
        EXPECT_EQ(pic.pixelColor(300, 200), QColor(Qt::red)) << z;
        EXPECT_EQ(pic.pixelColor(300 + int(r) - 2, 200), QColor(Qt::red)) << z;
        EXPECT_EQ(pic.pixelColor(300 + int(r) + 3, 200), QColor(Qt::blue)) << z;
        const QPointF mid = view.topixel({75, 60});
        EXPECT_EQ(pic.pixelColor(mid.toPoint()), QColor(Qt::green)) << z;
    }
}

} // namespace

namespace {

TEST_F(MapViewTest, ACircleFarLargerThanTheViewStillDraws) {
    // 0.3 world units at zoom 18 are 78,643 pixels: the view inside the
    // circle is all fill, the view across its edge shows the edge.
    Tmapitem circle;
    circle.kind = Tmapitem::Kind::circle;
    circle.points = {{64, 64}};
    circle.radius = 0.3;
    circle.fill = QColor(255, 0, 0);
    circle.border = QColor(0, 255, 0);
    circle.width = 2;
    view.setitems({circle});
    view.setzoom(18);
    view.setcentre({64.1, 64});
    QImage pic = view.picture();
    EXPECT_EQ(pic.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(pic.pixelColor(590, 390), QColor(Qt::red));
    // The edge crosses the middle of the view.
    view.setcentre({64.3, 64});
    pic = view.picture();
    EXPECT_EQ(pic.pixelColor(250, 200), QColor(Qt::red));
    EXPECT_EQ(pic.pixelColor(350, 200), QColor(Qt::blue));
    EXPECT_EQ(pic.pixelColor(300, 200).green(), 255);
    // Far outside: the base only.
    view.setcentre({65, 64});
    pic = view.picture();
    EXPECT_EQ(pic.pixelColor(300, 200), QColor(Qt::blue));
    // Half the world wide, 3.3e7 pixels, across the view.
    circle.radius = 128;
    view.setitems({circle});
    view.setcentre({192, 64});
    pic = view.picture();
    EXPECT_EQ(pic.pixelColor(250, 200), QColor(Qt::red));
    EXPECT_EQ(pic.pixelColor(350, 200), QColor(Qt::blue));
}

} // namespace
