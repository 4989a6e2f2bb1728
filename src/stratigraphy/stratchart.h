// The stratigraphic chart: panels of data columns side by side against one
// shared level axis, drawn in one pass onto an abstract canvas.
//
// The set-up (`Tchartsetup`) is plain data that the window edits; the pass
// (`redrawchart`) reads the selection's columns and draws the level ticks,
// each panel's title, level axes, bottom axis and value ticks, and the panel's
// data marks through the style of the panel. The same pass feeds the bitmap
// the window shows and the vector writers, which are canvases too.
//
// Numbers drawn by the pass and written into the X edits always use "." (a
// local formatter, not the process's separator); texts typed by the user are
// read with either separator.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "sheet/extraction.h"
#include "sheet/sheet.h"

// Where a text lies: the bitmap aligns it in a box; the vector writers place
// it at an anchor point (x at the aligned edge or centre, y the baseline).
enum class Tchartalign { left, center, right };

struct Tcharttext {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0; // the box of the bitmap
    Tchartalign horizontal = Tchartalign::left;
    bool vcentre = false; // centred vertically in the box, else at its top
    double x = 0, y = 0;  // the anchor of the vector writers
};

struct Tchartpoint {
    double x = 0;
    double y = 0;
};

// What the pass draws on. Coordinates are chart pixels, y downwards.
class Tchartcanvas {
  public:
    virtual ~Tchartcanvas() = default;
    // The start of a pass on a chart of the given size: the bitmap clears
    // to white, a writer writes its opening part.
    virtual void begin(int width, int height, const std::string &fontname, double fontsize) = 0;
    virtual void end() = 0;
    virtual void setstroke(TAlphaColor colour, double width) = 0;
    virtual void setfill(TAlphaColor colour) = 0;
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void polyline(std::span<const Tchartpoint> points) = 0;
    virtual void fillpolygon(std::span<const Tchartpoint> points) = 0;
    // In the fill colour, its alpha included.
    virtual void fillrect(double left, double top, double right, double bottom) = 0;
    virtual void strokerect(double left, double top, double right, double bottom) = 0;
    virtual void circle(double cx, double cy, double r, bool filled) = 0;
    // A black text in the current font.
    virtual void text(const Tcharttext &t) = 0;
    // A text in the fill colour with its top left corner at (x, y), turned
    // about that corner by angle degrees (-90 reads from bottom to top).
    virtual void rotatedtext(const std::string &s, double x, double y, double angle) = 0;
    // Width and height of a text in the current font.
    virtual double textwidth(const std::string &s) const = 0;
    virtual double textheight(const std::string &s) const = 0;
};

// Panel styles, by the index the type list and the data file use.
enum class Tpaneltype { line, dots, linedots, silhouette, bars, stacked, spindle, zones };
inline constexpr int paneltypecount = 8;
extern const char *const paneltypenames[paneltypecount];
// Stacked, Spindle and Zones panels span 0 to 100 and have no value ticks.
bool percentpanel(int typeindex);
// The fill colours of Stacked bands, repeated from the first after the last:
// gray, blue, orange, light green, pink, brown, purple, yellow, red.
inline constexpr int bandcolourcount = 9;
extern const TAlphaColor bandcolours[bandcolourcount];

// The international chronostratigraphic units and their standard colours,
// which colour the zones of a Zones panel.
struct Tchronostratunit {
    const char *name;
    int red, green, blue;
};
std::span<const Tchronostratunit> chronostratunits();
// A zone's colour: that of the last unit of exactly this name (case
// counts), white for any other name.
TAlphaColor zonecolour(const std::string &name);

struct Tchartpanel {
    int graphwidth = 100;
    std::string widthtext = "100";
    std::string title;
    int depthindex = 0; // level column, 0-based into the selection
    int dataindex = 0;  // first data column
    int data2index = 0; // last data column
    int typeindex = 0;
    bool levelsleft = false;
    bool levelsright = false;
    // The X edits' texts and the range of the last drawing.
    std::string xstarttext = "100";
    std::string xendtext = "100";
    double xstart = 100;
    double xend = 100;
};

struct Tchartsetup {
    int leftmargin = 50, rightmargin = 10, topmargin = 40, botmargin = 40;
    int chartheight = 375;
    double bottomlevel = 0;
    double toplevel = 0;
    bool depth = false; // "Levels are depths"
    int leveltick = 11;
    std::string fontname = "Segoe UI";
    double fontsize = 9;
    std::vector<Tchartpanel> panels;

    // The margins and all panel widths.
    int chartwidth() const;
};

// The level ticks of the last pass that computed them (a failed SCALE keeps
// the previous ones).
struct Tchartticks {
    double valmin = 0;
    double step = 0;
    double valmax = 0;
    int maxdecimals = 0;
};

// The size limits: a chart at most 32767 pixels each way and its bitmap at
// most 2^28 pixels (1 GiB at four bytes a pixel).
inline constexpr int maxchartpixels = 32767;
inline constexpr std::int64_t maxbitmappixels = std::int64_t{1} << 28;
inline constexpr int minchartheight = 81; // the margins and one pixel
inline constexpr int minpanelwidth = 21;  // the gap and one pixel
int maxchartheight(const Tchartsetup &s);
// The widest panel p may be with the other panels as they are.
int maxpanelwidth(const Tchartsetup &s, int p);
// Room for one more panel of the default width.
bool roomfornewpanel(const Tchartsetup &s);

// Nice ticks for n ticks over [low, high]: first, step and end, and the most
// decimals a tick within [low, high] needs in general format with five
// significant digits. The steps are 1, 1.5, 2, 2.5, 5, 7.5 and 10 times a
// power of ten. failed is set and the outputs are left alone when
// low > high, n <= 1 or an end is not finite.
void SCALE(double low, double high, int n, double &first, double &step, double &end, bool &failed,
           int &decimals);

// A level's vertical pixel: the top level on the top margin line, the bottom
// level on the bottom margin line, depths growing downwards. A level range of
// zero or non-finite width maps every level onto the bottom line.
double dconvert(const Tchartsetup &s, double level);
// Whether the level range is one that levels can be drawn in (finite, not
// empty, the right way round).
bool levelrangedrawable(const Tchartsetup &s);
// Whether a point lies within the level range and the panel's X range; never
// for an empty range, where no mark has a place.
bool inside(const Tchartsetup &s, const Tchartpanel &p, double level, double value);
// A (level, value) pair of a panel whose left edge is at startx, in pixels.
void transpoint(const Tchartsetup &s, const Tchartpanel &p, int startx, double &level, double &value);

// The level range of all panels' level columns (bottom the greatest with
// depths, else the smallest); false, leaving both alone, when no panel has a
// level.
bool bracketlevels(const Tchartsetup &s, const Tcolumns &columns, double &bottom, double &top);
// Widens the level range to take in bracketlevels'.
void extendlevels(Tchartsetup &s, const Tcolumns &columns);

// The grid columns the chart of a whole sheet takes, in order, as the
// selection of the whole sheet gives them (getcolumns): those holding a data
// cell, Group columns left out. A data file's panels give their columns by
// their places in this list.
std::vector<int> chartcolumnsof(const Tsheet &sheet);

// A column of a file's panel among the chart's columns: by name where the
// file gives one (the column at the file's place when it bears the name,
// else the first that does), else at the file's place. notfound is set when
// a name was given and no column bears it: the place is then taken. -1 when
// neither finds a column.
int bindcolumn(const Tcolumns &columns, const std::string &name, int place, bool &notfound);

// A column as a data file gives it: its place in the whole sheet's column
// list (chartcolumnsof, -1 when it has none) and its name.
struct Tcolumnref {
    int place = -1;
    std::string name;
};
// Where the chart's column `column` (of the selection it was drawn from)
// stands in `sheet` now: its grid column while that still bears its name,
// else the first listed column of its name, else its grid column renamed;
// none when the sheet lists none of these. column may be null (no column).
Tcolumnref columnref(const Tsheet &sheet, const std::vector<int> &listed, const Tcolumn *column);

// The first column of the selection a new panel proposes to draw against the
// level column (the first): the first other column holding numbers, else the
// second, else the first.
int firstdatacolumn(const Tcolumns &columns);

// The data range of panel p (0 to 100 for the percent styles); false when it
// has no complete (level, value) pair. A range of one value is widened about
// it by a unit of its decimal magnitude (7 gives 6..8, 0 gives -1..1).
bool panelxrange(const Tchartpanel &p, const Tcolumns &columns, double &xstart, double &xend);

// Numbers as the chart writes them, always with ".": general format with the
// given significant digits, and the fixed tick labels.
std::string chartgeneral(double x, int digits);
std::string chartfixed(double x, int decimals);
// A typed number with either separator; false when it is none.
bool readchartnumber(const std::string &text, double &v);

inline constexpr const char *mismatchmessage = "Mismatch between data selection and chart setup";

// A panel's levels sorted ascending with the rows they came from, kept until
// the panel's level column changes.
struct Tlevelorder {
    const Tcolumn *column = nullptr;
    int nall = -1;
    TarrayE levels;
    TarrayE rows;
};

// The whole pass. With resetscale each panel's X range comes from its data
// and is written into its X texts; otherwise it is read from them (a text
// that is no number keeps the previous range). columns may be null (no
// selection yet). Returns the messages to show, one per panel that does not
// fit the selection.
std::vector<std::string> redrawchart(Tchartsetup &s, Tchartticks &ticks, const Tcolumns *columns, Tchartcanvas &c,
                                     bool resetscale, std::vector<Tlevelorder> *orders = nullptr);
