#include "ordination/scoreplot.h"

#include <QPainter>
#include <QWidget>

#include "graph/graphprefUnit.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/grouphulls.h"
#include "platform/dialogs.h"
#include "plots/plotframe.h"

namespace {
constexpr TAlphaColor bluecolour = 0xFF0000FFu;
} // namespace

Tplotpage::Tplotpage(QWidget *owner, const char *paintboxname, int width, int height)
    : bitmap(width, height, QImage::Format_ARGB32_Premultiplied), paintbox(new Tpaintbox(QSize(width, height))),
      owner_(owner) {
    bitmap.fill(Qt::white);
    paintbox->setObjectName(QString::fromLatin1(paintboxname));
    paintbox->onpaint = [this] { paint(); };
    paintbox->onresize = [this] { resized(); };
}

Tplotpage::~Tplotpage() {
    // The paint box may outlive the page by a moment while the window's
    // children go: it must not call back into a page that is gone.
    paintbox->onpaint = nullptr;
    paintbox->onresize = nullptr;
    if (grc)
        freegraph(grc);
}

grcontext &Tplotpage::start(const std::function<void(grcontext &)> &setup) {
    if (grc) {
        cleargraph(*grc);
    } else {
        grc = creategraph(&bitmap, paintbox, owner_);
        if (setup)
            setup(*grc);
    }
    setscale(*grc);
    return *grc;
}

void Tplotpage::finish() {
    drawgraph(*grc);
    paintbox->update();
}

void Tplotpage::showsettings() {
    if (!grc)
        return;
    showgraphsettings(*grc);
}

void Tplotpage::paint() {
    QPainter painter(paintbox);
    painter.fillRect(paintbox->rect(), Qt::white);
    painter.drawImage(QPointF(0, 0), bitmap);
}

void Tplotpage::resized() {
    if (!grc || paintbox->width() <= 0 || paintbox->height() <= 0)
        return;
    if (bitmap.size() != paintbox->size()) {
        bitmap = QImage(paintbox->size(), QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::white);
    }
    setscale(*grc);
    drawgraph(*grc);
    paintbox->update();
}

void scoreplot(grcontext &grc, const Tmyarray &rows, const TarrayE &x, const TarrayE &y, const std::string &xtitle,
               const std::string &ytitle, const Tscoreoverlays &overlays,
               const std::function<void(grcontext &)> &extra) {
    grc.xlabeltext = xtitle;
    grc.ylabeltext = ytitle;
    const int M = rows.numrows;
    addsymbolpoints(grc, x, y, 1, rows.rowsymbols, rows.rowcolors, false);
    if (extra)
        extra(grc);
    addpointlabels(grc, x, y, bluecolour, rows.rownames, overlays.rowlabels, false);
    if (overlays.hulls)
        addconvexhulls(grc, x, y, rows.group1nums, rows.numgroups1, rows.rowcolors, false);
    if (overlays.ellipses)
        addgroupellipses(grc, x, y, rows.group1nums, rows.rowcolors, false);
    if (overlays.mst)
        addmst(grc, x, y, M, false);
    if (overlays.grouplabels)
        addgrouplabels(grc, x, y, rows.group1nums, rows.group1names, false);
    autoscale(grc, true, true);
}

