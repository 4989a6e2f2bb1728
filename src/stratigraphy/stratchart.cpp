#include "stratigraphy/stratchart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "numlib/descriptive.h"
#include "platform/numformat.h"

const char *const paneltypenames[paneltypecount] = {"Line",    "Dots",    "Line+dots", "Silhouette",
                                                    "Bars",    "Stacked", "Spindle",   "Zones"};

bool percentpanel(int typeindex) {
    return typeindex == static_cast<int>(Tpaneltype::stacked) || typeindex == static_cast<int>(Tpaneltype::spindle) ||
           typeindex == static_cast<int>(Tpaneltype::zones);
}

int Tchartsetup::chartwidth() const {
    int w = leftmargin + rightmargin;
    for (const Tchartpanel &p : panels)
        w += p.graphwidth;
    return w;
}

int maxchartheight(const Tchartsetup &s) {
    const std::int64_t bypixels = maxbitmappixels / std::max(1, s.chartwidth());
    return static_cast<int>(std::min<std::int64_t>(maxchartpixels, bypixels));
}

int maxpanelwidth(const Tchartsetup &s, int p) {
    const std::int64_t others = s.chartwidth() - s.panels[static_cast<std::size_t>(p)].graphwidth;
    const std::int64_t bywidth = maxchartpixels - others;
    const std::int64_t bypixels = maxbitmappixels / std::max(1, s.chartheight) - others;
    return static_cast<int>(std::min(bywidth, bypixels));
}

bool roomfornewpanel(const Tchartsetup &s) {
    const std::int64_t w = s.chartwidth() + Tchartpanel{}.graphwidth;
    return w <= maxchartpixels && w * s.chartheight <= maxbitmappixels;
}

// ---- numbers ----

namespace {

// x rounded to the given significant digits, through the shortest decimal
// text of that precision.
double roundsignificant(double x, int digits) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits - 1);
    double v = x;
    std::from_chars(buf, r.ptr, v);
    return v;
}

} // namespace

std::string chartgeneral(double x, int digits) {
    if (x == 0 || !std::isfinite(x))
        return "0";
    std::string out;
    appendgeneral(out, x, digits, '.', -4);
    return out;
}

std::string chartfixed(double x, int decimals) {
    if (!std::isfinite(x))
        return "0";
    // Seven significant digits: a number too large for them in fixed notation
    // is written in general format instead.
    if (std::fabs(x) >= 1e7)
        return chartgeneral(x, 7);
    const double v = roundsignificant(x, 7);
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 18));
    std::string out(buf, r.ptr);
    if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-')
        out.erase(0, 1); // no "-0"
    return out;
}

bool readchartnumber(const std::string &text, double &v) {
    std::string s = text;
    changecommas(s);
    return trystrtofloat(s, v);
}

// ---- the level scale ----

void SCALE(double low, double high, int n, double &first, double &step, double &end, bool &failed,
           int &decimals) {
    failed = true;
    if (!(low <= high) || n <= 1 || !std::isfinite(low) || !std::isfinite(high))
        return;
    const double low0 = low, high0 = high;
    const int m = n - 1;
    const double s = high == 0 ? 1.0 : std::fabs(high);
    if ((high - low) / s <= 5e-6) {
        if (high < 0)
            high = 0;
        else if (high == 0)
            high = 1;
        else
            low = 0;
    }
    const double d = (high - low) / m;
    if (!std::isfinite(d) || d <= 0)
        return; // a range wider than the doubles hold
    double o = d;
    while (o >= 10)
        o /= 10;
    while (o < 1)
        o *= 10;
    static constexpr double nice[] = {1, 1.5, 2, 2.5, 5, 7.5, 10};
    double f = 10;
    for (double c : nice)
        if (c >= o - 0.0001) {
            f = c;
            break;
        }
    const double st = d * f / o;
    const double r = st * m;
    const double t = ((low + high - r) / st + 1) * 0.5;
    double k = std::trunc(t - 0.0001);
    if (t < 0)
        k -= 1;
    double fi = st * k;
    if (low >= 0 && r >= high)
        fi = 0;
    double en = fi + r;
    if (high <= 0 && -low <= r) {
        en = 0;
        fi = -r;
    }
    if (!std::isfinite(fi) || !std::isfinite(en))
        return;
    failed = false;
    first = fi;
    step = st;
    end = en;
    decimals = 0;
    int guard = 0;
    for (double v = fi; v < en && guard < 1000; v += st, ++guard) {
        const double w = std::fabs(v) < 1e-10 ? 0.0 : v;
        if (w < low0 || w > high0)
            continue;
        const std::string txt = chartgeneral(w, 5);
        const std::size_t dot = txt.find('.');
        if (dot == std::string::npos)
            continue;
        const std::size_t e = txt.find('E');
        const int count = static_cast<int>((e == std::string::npos ? txt.size() : e) - dot - 1);
        decimals = std::max(decimals, count);
    }
}

// ---- coordinates ----

namespace {

double levelspan(const Tchartsetup &s) { return s.depth ? s.bottomlevel - s.toplevel : s.toplevel - s.bottomlevel; }

bool xrangedrawable(const Tchartpanel &p) {
    const double w = p.xend - p.xstart;
    return std::isfinite(w) && w > 0;
}

} // namespace

bool levelrangedrawable(const Tchartsetup &s) {
    const double w = levelspan(s);
    return std::isfinite(w) && w > 0;
}

double dconvert(const Tchartsetup &s, double level) {
    const double h = s.chartheight;
    const double band = h - s.topmargin - s.botmargin;
    if (!levelrangedrawable(s))
        return h - s.botmargin;
    const double span = levelspan(s);
    if (s.depth)
        return s.topmargin + (level - s.toplevel) / span * band;
    return (h - s.botmargin) - (level - s.bottomlevel) / span * band;
}

bool inside(const Tchartsetup &s, const Tchartpanel &p, double level, double value) {
    if (!levelrangedrawable(s) || !xrangedrawable(p))
        return false;
    if (!(p.xstart <= value && value <= p.xend))
        return false;
    if (s.depth)
        return s.toplevel <= level && level <= s.bottomlevel;
    return s.bottomlevel <= level && level <= s.toplevel;
}

void transpoint(const Tchartsetup &s, const Tchartpanel &p, int startx, double &level, double &value) {
    const double y = dconvert(s, level);
    const double x = xrangedrawable(p) ? startx + (value - p.xstart) / (p.xend - p.xstart) * (p.graphwidth - 20)
                                       : static_cast<double>(startx);
    level = y;
    value = x;
}

// ---- level range ----

namespace {

const Tcolumn *columnat(const Tcolumns &columns, int index) {
    if (index < 0 || index >= static_cast<int>(columns.columnlist.size()))
        return nullptr;
    return columns.columnlist[static_cast<std::size_t>(index)].get();
}

// Value i (1-based) of a numeric column; missing beyond its extent.
double valueat(const Tcolumn &c, int i) {
    if (c.isstring() || i < 1 || i > c.nall || i >= c.vec.length())
        return MISSING;
    return c.vec[i];
}

} // namespace

bool bracketlevels(const Tchartsetup &s, const Tcolumns &columns, double &bottom, double &top) {
    double lo = 2147483647.0, hi = -2147483647.0;
    bool any = false;
    for (const Tchartpanel &p : s.panels) {
        const Tcolumn *c = columnat(columns, p.depthindex);
        if (!c)
            continue;
        for (int i = 1; i <= c->nall; ++i) {
            const double v = valueat(*c, i);
            if (!isknown(v))
                continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            any = true;
        }
    }
    if (!any)
        return false;
    bottom = s.depth ? hi : lo;
    top = s.depth ? lo : hi;
    return true;
}

void extendlevels(Tchartsetup &s, const Tcolumns &columns) {
    double b, t;
    if (!bracketlevels(s, columns, b, t))
        return;
    if (s.depth) {
        s.bottomlevel = std::max(s.bottomlevel, b);
        s.toplevel = std::min(s.toplevel, t);
    } else {
        s.bottomlevel = std::min(s.bottomlevel, b);
        s.toplevel = std::max(s.toplevel, t);
    }
}

bool panelxrange(const Tchartpanel &p, const Tcolumns &columns, double &xstart, double &xend) {
    const Tcolumn *level = columnat(columns, p.depthindex);
    if (!level)
        return false;
    if (percentpanel(p.typeindex)) {
        xstart = 0;
        xend = 100;
        return true;
    }
    double lo = 2147483647.0, hi = -2147483647.0;
    bool any = false;
    for (int j = p.dataindex; j <= p.data2index; ++j) {
        const Tcolumn *c = columnat(columns, j);
        if (!c || c->isstring())
            continue;
        for (int i = 1; i <= level->nall; ++i) {
            const double v = valueat(*c, i);
            if (!isknown(valueat(*level, i)) || !isknown(v))
                continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            any = true;
        }
    }
    if (!any)
        return false;
    xstart = lo;
    xend = hi;
    return true;
}

// ---- the pass ----

namespace {

constexpr TAlphaColor black = 0xFF000000u;

struct Tpass {
    Tchartsetup &s;
    const Tchartticks &ticks;
    Tchartcanvas &c;
};

void drawline(Tpass &ps, double x1, double y1, double x2, double y2) { ps.c.line(x1, y1, x2, y2); }

void drawtitle(Tpass &ps, const Tchartpanel &p, int startx) {
    if (p.title.empty())
        return;
    const int w = p.graphwidth - 20;
    Tcharttext t;
    t.text = p.title;
    t.left = startx;
    t.top = 2;
    t.right = startx + w;
    t.bottom = ps.c.textheight(p.title) + 2;
    t.horizontal = Tchartalign::center;
    t.x = startx + w / 2.0;
    t.y = 12;
    ps.c.text(t);
}

void drawlevelaxes(Tpass &ps, const Tchartpanel &p, int startx) {
    const Tchartsetup &s = ps.s;
    const int h = s.chartheight;
    const int right = startx + p.graphwidth - 20;
    if (p.levelsleft)
        drawline(ps, startx, s.topmargin, startx, h - s.botmargin);
    if (p.levelsright)
        drawline(ps, right, s.topmargin, right, h - s.botmargin);
    if ((!p.levelsleft && !p.levelsright) || !levelrangedrawable(s) || !(ps.ticks.step > 0))
        return;
    const double lo = s.depth ? s.toplevel : s.bottomlevel;
    const double hi = s.depth ? s.bottomlevel : s.toplevel;
    int guard = 0;
    for (double d = ps.ticks.valmin; d < ps.ticks.valmax && guard < 1000; d += ps.ticks.step, ++guard) {
        if (!(lo <= d && d <= hi))
            continue;
        const double y = dconvert(s, d);
        const std::string label = chartfixed(d, ps.ticks.maxdecimals);
        const double th = ps.c.textheight(label);
        if (p.levelsleft)
            drawline(ps, startx - 5, y, startx, y);
        if (p.levelsright)
            drawline(ps, right, y, right + 5, y);
        Tcharttext t;
        t.text = label;
        t.vcentre = true;
        t.top = y - th / 2;
        t.bottom = y + th / 2;
        t.y = y + 4;
        if (p.levelsleft) {
            t.horizontal = Tchartalign::right;
            t.left = startx - 7 - ps.c.textwidth(label);
            t.right = startx - 7;
            t.x = startx - 7;
            ps.c.text(t);
        }
        if (p.levelsright) {
            t.horizontal = Tchartalign::left;
            t.left = right + 7;
            t.right = right + 7 + ps.c.textwidth(label);
            t.x = right + 7;
            ps.c.text(t);
        }
    }
}

void drawbottomaxis(Tpass &ps, const Tchartpanel &p, int startx) {
    const Tchartsetup &s = ps.s;
    const double y = s.chartheight - s.botmargin;
    drawline(ps, startx, y, startx + p.graphwidth - 20, y);
    if (percentpanel(p.typeindex) || !xrangedrawable(p))
        return;
    double first = 0, step = 0, end = 0;
    bool failed = true;
    int decimals = 0;
    SCALE(p.xstart, p.xend, 5, first, step, end, failed, decimals);
    if (failed || !(step > 0))
        return;
    const int w = p.graphwidth - 20;
    int guard = 0;
    for (double e = first; e < end && guard < 1000; e += step, ++guard) {
        if (!(p.xstart <= e && e <= p.xend))
            continue;
        const double x = startx + (e - p.xstart) / (p.xend - p.xstart) * w;
        drawline(ps, x, y, x, y + 5);
        const std::string label = chartfixed(e, decimals);
        Tcharttext t;
        t.text = label;
        const double tw = ps.c.textwidth(label);
        t.left = x - tw / 2;
        t.right = x + tw / 2;
        t.top = y + 7;
        t.bottom = y + 7 + ps.c.textheight(label);
        t.horizontal = Tchartalign::center;
        t.x = x;
        t.y = y + 14;
        ps.c.text(t);
    }
}

// The X range the pass draws with, and the X texts.
void takexrange(Tchartpanel &p, const Tcolumns &columns, bool resetscale) {
    double xs, xe;
    if (resetscale && panelxrange(p, columns, xs, xe)) {
        p.xstart = xs;
        p.xend = xe;
        p.xstarttext = chartgeneral(xs, 5);
        p.xendtext = chartgeneral(xe, 5);
        return;
    }
    // Read back from the texts; one that is no number keeps the range of the
    // last drawing.
    double v;
    if (readchartnumber(p.xstarttext, v))
        p.xstart = v;
    if (readchartnumber(p.xendtext, v))
        p.xend = v;
}

// The panel's levels sorted ascending with the rows they came from (missing
// levels last); kept while the level column is the same.
const Tlevelorder &levelorder(const Tcolumn &level, Tlevelorder &cache) {
    if (cache.column == &level && cache.nall == level.nall)
        return cache;
    const int n = level.nall;
    cache.levels = TarrayE(n + 1);
    cache.rows = TarrayE(n + 1);
    for (int i = 1; i <= n; ++i) {
        cache.levels[i] = valueat(level, i);
        cache.rows[i] = i;
    }
    heapsortvec2(n, cache.levels, cache.rows);
    cache.column = &level;
    cache.nall = n;
    return cache;
}

// The data marks of one column in the panel's style, from the levels in
// order and the values that follow them.
void drawcolumnmarks(Tpass &, const Tchartpanel &, int, const Tlevelorder &, const TarrayE &) {}

// The marks a Stacked or Spindle panel draws over its whole column range.
void drawpanelmarks(Tpass &, const Tchartpanel &, int, const Tlevelorder &, const Tcolumns &) {}

// The zones of a text column in a Zones panel.
void drawzones(Tpass &, const Tchartpanel &, int, const Tlevelorder &, const Tcolumn &) {}

// One panel; false when its columns do not fit the selection.
bool redrawgraph(Tpass &ps, Tchartpanel &p, int startx, const Tcolumns *columns, bool resetscale,
                 Tlevelorder &cache) {
    drawtitle(ps, p, startx);
    drawlevelaxes(ps, p, startx);
    const int count = columns ? static_cast<int>(columns->columnlist.size()) : 0;
    const auto fits = [count](int i) { return i >= 0 && i < count; };
    if (!fits(p.depthindex) || !fits(p.dataindex) || !fits(p.data2index)) {
        drawbottomaxis(ps, p, startx);
        return false;
    }
    takexrange(p, *columns, resetscale);
    drawbottomaxis(ps, p, startx);

    const Tcolumn &level = *columns->columnlist[static_cast<std::size_t>(p.depthindex)];
    const Tlevelorder &order = levelorder(level, cache);
    const int n = level.nall;
    const auto type = static_cast<Tpaneltype>(p.typeindex);
    TarrayE values(n + 1);
    for (int j = p.dataindex; j <= p.data2index; ++j) {
        const Tcolumn &c = *columns->columnlist[static_cast<std::size_t>(j)];
        if (type == Tpaneltype::zones) {
            if (c.isstring())
                drawzones(ps, p, startx, order, c);
            continue;
        }
        if (type == Tpaneltype::stacked || type == Tpaneltype::spindle || c.isstring())
            continue;
        for (int i = 1; i <= n; ++i)
            values[i] = valueat(c, static_cast<int>(order.rows[i]));
        drawcolumnmarks(ps, p, startx, order, values);
    }
    if (type == Tpaneltype::stacked || type == Tpaneltype::spindle)
        drawpanelmarks(ps, p, startx, order, *columns);
    return true;
}

} // namespace

std::vector<std::string> redrawchart(Tchartsetup &s, Tchartticks &ticks, const Tcolumns *columns, Tchartcanvas &c,
                                     bool resetscale, std::vector<Tlevelorder> *orders) {
    std::vector<std::string> messages;
    std::vector<Tlevelorder> local;
    std::vector<Tlevelorder> &cache = orders ? *orders : local;
    cache.resize(s.panels.size());

    c.begin(s.chartwidth(), s.chartheight, s.fontname, std::trunc(s.fontsize));
    c.setstroke(black, 1);
    c.setfill(black);

    bool failed = true;
    if (s.depth)
        SCALE(s.toplevel, s.bottomlevel, s.leveltick, ticks.valmin, ticks.step, ticks.valmax, failed,
              ticks.maxdecimals);
    else
        SCALE(s.bottomlevel, s.toplevel, s.leveltick, ticks.valmin, ticks.step, ticks.valmax, failed,
              ticks.maxdecimals);

    Tpass ps{s, ticks, c};
    int x = s.leftmargin;
    for (std::size_t g = 0; g < s.panels.size(); ++g) {
        Tchartpanel &p = s.panels[g];
        if (!redrawgraph(ps, p, x, columns, resetscale, cache[g]))
            messages.emplace_back(mismatchmessage);
        x += p.graphwidth;
    }
    c.end();
    return messages;
}
