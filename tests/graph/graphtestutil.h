// Helpers shared by the graph engine's tests: a context on its own bitmap,
// temporary files and the external checkers (xmllint, qpdf, rsvg-convert,
// pdftoppm), which a test skips without.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "graph/graphscale.h"

// A context drawing into a bitmap of W x H pixels, viewport set and scaled.
struct Tgraphfixture {
    QImage bitmap;
    grcontextP grc;
    Tgraphfixture(int W, int H, double xs = 0, double xe = 1, double ys = 0, double ye = 1)
        : bitmap(W, H, QImage::Format_ARGB32_Premultiplied), grc(creategraph(&bitmap, nullptr, nullptr)) {
        bitmap.fill(Qt::transparent);
        grc->xscalestart = xs;
        grc->xscaleend = xe;
        grc->yscalestart = ys;
        grc->yscaleend = ye;
        setscale(*grc);
    }
};

// Serves events until done() holds or `ms` milliseconds have gone; true when
// done() held (an export that writes on a thread of its own hands back
// through the event loop).
inline bool serveeventsuntil(const std::function<bool()> &done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline std::string readfile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

inline bool writefile(const QString &path, const std::string &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

inline bool havetool(const char *name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

struct Ttoolresult {
    int exitcode = -1;
    std::string output; // stdout and stderr together
};

inline Ttoolresult runtool(const char *name, const QStringList &args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromLatin1(name), args);
    Ttoolresult r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitcode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = p.readAll().toStdString();
    return r;
}

// Skips the calling test when the tool is missing (CI installs them all).
#define REQUIRE_TOOL(name)                                                                                        \
    do {                                                                                                          \
        if (!havetool(name))                                                                                      \
            GTEST_SKIP() << name << " is not installed";                                                          \
    } while (0)

// Grey level of each pixel after a 3 x 3 box blur (border pixels 255), so
// that edges placed half a pixel apart by different rasterisers compare as
// near equal. The cross-output tests compare bitmaps, SVG and PDF rasters
// with it.
inline std::vector<double> blurredgrey(const QImage &src) {
    const QImage im = src.convertToFormat(QImage::Format_RGB32);
    const int w = im.width(), h = im.height();
    std::vector<double> g(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)), out(g.size(), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g[static_cast<std::size_t>(y * w + x)] = qGray(im.pixel(x, y));
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            double s = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    s += g[static_cast<std::size_t>((y + dy) * w + x + dx)];
            out[static_cast<std::size_t>(y * w + x)] = s / 9;
        }
    return out;
}

// How far two rasters of one size differ, after blurredgrey on both: a
// pixel differs when its grey levels are more than `tolerance` apart (of
// 255), and "inked" counts the pixels the first image draws darker than
// light grey, so a test can tell an empty picture from a matching one. With
// `nearest`, each pixel is compared with the closest of the other image's
// pixel and its eight neighbours, both ways: for outputs whose rasterisers
// place curves a pixel apart, while a misplaced or wrongly coloured object
// still differs over whole areas. Pixels inside `skip` are not compared.
struct Trastercomparison {
    int differing = 0;
    double maxdiff = 0;
    int inked = 0;
};

inline Trastercomparison rastercompare(const QImage &first, const QImage &second, double tolerance = 60,
                                       bool nearest = false, const QRect &skip = QRect()) {
    Trastercomparison c;
    const int w = first.width(), h = first.height();
    if (second.width() != w || second.height() != h) {
        c.differing = w * h;
        return c;
    }
    const std::vector<double> a = blurredgrey(first), b = blurredgrey(second);
    auto at = [w](const std::vector<double> &v, int x, int y) { return v[static_cast<std::size_t>(y * w + x)]; };
    auto closest = [&](const std::vector<double> &u, const std::vector<double> &v, int x, int y) {
        double best = 1e9;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                best = std::min(best, std::fabs(at(u, x, y) - at(v, x + dx, y + dy)));
        return best;
    };
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            if (skip.contains(x, y))
                continue;
            const double d =
                nearest ? std::max(closest(a, b, x, y), closest(b, a, x, y)) : std::fabs(at(a, x, y) - at(b, x, y));
            c.inked += at(a, x, y) < 200;
            c.maxdiff = std::max(c.maxdiff, d);
            c.differing += d > tolerance;
        }
    return c;
}

// The SVG file passes xmllint and the PDF file qpdf --check, where the tools
// are installed.
inline void expectvalidfiles(const QString &svgpath, const QString &pdfpath) {
    if (havetool("xmllint")) {
        const Ttoolresult x = runtool("xmllint", {QStringLiteral("--noout"), svgpath});
        EXPECT_EQ(x.exitcode, 0) << x.output;
    }
    if (havetool("qpdf")) {
        const Ttoolresult q = runtool("qpdf", {QStringLiteral("--check"), pdfpath});
        EXPECT_EQ(q.exitcode, 0) << q.output;
    }
}

// The golden file's path; with ZORV_UPDATE_GOLDEN=1 the text is written there
// and the comparison passes.
inline void expectgolden(const std::string &name, const std::string &actual) {
    const QString path = QStringLiteral(ZORV_GRAPH_GOLDEN_DIR "/") + QString::fromStdString(name);
    if (qEnvironmentVariableIntValue("ZORV_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(writefile(path, actual)) << path.toStdString();
        return;
    }
    const std::string expected = readfile(path);
    ASSERT_FALSE(expected.empty()) << "missing golden file " << path.toStdString();
    EXPECT_TRUE(expected == actual) << "differs from golden file " << path.toStdString();
}
