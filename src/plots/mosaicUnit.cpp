#include "plots/mosaicUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "graph/graphcolors.h"
#include "graph/graphlabels.h"
#include "graph/graphscale.h"
#include "graph/graphshapes.h"
#include "graph/graphtexts.h"
#include "numlib/runhooks.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "sheet/negativecounts.h"
#include "sheet/sheetservice.h"

namespace {

constexpr Tplotframespec mosaicframe{"mosaicForm", "Mosaic plot", 404, 375, true, true};

std::string entry(const Tstrings &list, int k) {
    return k >= 1 && k <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(k - 1)] : std::string();
}

using Tcombo = std::tuple<int, int, int>;

// Row of each group combination of the grouped layouts.
std::map<Tcombo, int> combinations(const Tmyarray &a, int dims) {
    std::map<Tcombo, int> rows;
    for (int i = 1; i <= a.numrows; ++i)
        rows.emplace(Tcombo{a.group1nums[i], a.group2nums[i], dims == 3 ? a.group3nums[i] : 0}, i);
    return rows;
}

} // namespace

TmosaicForm::TmosaicForm(QWidget *owner) : Tplotframe(owner, mosaicframe) {
    spacingTrack = named(new QSlider(Qt::Horizontal), "spacingTrack");
    spacingTrack->setRange(0, 5);
    spacingTrack->setValue(2);
    Label1 = named(new QLabel(qs("Spacing: 2")), "Label1");
    options()->addWidget(Label1);
    options()->addWidget(spacingTrack);
    connect(spacingTrack, &QSlider::valueChanged, this, &TmosaicForm::columnsplot);
    auto *GroupBox1 = named(new QGroupBox(qs("Annotation")), "GroupBox1");
    new QVBoxLayout(GroupBox1);
    noneRadio = radio(GroupBox1, "noneRadio", "None", true);
    givenRadio = radio(GroupBox1, "givenRadio", "Given values");
    percentRadio = radio(GroupBox1, "percentRadio", "Percentages");
    options()->addWidget(GroupBox1);
    // Only the button that became checked re-plots, so a switch plots once.
    for (QRadioButton *b : {noneRadio, givenRadio, percentRadio})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                columnsplot();
        });
    hidezeroCheck = check("hidezeroCheck", "Hide zero cells");
    options()->addWidget(hidezeroCheck);
    connect(hidezeroCheck, &QCheckBox::toggled, this, &TmosaicForm::columnsplot);
    adjustSize();
}

bool TmosaicForm::takeselection(Tsheetservice &sheet) {
    TmyarrayP a;
    if (!sheet.getarray(a, false))
        return false;
    int dims2 = 2, n1 = 0, n2 = 0, n3 = 0, n4 = 0;
    if (a->numcolumns >= 3) {
        dialogs().error("Too many columns - must be either 2, or 1 with groups");
        return false;
    }
    if (a->numcolumns == 2) {
        n1 = a->numrows;
        n2 = 2;
    } else {
        dims2 = a->numgroups;
        n1 = a->numgroups1;
        n2 = a->numgroups2;
        n3 = a->numgroups3;
        n4 = a->numgroups4;
        if (dims2 != 2 && dims2 != 3) {
            dialogs().error("Must have either 2 or 3 group columns");
            return false;
        }
        if (combinations(*a, dims2).size() != static_cast<std::size_t>(a->numrows)) {
            dialogs().error("Duplicate group assignments - must be unique");
            return false;
        }
    }
    if (!countsnonnegative(*a))
        return false;
    for (int i = 1; i <= a->numrows; ++i)
        for (int j = 1; j <= a->numcolumns; ++j)
            if (a->arr[i][j] == MISSING)
                a->arr[i][j] = 0;
    dims = dims2;
    N1 = n1;
    N2 = n2;
    N3 = n3;
    N4 = n4;
    arr = std::move(a);
    return true;
}

void TmosaicForm::setupgraph(grcontext &g) {
    g.axes = false;
    g.frame = false;
    // Thin categories leave no room for their names: those are left out,
    // and the plot says how many, rather than run into their neighbours.
    g.dropunplacedlabels = true;
}

namespace {

// A column's name stands over its own tiles, between the column's top and
// the picture's, or is left out (and counted) where the column is too
// narrow for it: moved aside, it stood over a neighbour's tiles.
void overitscolumn(grobject &name, double x, double w, double columntop, double viewtop) {
    keeplabelinside(name, x, columntop, x + w, viewtop);
}

// The legend of the tile colours: one entry per category of the stacked
// factor, in its tiles' colour; none for a single category.
template <class Name>
void tilelegend(grcontext &g, const std::vector<TAlphaColor> &colours, int n, Name name) {
    g.legend = n > 1;
    g.legendstringlist.emplace();
    if (n <= 1)
        return;
    g.legendcolors.setlength(n + 1);
    for (int k = 1; k <= n; ++k) {
        g.legendstringlist->push_back(name(k));
        g.legendcolors[k] = colours[static_cast<std::size_t>(k - 1)];
    }
}

} // namespace

struct TmosaicForm::Tpace {
    explicit Tpace(const Trunhooks &hooks) : pacer(hooks) {}
    Tpacer pacer;
    long steps = 0;
    bool goon() { return ++steps % 1024 != 0 || pacer.goon(-1); }
};

void TmosaicForm::cell(grcontext &g, double x, double &y, double w, double h, double count, double total,
                       TAlphaColor colour, const Tlayout &o) const {
    if (h > 0 || !o.hidezero)
        addrect(g, x, y - h, x + w, y, 1, colour, false);
    if (o.given || o.percent) {
        const std::string text = o.given ? floattostr(count) : floattostrg(100 * count / total, 3);
        addtext(g, x + w / 2 - 3, y - h / 2 + 1, 2, claBlack, text, true);
        // A count across a tile's edge would read as the neighbour's: it
        // stands in its own tile or, in a tile too small for it, is left out.
        keeplabelinside(g.grobjects.back(), x, y - h, x + w, y);
    }
    y -= h + o.s;
}

// Two count columns, one row per category of the stacked factor. A column
// whose total is 0 keeps its name and its gap but draws nothing; the row
// names then go with the first column that draws.
bool TmosaicForm::tablelayout(grcontext &g, const Tlayout &o, Tpace &pace) const {
    const Tmyarray &a = *arr;
    const double s = o.s;
    const int N1 = o.N1;
    const int R = N1;
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(std::max(R, 1)), claBlack);
    makecolors(colours, R, g);
    double T = 0;
    for (int i = 1; i <= R; ++i)
        T += a.arr[i][1] + a.arr[i][2];
    tilelegend(g, colours, R, [&](int i) { return entry(a.rownames, i); });
    double x = 0;
    bool rownames = false;
    for (int j = 1; j <= 2; ++j) {
        const std::size_t name = g.grobjects.size();
        addtext(g, x, R * s + 107, 1, claBlack, entry(a.colnames, j), true);
        double S = 0;
        for (int i = 1; i <= R; ++i)
            S += a.arr[i][j];
        if (T <= 0 || S <= 0) {
            x += s;
            continue;
        }
        const double w = 100 * S / T;
        double y = R * s + 100;
        overitscolumn(g.grobjects[name], x, w, y, R * s + 115);
        for (int i = 1; i <= R; ++i) {
            const double h = 100 * a.arr[i][j] / S;
            if (!rownames)
                addtextrot(g, -8, y - h, 2, 0, claBlack, entry(a.rownames, i));
            cell(g, x, y, w, h, a.arr[i][j], T, colours[static_cast<std::size_t>(i - 1)], o);
            if (!pace.goon())
                return false;
        }
        rownames = true;
        x += w + s;
    }
    g.xscalestart = -10;
    g.xscaleend = 2 * s + 100;
    g.yscalestart = 0;
    g.yscaleend = R * s + 115;
    return true;
}

// One count per row, its categories in group columns 1 and 2.
bool TmosaicForm::twowaylayout(grcontext &g, const Tlayout &o, Tpace &pace) const {
    const Tmyarray &a = *arr;
    const double s = o.s;
    const int N1 = o.N1, N2 = o.N2;
    const auto rows = combinations(a, 2);
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(std::max(N1, 1)), claBlack);
    makecolors(colours, N1, g);
    double T = 0;
    for (int i = 1; i <= a.numrows; ++i)
        T += a.arr[i][1];
    tilelegend(g, colours, N1, [&](int g1) { return entry(a.group1names, g1); });
    double x = 0;
    bool rownames = false;
    for (int g2 = 1; g2 <= N2; ++g2) {
        // Each category scans the rows: asked by time.
        if (!pace.pacer.goon(-1))
            return false;
        const std::size_t name = g.grobjects.size();
        addtext(g, x, N1 * s + 107, 1, claBlack, entry(a.group2names, g2), true);
        double S = 0;
        for (int i = 1; i <= a.numrows; ++i)
            if (a.group2nums[i] == g2)
                S += a.arr[i][1];
        if (T <= 0 || S <= 0) {
            x += s;
            continue;
        }
        const double w = 100 * S / T;
        double y = N1 * s + 100;
        overitscolumn(g.grobjects[name], x, w, y, N1 * s + 115);
        for (int g1 = 1; g1 <= N1; ++g1) {
            const auto r = rows.find(Tcombo{g1, g2, 0});
            if (r == rows.end())
                continue;
            const double count = a.arr[r->second][1];
            const double h = 100 * count / S;
            if (!rownames)
                addtextrot(g, -8, y - h + 1, 2, 0, claBlack, entry(a.group1names, g1));
            cell(g, x, y, w, h, count, T, colours[static_cast<std::size_t>(g1 - 1)], o);
            if (!pace.goon())
                return false;
        }
        rownames = true;
        x += w + s;
    }
    g.xscalestart = -10;
    g.xscaleend = N2 * s + 100;
    g.yscalestart = 0;
    g.yscaleend = N1 * s + 115;
    return true;
}

// One band per category of group column 1, in it one column per category of
// group column 2, in each column the categories of group column 3 stacked.
// A band or column whose total is 0 draws nothing and takes one gap.
bool TmosaicForm::threewaylayout(grcontext &g, const Tlayout &o, Tpace &pace) const {
    const Tmyarray &a = *arr;
    const double s = o.s;
    const int N1 = o.N1, N2 = o.N2;
    const int N3 = o.N3;
    const auto rows = combinations(a, 3);
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(std::max(N3, 1)), claBlack);
    makecolors(colours, N3, g);
    double T = 0;
    for (int i = 1; i <= a.numrows; ++i)
        T += a.arr[i][1];
    tilelegend(g, colours, N3, [&](int g3) { return entry(a.group3names, g3); });
    const double y0 = (N1 - 1) * 2 * s + N1 * (N3 - 1) * s + 100;
    double top = y0;
    bool g3names = false;
    for (int g1 = 1; g1 <= N1; ++g1) {
        double B = 0;
        for (int i = 1; i <= a.numrows; ++i)
            if (a.group1nums[i] == g1)
                B += a.arr[i][1];
        const double bandheight = T > 0 ? 100 * B / T : 0;
        addtextrot(g, -14, top - bandheight + 1, 1, 0, claBlack, entry(a.group1names, g1));
        double x = 0;
        double bottom = top; // the lowest point the band's columns reached
        for (int g2 = 1; g2 <= N2; ++g2) {
            if (!pace.pacer.goon(-1))
                return false;
            const std::size_t name = g.grobjects.size();
            if (g1 == 1)
                addtext(g, x, y0 + 10, 1, claBlack, entry(a.group2names, g2), true);
            double S = 0;
            for (int i = 1; i <= a.numrows; ++i)
                if (a.group1nums[i] == g1 && a.group2nums[i] == g2)
                    S += a.arr[i][1];
            if (B <= 0 || S <= 0) {
                x += s;
                continue;
            }
            const double w = 100 * S / B;
            double y = top;
            if (g1 == 1)
                overitscolumn(g.grobjects[name], x, w, y, y0 + 15);
            for (int g3 = 1; g3 <= N3; ++g3) {
                const auto r = rows.find(Tcombo{g1, g2, g3});
                if (r == rows.end())
                    continue;
                const double count = a.arr[r->second][1];
                const double h = bandheight * (count / S);
                if (!g3names)
                    addtextrot(g, -8, y - h + 1, 2, 0, claBlack, entry(a.group3names, g3));
                cell(g, x, y, w, h, count, T, colours[static_cast<std::size_t>(g3 - 1)], o);
                if (!pace.goon())
                    return false;
            }
            g3names = true;
            bottom = std::min(bottom, y);
            x += w + s;
        }
        top = bottom - s;
    }
    g.xscalestart = -16;
    g.xscaleend = N2 * s + 100;
    g.yscalestart = 0;
    g.yscaleend = y0 + 15;
    return true;
}

TmosaicForm::Tplotdrawing TmosaicForm::plotdrawing() {
    if (!arr)
        return {};
    const Tlayout o{static_cast<double>(spacingTrack->value()),
                    hidezeroCheck->isChecked(),
                    givenRadio->isChecked(),
                    percentRadio->isChecked(),
                    dims,
                    N1,
                    N2,
                    N3};
    Label1->setText(QString::fromStdString("Spacing: " + floattostrg(o.s, 2)));
    return [this, o](grcontext &g, const Trunhooks &hooks) {
        setscale(g);
        // Room made once for every tile, its count and the row names: grown
        // one at a time, the list of 10^5 tiles was copied over and over.
        const std::size_t cells =
            static_cast<std::size_t>(arr->numrows) * static_cast<std::size_t>(arr->numcolumns);
        g.grobjects.reserve(g.grobjects.size() + 2 * cells +
                            static_cast<std::size_t>(arr->numrows + o.N1 + o.N2 + o.N3) + 8);
        Tpace pace(hooks);
        bool whole;
        if (arr->numcolumns == 2)
            whole = tablelayout(g, o, pace);
        else if (o.dims == 2)
            whole = twowaylayout(g, o, pace);
        else
            whole = threewaylayout(g, o, pace);
        if (whole)
            setscale(g);
    };
}
