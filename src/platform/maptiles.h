// Where the street map's tiles come from.
//
// A map at zoom level z is cut into 2^z x 2^z square tiles of 256 pixels,
// tile (x, y) counted from the north-west corner. A tile source hands out the
// tiles it has; one that fetches in the background answers "not yet" (a null
// image) and announces the tile once it has it, so the map paints what it has
// and repaints when more arrives. The map shows its base (the offline
// drawing) wherever its source has nothing, so a source that cannot deliver
// never leaves a hole.
//
// Two sources live here: a local folder of z/x/y.png files, and tiles fetched
// over the network from an address pattern with a cache on disk. Nothing is
// fetched unless the user has set an address in the preferences.
#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class Ttilesource : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    // The tile if it is at hand, else a null image (asked for, when the
    // source fetches). z, x and y are in range: 0 <= x, y < 2^z.
    virtual QImage tile(int z, int x, int y) = 0;
  signals:
    // A tile asked for earlier has arrived.
    void tileready(int z, int x, int y);
    // A tile asked for earlier could not be had.
    void tilefailed(int z, int x, int y);
};

// The path of a tile below a folder: folder/z/x/y.png.
QString tilepath(const QString &folder, int z, int x, int y);

// Tiles read from a folder of z/x/y.png files; a missing or unreadable file
// is no tile.
class Tfoldertiles : public Ttilesource {
    Q_OBJECT
  public:
    explicit Tfoldertiles(QString folder, QObject *parent = nullptr);
    QImage tile(int z, int x, int y) override;

  private:
    QString folder_;
    QCache<QString, QImage> memory_;
};

// The address of a tile: the pattern with "${z}", "${x}" and "${y}" replaced
// by the numbers ("https://host/${z}/${x}/${y}.png").
QString tileurl(const QString &pattern, int z, int x, int y);

// Tiles fetched from an address pattern, each kept in a cache folder of
// z/x/y.png files once fetched, so it is fetched only once. A tile whose
// fetch failed (no answer, an error status, not an image) is not asked for
// again while the source lives. Each tile is fetched at most once at a time.
class Tnettiles : public Ttilesource {
    Q_OBJECT
  public:
    Tnettiles(QString pattern, QString cachefolder, QObject *parent = nullptr);
    ~Tnettiles() override;
    QImage tile(int z, int x, int y) override;

    // Fetches started so far (for tests).
    int requests() const { return requests_; }

  private:
    void arrived(QNetworkReply *reply, int z, int x, int y);

    QString pattern_;
    QString cache_;
    QNetworkAccessManager *network_ = nullptr; // made at the first fetch
    QCache<QString, QImage> memory_;
    QSet<QString> pending_, failed_;
    int requests_ = 0;
};

// The user's choice of tiles, from the preferences: a folder of tiles, or an
// address pattern with its cache folder. Both empty: the offline base only.
struct Tmaptilesettings {
    QString folder;
    QString url;
    QString cache;
};
Tmaptilesettings mapsettings();

// The source for the settings: the folder when one is set, else the network
// when an address is set (its cache in the settings' cache folder, or in the
// user's cache location), else none (nullptr).
Ttilesource *createtilesource(const Tmaptilesettings &s, QObject *parent);
