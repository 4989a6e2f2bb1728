// The routines scripts call: their registration, and the output and data
// sheet routines run against a host that records every call and holds a real
// sheet (counting its selection reads and its undo steps).
#include "numlib/arrays.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "scripting/scriptroutines.h"
#include "sheet/rearrange.h"
#include "sheet/sheetdisplay.h"
#include "sheet/sheetedit.h"
#include "support/testlocale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

namespace {

// At 17 significant digits two different doubles never print alike, so a changed value can't pass
// unnoticed. The price is that a value such as 0.1 prints as 0.10000000000000001, which is why the
// scripts pass the graph routines values that are exact in binary, such as 0.5 or 2.5.
std::string num(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// Eight hex digits with alpha first, so opaque red is FFFF0000. With the closing zero that takes 9
// of the 12 bytes.
std::string colour(TAlphaColor c) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(c));
    return buf;
}

// Records every call as a line of text; the sheet side works on a real sheet.
class Trecordinghost : public Tscripthost {
  public:
    // Belongs to the host and outlives a single run, so a test can fill it first, run several
    // scripts and look at the cells afterwards.
    Tsheet sheet;
    // Graph and table calls in the order they arrived. Text output is kept apart in text, and
    // cleartext leaves no entry here.
    std::vector<std::string> calls;
    std::vector<std::string> text;
    // Counts attempts, including those that find nothing to read, because it goes up before the
    // sheet is asked.
    int selectionreads = 0;
    // Goes up once per cellswritten call, however many cells were written before it.
    int undosteps = 0;
    // What savegraphic answers. Empty, the default, stands for a successful save; a test sets a
    // message to make each save fail.
    std::string savefailure;

    Trecordinghost() { initializesheet(sheet); }

    void textout(const std::vector<std::string> &lines) override { text.insert(text.end(), lines.begin(), lines.end()); }
    void cleartext() override { text.clear(); }
    void cleargraphic() override { calls.push_back("cleargraphic"); }
    void redrawgraphic() override { calls.push_back("redraw"); }
    void setaxes(double x1, double x2, double y1, double y2) override {
        calls.push_back("axes " + num(x1) + " " + num(x2) + " " + num(y1) + " " + num(y2));
    }
    void drawline(double x1, double y1, double x2, double y2, TAlphaColor c) override {
        calls.push_back("line " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2) + " " + colour(c));
    }
    // Writes one entry per point, though the host gets all points in a single call. It runs to the
    // length of x and indexes y alongside, so y must be at least as long; the routines end a
    // script with vectors of unequal length before the host is called.
    void points(const char *what, const std::vector<double> &x, const std::vector<double> &y, const std::string &tail) {
        for (size_t i = 0; i < x.size(); ++i)
            calls.push_back(std::string(what) + " " + num(x[i]) + " " + num(y[i]) + tail);
    }
    void drawpoints(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor c) override {
        points("dot", x, y, " " + colour(c));
    }
    // The symbol name is put in quotes so that a number without a name still shows, as ''.
    void drawsymbols(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor c,
                     const std::string &symbol) override {
        points("symbol", x, y, " " + colour(c) + " '" + symbol + "'");
    }
    void drawtext(double x, double y, const std::string &t, TAlphaColor c) override {
        calls.push_back("text " + num(x) + " " + num(y) + " " + t + " " + colour(c));
    }
    // Keeps the number of points and nothing else; neither the coordinates nor the colour can be
    // checked through this entry.
    void drawconvexhull(const std::vector<double> &x, const std::vector<double> &, TAlphaColor) override {
        calls.push_back("hull " + std::to_string(x.size()));
    }
    // Each value brings its own leading space, so a caller joins the result straight onto its
    // label: "bars" with 1 and 3 becomes "bars 1 3".
    static std::string values(const std::vector<double> &x) {
        std::string s;
        for (double v : x)
            s += " " + num(v);
        return s;
    }
    // The colour is left out of the entry, as it is for bars, box plots, ellipses and rectangles;
    // a test on those colours would need the entry extended first.
    void drawhistogram(const std::vector<double> &x, int nbins, TAlphaColor, bool kde) override {
        calls.push_back("histogram" + values(x) + " bins " + std::to_string(nbins) + (kde ? " kde" : ""));
    }
    void drawbars(const std::vector<double> &x, TAlphaColor) override { calls.push_back("bars" + values(x)); }
    void drawboxplot(const std::vector<double> &x, double xpos, bool) override {
        calls.push_back("box" + values(x) + " at " + num(xpos));
    }
    void drawrose(const std::vector<double> &x, int nbins, bool, bool) override {
        calls.push_back("rose" + values(x) + " bins " + std::to_string(nbins));
    }
    void drawellipse(double cx, double cy, double a, double b, double angle, TAlphaColor) override {
        calls.push_back("ellipse " + num(cx) + " " + num(cy) + " " + num(a) + " " + num(b) + " " + num(angle));
    }
    void drawrectangle(double x1, double y1, double x2, double y2, TAlphaColor) override {
        calls.push_back("rect " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2));
    }
    // Cells are indexed from 1, so a[1][1] is the first one. The range is recorded as the routine
    // worked it out, which lets a test see which cells were counted in it.
    void drawmatrix(const TarrayDD &a, int m, int n, double lo, double hi, bool interpol) override {
        calls.push_back("matrix " + std::to_string(m) + "x" + std::to_string(n) + " a11 " + num(a[1][1]) + " range " +
                        num(lo) + " " + num(hi) + (interpol ? " smooth" : ""));
    }
    // The call is recorded before the answer is given, so a failed save shows up in calls too. The
    // names in kinds are picked by the enumerator's number and must stay in the order of
    // Tgraphicfile.
    std::string savegraphic(const std::string &name, Tgraphicfile kind) override {
        static const char *const kinds[] = {"svg", "pdf", "png", "jpeg", "bmp", "tiff"};
        calls.push_back("save " + name + " " + kinds[int(kind)]);
        return savefailure;
    }
    void tablesize(int rows, int cols) override {
        calls.push_back("tablesize " + std::to_string(rows) + " " + std::to_string(cols));
    }
    void tableout(int row, int col, const std::string &s) override {
        calls.push_back("cell " + std::to_string(row) + " " + std::to_string(col) + " " + s);
    }
    bool readselection(TmyarrayP &arr) override {
        ++selectionreads;
        return getarray(sheet, arr, false);
    }
    // Goes straight to the column and leaves selectionreads alone, which is how a test can tell
    // that spreadsheet_column does not depend on a selection.
    bool readcolumn(int gridcol, std::vector<double> &values) override {
        return getcolumnnumbers(sheet, gridcol, values);
    }
    // Writes through a writer that lives as long as the host, because the cells of one run belong
    // together until cellswritten finishes them. An empty answer means that the cell was written;
    // otherwise the text becomes the script's runtime error.
    std::string writecell(int gridcol, int gridrow, const std::string &t) override {
        return writer.write(sheet, gridcol, gridrow, t);
    }
    Tcellwriter writer;

  protected:
    // Closes the batch of cells that writecell collected and counts it as one undo step. finish
    // has to come after the last write of the run, since it completes the sheet for all of them.
    bool cellswritten() override {
        writer.finish(sheet);
        ++undosteps;
        return true;
    }
};

// error stays empty after a run that ended normally.
struct Runresult {
    bool ok = false;
    std::string error;   // "message; Line n" as the window reports it
};

// Runs a script as the script window does: selection forgotten before and
// released after.
Runresult scriptroutinesrun(Trecordinghost &host, const std::string &source) {
    Tscriptengine e;
    registerscriptroutines(e, host);
    e.setsource(source);
    host.forgetselection();
    Runresult r;
    r.ok = e.execute();
    // Done whether or not the script succeeded, so a run that ended in an error does not leave its
    // selection held for the next one.
    host.releaseselection();
    if (!r.ok)
        r.error = e.lasterror().message + "; Line " + std::to_string(e.lasterror().row);
    return r;
}

// ---- registration ----

TEST(ScriptRegistration, ConstantsThenRoutinesInTheirOrder) {
    using K = Tscriptresultkind;
    // The kind is compared as well as the value, because toreal gives a double for integers and
    // reals alike: an integer 1 and a real 1.0 would pass on value alone.
    struct Constant {
        const char *name;
        Tscriptvalue::Kind kind;
        double value;
    };
    // The order is checked too. Names may share a number: mrOk and red are both 1, mrCancel and
    // blue both 2.
    const Constant constants[] = {
        {"mrOk", Tscriptvalue::Kind::integer, 1},   {"mrCancel", Tscriptvalue::Kind::integer, 2},
        {"black", Tscriptvalue::Kind::integer, 0},  {"red", Tscriptvalue::Kind::integer, 1},
        {"blue", Tscriptvalue::Kind::integer, 2},   {"green", Tscriptvalue::Kind::integer, 3},
        {"purple", Tscriptvalue::Kind::integer, 4}, {"yellow", Tscriptvalue::Kind::integer, 5},
        {"gray", Tscriptvalue::Kind::integer, 6},   {"brown", Tscriptvalue::Kind::integer, 7},
        {"pi", Tscriptvalue::Kind::real, 3.141592653589793},
    };
    struct Routine {
        const char *name;
        int args;
        K kind;
    };
    // The table of routines with argument counts and result kinds, in order.
    const Routine routines[] = {
        {"textout", 1, K::string},          {"cleartext", 0, K::none},
        {"sleep", 1, K::none},              {"cleargraphic", 0, K::none},
        {"redraw", 0, K::none},             {"savegraphic", 1, K::none},
        {"setaxes", 4, K::none},            {"drawline", 5, K::none},
        {"drawpolyline", 3, K::none},       {"drawtext", 4, K::none},
        {"drawpoints", 3, K::none},         {"drawconvexhull", 3, K::none},
        {"drawsymbols", 4, K::none},        {"drawmatrix", 2, K::none},
        {"drawhistogram", 4, K::none},      {"drawbars", 2, K::none},
        {"drawboxplot", 3, K::none},        {"drawrose", 4, K::none},
        {"drawellipse", 6, K::none},        {"drawrectangle", 5, K::none},
        {"tablesize", 2, K::none},          {"tableout", 3, K::none},
        {"vector", 1, K::value},            {"array", 2, K::value},
        {"nrows", 1, K::integer},           {"ncols", 1, K::integer},
        {"row", 2, K::value},               {"column", 2, K::value},
        {"mean", 1, K::real},               {"skew", 1, K::real},
        {"kurtosis", 1, K::real},           {"spreadsheet_array", 0, K::value},
        {"spreadsheet_groups", 1, K::value}, {"spreadsheet_symbols", 0, K::value},
        {"spreadsheet_rowlabels", 0, K::value}, {"spreadsheet_columnlabels", 0, K::value},
        {"spreadsheet_column", 1, K::value}, {"spreadsheet_set", 3, K::none},
        {"arrabs", 1, K::value},            {"arrcos", 1, K::value},
        {"arrsin", 1, K::value},            {"arrtan", 1, K::value},
        {"arrsqrt", 1, K::value},           {"arrln", 1, K::value},
        {"arrexp", 1, K::value},            {"inv", 1, K::value},
        {"arrmult", 2, K::value},           {"svd", 1, K::value},
        {"eig", 1, K::value},               {"cov", 1, K::value},
        {"tan", 1, K::real},                {"arctan2", 2, K::real},
        {"fresnel", 1, K::value},           {"normal", 2, K::real},
        {"gamma", 1, K::real},              {"invnorm", 1, K::real},
        {"invchi2", 2, K::real},            {"linfit", 2, K::value},
    };
    // No script is run here; the host is needed because registration binds the routines to one.
    Trecordinghost host;
    Tscriptengine e;
    registerscriptroutines(e, host);
    // Stops the test on a different count, so that the loop below can't index past the end of the
    // engine's list.
    ASSERT_EQ(e.constants().size(), std::size(constants));
    for (size_t i = 0; i < std::size(constants); ++i) {
        SCOPED_TRACE(constants[i].name);
        const Tscriptvalue &v = e.constants()[i].value;
        EXPECT_EQ(e.constants()[i].name, constants[i].name);
        EXPECT_EQ(v.kind(), constants[i].kind);
        EXPECT_EQ(v.toreal(), constants[i].value);
    }
    // 58 is the number of rows in the table above. A new routine needs a row at its registered
    // place and a higher count here, since the loop follows the table while this line guards the
    // engine's list.
    ASSERT_EQ(e.routines().size(), 58u);
    for (size_t i = 0; i < std::size(routines); ++i) {
        SCOPED_TRACE(routines[i].name);
        EXPECT_EQ(e.routines()[i].name, routines[i].name);
        EXPECT_EQ(e.routines()[i].argcount, routines[i].args);
        EXPECT_EQ(e.routines()[i].kind, routines[i].kind);
    }
}

TEST(ScriptRegistration, WindowMembersAreNotVisible) {
    const struct {
        const char *source;
        const char *error;
    } cases[] = {
        {"textout(Caption)", "Unknown identifier: Caption; Line 1"},
        {"x := 1;\nrunSpeedButton.Click", "Unknown identifier: runSpeedButton; Line 2"},
        {"textoutProc(1)", "Unknown identifier: textoutProc; Line 1"},
        {"Scripter.Execute", "Unknown identifier: Scripter; Line 1"},
    };
    for (const auto &c : cases) {
        Trecordinghost host;
        EXPECT_EQ(scriptroutinesrun(host, c.source).error, c.error) << c.source;
    }
}

// ---- text, graph and table ----

struct Outputcase {
    // Tells the reader what the case shows. The generated test names use the case's index instead.
    const char *what;
    const char *source;
    std::vector<std::string> text;
    std::vector<std::string> calls;
};

class ScriptOutputTest : public ::testing::TestWithParam<Outputcase> {};

// The decimal separator is set first because number output depends on it and another test may have
// changed it. The last check makes an unexpected message box a failure even when text and calls
// are right.
TEST_P(ScriptOutputTest, HandsTheHostWhatTheScriptAsks) {
    const Outputcase &c = GetParam();
    Tdialogrecorder dialogs;
    setdecimalseparator('.');
    Trecordinghost host;
    const Runresult r = scriptroutinesrun(host, c.source);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(host.text, c.text);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_TRUE(dialogs.shown().empty());
}

// The missing value as textout prints it. "?" and empty cells read as this number, drawmatrix
// leaves it out of the colour range, and drawbars and drawboxplot hand it on unchanged.
const char *const Mtext = "2147483647";

// Some results worked out: 1.5, 0 and -0.5 have the mean 1/3, printed with 15 digits. The cells
// 2e6, 3e6, 2.5e6 and a missing one give the range 2000000 to 3000000. Colour 8 lies past the
// named ones and comes out black. Where a matrix is passed for a vector, its first column 10, 20
// is used and the 99 beside it ignored. Cases are named by position, so one inserted in the middle
// renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Routines, ScriptOutputTest,
    ::testing::Values(
        Outputcase{"a number is one line", "textout(2.5)", {"2.5"}, {}},
        Outputcase{"reals with 15 significant digits, whole numbers whole",
                   "textout(1/3); textout(7); textout('a b'); textout(12345678901234567)",
                   {"0.333333333333333", "7", "a b", "12345678901234567"}, {}},
        Outputcase{"a vector is a line per element", "v := vector(3); v[1] := 1; v[2] := 2.5; v[3] := -4; textout(v)",
                   {"1", "2.5", "-4"}, {}},
        Outputcase{"a matrix row is a line, a TAB after each number",
                   "a := array(2, 3); a[1, 1] := 1; a[1, 3] := 3; a[2, 2] := 0.5; textout(a)",
                   {"1\t0\t3\t", "0\t0.5\t0\t"}, {}},
        Outputcase{"cleartext removes the lines", "textout(1); cleartext; textout(2)", {"2"}, {}},
        Outputcase{"an array with other bounds is read whole, from its first element",
                   "var a: array[0..2] of real;\na[0] := 1.5; a[2] := -0.5; textout(a); textout(mean(a)); drawpoints(a, a, 0)",
                   {"1.5", "0", "-0.5", "0.333333333333333"},
                   {"dot 1.5 1.5 FF000000", "dot 0 0 FF000000", "dot -0.5 -0.5 FF000000"}},
        Outputcase{"two numbers make one dot", "drawpoints(2, 3, red)", {}, {"dot 2 3 FFFF0000"}},
        Outputcase{"two vectors of 5 make five dots",
                   "x := vector(5); y := vector(5); for i := 1 to 5 do begin x[i] := i; y[i] := 2 * i end; "
                   "drawpoints(x, y, 0)",
                   {},
                   {"dot 1 2 FF000000", "dot 2 4 FF000000", "dot 3 6 FF000000", "dot 4 8 FF000000", "dot 5 10 FF000000"}},
        Outputcase{"a polyline of 4 points is 3 lines, none closing it",
                   "x := vector(4); y := vector(4); for i := 1 to 4 do begin x[i] := i; y[i] := i * i end; "
                   "drawpolyline(x, y, blue)",
                   {},
                   {"line 1 1 2 4 FF0000FF", "line 2 4 3 9 FF0000FF", "line 3 9 4 16 FF0000FF"}},
        Outputcase{"a polyline of one point draws nothing", "x := vector(1); drawpolyline(x, x, 1)", {}, {}},
        Outputcase{"symbols by number, 16 has no name",
                   "drawsymbols(1, 2, green, 3); drawsymbols(1, 2, 7, 9); drawsymbols(1, 2, 8, 16)", {},
                   {"symbol 1 2 FF008000 'X'", "symbol 1 2 FFA52A2A 'Fill square'", "symbol 1 2 FF000000 ''"}},
        Outputcase{"colours by number",
                   "for i := 4 to 6 do drawline(0, 0, 1, i, i)",
                   {},
                   {"line 0 0 1 4 FF800080", "line 0 0 1 5 FFFFFF00", "line 0 0 1 6 FF808080"}},
        Outputcase{"the matrix colour range comes from its cells",
                   "a := array(2, 2); a[1, 1] := 2e6; a[1, 2] := 3e6; a[2, 1] := 2.5e6; a[2, 2] := 2147483647; "
                   "drawmatrix(a, true)",
                   {},
                   {"matrix 2x2 a11 2000000 range 2000000 3000000 smooth"}},
        Outputcase{"a matrix below the old seed", "a := array(1, 2); a[1, 1] := -5e6; a[1, 2] := -2e6; drawmatrix(a, false)",
                   {}, {"matrix 1x2 a11 -5000000 range -5000000 -2000000"}},
        Outputcase{"a matrix without a known cell adds nothing",
                   "a := array(2, 1); a[1, 1] := 2147483647; a[2, 1] := 2147483647; drawmatrix(a, false)", {}, {}},
        Outputcase{"bars, box plot, histogram and rose get the values, a matrix its first column",
                   "v := vector(3); v[1] := 1; v[2] := 2147483647; v[3] := 3; drawbars(v, 1); drawboxplot(v, 2, true); "
                   "a := array(2, 2); a[1, 1] := 10; a[2, 1] := 20; a[1, 2] := 99; drawhistogram(a, 5, 1, true); "
                   "drawrose(a, 8, false, false)",
                   {},
                   {std::string("bars 1 ") + Mtext + " 3", std::string("box 1 ") + Mtext + " 3 at 2", "histogram 10 20 bins 5 kde",
                    "rose 10 20 bins 8"}},
        Outputcase{"a histogram without bins adds nothing", "v := vector(2); drawhistogram(v, 0, 1, false)", {}, {}},
        Outputcase{"the other graph and table routines",
                   "cleargraphic; setaxes(0, 10, -1, 1); drawtext(1, 2, 'hi', 2); drawellipse(1, 2, 3, 4, 0.5, 0); "
                   "drawrectangle(1, 2, 3, 4, 0); x := vector(3); drawconvexhull(x, x, 1); redraw; "
                   "tablesize(2, 3); tableout(1, 2, 'z'); savegraphic('g.svg'); savegraphic('g.pdf'); "
                   "savegraphic('g.png'); savegraphic('g.jpeg'); savegraphic('a.b/g.tif')",
                   {},
                   {"cleargraphic", "axes 0 10 -1 1", "text 1 2 hi FF0000FF", "ellipse 1 2 3 4 0.5", "rect 1 2 3 4",
                    "hull 3", "redraw", "tablesize 2 3", "cell 1 2 z", "save g.svg svg", "save g.pdf pdf",
                    "save g.png png", "save g.jpeg jpeg", "save a.b/g.tif tiff"}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// The separator applies both to the elements of a vector and to a single number.
TEST(ScriptOutputLocale, NumbersTakeTheLocaleSeparator) {
    Tdialogrecorder dialogs;
    Trecordinghost host;
    setdecimalseparator(',');
    const Runresult r = scriptroutinesrun(host, "v := vector(1); v[1] := 2.5; textout(v); textout(0.25)");
    // Put back before the assertion, which leaves the test on failure and would otherwise let the
    // comma reach later tests.
    setdecimalseparator('.');
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(host.text, (std::vector<std::string>{"2,5", "0,25"}));
}

// Scripts that end with a runtime error, and what the host saw before it.
TEST(ScriptOutputErrors, EndTheRunWithTheirMessage) {
    const struct {
        const char *source;
        const char *error;
        std::vector<std::string> calls;
    } cases[] = {
        {"savegraphic('x.SVG')", "Cannot save the graph as x.SVG: no writer for this file type; Line 1", {}},
        {"drawline(0, 0, 1, 1, 0);\nsavegraphic('x.gif')", "Cannot save the graph as x.gif: no writer for this file type; Line 2",
         {"line 0 0 1 1 FF000000"}},
        {"savegraphic('noextension')", "Cannot save the graph as noextension: no writer for this file type; Line 1", {}},
        {"x := vector(3); y := vector(2); drawpoints(x, y, 1)", "Index out of bounds; Line 1", {}},
        {"drawbars(3, 1)", "Type mismatch; Line 1", {}},
        {"a := array(3, 0); drawbars(a, 1)", "Index out of bounds; Line 1", {}},
        {"drawconvexhull(1, 2, 1)", "Type mismatch; Line 1", {}},
        {"sleep(-1)", "Range check error; Line 1", {}},
        {"tablesize(-1, 2)", "Size out of range (0 to 10000000 cells); Line 1", {}},
        {"tablesize(4000, 4000)", "Size out of range (0 to 10000000 cells); Line 1", {}},
        {"v := vector(2); drawhistogram(v, 100001, 1, false)", "Range check error; Line 1", {}},
        {"tableout(-1, 0, 'a')", "Cell index out of range; Line 1", {}},
    };
    for (const auto &c : cases) {
        Tdialogrecorder dialogs;
        Trecordinghost host;
        const Runresult r = scriptroutinesrun(host, c.source);
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_EQ(r.error, c.error) << c.source;
        EXPECT_EQ(host.calls, c.calls) << c.source;
    }
}

// The host reports the same failure for each file type; the routine decides what follows. For svg
// and pdf it shows the message and the script carries on, for png it ends the run with that
// message.
TEST(ScriptOutputErrors, AFailedSaveOfAVectorFileIsAMessageAndTheScriptGoesOn) {
    for (const char *name : {"g.svg", "g.pdf"}) {
        Tdialogrecorder dialogs;
        Trecordinghost host;
        host.savefailure = "Cannot create the file";
        const Runresult r = scriptroutinesrun(host, std::string("savegraphic('") + name + "'); textout(1)");
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(host.text, std::vector<std::string>{"1"});
        // An assertion rather than an expectation, because the next line reads the first entry.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, "Cannot create the file");
    }
    Tdialogrecorder dialogs;
    Trecordinghost host;
    host.savefailure = "Cannot create the file";
    EXPECT_EQ(scriptroutinesrun(host, "savegraphic('g.png'); textout(1)").error, "Cannot create the file; Line 1");
    // Shows that textout after the failed save was not reached.
    EXPECT_TRUE(host.text.empty());
}

// Builds the engine itself instead of using scriptroutinesrun, because a second thread must reach
// it while execute is still blocked in the sleep.
TEST(ScriptSleep, WakesForStop) {
    Trecordinghost host;
    Tscriptengine e;
    registerscriptroutines(e, host);
    e.setsource("sleep(100000)");
    // The delay gives execute time to enter the sleep, so that the stop has to wake it and not
    // merely prevent it. The thread holds e by reference and is joined before e goes out of scope.
    std::thread stopper([&e] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        e.stop();
    });
    const auto start = std::chrono::steady_clock::now();
    const bool ok = e.execute();
    stopper.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(e.lasterror().message, "Script stopped");
    // The stop comes after about 100 ms; the rest of the 1500 is room for a busy machine. A sleep
    // that noticed the stop only at its end would run well past this.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

// ---- the data sheet ----

class ScriptSheetTest : public ::testing::Test {
  protected:
    // Catches the messages the routines show, so a test can check them and no window opens.
    Tdialogrecorder dialogs;
    Trecordinghost host;
    void SetUp() override { setdecimalseparator('.'); }
    // Fills cells downwards from row, one text per row. It sets them directly on the sheet, so
    // neither the host's writer nor its undo count is involved.
    void put(int col, int row, std::vector<const char *> texts) {
        for (const char *t : texts)
            host.sheet.setcell(col, row++, t);
    }
    // A selection of two rows "a", "b" by two columns, with a group column.
    void selection() {
        // Marks column 4 as a group column, which keeps it out of the array: spreadsheet_array
        // gives columns 5 and 6 only.
        host.sheet.setcell(4, typerow, "Group");
        host.sheet.setcell(4, colnamerow, "G");
        put(4, 3, {"x", "y"});
        host.sheet.setcell(5, colnamerow, "P");
        host.sheet.setcell(6, colnamerow, "Q");
        put(5, 3, {"1.5", "?"});
        put(6, 3, {"3", "4"});
        put(namecol, 3, {"a", "b"});
        put(symbolcol, 3, {"X", "Star"});
        // The numbers are left column, top row, right column and bottom row: columns 4 to 6, rows
        // 3 and 4.
        host.sheet.selectcells({4, 3, 6, 4});
    }
    // A failed run is reported without ending the test, so the checks after it still run and may
    // fail as a consequence.
    std::string runok(const std::string &source) {
        const Runresult r = scriptroutinesrun(host, source);
        EXPECT_TRUE(r.ok) << source << ": " << r.error;
        return r.error;
    }
};

// Seven calls of sheet routines share one read. Symbols come out as numbers, X as 3 and Star as
// 10. The groups x and y become 1 and 2; group column 0 gives a zero for each of the two rows, and
// column 2, which the selection lacks, gives a single 0.
TEST_F(ScriptSheetTest, TheSelectionIsReadOncePerRun) {
    selection();
    runok("a := spreadsheet_array; textout(a); c := spreadsheet_columnlabels; textout(c[1]); textout(c[2]); "
          "r := spreadsheet_rowlabels; textout(r[1]); textout(r[2]); "
          "textout(spreadsheet_symbols); textout(spreadsheet_groups(1)); textout(spreadsheet_groups(0)); "
          "textout(spreadsheet_groups(2))");
    EXPECT_EQ(host.selectionreads, 1);
    EXPECT_EQ(host.text, (std::vector<std::string>{"1.5\t3\t", std::string(Mtext) + "\t4\t", "P", "Q", "a", "b", "3",
                                                   "10", "1", "2", "0", "0", "0"}));
    EXPECT_FALSE(host.selectionheld()) << "released at the end of the run";
    runok("a := spreadsheet_array");
    EXPECT_EQ(host.selectionreads, 2) << "each run reads it again";
    runok("textout(1)");
    EXPECT_EQ(host.selectionreads, 2) << "a run without sheet routines reads nothing";
    EXPECT_TRUE(dialogs.shown().empty());
}

// textout writes an array's elements as numbers: names that read as
// numbers go out as numbers, and a name that does not ends the run with a
// runtime error at the line; a single name goes out as it is.
TEST_F(ScriptSheetTest, TextoutOfNamesWritesThemAsNumbers) {
    selection();
    const Runresult names = scriptroutinesrun(host, "textout('first');\ntextout(spreadsheet_rowlabels);\ntextout('never')");
    EXPECT_FALSE(names.ok);
    EXPECT_EQ(names.error, "Type mismatch; Line 2");
    EXPECT_EQ(host.text, std::vector<std::string>{"first"});
    // The host keeps its text between runs, so "first" would otherwise head the next comparison.
    host.text.clear();
    put(namecol, 3, {"7", "2.5"});
    // The labels stay strings in the script, as r[1] + 'x' giving 7x shows; they are turned into
    // numbers when textout writes the whole array.
    runok("textout(spreadsheet_rowlabels); r := spreadsheet_rowlabels; textout(r[1] + 'x')");
    EXPECT_EQ(host.text, (std::vector<std::string>{"7", "2.5", "7x"}));
}

TEST_F(ScriptSheetTest, GroupColumnsOneToSix) {
    // Six group columns, then one data column; row 1 in groups "p", row 2 in "q".
    for (int g = 0; g < 6; ++g) {
        // The columns alternate between q above p and p above q, yet each one reads 1, 2. Groups
        // are therefore numbered in the order they first appear and not by the alphabet.
        host.sheet.setcell(4 + g, typerow, "Group");
        put(4 + g, 3, {g % 2 ? "p" : "q", g % 2 ? "q" : "p"});
    }
    put(10, 3, {"1", "2"});
    host.sheet.selectcells({4, 3, 10, 4});
    // Runs one step past both ends: k = 0 gives two zeros, one per row, k = 1 to 6 give 1 and 2
    // each, and k = 7 gives a single 0.
    runok("for k := 0 to 7 do textout(spreadsheet_groups(k))");
    EXPECT_EQ(host.text, (std::vector<std::string>{"0", "0", "1", "2", "1", "2", "1", "2", "1", "2", "1", "2", "1",
                                                   "2", "0"}));
    EXPECT_EQ(host.selectionreads, 1);
}

// A failed read is not kept, so the second routine asks the sheet again and the user sees the same
// message twice in one run. Each routine then returns 0 and the script goes on.
TEST_F(ScriptSheetTest, NothingSelectedGivesTheMessageAndZeroEachTime) {
    host.sheet.selectcells({4, 3, 4, 3});   // an empty cell
    runok("textout(spreadsheet_array); textout(spreadsheet_rowlabels)");
    EXPECT_EQ(host.text, (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(host.selectionreads, 2);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, dialogs.shown()[1].text);
}

TEST_F(ScriptSheetTest, AColumnDownToItsLastFilledCell) {
    put(4, 3, {"1", "2,5", "?", "", "5"});
    put(5, 3, {"", " 7 ", "  "});
    // Script column 1 is grid column 4, and column 0 holds the row names. A comma is read as a
    // decimal separator even though a point is set. Blanks around a number are ignored, and a cell
    // holding nothing but blanks is missing yet still counts as filled, so column 2 has three
    // values. An empty column, or one beyond the sheet, gives a single 0.
    const struct {
        const char *source;
        std::vector<std::string> text;
    } cases[] = {
        {"textout(spreadsheet_column(1))", {"1", "2.5", Mtext, Mtext, "5"}},
        {"textout(spreadsheet_column(2))", {Mtext, "7", Mtext}},
        {"textout(spreadsheet_column(3))", {"0"}},
        {"textout(spreadsheet_column(400))", {"0"}},
        {"textout(nrows(spreadsheet_column(0)))", {"99"}},   // the names of grid rows 3 to 101
    };
    for (const auto &c : cases) {
        host.text.clear();
        runok(c.source);
        EXPECT_EQ(host.text, c.text) << c.source;
    }
    EXPECT_EQ(host.selectionreads, 0);
    EXPECT_TRUE(dialogs.shown().empty());
}

// A cell that is no number is refused as spreadsheet_array and every
// analysis refuse it, with the same message, rather than taken as the
// missing value that mean() passes over: the routine gives 0 and the run
// goes on. Empty cells and "?" stay the missing value.
TEST_F(ScriptSheetTest, AColumnWithATextThatIsNoNumberIsRefusedAsTheSelectionIs) {
    host.sheet.setcell(4, colnamerow, "conc");
    put(namecol, 3, {"s1", "s2", "s3"});
    // The bad text stands in the third row, named s3, with a number and an empty cell above it;
    // the message must point to that row and not to the empty one.
    for (const char *bad : {"NA", "<0,5", "1.234,5"}) {
        SCOPED_TRACE(bad);
        put(4, 3, {"1", "", bad});
        const std::string message = std::string("Invalid value \"") + bad + "\" in row s3 column conc";
        host.text.clear();
        dialogs.clear();
        runok("x := spreadsheet_column(1); textout(x)");
        EXPECT_EQ(host.text, std::vector<std::string>{"0"});
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, message);

        // Selects the same three cells, so that spreadsheet_array meets the same bad text and the
        // two messages can be compared.
        host.sheet.selectcells({4, 3, 4, 5});
        dialogs.clear();
        runok("textout(spreadsheet_array)");
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, message) << "the message spreadsheet_array gives";
    }
}

// Under de_DE, where "." groups thousands, "2.000" is 2000 to the user and
// 2 to a point: spreadsheet_column neither takes it as 2 without a word nor
// as missing, but refuses it with the message that names both readings;
// "2.5", "2,5" and "2,000" read as they did. In the C locale "2.000" is 2.
TEST_F(ScriptSheetTest, AColumnWithANumberThatReadsTwoWaysIsRefusedUnderAGroupingLocale) {
    host.sheet.setcell(4, colnamerow, "Mass");
    put(namecol, 3, {"a", "b", "c", "d"});
    put(4, 3, {"2.5", "2,5", "2,000", "2.000"});
    {
        // The inner block limits how long the German locale lasts; it ends before the C locale is
        // set up further down.
        Testlocale german("de_DE.UTF-8");
        runok("textout(spreadsheet_column(1))");
        EXPECT_EQ(host.text, std::vector<std::string>{"0"});
        EXPECT_EQ(dialogs.errors(), std::vector<std::string>{
                                        "Ambiguous value \"2.000\" in row d column Mass: it reads 2000 where \".\" "
                                        "separates thousands and 2 where \".\" is the decimal separator"});
        host.text.clear();
        dialogs.clear();
        // Row 6 is the one named d. With four digits after the point, "2.0001" can't be a
        // thousands group, so one reading is left and the column is accepted. The output uses the
        // comma of the locale.
        host.sheet.setcell(4, 6, "2.0001");
        runok("textout(spreadsheet_column(1))");
        EXPECT_EQ(host.text, (std::vector<std::string>{"2,5", "2,5", "2", "2,0001"}));
        // Puts the ambiguous text back, so that the C locale is tried on the very cell that was
        // refused under the German one.
        host.sheet.setcell(4, 6, "2.000");
    }
    host.text.clear();
    Testlocale c("C");
    runok("textout(spreadsheet_column(1))");
    EXPECT_EQ(host.text, (std::vector<std::string>{"2.5", "2.5", "2", "2"}));
    EXPECT_TRUE(dialogs.errors().empty());
}

TEST_F(ScriptSheetTest, CellsWrittenAsOneUndoStep) {
    // Taken before writing, to show later that writes inside the sheet don't change its size.
    const int rows = host.sheet.rowcount(), cols = host.sheet.colcount();
    // Script indices are row first, then column, while cell takes the column first. Data row r is
    // grid row r + 2 and data column c is grid column c + 3, so (1, 1) is cell(4, 3). Row 0
    // addresses the column names and column 0 the row names. Text is stored as given, with its
    // leading blank.
    runok("spreadsheet_set(1, 1, ' 12 x'); spreadsheet_set(0, 2, 'Name'); spreadsheet_set(3, 0, 'third')");
    EXPECT_EQ(host.sheet.cell(4, 3), " 12 x");
    EXPECT_EQ(host.sheet.cell(5, colnamerow), "Name");
    EXPECT_EQ(host.sheet.cell(namecol, 5), "third");
    EXPECT_EQ(host.undosteps, 1);
    EXPECT_EQ(host.sheet.rowcount(), rows);
    EXPECT_EQ(host.sheet.colcount(), cols);
    runok("textout(1)");
    EXPECT_EQ(host.undosteps, 1) << "a run that writes nothing adds no step";

    // Beyond the sheet it grows, with the attributes of new rows.
    runok("spreadsheet_set(200, 40, 'far')");
    EXPECT_EQ(host.undosteps, 2);
    // Row 200 and column 40 become grid row 202 and column 43. Both count from 0, so the sheet now
    // has 203 rows and 44 columns.
    EXPECT_EQ(host.sheet.cell(43, 202), "far");
    EXPECT_EQ(host.sheet.rowcount(), 203);
    EXPECT_EQ(host.sheet.colcount(), 44);
    EXPECT_EQ(host.sheet.cell(symbolcol, 202), "Dot");

    // A column written downwards far below the end: the sheet ends at the
    // last row written, every row named, one undo step.
    runok("for i := 1 to 3000 do spreadsheet_set(i, 2, IntToStr(i * 2))");
    EXPECT_EQ(host.undosteps, 3);
    // Row 3000 is grid row 3002, the last of 3003. An exact count shows that no spare rows are
    // left behind by the growing.
    EXPECT_EQ(host.sheet.rowcount(), 3003);
    EXPECT_EQ(host.sheet.colcount(), 44);
    EXPECT_EQ(host.sheet.cell(5, 3002), "6000");
    EXPECT_EQ(host.sheet.cell(namecol, 3002), "3000");
}

TEST_F(ScriptSheetTest, NegativeIndicesEndTheRun) {
    const struct {
        const char *source;
        const char *error;
    } cases[] = {
        {"spreadsheet_set(-1, 1, 'a')", "Cell index out of range; Line 1"},
        {"spreadsheet_set(1, -1, 'a')", "Cell index out of range; Line 1"},
        {"x := 1;\nx := spreadsheet_column(-1)", "Cell index out of range; Line 2"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(scriptroutinesrun(host, c.source).error, c.error) << c.source;
        // A cell in the symbol column still has its default, so the refused index did not end up
        // writing there.
        EXPECT_EQ(host.sheet.cell(symbolcol, firstdatarow), "Dot") << c.source;
    }
    EXPECT_EQ(host.undosteps, 0);
    // Far beyond what the sheet may grow to: the sheet's own refusal.
    const int rows = host.sheet.rowcount();
    // The index is valid as such, so the refusal comes from the sheet while writing; its text
    // reaches the script as the runtime error. The size and the undo count must both stay as they
    // were.
    EXPECT_EQ(scriptroutinesrun(host, "spreadsheet_set(2000000000, 1, 'a')").error, toolargetext() + "; Line 1");
    EXPECT_EQ(host.sheet.rowcount(), rows);
    EXPECT_EQ(host.undosteps, 0);
    // Cells written before the error stay, as one step.
    EXPECT_FALSE(scriptroutinesrun(host, "spreadsheet_set(1, 1, 'kept'); spreadsheet_set(-1, 1, 'a')").ok);
    EXPECT_EQ(host.sheet.cell(4, 3), "kept");
    EXPECT_EQ(host.undosteps, 1);
}

} // namespace
