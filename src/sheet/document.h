// Everything a data file carries: the sheet with its column widths, the
// decimals shown, the image-symbol file paths, the landmark polygons and the
// stratigraphic chart set-up. Readers fill a Tdocument (never
// the live sheet), and the main window swaps it in only when reading
// succeeded; writers write one that the main window assembles.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sheet/datumfile.h"
#include "sheet/sheet.h"

// One panel of the stratigraphic chart as the data file stores it.
struct Tstratpanelstate {
    std::string width = "100";
    std::string title;
    // The level column and the first and last data columns by their place
    // in the whole sheet's column list (the one the chart of a file opened
    // is built on); -1 where the file's value is not a place.
    int depthindex = 0;
    int dataindex = 0;
    int data2index = 0;
    int typeindex = 0; // "Line", "Dots", ...
    bool levelsleft = false;
    bool levelsright = false;
    std::string xstart;
    // Written after the nine values older files hold: without it the X end
    // comes from the data, as it did for them.
    std::string xend;
    // The same three columns by name, written after the X end, which bind
    // the panel to its columns; empty in older files, which give places only.
    std::string depthname, dataname, data2name;
    // What the reader could not take of the file's values, which then keep
    // the defaults above (the width 100, the type Line): the chart window
    // says so together with everything else it could not take of the set-up.
    bool badwidth = false;
    bool badtype = false;
    bool operator==(const Tstratpanelstate &) const = default;
};

// The most panels a data file's chart set-up holds: the reader passes over
// the lines beyond them (counted), so a damaged file cannot make it
// allocate without bound.
inline constexpr int maxchartpanels = 1000;

// The chart window's set-up as the data file stores it. The chart window reads
// and writes this record; until it exists the main window keeps it, so a file
// round-trips unchanged.
struct Tstratchartstate {
    bool present = false; // a chart set-up was read or is shown
    std::string height;   // texts as the chart's edit boxes hold them
    std::string bottomlevel;
    std::string toplevel;
    bool depth = false;
    std::string fontname;
    std::string fontsize;
    std::string leveltick;
    std::vector<Tstratpanelstate> panels;
    // Panel lines the reader passed over: incomplete ones, and those past the
    // most a file may hold; the chart window counts them in its message.
    int incompletepanels = 0;
    int panelsbeyondlimit = 0;
    bool operator==(const Tstratchartstate &) const = default;
};

struct Tdocument {
    Tsheet sheet;
    int decimals = -1; // -1: "-" (shown as typed), else 0..4
    std::array<std::string, 9> symbitmapnames; // 1..8
    std::vector<std::vector<int>> landmarkpolygons;
    Tstratchartstate chart;
};

// What a document carries besides its sheet, as the main window holds it
// while the document is in place: kept with the document when another takes
// its place, so that an Undo back to it brings all of it back.
struct Tdocumentextras {
    int decimals = -1;
    std::array<std::string, 9> symbitmapnames;
    std::vector<std::vector<int>> landmarkpolygons;
    Tstratchartstate chart;
    std::vector<Tdictionaryentry> dictionary;
};
