// The routines and constants that scripts reach the program through.
//
// registerscriptroutines() gives an engine the 11 constants and the 58 routines
// in their fixed order. The routines turn script values into plain numbers and
// texts and hand them to a Tscripthost, which owns everything outside the
// interpreter: the output window's text, graph and table, and the data sheet.
// The host is an interface so that the routines stay free of widgets and can
// be tested with a fake; the script window implements it on top of the output
// window and the sheet service, carrying each call over to the user-interface
// thread because the script runs on a worker thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "scripting/scriptengine.h"
#include "sheet/extraction.h"

// How savegraphic writes a file, chosen by the name's extension.
enum class Tgraphicfile { svg, pdf, png, jpeg, bmp, tiff };

class Tscripthost {
  public:
    virtual ~Tscripthost() = default;

    // Text tab: lines appended; all lines removed.
    virtual void textout(const std::vector<std::string> &lines) = 0;
    virtual void cleartext() = 0;

    // Graphic tab. Colours are ARGB. Lines, points, symbols, ellipses and
    // rectangles go on layer 1, texts on layer 2, the matrix on layer 0.
    virtual void cleargraphic() = 0;
    // Viewport fitted to the objects, rendered and shown.
    virtual void redrawgraphic() = 0;
    virtual void setaxes(double x1, double x2, double y1, double y2) = 0;
    virtual void drawline(double x1, double y1, double x2, double y2, TAlphaColor color) = 0;
    // One dot (or symbol) per pair x[i], y[i].
    virtual void drawpoints(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor color) = 0;
    // symbol is a symbol name of the graph engine; empty for a number without one.
    virtual void drawsymbols(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor color,
                             const std::string &symbol) = 0;
    virtual void drawtext(double x, double y, const std::string &text, TAlphaColor color) = 0;
    virtual void drawconvexhull(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor color) = 0;
    virtual void drawhistogram(const std::vector<double> &x, int nbins, TAlphaColor color, bool kde) = 0;
    virtual void drawbars(const std::vector<double> &x, TAlphaColor color) = 0;
    virtual void drawboxplot(const std::vector<double> &x, double xpos, bool outliers) = 0;
    virtual void drawrose(const std::vector<double> &x, int nbins, bool equalarea, bool kde) = 0;
    virtual void drawellipse(double cx, double cy, double major, double minor, double angle, TAlphaColor color) = 0;
    virtual void drawrectangle(double x1, double y1, double x2, double y2, TAlphaColor color) = 0;
    // a[i][j], i = 1..m, j = 1..n (row and column 0 unused), coloured on the
    // scale lo..hi (the range of its known cells), rendered at once.
    virtual void drawmatrix(const TarrayDD &a, int m, int n, double lo, double hi, bool interpol) = 0;
    // Writes the graph to the file; the failure's message, empty on success.
    virtual std::string savegraphic(const std::string &name, Tgraphicfile kind) = 0;

    // Table tab, cells counted from 0.
    virtual void tablesize(int rows, int cols) = 0;
    virtual void tableout(int row, int col, const std::string &text) = 0;

    // The data sheet's selection, empty ones not accepted; false when there
    // is none usable, after the sheet has shown its message.
    virtual bool readselection(TmyarrayP &arr) = 0;
    // The numbers of a grid column from the first data row down to its last
    // non-empty cell, read as the selections read them (getcolumnnumbers);
    // empty for a column without data or beyond the sheet. False when a cell
    // is no number, after the sheet has shown its message.
    virtual bool readcolumn(int gridcol, std::vector<double> &values) = 0;
    // Writes the text into grid cell (gridcol, gridrow), growing the sheet
    // when the cell lies beyond it, and marks the sheet changed. The
    // failure's message, empty on success. A host may hold writes and apply
    // them together, in order, before anything else it is asked to do and at
    // the end of the run; a held write that fails then ends the run at the
    // next call.
    virtual std::string writecell(int gridcol, int gridrow, const std::string &text) = 0;

    // The selection of the current run, read at the first call that succeeds
    // and kept until releaseselection(); nullptr when none could be read.
    const Tmyarray *selection();
    // The start of a run: nothing read or written yet.
    void forgetselection();
    // The end of a run, however it ended: the selection let go, and the cells
    // the run wrote landed in the sheet. False when not all of them could
    // land (memory ran out as the last of them crossed): the run's changes to
    // the sheet are then to be taken back whole. Cannot fail.
    bool releaseselection() noexcept;
    bool selectionheld() const { return selection_ != nullptr; }
    // Used by the routines after each cell written.
    void cellwritten() { written_ = true; }

  protected:
    // Called by releaseselection when the run wrote cells: lands those the
    // host still holds; false (or an exception) when not all of them landed.
    virtual bool cellswritten() { return true; }

  private:
    TmyarrayP selection_;
    bool written_ = false;
};

// textout hands a long array to the host in parts of at most this many lines
// or, when its lines are long, about this many bytes: between two parts the
// output window draws and answers the user, and a stop ends the output.
inline constexpr size_t textoutbatchlines = 4096;
inline constexpr size_t textoutbatchbytes = size_t(256) << 10;

// The 11 constants and the 58 routines, in their order; the routines call host.
void registerscriptroutines(Tscriptengine &engine, Tscripthost &host);

// The colour of a script's colour number (black for any number without one).
TAlphaColor scriptcolor(int64_t number);
// The graph engine's symbol name of a script's symbol number; empty outside 0..15.
std::string scriptsymbolname(int64_t number);
