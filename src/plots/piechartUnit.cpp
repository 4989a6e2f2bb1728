#include "plots/piechartUnit.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "sheet/sheetservice.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphshapes.h"
#include "graph/graphtexts.h"
#include "numlib/runhooks.h"
#include "platform/dialogs.h"
#include "platform/widgets.h"

namespace {

constexpr Tplotframespec pieframe{"piechartForm", "Pie chart", 385, 405, false, true};

constexpr int maxpies = 5;
constexpr double radius = 100, spacing = 400, explodeshift = 15;
constexpr double labelradius = 120, leaderstart = 105;

std::string piechartentry(const Tstrings &list, int k) {
    return k >= 1 && k <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(k - 1)] : std::string();
}

// "Explode one"'s list: "None", then a row's name for each row. A pie of
// 10^6 rows would have the list make 10^6 items at once on the
// user-interface thread (more than a second); this one makes each name's
// text only when the list shows it.
class Texplodelist final : public QAbstractListModel {
  public:
    Texplodelist(Tstrings names, int rows, QObject *parent)
        : QAbstractListModel(parent), names_(std::move(names)), rows_(rows) {}
    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : rows_ + 1;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        if (index.row() == 0)
            return qs("None");
        return QString::fromStdString(piechartentry(names_, index.row()));
    }

  private:
    Tstrings names_;
    int rows_;
};

} // namespace

int piepaintboxheight(int width, int numcolumns) {
    static constexpr int margin[maxpies + 1] = {0, 20, 81, 103, 111, 115};
    if (numcolumns < 1 || numcolumns > maxpies)
        return -1;
    return static_cast<int>(std::lround(width * 360.0 / (numcolumns * spacing - 40))) + margin[numcolumns];
}

TpiechartForm::TpiechartForm(QWidget *owner) : Tplotframe(owner, pieframe) {
    auto checkbox = [this](const char *name, const char *caption, bool on) {
        QCheckBox *box = check(name, caption, on);
        options()->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &TpiechartForm::optionChange);
        return box;
    };
    rowlabelsCheck = checkbox("rowlabelsCheck", "Row labels", false);
    doughCheck = checkbox("doughCheck", "Doughnut", false);
    explodeCheck = checkbox("explodeCheck", "Explode all", false);
    options()->addWidget(named(new QLabel(qs("Explode one")), "Label1"));
    explodeCombo = named(new QComboBox, "explodeCombo");
    // Rows of one height: the open list measures none of its 10^6 names.
    if (auto *view = qobject_cast<QListView *>(explodeCombo->view()))
        view->setUniformItemSizes(true);
    options()->addWidget(explodeCombo);
    connect(explodeCombo, &QComboBox::currentIndexChanged, this, &TpiechartForm::optionChange);
    legendCheck = checkbox("legendCheck", "Legend", true);
    PaintBox1->installEventFilter(this);
    // With its height fixed the paint box stays at the top of its room.
    PaintBox1->parentWidget()->layout()->setAlignment(PaintBox1, Qt::AlignTop);
    adjustSize();
}

bool TpiechartForm::takeselection(Tsheetservice &sheet) {
    TcolumnsP c;
    if (!sheet.getcolumns(c))
        return false;
    if (c->numcolumns > maxpies) {
        dialogs().error("Max 5 columns");
        return false;
    }
    for (const TcolumnP &col : c->columnlist)
        if (col->isstring()) {
            dialogs().error("Column \"" + col->name + "\" holds text and cannot be plotted");
            return false;
        }
    columns = std::move(c);
    return true;
}

void TpiechartForm::setupcontrols() {
    // Filling the list re-plots through its handler; the plot that counts
    // comes after, with "None" chosen.
    const QSignalBlocker quiet(explodeCombo);
    const Tcolumn &first = *columns->columnlist.front();
    // The list's earlier model, a child of the box, goes with the change.
    explodeCombo->setModel(new Texplodelist(columns->rownames, first.nall, explodeCombo));
    explodeCombo->setCurrentIndex(0);
    keepround();
}

void TpiechartForm::setupgraph(grcontext &g) {
    g.axes = false;
    g.frame = false;
}

TpiechartForm::Tplotdrawing TpiechartForm::plotdrawing() {
    if (!columns)
        return {};
    struct Toptions {
        bool legend, explodeall, labels, doughnut;
        int exploded;
    };
    const Toptions o{legendCheck->isChecked(), explodeCheck->isChecked(), rowlabelsCheck->isChecked(),
                     doughCheck->isChecked(), explodeCombo->currentIndex()};
    return [this, o](grcontext &g, const Trunhooks &hooks) {
        const Tcolumns &cs = *columns;
        const int m = cs.numcolumns;
        g.xscalestart = -180;
        g.xscaleend = (m - 1) * spacing + 180;
        g.yscalestart = -180;
        g.yscaleend = 180;
        setscale(g);

        // Colour k belongs to the k-th value of every column and to the k-th
        // row in the legend, so there are as many as the longer of the two
        // lists.
        int c = cs.numrows;
        for (const TcolumnP &col : cs.columnlist)
            c = std::max(c, col->nall);
        std::vector<TAlphaColor> colours(static_cast<std::size_t>(c), claBlack);
        makecolors(colours, c, g);
        auto colour = [&](int k) { return colours[static_cast<std::size_t>(k - 1)]; };

        g.legend = o.legend;
        if (g.legend) {
            g.legendstringlist.emplace();
            g.legendcolors.setlength(cs.numrows + 1);
            for (int k = 1; k <= cs.numrows; ++k) {
                g.legendstringlist->push_back(piechartentry(cs.rownames, k));
                g.legendcolors[k] = colour(k);
            }
        }

        // A pie of 10^6 slices is long: a stop is heard within it.
        Tpacer pacer(hooks);
        for (int i = 1; i <= m; ++i) {
            if (!hooks.goon(-1))
                return;
            const Tcolumn &col = *cs.columnlist[static_cast<std::size_t>(i - 1)];
            const double x = (i - 1) * spacing;
            if (m > 1)
                addtextcenter(g, x, 165, 1, claBlack, col.name, true);
            double total = 0;
            for (int k = 1; k <= col.nall; ++k)
                if (col.vec[k] != MISSING)
                    total += col.vec[k];
            if (!(total > 0))
                continue;
            // Slices start at 12 o'clock and follow clockwise.
            double g0 = 90;
            for (int k = 1; k <= col.nall; ++k) {
                if (k % 1024 == 0 && !pacer.goon(-1))
                    return;
                const double v = col.vec[k];
                if (v == MISSING)
                    continue;
                const double sweep = v * 360 / total;
                double mid = (g0 - v * 180 / total) * std::numbers::pi / 180;
                if (mid < 0)
                    mid += 2 * std::numbers::pi;
                else if (mid > 2 * std::numbers::pi)
                    mid -= 2 * std::numbers::pi;
                double dx = 0, dy = 0;
                if (o.explodeall || o.exploded == k) {
                    dx = explodeshift * std::cos(mid);
                    dy = explodeshift * std::sin(mid);
                }
                dx += x;
                addsector(g, g0 - sweep, g0, radius, dx, dy, 1, colour(k), TStrokeDash::Solid, false, false);
                if (o.labels) {
                    const double lx = dx + labelradius * std::cos(mid), ly = dy + labelradius * std::sin(mid);
                    if (mid < std::numbers::pi / 2 || mid > 3 * std::numbers::pi / 2)
                        addtext(g, lx, ly, 1, claBlack, " " + piechartentry(cs.rownames, k), true);
                    else
                        addtextright(g, lx, ly, 1, claBlack, piechartentry(cs.rownames, k) + "  ", true);
                    addline(g, dx + leaderstart * std::cos(mid), dy + leaderstart * std::sin(mid), lx, ly, 1,
                            claBlack, TStrokeDash::Solid, -1);
                }
                g0 -= sweep;
            }
            // Drawn after its pie's slices, so the hole covers them.
            if (o.doughnut)
                addbubble(g, x, 0, 50, claBlack, claWhite, false, 0);
        }
        setscale(g);
    };
}

// The legend the drawing laid out may have moved the plot's top edge.
void TpiechartForm::drawingshown() { keepround(); }

void TpiechartForm::resizeEvent(QResizeEvent *event) {
    Tplotframe::resizeEvent(event);
    keepround();
}

bool TpiechartForm::eventFilter(QObject *watched, QEvent *event) {
    // The layout may give the paint box its width after the window's own
    // resize, so its height follows the paint box's resizes too.
    if (watched == PaintBox1 && event->type() == QEvent::Resize)
        keepround();
    return Tplotframe::eventFilter(watched, event);
}

void TpiechartForm::keepround() {
    if (!columns)
        return;
    // A legend of more rows than the top margin holds moves the plot area's
    // top edge down (setscale): the box grows by as much, or the pies,
    // scaled to the width, would reach up into the legend.
    const int extra = grc ? static_cast<int>(std::lround(grc->topmargin - plottop)) : 0;
    const int h = piepaintboxheight(PaintBox1->width(), columns->numcolumns) + std::max(extra, 0);
    if (h > 0 && PaintBox1->height() != h)
        PaintBox1->setFixedHeight(h);
}
