// The configuration of the Diversity and Timeseries windows: one row per
// window, which its class passes to the analysis-window frame. The frame builds
// from the row what these windows have in common (caption, help page, the
// pages in tab order with what Copy takes from each, the bitmaps at their
// start size, the progress display, the button bar), so a
// window's own code holds only its controls and its computation.
//
// Plain data, no Qt: the table is tested against the menu and the frame
// without building a window.
#pragma once

#include <span>
#include <string>

// What a page of a window shows, and so what Copy takes from it.
enum class Toutputkind {
    grid,    // a result grid: its text, TAB between cells, CR LF after rows
    report,  // a report text: plain text with CR LF line breaks
    graph,   // a paint box with its bitmap and graph context: the bitmap
    options, // controls only: Copy takes nothing
};

struct Toutput {
    const char *tab;  // the tab's caption; nullptr for the one output of a window without tabs
    Toutputkind kind;
    const char *name; // the control's name where it has its own, else nullptr
};

// How a window shows that it computes.
enum class Tprogressdisplay {
    none,       // nothing: it computes in one short step
    percentbar, // "TMSFMXProgressBar1": per cent done, in the button bar
    plainbar,   // "ProgressBar1": per cent done, the plain bar
    busy,       // "AniIndicator1": a busy indicator without an end
};

inline constexpr int maxoutputs = 5;
inline constexpr int maxgraphs = 3;

struct Twindowrow {
    const char *classname; // "TspectralForm"
    const char *unit;      // "spectralUnit"
    const char *submenu;   // the menu holding the entry: "Diversity", "Spectral analysis", ...
    const char *menuentry; // "Simple periodogram"
    const char *caption;   // "Lomb periodogram"
    const char *helppage;  // "periodogram.html"
    Toutput outputs[maxoutputs]; // in tab order, the first noutputs used
    int noutputs;
    int bitmapwidth, bitmapheight; // 0 when the window has no graph
    bool whitebitmap;              // the bitmaps start cleared to opaque white
    bool processing;               // has the processing flag
    bool closequery;               // had a close query while processing: every window now
                                   // closes during a computation, which stops it
    Tprogressdisplay progress;
    int barheight;      // of the bottom button bar (78 where it holds a control)
    bool editablegrids; // the grids keep their default editing and selection

    std::span<const Toutput> pages() const { return {outputs, static_cast<std::size_t>(noutputs)}; }
    // The number of graphs (paint boxes, bitmaps and contexts).
    int graphs() const;
    // True when the outputs are tab pages (a window with one output and no
    // tab caption shows it filling the window).
    bool tabbed() const { return noutputs > 0 && outputs[0].tab != nullptr; }
    // The window's object name: the class name without its leading T.
    std::string objectname() const { return std::string(classname + 1); }
};

// The 31 rows, Diversity menu first, in the menus' order.
std::span<const Twindowrow> divtimewindows();

// The row of a class; aborts on an unknown name, which is a programming
// fault caught by the first run of the window's tests.
const Twindowrow &divtimewindow(const char *classname);
