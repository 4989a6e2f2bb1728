#include "stratigraphy/stratchart.h"

#include <algorithm>
#include <utility>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/emptyrange.h"
#include "platform/numformat.h"

const char *const paneltypenames[paneltypecount] = {"Line",    "Dots",    "Line+dots", "Silhouette",
                                                    "Bars",    "Stacked", "Spindle",   "Zones"};

const TAlphaColor bandcolours[bandcolourcount] = {0xFF808080u, 0xFF0000FFu, 0xFFFFA500u, 0xFF90EE90u, 0xFFFFC0CBu,
                                                  0xFFA52A2Au, 0xFF800080u, 0xFFFFFF00u, 0xFFFF0000u};

namespace stratchartimpl {

// In the order of the standard table; a name may come twice, the later entry
// deciding.
const Tchronostratunit chronostrattable[] = {
    {"Hadean", 174, 2, 126},
    {"Eoarchean", 218, 3, 127},
    {"Paleoarchean", 244, 68, 159},
    {"Mesoarchean", 247, 104, 169},
    {"Neoarchean", 249, 155, 193},
    {"Archean", 240, 4, 127},
    {"Siderian", 247, 79, 124},
    {"Rhyacian", 247, 91, 137},
    {"Orosirian", 247, 104, 152},
    {"Statherian", 248, 117, 167},
    {"Paleoproterozoic", 247, 67, 112},
    {"Calymmian", 253, 192, 122},
    {"Ectasian", 253, 204, 138},
    {"Stenian", 254, 217, 154},
    {"Mesoproterozoic", 253, 180, 98},
    {"Tonian", 254, 191, 78},
    {"Cryogenian", 254, 204, 92},
    {"Ediacarian", 254, 217, 106},
    {"Neoproterozoic", 254, 179, 66},
    {"Proterozoic", 247, 53, 99},
    {"Precambrian", 247, 53, 99},
    {"Fortunian", 153, 181, 117},
    {"Stage 2", 166, 186, 128},
    {"Stage 3", 166, 197, 131},
    {"Stage 4", 179, 202, 142},
    {"Stage 5", 179, 212, 146},
    {"Drumian", 191, 217, 157},
    {"Guzhangian", 204, 223, 170},
    {"Paibian", 204, 235, 174},
    {"Jiangshanian", 217, 240, 187},
    {"Stage 10", 230, 245, 201},
    {"Terreneuvian", 140, 176, 108},
    {"Series 2", 153, 192, 120},
    {"Series 3", 166, 207, 134},
    {"Furongian", 179, 224, 149},
    {"Cambrian", 127, 160, 86},
    {"Tremadocian", 51, 169, 126},
    {"Floian", 65, 176, 135},
    {"Lower Ordovician", 26, 157, 111},
    {"Dapingian", 102, 192, 146},
    {"Darriwilian", 116, 198, 156},
    {"Middle Ordovician", 77, 180, 126},
    {"Sandbian", 140, 208, 148},
    {"Katian", 153, 214, 159},
    {"Hirnantian", 166, 219, 171},
    {"Upper Ordovician", 127, 202, 147},
    {"Ordovician", 0, 146, 112},
    {"Rhuddanian", 166, 220, 181},
    {"Aeronian", 179, 225, 194},
    {"Telychian", 191, 230, 207},
    {"Llandovery", 153, 215, 179},
    {"Sheinwoodian", 191, 230, 195},
    {"Homerian", 204, 235, 209},
    {"Wenlock", 179, 225, 194},
    {"Gorstian", 204, 236, 221},
    {"Ludfordian", 217, 240, 223},
    {"Ludlow", 191, 230, 207},
    {"Pridoli", 230, 245, 225},
    {"Silurian", 179, 225, 182},
    {"Lochkovian", 229, 183, 90},
    {"Pragian", 229, 196, 104},
    {"Emsian", 229, 208, 117},
    {"Lower Devonian", 229, 172, 77},
    {"Eifelian", 241, 213, 118},
    {"Givetian", 241, 225, 133},
    {"Middle Devonian", 241, 200, 104},
    {"Frasnian", 242, 237, 173},
    {"Famennian", 242, 237, 197},
    {"Upper Devonian", 241, 225, 157},
    {"Devonian", 203, 140, 55},
    {"Tournaisian", 140, 176, 108},
    {"Visean", 166, 185, 108},
    {"Serpukhovian", 191, 194, 107},
    {"Lower Mississippian", 128, 171, 108},
    {"Middle Mississippian", 153, 180, 108},
    {"Upper Mississippian", 179, 190, 108},
    {"Mississippian", 103, 143, 102},
    {"Bashkirian", 153, 194, 181},
    {"Moscovian", 179, 203, 185},
    {"Kasimovian", 191, 208, 197},
    {"Gzhelian", 204, 212, 199},
    {"Lower Pennsylvanian", 140, 190, 180},
    {"Middle Pennsylvanian", 166, 199, 183},
    {"Upper Pennnsylvanian", 191, 208, 186},
    {"Pennsylvanian", 153, 194, 181},
    {"Carboniferous", 103, 165, 153},
    {"Asselian", 227, 99, 80},
    {"Sakmarian", 227, 111, 92},
    {"Artinskian", 227, 123, 104},
    {"Kungurian", 227, 135, 118},
    {"Cisuralian", 239, 88, 69},
    {"Roadian", 251, 128, 105},
    {"Wordian", 251, 141, 118},
    {"Capitanian", 251, 154, 133},
    {"Guadalupian", 251, 116, 92},
    {"Wuchiapingian", 252, 180, 162},
    {"Changhsingian", 252, 192, 178},
    {"Lopingian", 251, 167, 148},
    {"Permian", 240, 64, 40},
    {"Paleozoic", 153, 192, 141},
    {"Induan", 164, 70, 159},
    {"Olenekian", 176, 81, 165},
    {"Lower Triassic", 152, 57, 153},
    {"Anisian", 188, 117, 183},
    {"Ladinian", 201, 131, 191},
    {"Middle Triassic", 177, 104, 177},
    {"Carnian", 201, 155, 203},
    {"Norian", 214, 170, 211},
    {"Rhaetian", 227, 185, 219},
    {"Upper Triassic", 189, 140, 195},
    {"Triassic", 129, 43, 146},
    {"Hettangian", 78, 179, 211},
    {"Sinemurian", 103, 188, 216},
    {"Pliensbachian", 128, 197, 221},
    {"Toarcian", 153, 206, 227},
    {"Lower Jurassic", 66, 174, 208},
    {"Aalenian", 154, 217, 221},
    {"Bajocian", 166, 221, 224},
    {"Bathonian", 179, 226, 227},
    {"Callovian", 191, 231, 229},
    {"Middle Jurassic", 128, 207, 216},
    {"Oxfordian", 191, 231, 241},
    {"Kimmeridgian", 204, 236, 244},
    {"Tithonian", 217, 241, 247},
    {"Upper Jurassic", 179, 227, 238},
    {"Jurassic", 52, 178, 201},
    {"Berriasian", 140, 205, 96},
    {"Valanginian", 153, 211, 106},
    {"Hauterivian", 166, 217, 117},
    {"Barremian", 179, 223, 127},
    {"Aptian", 191, 228, 138},
    {"Albian", 204, 234, 151},
    {"Lower Cretaceous", 140, 205, 87},
    {"Cenomanian", 179, 222, 83},
    {"Turonian", 191, 227, 93},
    {"Coniacian", 204, 233, 104},
    {"Santonian", 217, 239, 116},
    {"Campanian", 230, 244, 127},
    {"Maastrichtian", 242, 250, 140},
    {"Upper Cretaceous", 166, 216, 74},
    {"Cretaceous", 127, 198, 78},
    {"Mesozoic", 103, 197, 202},
    {"Danian", 253, 180, 98},
    {"Selandian", 254, 191, 101},
    {"Thanetian", 253, 191, 111},
    {"Paleogene", 253, 167, 95},
    {"Ypresian", 252, 167, 115},
    {"Lutetian", 252, 180, 130},
    {"Bartonian", 253, 192, 145},
    {"Priabonian", 253, 205, 161},
    {"Eocene", 253, 180, 108},
    {"Rupelian", 254, 217, 154},
    {"Chattian", 254, 230, 170},
    {"Oligocene", 253, 192, 122},
    {"Paleogene", 253, 154, 82},
    {"Aquitanian", 255, 255, 51},
    {"Burdigalian", 255, 255, 65},
    {"Langhian", 255, 255, 77},
    {"Serravallian", 255, 255, 89},
    {"Tortonian", 255, 255, 102},
    {"Messinian", 255, 255, 115},
    {"Miocene", 255, 255, 0},
    {"Zanclean", 255, 255, 179},
    {"Piacenzian", 255, 255, 191},
    {"Pliocene", 255, 255, 153},
    {"Neogene", 255, 230, 25},
    {"Gelasian", 255, 237, 179},
    {"Calabrian", 255, 242, 186},
    {"Ionian", 255, 242, 199},
    {"Upper Pleistocene", 255, 242, 211},
    {"Pleistocene", 255, 242, 174},
    {"Holocene", 254, 242, 224},
    {"Quaternary", 249, 249, 127},
    {"Cenozoic", 242, 249, 29},
    {"Phanerozoic", 154, 217, 221},
    // Correct spellings of two names misspelt above, which stay for old sheets.
    {"Upper Pennsylvanian", 191, 208, 186},
    {"Ediacaran", 254, 217, 106},
};

} // namespace stratchartimpl

std::span<const Tchronostratunit> chronostratunits() { return stratchartimpl::chronostrattable; }

TAlphaColor zonecolour(const std::string &name) {
    TAlphaColor c = 0xFFFFFFFFu;
    for (const Tchronostratunit &u : stratchartimpl::chronostrattable)
        if (name == u.name)
            c = 0xFF000000u | static_cast<TAlphaColor>(u.red) << 16 | static_cast<TAlphaColor>(u.green) << 8 |
                static_cast<TAlphaColor>(u.blue);
    return c;
}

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

namespace stratchartimpl {

// x rounded to the given significant digits, through the shortest decimal
// text of that precision.
double roundsignificant(double x, int digits) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits - 1);
    double v = x;
    std::from_chars(buf, r.ptr, v);
    return v;
}

} // namespace stratchartimpl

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
    const double v = stratchartimpl::roundsignificant(x, 7);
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
    return trystrtouserfloat(s, v);
}

// ---- the level scale ----

namespace {

// Whether the tick summed up to v still belongs to a scale ending at `end`
// in steps of `step`: up to the end itself, which the sum may overshoot by
// its rounding (0 plus ten steps of 0.1; 6 plus ten of 0.2 is
// 8.000000000000002).
bool tickthrough(double v, double end, double step) { return v <= end + 1e-9 * step; }

// v, when it lies within lo..hi up to that rounding, moved onto the range.
bool tickwithin(double &v, double lo, double hi, double step) {
    const double slack = 1e-9 * step;
    if (!(lo - slack <= v && v <= hi + slack))
        return false;
    v = std::clamp(v, lo, hi);
    return true;
}

} // namespace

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
    // The tick at the end counts too (tickthrough): an axis that ends on a
    // tick has it labelled.
    for (double v = fi; tickthrough(v, en, st) && guard < 1000; v += st, ++guard) {
        const double w = std::fabs(v) < 1e-10 ? 0.0 : v;
        if (w < low0 - 1e-9 * st || w > high0 + 1e-9 * st)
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

namespace stratchartimpl {

double levelspan(const Tchartsetup &s) { return s.depth ? s.bottomlevel - s.toplevel : s.toplevel - s.bottomlevel; }

bool xrangedrawable(const Tchartpanel &p) {
    const double w = p.xend - p.xstart;
    return std::isfinite(w) && w > 0;
}

} // namespace stratchartimpl

bool levelrangedrawable(const Tchartsetup &s) {
    const double w = stratchartimpl::levelspan(s);
    return std::isfinite(w) && w > 0;
}

double dconvert(const Tchartsetup &s, double level) {
    const double h = s.chartheight;
    const double band = h - s.topmargin - s.botmargin;
    if (!levelrangedrawable(s))
        return h - s.botmargin;
    const double span = stratchartimpl::levelspan(s);
    if (s.depth)
        return s.topmargin + (level - s.toplevel) / span * band;
    return (h - s.botmargin) - (level - s.bottomlevel) / span * band;
}

bool inside(const Tchartsetup &s, const Tchartpanel &p, double level, double value) {
    if (!levelrangedrawable(s) || !stratchartimpl::xrangedrawable(p))
        return false;
    if (!(p.xstart <= value && value <= p.xend))
        return false;
    if (s.depth)
        return s.toplevel <= level && level <= s.bottomlevel;
    return s.bottomlevel <= level && level <= s.toplevel;
}

void transpoint(const Tchartsetup &s, const Tchartpanel &p, int startx, double &level, double &value) {
    const double y = dconvert(s, level);
    const double x = stratchartimpl::xrangedrawable(p) ? startx + (value - p.xstart) / (p.xend - p.xstart) * (p.graphwidth - 20)
                                       : static_cast<double>(startx);
    level = y;
    value = x;
}

// ---- level range ----

namespace stratchartimpl {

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

} // namespace stratchartimpl

bool bracketlevels(const Tchartsetup &s, const Tcolumns &columns, double &bottom, double &top) {
    double lo = 2147483647.0, hi = -2147483647.0;
    bool any = false;
    for (const Tchartpanel &p : s.panels) {
        const Tcolumn *c = stratchartimpl::columnat(columns, p.depthindex);
        if (!c)
            continue;
        for (int i = 1; i <= c->nall; ++i) {
            const double v = stratchartimpl::valueat(*c, i);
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

std::vector<int> chartcolumnsof(const Tsheet &sheet) {
    std::vector<int> listed;
    for (int c = firstdatacol; c < sheet.colcount(); ++c) {
        if (sheet.cell(c, typerow) == "Group")
            continue;
        for (int r = firstdatarow; r < sheet.rowcount(); ++r)
            if (!sheet.cellempty(c, r)) {
                listed.push_back(c);
                break;
            }
    }
    return listed;
}

namespace stratchartimpl {

// A name as a keyword line carries it: its line breaks are blanks there.
std::string asinfile(std::string name) {
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return name;
}

} // namespace stratchartimpl

int bindcolumn(const Tcolumns &columns, const std::string &name, int place, bool &notfound) {
    const int count = static_cast<int>(columns.columnlist.size());
    const bool atplace = place >= 0 && place < count;
    if (!name.empty()) {
        const auto bears = [&](int k) {
            return stratchartimpl::asinfile(columns.columnlist[static_cast<std::size_t>(k)]->name) == name;
        };
        if (atplace && bears(place))
            return place;
        for (int k = 0; k < count; ++k)
            if (bears(k))
                return k;
        notfound = true;
    }
    return atplace ? place : -1;
}

Tcolumnref columnref(const Tsheet &sheet, const std::vector<int> &listed, const Tcolumn *column) {
    Tcolumnref ref;
    if (!column)
        return ref;
    const auto nameof = [&sheet](int col) { return sheet.cell(col, colnamerow); };
    int own = -1;
    for (std::size_t k = 0; k < listed.size(); ++k) {
        if (listed[k] == column->colnum)
            own = static_cast<int>(k);
    }
    if (own >= 0 && nameof(listed[static_cast<std::size_t>(own)]) == column->name)
        return {own, column->name};
    for (std::size_t k = 0; k < listed.size(); ++k)
        if (nameof(listed[k]) == column->name)
            return {static_cast<int>(k), column->name};
    if (own >= 0)
        return {own, nameof(listed[static_cast<std::size_t>(own)])};
    ref.name = column->name;
    return ref;
}

int firstdatacolumn(const Tcolumns &columns) {
    const int count = static_cast<int>(columns.columnlist.size());
    for (int k = 1; k < count; ++k)
        if (!columns.columnlist[static_cast<std::size_t>(k)]->isstring())
            return k;
    return count > 1 ? 1 : 0;
}

bool panelxrange(const Tchartpanel &p, const Tcolumns &columns, double &xstart, double &xend) {
    const Tcolumn *level = stratchartimpl::columnat(columns, p.depthindex);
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
        const Tcolumn *c = stratchartimpl::columnat(columns, j);
        if (!c || c->isstring())
            continue;
        for (int i = 1; i <= level->nall; ++i) {
            const double v = stratchartimpl::valueat(*c, i);
            if (!isknown(stratchartimpl::valueat(*level, i)) || !isknown(v))
                continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            any = true;
        }
    }
    if (!any)
        return false;
    // Bars are drawn from 0, so their axis takes in 0: from the data's
    // minimum the smallest value would get no bar.
    if (static_cast<Tpaneltype>(p.typeindex) == Tpaneltype::bars) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    // A constant column would leave the panel no width to place its marks
    // in: it is widened about its value as the graph engine widens an axis.
    widenemptyrange(lo, hi);
    xstart = lo;
    xend = hi;
    return true;
}

// ---- the pass ----

namespace stratchartimpl {

constexpr TAlphaColor black = 0xFF000000u;

struct Tpass {
    Tchartsetup &s;
    const Tchartticks &ticks;
    Tchartcanvas &c;
    std::vector<Tchartpoint> points = {}; // the visible points of one column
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
    for (double sum = ps.ticks.valmin; tickthrough(sum, ps.ticks.valmax, ps.ticks.step) && guard < 1000;
         sum += ps.ticks.step, ++guard) {
        double d = sum;
        if (!tickwithin(d, lo, hi, ps.ticks.step))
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

// The value ticks of a panel's bottom axis: their positions and labels.
struct Tbottomtick {
    double x;
    std::string label;
    double width;
};

std::vector<Tbottomtick> bottomticks(Tpass &ps, const Tchartpanel &p, int startx, int n) {
    std::vector<Tbottomtick> out;
    double first = 0, step = 0, end = 0;
    bool failed = true;
    int decimals = 0;
    SCALE(p.xstart, p.xend, n, first, step, end, failed, decimals);
    if (failed || !(step > 0))
        return out;
    const int w = p.graphwidth - 20;
    int guard = 0;
    for (double sum = first; tickthrough(sum, end, step) && guard < 1000; sum += step, ++guard) {
        double e = sum;
        if (!tickwithin(e, p.xstart, p.xend, step))
            continue;
        const double x = startx + (e - p.xstart) / (p.xend - p.xstart) * w;
        std::string label = chartfixed(e, decimals);
        const double tw = ps.c.textwidth(label);
        out.push_back({x, std::move(label), tw});
    }
    return out;
}

// Whether centred labels stand apart by at least gap pixels.
bool labelsapart(const std::vector<Tbottomtick> &t, double gap) {
    for (std::size_t i = 1; i < t.size(); ++i)
        if (t[i - 1].x + t[i - 1].width / 2 + gap > t[i].x - t[i].width / 2)
            return false;
    return true;
}

// Five ticks, or fewer when their labels would run together in a narrow
// panel ("5001000 1500"); when even two do not fit, a label that would touch
// the one before it is left out, its tick kept.
void drawbottomaxis(Tpass &ps, const Tchartpanel &p, int startx) {
    const Tchartsetup &s = ps.s;
    const double y = s.chartheight - s.botmargin;
    drawline(ps, startx, y, startx + p.graphwidth - 20, y);
    if (percentpanel(p.typeindex) || !xrangedrawable(p))
        return;
    const double gap = ps.c.textwidth("0");
    std::vector<Tbottomtick> ticks;
    for (int n = 5; n >= 2; --n) {
        ticks = bottomticks(ps, p, startx, n);
        if (labelsapart(ticks, gap))
            break;
    }
    double lastright = -HUGE_VAL;
    for (const Tbottomtick &k : ticks) {
        drawline(ps, k.x, y, k.x, y + 5);
        if (k.x - k.width / 2 < lastright + gap)
            continue;
        lastright = k.x + k.width / 2;
        Tcharttext t;
        t.text = k.label;
        t.left = k.x - k.width / 2;
        t.right = k.x + k.width / 2;
        t.top = y + 7;
        t.bottom = y + 7 + ps.c.textheight(k.label);
        t.horizontal = Tchartalign::center;
        t.x = k.x;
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

// ---- the curve styles: one numeric column, its values following the levels ----

// The column's visible points in level order, in pixels.
const std::vector<Tchartpoint> &visiblepoints(Tpass &ps, const Tchartpanel &p, int startx, const TarrayE &levels,
                                              const TarrayE &values) {
    // One buffer for every column of the pass: large columns would otherwise
    // fault in fresh pages for each.
    std::vector<Tchartpoint> &pts = ps.points;
    pts.clear();
    pts.reserve(static_cast<std::size_t>(levels.length()));
    for (int i = 1; i < levels.length(); ++i) {
        double y = levels[i], x = values[i];
        if (!inside(ps.s, p, y, x))
            continue;
        transpoint(ps.s, p, startx, y, x);
        pts.push_back({x, y});
    }
    return pts;
}

void drawpolyline(Tpass &ps, const std::vector<Tchartpoint> &pts) {
    if (!pts.empty())
        ps.c.polyline(pts);
}

void drawdots(Tpass &ps, const std::vector<Tchartpoint> &pts) {
    for (const Tchartpoint &q : pts)
        ps.c.circle(q.x, q.y, 2, true);
}

// The area between the curve and the panel's left edge, closed at the first
// and last known levels (missing levels sort last and have no height).
void drawsilhouette(Tpass &ps, int startx, const TarrayE &levels, const std::vector<Tchartpoint> &pts) {
    int first = 0, last = 0;
    for (int i = 1; i < levels.length(); ++i)
        if (isknown(levels[i])) {
            if (first == 0)
                first = i;
            last = i;
        }
    if (first == 0)
        return;
    std::vector<Tchartpoint> poly;
    poly.reserve(pts.size() + 2);
    poly.push_back({static_cast<double>(startx), dconvert(ps.s, levels[first])});
    poly.insert(poly.end(), pts.begin(), pts.end());
    poly.push_back({static_cast<double>(startx), dconvert(ps.s, levels[last])});
    ps.c.setfill(0x40000000u); // 25 % black
    ps.c.fillpolygon(poly);
    ps.c.setfill(black);
}

// Horizontal bars from 0 to each value; where the X range the user set
// leaves 0 out, from the end of the axis nearest to it.
void drawbars(Tpass &ps, const Tchartpanel &p, int startx, const std::vector<Tchartpoint> &pts) {
    double base = std::clamp(0.0, std::min(p.xstart, p.xend), std::max(p.xstart, p.xend)), level = 0;
    transpoint(ps.s, p, startx, level, base);
    for (const Tchartpoint &q : pts) {
        ps.c.setfill(0x80000000u); // 50 % black: overlapping columns show darker
        ps.c.fillrect(std::min(base, q.x), q.y - 2, std::max(base, q.x), q.y + 2);
        ps.c.strokerect(std::min(base, q.x), q.y - 2, std::max(base, q.x), q.y + 2);
    }
    ps.c.setfill(black);
}

// The data marks of one column in the panel's style, from the levels in
// order and the values that follow them.
void drawcolumnmarks(Tpass &ps, const Tchartpanel &p, int startx, const Tlevelorder &order, const TarrayE &values) {
    const std::vector<Tchartpoint> &pts = visiblepoints(ps, p, startx, order.levels, values);
    switch (static_cast<Tpaneltype>(p.typeindex)) {
    case Tpaneltype::line:
        drawpolyline(ps, pts);
        break;
    case Tpaneltype::dots:
        drawdots(ps, pts);
        break;
    case Tpaneltype::linedots:
        drawpolyline(ps, pts);
        drawdots(ps, pts);
        break;
    case Tpaneltype::silhouette:
        drawsilhouette(ps, startx, order.levels, pts);
        break;
    case Tpaneltype::bars:
        drawbars(ps, p, startx, pts);
        break;
    default:
        break;
    }
}

// ---- Stacked and Spindle: the panel's columns together ----

// Value of column c at sorted position k: the row the level sort carries
// there, as the curve styles read it.
double sortedvalue(const Tcolumn &c, const Tlevelorder &order, int k) {
    return valueat(c, static_cast<int>(order.rows[k]));
}

// Cumulative percentage bands, one per column, in the band colours; missing
// values count as 0 and a level whose values sum to 0 collapses to 0.
void drawstack(Tpass &ps, const Tchartpanel &p, int startx, const Tlevelorder &order,
               const std::vector<const Tcolumn *> &cols) {
    const int n = order.levels.length() - 1;
    const int c = static_cast<int>(cols.size());
    std::vector<std::vector<double>> S(static_cast<std::size_t>(n + 1), std::vector<double>(c + 1, 0.0));
    for (int k = 1; k <= n; ++k) {
        const auto v = [&](int j) {
            const Tcolumn *col = cols[static_cast<std::size_t>(j - 1)];
            if (col->isstring())
                return 0.0;
            const double x = sortedvalue(*col, order, k);
            return isknown(x) ? x : 0.0;
        };
        double T = 0;
        for (int j = 1; j <= c; ++j)
            T += v(j);
        if (T == 0)
            T = 1;
        for (int j = 1; j <= c; ++j)
            S[k][j] = S[k][j - 1] + 100 * v(j) / T;
    }
    const auto add = [&](std::vector<Tchartpoint> &poly, int k, double x) {
        double y = order.levels[k];
        if (!inside(ps.s, p, y, x))
            return;
        transpoint(ps.s, p, startx, y, x);
        poly.push_back({x, y});
    };
    for (int i = 1; i <= c; ++i) {
        std::vector<Tchartpoint> poly;
        for (int k = 1; k <= n; ++k)
            add(poly, k, S[k][i - 1]);
        for (int k = n; k >= 1; --k)
            add(poly, k, S[k][i]);
        if (n >= 1)
            add(poly, 1, S[1][i - 1]);
        if (poly.empty())
            continue;
        ps.c.setfill(bandcolours[(i - 1) % bandcolourcount]);
        ps.c.fillpolygon(poly);
    }
    ps.c.setfill(black);
}

// One slot of centred bars per numeric column, each bar from its level to
// the next, as wide as its value in proportion to the columns' maxima.
void drawspindle(Tpass &ps, const Tchartpanel &p, int startx, const Tlevelorder &order,
                 const std::vector<const Tcolumn *> &cols) {
    const int n = order.levels.length() - 1;
    const int c = static_cast<int>(cols.size());
    const double W = p.graphwidth;
    std::vector<double> M(static_cast<std::size_t>(c), 0.0);
    double T = 0;
    for (int j = 0; j < c; ++j) {
        if (!cols[static_cast<std::size_t>(j)]->isstring())
            for (int k = 1; k <= n; ++k) {
                const double v = sortedvalue(*cols[static_cast<std::size_t>(j)], order, k);
                if (isknown(v))
                    M[static_cast<std::size_t>(j)] = std::max(M[static_cast<std::size_t>(j)], v);
            }
        T += M[static_cast<std::size_t>(j)];
    }
    if (!(T > 0) || !std::isfinite(T))
        return; // nothing to draw, and no 0/0
    double x0 = startx + 10;
    for (int j = 0; j < c; ++j) {
        const Tcolumn &col = *cols[static_cast<std::size_t>(j)];
        if (col.isstring())
            continue;
        const double w = M[static_cast<std::size_t>(j)] * (W - 20.0 * c - 20) / T;
        const double centre = x0 + w / 2;
        for (int k = 1; k < n; ++k) {
            const double v = sortedvalue(col, order, k);
            if (!isknown(v) || !(v > 0) || !isknown(order.levels[k]) || !isknown(order.levels[k + 1]))
                continue;
            const double y1 = dconvert(ps.s, order.levels[k]);
            const double y2 = dconvert(ps.s, order.levels[k + 1]);
            const double h = v * (W - 20.0 * (c - 1) - 20) / T * 0.5;
            ps.c.fillrect(centre - h, std::min(y1, y2), centre + h, std::max(y1, y2));
            ps.c.strokerect(centre - h, std::min(y1, y2), centre + h, std::max(y1, y2));
        }
        x0 += w + 20;
    }
}

// The marks a Stacked or Spindle panel draws over its whole column range.
void drawpanelmarks(Tpass &ps, const Tchartpanel &p, int startx, const Tlevelorder &order, const Tcolumns &columns) {
    std::vector<const Tcolumn *> cols;
    for (int j = p.dataindex; j <= p.data2index; ++j)
        cols.push_back(columns.columnlist[static_cast<std::size_t>(j)].get());
    if (cols.empty())
        return;
    if (static_cast<Tpaneltype>(p.typeindex) == Tpaneltype::stacked)
        drawstack(ps, p, startx, order, cols);
    else
        drawspindle(ps, p, startx, order, cols);
}

// The longest start of a name, in whole characters, whose width is at most
// room: the last resort for a label that has no place whole.
std::string fittinglabel(const Tchartcanvas &c, const std::string &name, double room) {
    if (c.textwidth(name) <= room)
        return name;
    std::string cut = name;
    while (!cut.empty()) {
        // Back to the start of the last UTF-8 character, then drop it.
        std::size_t last = cut.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(cut[last]) & 0xC0) == 0x80)
            --last;
        cut.erase(last);
        if (c.textwidth(cut) <= room)
            return cut;
    }
    return cut;
}

// A zone drawn and its name: where it lies on the bitmap (top and bottom
// pixels, within the level band) and the length of its label.
struct Tzone {
    const std::string *name;
    double top, bottom;
    double length = 0;
};

// The labels of one lane across a Zones panel: the spans along the level
// axis its labels take, kept in order.
class Tlane {
  public:
    explicit Tlane(double x) : x_(x) {}
    double x() const { return x_; }
    // The start nearest `wanted` of a span of `length` within [low, high]
    // that keeps `gap` from every span of the lane; false when there is none.
    bool nearest(double wanted, double length, double low, double high, double gap, double &at) const {
        bool found = false;
        const auto consider = [&](double a) {
            a = std::clamp(a, low, high - length);
            if (a < low - 1e-9 || a + length > high + 1e-9 || !free(a, length, gap))
                return;
            if (!found || std::fabs(a - wanted) < std::fabs(at - wanted)) {
                at = a;
                found = true;
            }
        };
        consider(wanted);
        for (const auto &[a, b] : spans_) {
            consider(a - gap - length); // just before a span
            consider(b + gap);          // just after it
        }
        return found;
    }
    void take(double a, double length) {
        spans_.emplace_back(a, a + length);
        std::sort(spans_.begin(), spans_.end());
    }

  private:
    bool free(double a, double length, double gap) const {
        for (const auto &[s, e] : spans_)
            if (a < e + gap - 1e-9 && a + length > s - gap + 1e-9)
                return false;
        return true;
    }
    double x_;
    std::vector<std::pair<double, double>> spans_;
};

// A line of dots 2 pixels long and 2 apart from (x1, y1) to (x2, y2).
void dottedline(Tchartcanvas &c, double x1, double y1, double x2, double y2) {
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (!(length > 0))
        return;
    const double ux = (x2 - x1) / length, uy = (y2 - y1) / length;
    for (double a = 0; a < length; a += 4) {
        const double b = std::min(a + 2, length);
        c.line(x1 + ux * a, y1 + uy * a, x1 + ux * b, y1 + uy * b);
    }
}

// The labels of a Zones panel, each its zone's whole name reading upwards.
// A name that fits its zone stands at the zone's middle, as the table of
// units has it. One that does not (a stage of a few thousand years on a
// chart of millions) is not cut: it stands as near its zone's middle as the
// level band and the other labels allow, in the middle of the panel or in a
// lane beside it, on a white box with a dotted line from the box to its
// zone's middle at the panel's right edge, so that it is not read as the name of
// the colour it stands on. Only a name longer than the band, or one that no
// lane has room for, is cut to its zone as the last resort.
void drawzonelabels(Tpass &ps, int startx, double w, std::vector<Tzone> &zones) {
    const double th = ps.c.textheight("Mg");
    if (th > w || zones.empty())
        return; // no room across the panel
    const double bandtop = ps.s.topmargin, bandbottom = ps.s.chartheight - ps.s.botmargin;
    constexpr double gap = 2;
    // The middle of the panel first, then lanes outwards on either side.
    std::vector<Tlane> lanes{Tlane(startx + (w - th) / 2)};
    for (int k = 1;; ++k) {
        bool any = false;
        for (const double x : {lanes[0].x() - k * (th + 2 * gap), lanes[0].x() + k * (th + 2 * gap)})
            if (x >= startx + 1 && x + th <= startx + w - 1) {
                lanes.emplace_back(x);
                any = true;
            }
        if (!any)
            break;
    }
    for (Tzone &z : zones)
        z.length = ps.c.textwidth(*z.name);
    const auto fits = [](const Tzone &z) { return z.length <= z.bottom - z.top - 2; };
    const auto middle = [](const Tzone &z) { return (z.top + z.bottom) / 2; };
    const auto drawlabel = [&](const std::string &label, double x, double top, double length) {
        ps.c.setfill(black);
        ps.c.rotatedtext(label, x, top + length, -90);
    };
    // A zone without a name has no label.
    std::erase_if(zones, [](const Tzone &z) { return z.name->empty(); });
    for (const Tzone &z : zones)
        if (fits(z)) {
            lanes[0].take(middle(z) - z.length / 2, z.length);
            drawlabel(*z.name, lanes[0].x(), middle(z) - z.length / 2, z.length);
        }
    // The others, placed in turn, then drawn: the lines first, so that the
    // boxes cover them where they cross.
    struct Tplaced {
        const Tzone *zone;
        double left, right, top, bottom;
    };
    std::vector<Tplaced> placed;
    for (const Tzone &z : zones) {
        if (fits(z))
            continue;
        const double wanted = middle(z) - z.length / 2 - 1;
        int best = -1;
        double bestat = 0;
        for (std::size_t k = 0; k < lanes.size(); ++k) {
            double at;
            if (lanes[k].nearest(wanted, z.length + 2, bandtop, bandbottom, gap, at) &&
                (best < 0 || std::fabs(at - wanted) < std::fabs(bestat - wanted) - 1e-9)) {
                best = static_cast<int>(k);
                bestat = at;
            }
        }
        if (best < 0) {
            const std::string label = fittinglabel(ps.c, *z.name, z.bottom - z.top - 2);
            const double length = ps.c.textwidth(label);
            if (!label.empty())
                drawlabel(label, lanes[0].x(), middle(z) - length / 2, length);
            continue;
        }
        Tlane &lane = lanes[static_cast<std::size_t>(best)];
        lane.take(bestat, z.length + 2);
        placed.push_back({&z, lane.x() - 1, lane.x() + th + 1, bestat, bestat + z.length + 2});
    }
    // The lines are dotted: drawn solid across the panel at a zone's middle
    // they read as one more boundary between stages.
    for (const Tplaced &b : placed)
        dottedline(ps.c, b.right, std::clamp(middle(*b.zone), b.top, b.bottom), startx + w, middle(*b.zone));
    for (const Tplaced &b : placed) {
        ps.c.setfill(0xFFFFFFFFu);
        ps.c.fillrect(b.left, b.top, b.right, b.bottom);
        ps.c.strokerect(b.left, b.top, b.right, b.bottom);
        drawlabel(*b.zone->name, b.left + 1, b.top + 1, b.zone->length);
    }
}

// The zones of a text column in a Zones panel. Each interval from one level
// to the next is named by the text of the row its first level came from (the
// topmost level names nothing); a run of intervals with one name is one zone
// with one label, as a stage column that repeats its name down the rows
// means. A zone is drawn where it lies within the level range; its label is
// placed once all zones are drawn (drawzonelabels).
void drawzones(Tpass &ps, const Tchartpanel &p, int startx, const Tlevelorder &order, const Tcolumn &col) {
    const int n = order.levels.length() - 1;
    const double w = p.graphwidth - 20;
    const double bandtop = ps.s.topmargin, bandbottom = ps.s.chartheight - ps.s.botmargin;
    // The name of interval i, or null where the interval has no place.
    const auto nameof = [&](int i) -> const std::string * {
        const auto row = static_cast<std::size_t>(order.rows[i]);
        if (row < 1 || row > col.strings.size() || !isknown(order.levels[i]) || !isknown(order.levels[i + 1]))
            return nullptr;
        return &col.strings[row - 1];
    };
    if (!levelrangedrawable(ps.s))
        return;
    std::vector<Tzone> zones;
    for (int i = 1; i < n;) {
        const std::string *name = nameof(i);
        if (!name) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < n && nameof(j + 1) && *nameof(j + 1) == *name)
            ++j;
        const double y1 = dconvert(ps.s, order.levels[i]), y2 = dconvert(ps.s, order.levels[j + 1]);
        const double top = std::max(std::min(y1, y2), bandtop), bottom = std::min(std::max(y1, y2), bandbottom);
        i = j + 1;
        if (!(top < bottom))
            continue;
        ps.c.setfill(zonecolour(*name));
        ps.c.fillrect(startx, top, startx + w, bottom);
        ps.c.strokerect(startx, top, startx + w, bottom);
        zones.push_back({name, top, bottom});
    }
    drawzonelabels(ps, startx, w, zones);
}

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

} // namespace stratchartimpl

std::vector<std::string> redrawchart(Tchartsetup &s, Tchartticks &ticks, const Tcolumns *columns, Tchartcanvas &c,
                                     bool resetscale, std::vector<Tlevelorder> *orders) {
    std::vector<std::string> messages;
    std::vector<Tlevelorder> local;
    std::vector<Tlevelorder> &cache = orders ? *orders : local;
    cache.resize(s.panels.size());

    c.begin(s.chartwidth(), s.chartheight, s.fontname, std::trunc(s.fontsize));
    c.setstroke(stratchartimpl::black, 1);
    c.setfill(stratchartimpl::black);

    bool failed = true;
    if (s.depth)
        SCALE(s.toplevel, s.bottomlevel, s.leveltick, ticks.valmin, ticks.step, ticks.valmax, failed,
              ticks.maxdecimals);
    else
        SCALE(s.bottomlevel, s.toplevel, s.leveltick, ticks.valmin, ticks.step, ticks.valmax, failed,
              ticks.maxdecimals);

    stratchartimpl::Tpass ps{s, ticks, c};
    int x = s.leftmargin;
    for (std::size_t g = 0; g < s.panels.size(); ++g) {
        Tchartpanel &p = s.panels[g];
        if (!stratchartimpl::redrawgraph(ps, p, x, columns, resetscale, cache[g]))
            messages.emplace_back(mismatchmessage);
        x += p.graphwidth;
    }
    c.end();
    return messages;
}
