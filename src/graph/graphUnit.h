// The graph context: the drawable objects of one graph, its viewport and
// scale, its display options, its label lists and the state of a running
// SVG or PDF export.
//
// A window owns one context per graph: creategraph on the first plot,
// cleargraph before each re-plot, the add procedures, autoscale or an explicit
// viewport plus setscale, drawgraph, and freegraph when the window goes. The
// engine draws with Qt's raster painter on QImage and writes SVG and PDF
// itself; it needs Qt Gui but no widgets.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "platform/pdffonts.h"

class QObject;

// Colours are 32 bits: alpha, red, green, blue from the high byte down.
using TAlphaColor = std::uint32_t;

inline constexpr TAlphaColor claBlack = 0xFF000000u;
inline constexpr TAlphaColor claWhite = 0xFFFFFFFFu;
inline constexpr TAlphaColor claGray = 0xFF808080u;
inline constexpr TAlphaColor claLightblue = 0xFFADD8E6u;
inline constexpr TAlphaColor claBlue = 0xFF0000FFu;
inline constexpr TAlphaColor claRed = 0xFFFF0000u;
inline constexpr TAlphaColor claGreen = 0xFF008000u;

// Dash style of lines.
enum class TStrokeDash : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Custom };

// The kinds of drawable object. The order is part of the graphics basket's
// file format: never reorder, only append.
enum class otype : std::uint8_t {
    Line, Dot, Cross, Square, Crossx, Triangle, Circle, Diamond, Linesymbol, Bar,
    Filledsq, Star, Oval, Txt, TxtRot, Rec, Sector, Ellipse, Toplabel, Bbitmap,
    Horibarline, Vertbarline, Bubble, Filledtri, Invtri, Fillinvtri, Filldiamond,
    Line3D, Txt3D, Dot3D, Cross3D, Square3D, Crossx3D, Triangle3D, Circle3D, Diamond3D,
    Linesymbol3D, Bar3D, Filledsq3D, Star3D, Oval3D, Filledtri3D, Invtri3D, Fillinvtri3D,
    Filldiamond3D, Polybez, Polygon, Arc, Polyline, PolyCard, Matrix, TxtRight, Image,
    Colcircle, TxtCenter,
};
inline constexpr int otypecount = 55;

// An owning pointer that copies what it points to, so that a struct holding
// one copies as if it held the value itself. Until the value is first asked
// for in order to change it, nothing is allocated and only the pointer is
// paid for.
template <class T> class Tcopybox {
  public:
    Tcopybox() = default;
    Tcopybox(const Tcopybox &o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    Tcopybox(Tcopybox &&) noexcept = default;
    Tcopybox &operator=(const Tcopybox &o) {
        if (this != &o)
            p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
        return *this;
    }
    Tcopybox &operator=(Tcopybox &&) noexcept = default;
    ~Tcopybox() = default;

    const T *get() const { return p_.get(); }
    T &edit() {
        if (!p_)
            p_ = std::make_unique<T>();
        return *p_;
    }
    void reset() { p_.reset(); }

  private:
    std::unique_ptr<T> p_;
};

// The vertex list of a polygon kind, from index 0, used like a
// std::vector<double>. Most objects are lines, dots and labels without
// vertices, so an empty list is one null pointer; the const members never
// allocate.
class Tpointlist {
  public:
    using value_type = double;
    using size_type = std::size_t;
    using iterator = double *;
    using const_iterator = const double *;

    Tpointlist() = default;
    Tpointlist &operator=(std::vector<double> v) {
        if (v.empty())
            box_.reset();
        else
            box_.edit() = std::move(v);
        return *this;
    }
    Tpointlist &operator=(std::initializer_list<double> v) { return *this = std::vector<double>(v); }

    const std::vector<double> &vec() const {
        static const std::vector<double> none;
        return box_.get() ? *box_.get() : none;
    }
    operator const std::vector<double> &() const { return vec(); }

    std::size_t size() const { return vec().size(); }
    bool empty() const { return vec().empty(); }
    std::size_t capacity() const { return vec().capacity(); }
    const double &operator[](std::size_t i) const { return vec()[i]; }
    const double &front() const { return vec().front(); }
    const double &back() const { return vec().back(); }
    const double *data() const { return vec().data(); }
    const double *begin() const { return vec().data(); }
    const double *end() const { return vec().data() + vec().size(); }

    double &operator[](std::size_t i) { return box_.edit()[i]; }
    double &front() { return box_.edit().front(); }
    double &back() { return box_.edit().back(); }
    double *data() { return box_.edit().data(); }
    double *begin() { return box_.get() ? box_.edit().data() : nullptr; }
    double *end() { return box_.get() ? box_.edit().data() + box_.edit().size() : nullptr; }
    void push_back(double v) { box_.edit().push_back(v); }
    void resize(std::size_t n) { box_.edit().resize(n); }
    void reserve(std::size_t n) { box_.edit().reserve(n); }
    void clear() { box_.reset(); }

    friend bool operator==(const Tpointlist &a, const Tpointlist &b) { return a.vec() == b.vec(); }
    friend bool operator==(const Tpointlist &a, const std::vector<double> &b) { return a.vec() == b; }

  private:
    Tcopybox<std::vector<double>> box_;
};

// The fields that only a few kinds use, kept beside the object so that the
// lines, dots and labels that come by the million do not carry them.
struct grobjectmore {
    double x2r = 0, y2r = 0, z1r = 0, z2r = 0;
    double a1 = 0, a2 = 0;
    double fillValue = 0;
    int pin = 0;
    // A label kept inside a rectangle of the viewport (a count in its tile):
    // the label placement puts it there or, where labels are dropped, leaves
    // it out.
    bool inroom = false;
    double roomx1 = 0, roomy1 = 0, roomx2 = 0, roomy2 = 0;
    // Set by each label placement: the text stands away from its anchor (a
    // line or two from it), so a thin line leads from the anchor to it.
    bool leader = false;
    QImage bitmap;             // only a Bbitmap object has one
    TarrayDD matrix;           // values of a Matrix object, from 1
};

// One drawable object. Every field starts at zero, false or empty; what each
// kind keeps in the fields is fixed by the procedure that adds it. The tag is
// the drawing layer: 0 to 3 are drawn in that order, a Toplabel in layer 10
// above the plot area, anything else never. The members are ordered for
// packing.
struct grobject {
    double x1 = 0, y1 = 0, z1 = 0;
    double x2 = 0, y2 = 0, z2 = 0;
    double x1r = 0, y1r = 0;
    double r = 0;
    double width = 0;          // line width in pixels; -1: the context's penwidth
    TAlphaColor Color = 0;
    TAlphaColor fillColor = 0;
    std::string text;
    int tag = 0;
    int symbol = 0;
    // Vertices of the polygon kinds, from index 0. Copies of a context hold
    // their own lists: nobody changes them after the object is built.
    Tpointlist pointlistx, pointlisty;
    TStrokeDash style = TStrokeDash::Solid;
    otype otyp = otype::Line;
    bool visible = false;
    bool colormapped = false;
    bool transparent = false;
    bool nostroke = false;
    bool force_nofill = false;
    bool unplaced = false;     // set by each label placement: no free place found

    // The rare fields. more() never allocates: an object without them reads
    // their defaults, so drawing and export allocate nothing. setmore()
    // allocates them on first use.
    const grobjectmore &more() const {
        static const grobjectmore none;
        return more_.get() ? *more_.get() : none;
    }
    grobjectmore &setmore() { return more_.edit(); }
    bool hasmore() const { return more_.get() != nullptr; }

  private:
    Tcopybox<grobjectmore> more_;
};
// A line of a million points is a million objects: keep the object small.
static_assert(sizeof(grobject) <= 160, "grobject grew: move a rarely used field into grobjectmore");

struct grcontext;

// The context's preferences window as the engine sees it. The window itself
// belongs to the GUI, which installs a factory with setgraphprefsfactory;
// without one a context has no preferences window.
class Tgraphprefs {
  public:
    virtual ~Tgraphprefs() = default;
    // Shows the viewport in the window's four edit boxes without re-rendering.
    virtual void showviewport(double xstart, double xend, double ystart, double yend) = 0;
};

using Tgraphprefsfactory = std::function<std::unique_ptr<Tgraphprefs>(grcontext &, QObject *owner)>;
void setgraphprefsfactory(Tgraphprefsfactory factory);

// The state of one PDF pass: the file being built, the running byte offset,
// the page content collected by the painters and the positions of the
// objects for the cross-reference table. Held per context, so passes of
// different contexts never share it.
struct Tpdfstate {
    long long offset = 0;
    std::string content;
    long long contentlength = 0;
    bool hasimage = false;
    std::vector<long long> positions; // byte position of object k at index k
    long long xrefposition = 0;
    // The fonts of the page's texts; the embedded ones are written after the
    // content, their resource entries inserted where fontentries points (in
    // the font resources of object 4).
    Tpdffonts fonts;
    std::size_t fontentries = 0;
    // The export's writer puts the content stream into the file itself:
    // the end of the pass leaves it in content and marks in contentat where
    // it belongs in the file, rather than copying hundreds of megabytes.
    bool contentapart = false;
    std::size_t contentat = 0;
};

// A setting added here is copied by exportcopy (graph/graphexport.cpp) too,
// or the SVG and PDF files miss it.
struct grcontext {
    std::string name;
    QImage *bitmap = nullptr;   // the window's; never freed here
    QImage thumbnail;           // 80 x 80 copy made by each complete render
    QObject *paintbox = nullptr;
    std::vector<grobject> grobjects;
    double height = 0;          // plot-area height in pixels (setscale)
    double width = 0;           // plot-area width in pixels (setscale)
    // The plot area's top edge in pixels (setscale): the 70 of the margin, or
    // lower where the legend needs more rows than that margin holds.
    double topmargin = 70;
    double xscalestart = 0;
    double yscalestart = 0;
    double ellipselevel = 95;
    double symbolsize = 1.5;
    double xscaleend = 1;
    double yscaleend = 1;
    double doublescalefact = 0;
    double colorscalemin = 0;
    double colorscalemax = 0;
    double scalex = 0;
    double scaley = 0;
    double xlabeloffset = 0;
    int M = 0;
    int N = 0;
    int vertfontrotation = 90;
    int mintick = 11;
    int mintick2 = 11;
    int penwidth = 1;
    int colorscheme = 0;
    int discretecolorscheme = 0;
    float fontsize = 11;
    bool xlabels = false;
    bool ylabels = false;
    bool grid = false;
    bool axes = true;
    bool centerAx = false;
    bool colors = true;
    bool polargrid = false;
    bool colorscale = false;
    bool ternary = false;
    bool legend = false;
    bool absolutey = false;
    bool negativey = false;
    bool linearizey = false;
    bool pointsymbols = false;
    bool filledpoly = false;
    bool frame = true;
    bool blue = false;
    bool nohorizaxis = false;
    bool doublescale = false;
    bool flipaxes = false;
    bool svg = false;
    bool pdf = false;
    bool logx = false;
    bool logy = false;
    bool fixedlabels = false;
    // One scale for x and y, as drawings of shapes need (outlines, landmark
    // configurations): setscale widens the viewport along the axis with room
    // to spare, about the centre of the extent the owner set (equalextent),
    // so that a shape keeps its proportions at any size of the bitmap.
    // equalshown is the viewport setscale made of it; a viewport that differs
    // from it is a new extent.
    bool equalscales = false;
    bool equalheld = false;
    // Labels the automatic placement finds no free place for are left out
    // instead of drawn at their anchors over the others: a cloud of names
    // too dense to place (species near a score plot's origin) reads better
    // with some names missing than with all of them overprinted. Every plot
    // keeps this rule; only the placement's own tests of the passes that
    // leave such labels where they stand switch it off.
    bool dropunplacedlabels = true;
    // How many names the last render left out for want of a free place
    // (point labels dropped, category names thinned out along an axis); the
    // render writes the count below the plot so no name goes missing unsaid.
    int droppedlabels = 0;
    // The places round their points the last label placement tested: its
    // work, which grows with what the plot can hold, not with the labels.
    long long labelchecks = 0;
    // The last label placement, kept so that painting again at the same
    // size and with the same objects costs no placement: key fingerprints
    // what the placement reads (page, scale, font, objects), and the moves
    // are the labels' drawn corners and the texts it left out.
    struct Tlabelmemo {
        std::uint64_t key = 0;
        bool valid = false;
        struct Tmove {
            std::size_t index = 0;
            double x1 = 0, y1 = 0;
            bool unplaced = false;
            bool leader = false;
        };
        std::vector<Tmove> moves;
        int dropped = 0;
    } labelmemo;
    // With centred axes: the lines still cross at the origin, but the ticks
    // and their labels stand along the bottom and left edges of the plot
    // area, out of the cloud of points about the origin that hid them.
    bool marginticks = false;
    double equalextent[4] = {0, 0, 0, 0}; // x start, x end, y start, y end
    double equalshown[4] = {0, 0, 0, 0};
    // Room for symbols is a number of pixels past the data, so its width in
    // data units depends on the bitmap's size: setscale makes it again at a
    // new size from the viewport before the room (roombase), the data's
    // extent (roomdata) and the pixels (roompixels), as long as the viewport
    // is still the one it made (roomshown) at roomsize, each axis on its
    // own; an axis's range set otherwise ends it for that axis.
    bool roomheld[2] = {false, false}; // x, y
    double roompixels = 0;
    double roombase[4] = {0, 0, 0, 0};
    double roomdata[4] = {0, 0, 0, 0};
    double roomshown[4] = {0, 0, 0, 0};
    double roomsize[2] = {0, 0};
    std::optional<std::vector<std::string>> xlabelstringlist;
    std::optional<std::vector<std::string>> ylabelstringlist;
    std::optional<std::vector<std::string>> legendstringlist;
    std::string xlabeltext;
    std::string ylabeltext;
    std::string title;
    std::string ternarylabel1, ternarylabel2, ternarylabel3;
    std::string font = "Segoe UI";
    TAlphaColor framecol = claLightblue;
    std::unique_ptr<Tgraphprefs> prefForm;
    DynArray<TAlphaColor> legendcolors; // from 1, in step with legendstringlist
    // Output of a running export: the SVG text or the PDF bytes being built.
    // exportgraph writes them to the file once the pass has completed.
    std::string svgfile;
    std::string pdffile;
    Tpdfstate pdfstate;
    std::function<void()> plotcallback;
    // The window's own, where set: its preferences window asks it to render
    // the context again (a setting changed) rather than rendering here, and
    // the window renders it on a task's thread.
    std::function<void()> renderaside;
    // A page larger than the bitmap, for pictures too large to hold whole: a
    // pass lays the graph out on pagewidth x pageheight pixels and the bitmap
    // receives the part from (pageleft, pagetop) on, scaled by pagezoom.
    // pagewidth 0: the page is the bitmap.
    int pagewidth = 0, pageheight = 0;
    double pageleft = 0, pagetop = 0, pagezoom = 1;
};

// The size of the page a pass lays the graph out on (the bitmap's, unless a
// larger page is set).
inline int graphwidth(const grcontext &grc) {
    return grc.pagewidth > 0 ? grc.pagewidth : grc.bitmap ? grc.bitmap->width() : 0;
}
inline int graphheight(const grcontext &grc) {
    return grc.pagewidth > 0 ? grc.pageheight : grc.bitmap ? grc.bitmap->height() : 0;
}

// The owner holds the context through this pointer; freegraph resets it.
using grcontextP = std::unique_ptr<grcontext>;

// A new context with the defaults above, drawing into bitmap and shown in
// paintbox (both the owner's). Creates the preferences window when the GUI
// has installed its factory.
grcontextP creategraph(QImage *bitmap, QObject *paintbox, QObject *owner);
// Releases every object, empties the label lists that exist and the legend
// colours; keeps viewport, options and texts.
void cleargraph(grcontext &grc);
// cleargraph, then releases the context with its preferences window and
// thumbnail; grc is null afterwards. The bitmap and paint box stay the owner's.
void freegraph(grcontextP &grc);
// The deep copy kept by the graphics basket: objects, viewport and options,
// no bitmap, paint box or preferences window, the default frame colour.
grcontextP copygraph(const grcontext &source);
// Appends a copy of each object, in order (the merged basket view).
void appendobjects(grcontext &grc, const std::vector<grobject> &objects);

// The main window's eight symbol images ("Image 1" to "Image 8" at 1..8),
// read by the Image painter; null (the default) draws no image symbols.
void setsymbolimages(const std::array<QImage, 9> *images);
const std::array<QImage, 9> *symbolimages();

// Checked conversion of a double to int: false for NaN, infinities and values
// outside the int range. Every double-to-int conversion of the engine goes
// through it, so a non-finite coordinate can never become undefined behaviour.
bool toint(double v, int &out);
