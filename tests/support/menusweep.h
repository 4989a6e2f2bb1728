// What the menu sweeps share: the menu's commands, the windows a command
// made, and whether a window's results can be seen.
#pragma once

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QFontMetrics>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>

#include <set>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/frame3d.h"
#include "frames/plotframe.h"
#include "frames/plotpage.h"
#include "platform/form.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"

// Whether a cell shows a number that is not one ("nan", "-INF"): the words
// alone, so that a title such as "Dominance" passes.
inline bool shownotanumber(const std::string &cell) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (const char *word : {"NAN", "INF", "nan", "inf"})
        for (std::size_t at = cell.find(word); at != std::string::npos; at = cell.find(word, at + 1))
            if ((at == 0 || !letter(cell[at - 1])) && (at + 3 >= cell.size() || !letter(cell[at + 3])))
                return true;
    return false;
}

// The first number of a result grid that is not shown whole ("" when every
// one is): a cell holding a number whose text, as the grid paints it, is
// wider than the room the style leaves it, so that the style would cut it
// off with an ellipsis ("0.…"). The room is Qt's own rule for eliding an
// item's text: its text rectangle less the focus frame's margin and one
// pixel on each side. A number too wide for even one digit shows as "#"s.
inline std::string cutnumber(const Tresultgrid &g) {
    const QStyle *style = g.style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    const QFontMetrics metrics(g.font());
    for (int r = 0; r < g.rowcount(); ++r) {
        if (g.isRowHidden(r) || g.rowHeight(r) <= 0 || g.columnSpan(r, 0) > 1)
            continue; // hidden, or a title row across the grid
        for (int c = 0; c < g.colcount(); ++c) {
            double v = 0;
            const std::string text = g.cells(c, r);
            if (g.isColumnHidden(c) || g.columnWidth(c) <= 0 || !trystrtofloat(text, v))
                continue;
            const std::string shown = g.shown(c, r);
            QStyleOptionViewItem opt;
            opt.initFrom(g.viewport());
            opt.widget = &g;
            opt.rect = g.visualRect(g.model()->index(r, c));
            opt.font = g.font();
            opt.fontMetrics = metrics;
            opt.features = QStyleOptionViewItem::HasDisplay;
            opt.text = QString::fromStdString(shown);
            opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, &g).width() - 2 * margin;
            const bool hashes = !shown.empty() && shown.find_first_not_of('#') == std::string::npos;
            double w = 0;
            if ((!hashes && !trystrtofloat(shown, w)) || metrics.horizontalAdvance(opt.text) > room)
                return g.objectName().toStdString() + " (" + std::to_string(c) + ", " + std::to_string(r) + ") \"" +
                       text + "\" shown as \"" + shown + "\" in " + std::to_string(room) + " pixels";
        }
    }
    return "";
}

// The leaf commands of a menu tree, in menu order.
inline void menuleaves(const QList<QAction *> &actions, std::vector<QAction *> &out) {
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        if (QMenu *m = a->menu())
            menuleaves(m->actions(), out);
        else
            out.push_back(a);
    }
}

inline std::set<QWidget *> toplevelwindows() {
    const QWidgetList l = QApplication::topLevelWidgets();
    return {l.begin(), l.end()};
}

// The windows that appeared since `before`.
inline std::vector<QPointer<Tform>> madesince(const std::set<QWidget *> &before) {
    std::vector<QPointer<Tform>> made;
    for (QWidget *w : toplevelwindows())
        if (auto *f = dynamic_cast<Tform *>(w); f && !before.count(w))
            made.emplace_back(f);
    return made;
}

// Serves events until every analysis window among `made` has handed its
// computation back (at most a minute in all).
// Whether a window's task (of an analysis, a plot or a 3D window) runs.
inline bool taskrunning(const QWidget *w) {
    if (const auto *a = qobject_cast<const Tanalysisframe *>(w))
        return a->processing;
    // A plot window's drawing that begins once its numbers are in counts too.
    if (const auto *p = qobject_cast<const Tplotframe *>(w))
        return p->processing || p->drawingwanted();
    if (const auto *f = qobject_cast<const T3dframe *>(w))
        return f->processing;
    return false;
}

inline void waitforresults(const std::vector<QPointer<Tform>> &made) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        bool busy = false;
        for (const QPointer<Tform> &f : made)
            if (taskrunning(f.data()))
                busy = true;
        if (!busy || t.elapsed() > 60000)
            return;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// The outputs a user reads in a window: its result grids, reports and graphs.
inline std::vector<QWidget *> resultoutputs(QWidget &window) {
    std::vector<QWidget *> out;
    for (QWidget *w : window.findChildren<QWidget *>())
        if (qobject_cast<Tresultgrid *>(w) || qobject_cast<Treporttext *>(w) || qobject_cast<Tpaintbox *>(w))
            out.push_back(w);
    return out;
}

// Why an output cannot be seen in its window once the tabs above it show
// its page ("" when it can): hidden, of no size, or placed outside.
inline std::string unseen(QWidget &window, QWidget &output) {
    for (QWidget *w = &output; w && w != &window; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
    QApplication::processEvents();
    const std::string name = output.objectName().toStdString() + " (" + output.metaObject()->className() + ")";
    if (!output.isVisibleTo(&window))
        return name + " is hidden";
    if (output.width() <= 0 || output.height() <= 0)
        return name + " has no size";
    const QRect placed(output.mapTo(&window, QPoint(0, 0)), output.size());
    if (!window.rect().intersects(placed))
        return name + " lies outside the window";
    return "";
}
