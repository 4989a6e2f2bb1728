// Everything a data file carries: the sheet with its column widths, the
// decimals shown, the image-symbol file paths, the landmark polygons and the
// stratigraphic chart set-up. Readers fill a Tdocument (never
// the live sheet), and the main window swaps it in only when reading
// succeeded; writers write one that the main window assembles.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sheet/sheet.h"

// One panel of the stratigraphic chart as the data file stores it.
struct Tstratpanelstate {
    std::string width = "100";
    std::string title;
    int depthindex = 0; // level column
    int dataindex = 0;  // first data column
    int data2index = 0; // last data column
    int typeindex = 0;  // "Line", "Dots", ...
    bool levelsleft = false;
    bool levelsright = false;
    std::string xstart;
    // Written after the nine values older files hold: without it the X end
    // comes from the data, as it did for them.
    std::string xend;
    bool operator==(const Tstratpanelstate &) const = default;
};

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
    bool operator==(const Tstratchartstate &) const = default;
};

struct Tdocument {
    Tsheet sheet;
    int decimals = -1; // -1: "-" (shown as typed), else 0..4
    std::array<std::string, 9> symbitmapnames; // 1..8
    std::vector<std::vector<int>> landmarkpolygons;
    Tstratchartstate chart;
};
