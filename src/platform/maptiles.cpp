/*
 * Supplies street map tiles from a folder or over the network, looking first in a bounded memory
 * cache keyed by zoom and position. The network source then tries its disk cache and, failing
 * that, starts a request and returns a null image. The reply ends up in arrived, which stores the
 * tile in both caches and emits tileready, or records the failure and emits tilefailed.
 * createtilesource picks the source from the settings.
 */
#include "platform/maptiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The slashes keep tiles apart: 5/1/12 and 5/11/2 would both read 5112 without them.
QString key(int z, int x, int y) { return QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y); }

// A tile file as an image; a null image for a missing file or one that is
// not an image (a file on disk is not trusted to be one).
QImage readtile(const QString &path) {
    if (!QFileInfo::exists(path))
        return {};
    QImage img;
    if (!img.load(path))
        return {};
    return img;
}

// About 64 MB of decoded 256-pixel tiles.
constexpr int memorytiles = 256;

} // namespace

QString tilepath(const QString &folder, int z, int x, int y) {
    return QStringLiteral("%1/%2/%3/%4.png").arg(folder).arg(z).arg(x).arg(y);
}

Tfoldertiles::Tfoldertiles(QString folder, QObject *parent)
    : Ttilesource(parent), folder_(std::move(folder)), memory_(memorytiles) {}

QImage Tfoldertiles::tile(int z, int x, int y) {
    const QString k = key(z, x, y);
    if (QImage *img = memory_.object(k))
        return *img;
    // A missing file is not remembered, so one added later is found at the next call.
    QImage img = readtile(tilepath(folder_, z, x, y));
    if (!img.isNull())
        memory_.insert(k, new QImage(img));
    return img;
}

QString tileurl(const QString &pattern, int z, int x, int y) {
    QString u = pattern;
    u.replace(QLatin1String("${z}"), QString::number(z));
    u.replace(QLatin1String("${x}"), QString::number(x));
    u.replace(QLatin1String("${y}"), QString::number(y));
    return u;
}

Tnettiles::Tnettiles(QString pattern, QString cachefolder, QObject *parent)
    : Ttilesource(parent), pattern_(std::move(pattern)), cache_(std::move(cachefolder)), memory_(memorytiles) {}

Tnettiles::~Tnettiles() {
    // Replies still running are abandoned: their finished signal must not
    // reach a source that is gone.
    if (network_)
        for (QNetworkReply *r : network_->findChildren<QNetworkReply *>()) {
            // abort emits finished at once, so the disconnect has to come first.
            r->disconnect(this);
            r->abort();
        }
}

QImage Tnettiles::tile(int z, int x, int y) {
    const QString k = key(z, x, y);
    if (QImage *img = memory_.object(k))
        return *img;
    // Repaints ask for the same tile again and again; this stops a second request while one runs,
    // and a retry after a failure.
    if (pending_.contains(k) || failed_.contains(k))
        return {};
    QImage img = readtile(tilepath(cache_, z, x, y));
    if (!img.isNull()) {
        memory_.insert(k, new QImage(img));
        return img;
    }
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(tileurl(pattern_, z, x, y))};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Zorv"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(20000);
    QNetworkReply *reply = network_->get(request);
    pending_.insert(k);
    ++requests_;
    connect(reply, &QNetworkReply::finished, this, [this, reply, z, x, y] { arrived(reply, z, x, y); });
    return {};
}

void Tnettiles::arrived(QNetworkReply *reply, int z, int x, int y) {
    // This runs inside the reply's own signal, so deletion is deferred; the reply can still be
    // read below.
    reply->deleteLater();
    const QString k = key(z, x, y);
    // Left in pending_, the tile could not be loaded again once memory_ had evicted it.
    pending_.remove(k);
    QImage img;
    QByteArray bytes;
    if (reply->error() == QNetworkReply::NoError) {
        bytes = reply->readAll();
        img.loadFromData(bytes);
    }
    if (img.isNull()) {
        failed_.insert(k);
        emit tilefailed(z, x, y);
        return;
    }
    // Kept on disk as it came; a failed write only costs a later fetch.
    const QString path = tilepath(cache_, z, x, y);
    if (!cache_.isEmpty() && QDir().mkpath(QFileInfo(path).path())) {
        // QSaveFile replaces the target only on commit, so a short write leaves no partial tile to
        // be read later.
        QSaveFile f(path);
        if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
            f.commit();
    }
    // Stored before the signal, so a receiver that calls tile at once gets the image.
    memory_.insert(k, new QImage(img));
    emit tileready(z, x, y);
}

Tmaptilesettings mapsettings() {
    // A key that was never set gives an empty string, which createtilesource takes as not set.
    QSettings s;
    Tmaptilesettings m;
    m.folder = s.value(QStringLiteral("streetmap/tilefolder")).toString();
    m.url = s.value(QStringLiteral("streetmap/tileurl")).toString();
    m.cache = s.value(QStringLiteral("streetmap/tilecache")).toString();
    return m;
}

Ttilesource *createtilesource(const Tmaptilesettings &s, QObject *parent) {
    if (!s.folder.isEmpty())
        return new Tfoldertiles(s.folder, parent);
    if (s.url.isEmpty())
        return nullptr;
    QString cache = s.cache;
    if (cache.isEmpty())
        cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tiles");
    // One cache folder per address, so tiles of another server never stand in.
    cache += QLatin1Char('/') +
             QString::fromLatin1(QCryptographicHash::hash(s.url.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    return new Tnettiles(s.url, cache, parent);
}
