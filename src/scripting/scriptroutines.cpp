/*
 * Binds the names a script can call to C++ code: registerscriptroutines walks a static table and
 * defines each entry in a Tscriptengine, tied to the one Tscripthost it was given. A routine reads
 * its arguments from Tscriptargs, checks them, then calls the host or sets a result; the checks
 * made here throw through fail(). The sheet routines share the selection that the host caches, so
 * forgetselection() belongs at the start of a run and releaseselection() at its end. Selections
 * and matrices for the host count from 1, while the items of a script array are one flat vector
 * from 0, row by row.
 */
#include "scripting/scriptroutines.h"

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "scripting/scriptnumeric.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

// ---- the selection of a run ----

const Tmyarray *Tscripthost::selection() {
    // Only a successful read is kept. After a failed one selection_ stays empty, so the next call
    // asks the sheet again. Reading into a local first keeps a partly filled array out of the
    // cache.
    if (!selection_) {
        TmyarrayP arr;
        if (readselection(arr) && arr)
            selection_ = std::move(arr);
    }
    return selection_.get();
}

// Nothing is landed here: the written mark is simply dropped, so the cells of the previous run
// must have gone through releaseselection() before this is called.
void Tscripthost::forgetselection() {
    selection_.reset();
    written_ = false;
}

bool Tscripthost::releaseselection() noexcept {
    selection_.reset();
    if (!written_)
        return true;
    // Cleared before the call, so that a failed landing is reported once; a second release then
    // returns true without trying again.
    written_ = false;
    // The method is noexcept, so an exception leaving it would end the program. One from
    // cellswritten() therefore becomes the same false as a failure it reports itself.
    try {
        return cellswritten();
    } catch (...) {
        return false;
    }
}

// ---- colours and symbols ----

TAlphaColor scriptcolor(int64_t number) {
    // The values are alpha, red, green, blue from the top byte down, all fully opaque. Number 0,
    // the constant black, has no case of its own and takes the default, as 8 or -1 do.
    switch (number) {
    case 1: return 0xFFFF0000; // red
    case 2: return 0xFF0000FF; // blue
    case 3: return 0xFF008000; // green
    case 4: return 0xFF800080; // purple
    case 5: return 0xFFFFFF00; // yellow
    case 6: return 0xFF808080; // gray
    case 7: return 0xFFA52A2A; // brown
    default: return 0xFF000000;
    }
}

namespace {

// The graph engine's symbol numbering, which scripts use; the sheet lists the
// same names in another order.
const char *const graphsymbols[16] = {
    "Dot",  "Plus",        "Square",      "X",           "Triangle",      "O",
    "Diamond", "Dash",     "Bar",         "Fill square", "Star",          "Oval",
    "Fill triang", "Inv. triang", "Fill inv. tri", "Fill diamond",
};

} // namespace

std::string scriptsymbolname(int64_t number) {
    // The number indexes graphsymbols directly, 0 for "Dot" up to 15 for "Fill diamond", so these
    // bounds must follow the size of that array.
    if (number < 0 || number > 15)
        return {};
    return graphsymbols[number];
}

namespace {

[[noreturn]] void fail(const std::string &message) { throw std::runtime_error(message); }

// The result refers into the value's own array, so it is good only as long as that value is.
const Tscriptarray &arrayof(const Tscriptvalue &v) {
    if (v.kind() != Tscriptvalue::Kind::array)
        fail("Type mismatch");
    return v.array();
}

// Element i (from 1) of a vector.
const Tscriptvalue &element(const Tscriptarray &a, int64_t i) {
    // A matrix is refused even when i lies within n1, because i - 1 would then count single cells
    // and not rows. The index runs from 1 whatever lower bound the array was declared with.
    if (a.dims != 1 || i < 1 || i > a.n1)
        fail("Index out of bounds");
    return a.items[size_t(i - 1)];
}

// The values drawn from x: a vector's elements, or a matrix's first column.
std::vector<double> seriesof(const Tscriptvalue &v) {
    const Tscriptarray &a = arrayof(v);
    // A matrix with rows but no columns has no first column to read. One without rows passes and
    // gives an empty series.
    if (a.dims != 1 && a.n2 < 1 && a.n1 > 0)
        fail("Index out of bounds");
    std::vector<double> out(size_t(a.n1));
    // Matrix cells lie row by row, so i * n2 is where row i starts: from a 3 by 4 matrix the
    // series takes items 0, 4 and 8. An element that is no number ends the run in toreal().
    for (int64_t i = 0; i < a.n1; ++i)
        out[size_t(i)] = (a.dims == 1 ? a.items[size_t(i)] : a.items[size_t(i * a.n2)]).toreal();
    return out;
}

// The points (x[i], y[i]) for i up to x's upper bound; two numbers make one.
void pointsof(const Tscriptvalue &xv, const Tscriptvalue &yv, std::vector<double> &x, std::vector<double> &y) {
    x.clear();
    y.clear();
    // x alone decides between the two forms. With a number for x, an array given as y is refused
    // by toreal().
    if (xv.kind() != Tscriptvalue::Kind::array) {
        x.push_back(xv.toreal());
        y.push_back(yv.toreal());
        return;
    }
    const Tscriptarray &xa = xv.array();
    const Tscriptarray &ya = arrayof(yv);
    // The number of points is x's alone: a longer y has its rest ignored, a shorter one fails in
    // element(). Both vectors grow together, so the host receives equal lengths.
    for (int64_t i = 1; i <= xa.n1; ++i) {
        x.push_back(element(xa, i).toreal());
        y.push_back(element(ya, i).toreal());
    }
}

// An element as textout writes it: as a number in the general format. A
// text is read as a number first, so an array of names that are not
// numbers ends the run ("Type mismatch"); a single text goes out as it is.
std::string elementtext(const Tscriptvalue &v) {
    return floattostr(v.toreal());
}

void textout(Tscripthost &host, Tscriptargs &a) {
    const Tscriptvalue &v = a.value(0);
    std::vector<std::string> lines;
    if (v.kind() != Tscriptvalue::Kind::array) {
        // A whole number keeps all its digits; reals take the general format.
        lines.push_back(v.kind() == Tscriptvalue::Kind::real ? floattostr(v.realvalue()) : v.tostring());
        host.textout(lines);
        return;
    }
    // An array goes out in parts; a stop between two ends the output (the
    // run then ends as stopped).
    size_t bytes = 0;
    // Takes one line and hands the batch to the host once either limit is reached. It returns
    // false only if a stop is seen right after a hand-over, and the callers then leave at once.
    // The 1 added per line makes empty lines count towards the bytes too.
    auto add = [&](std::string line) {
        bytes += line.size() + 1;
        lines.push_back(std::move(line));
        if (lines.size() < textoutbatchlines && bytes < textoutbatchbytes)
            return true;
        host.textout(lines);
        lines.clear();
        bytes = 0;
        return !a.stopped();
    };
    const Tscriptarray &arr = v.array();
    if (arr.dims == 1) {
        for (const Tscriptvalue &e : arr.items)
            if (!add(elementtext(e)))
                return;
    } else {
        for (int64_t i = 0; i < arr.n1; ++i) {
            std::string line;
            for (int64_t j = 0; j < arr.n2; ++j) {
                line += elementtext(arr.items[size_t(i * arr.n2 + j)]);
                // A tab follows each cell, the last one included, so a row of three cells carries
                // three tabs.
                line += '\t';
            }
            if (!add(std::move(line)))
                return;
        }
    }
    // Sends the remainder that stayed below both limits. An empty array, or a last batch that was
    // just full, leaves nothing to send.
    if (!lines.empty())
        host.textout(lines);
}

void sleepfor(Tscriptargs &a) {
    const int64_t ms = a.asinteger(0);
    if (ms < 0)
        fail("Range check error");
    // In short slices, so that Stop ends a long sleep at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Stop is looked at before each slice, and a slice is never longer than the time left: 25 ms
    // become sleeps of about 10, 10 and 5 ms. The steady clock keeps a change of the system time
    // from stretching the wait.
    while (!a.stopped()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            break;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(10)));
    }
}

// The writer savegraphic takes for a file name, by its extension compared
// exactly; false when there is none.
bool graphicfilefor(const std::string &name, Tgraphicfile &kind) {
    // The extension runs from the last dot, dot included: "a.b.png" gives ".png". A name without a
    // dot gives an empty extension, which matches no writer, and neither does ".PNG". The caller's
    // kind is written only when true is returned.
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    static const std::pair<const char *, Tgraphicfile> writers[] = {
        {".svg", Tgraphicfile::svg},   {".pdf", Tgraphicfile::pdf},   {".png", Tgraphicfile::png},
        {".jpg", Tgraphicfile::jpeg},  {".jpeg", Tgraphicfile::jpeg}, {".bmp", Tgraphicfile::bmp},
        {".tif", Tgraphicfile::tiff},  {".tiff", Tgraphicfile::tiff},
    };
    for (const auto &[e, k] : writers)
        if (ext == e) {
            kind = k;
            return true;
        }
    return false;
}

void savegraphic(Tscripthost &host, Tscriptargs &a) {
    const std::string name = a.asstring(0);
    // Has no value until graphicfilefor() returns true. fail() does not return, so the code below
    // it always finds kind set.
    Tgraphicfile kind;
    if (!graphicfilefor(name, kind))
        fail("Cannot save the graph as " + name + ": no writer for this file type");
    const std::string error = host.savegraphic(name, kind);
    if (error.empty())
        return;
    // A vector file that fails is reported and the script goes on; a picture
    // that cannot be written ends it.
    if (kind == Tgraphicfile::svg || kind == Tgraphicfile::pdf)
        dialogs().message(error);
    else
        fail(error);
}

void drawpolyline(Tscripthost &host, Tscriptargs &a) {
    const Tscriptarray &x = arrayof(a.value(0));
    const Tscriptvalue &yv = a.value(1);
    const TAlphaColor color = scriptcolor(a.asinteger(2));
    // Fewer than two points make no line. The return comes before y is looked at, so y need not be
    // an array in that case.
    if (x.n1 < 2)
        return;
    const Tscriptarray &y = arrayof(yv);
    // Segment i joins point i to point i + 1, hence i < n1: four points give three lines. The
    // points are checked as they are reached, so a y that is too short ends the run after the
    // earlier segments have gone to the host.
    for (int64_t i = 1; i < x.n1; ++i)
        host.drawline(element(x, i).toreal(), element(y, i).toreal(), element(x, i + 1).toreal(),
                      element(y, i + 1).toreal(), color);
}

void drawmatrix(Tscripthost &host, Tscriptargs &a) {
    const Tscriptarray &src = arrayof(a.value(0));
    const bool interpol = a.asboolean(1);
    if (src.dims != 2)
        fail("Index out of bounds");
    // The matrix for the host has an unused row and column 0, so m + 1 and n + 1 must still fit an
    // int.
    if (src.n1 > INT32_MAX - 1 || src.n2 > INT32_MAX - 1)
        fail("Array too large");
    const int m = int(src.n1), n = int(src.n2);
    TarrayDD mat(m + 1, n + 1);
    double lo = 0, hi = 0;
    bool any = false;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j) {
            // The source counts from 0 row by row, the target from 1 in both directions: cell (2,
            // 3) of a matrix with 5 columns is item 1 * 5 + 2 = 7.
            const double v = src.items[size_t(i - 1) * size_t(n) + size_t(j - 1)].toreal();
            mat[i][j] = v;
            // An unknown cell is still passed on in mat, but it must not take part in lo and hi.
            if (!isknown(v))
                continue;
            // The first known value sets both ends. Starting from the initial 0 would stretch the
            // scale of cells between 5 and 9 down to 0.
            if (!any) {
                lo = hi = v;
                any = true;
            }
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    // The colour scale spans the known cells; without any there is nothing to
    // colour.
    if (any)
        host.drawmatrix(mat, m, n, lo, hi, interpol);
}

// ---- the data sheet ----

void cellindexcheck(int64_t index) {
    // Tests the lower end only; the callers hold the upper end against the offset they are about
    // to add.
    if (index < 0)
        fail("Cell index out of range");
}

Tscriptvalue stringvector(const std::vector<std::string> &texts) {
    // A second extent of 0 asks makearray for a vector. Its elements start as the number 0 and are
    // replaced one by one; no texts give an empty vector.
    Tscriptvalue v = Tscriptvalue::makearray(int64_t(texts.size()), 0);
    Tscriptarray &arr = v.mutablearray();
    for (size_t i = 0; i < texts.size(); ++i)
        arr.items[i] = Tscriptvalue::fromstring(texts[i]);
    return v;
}

void spreadsheetarray(Tscripthost &host, Tscriptargs &a) {
    const Tmyarray *sel = host.selection();
    // Without a selection the script receives the number 0 instead of an array, and the other
    // selection routines answer the same way.
    if (!sel) {
        a.setresult(Tscriptvalue::fromint(0));
        return;
    }
    Tscriptvalue v = Tscriptvalue::makearray(sel->numrows, sel->numcolumns);
    Tscriptarray &arr = v.mutablearray();
    // The selection counts rows and columns from 1, the items from 0, so both indices are lowered
    // by one before the row-by-row position is formed.
    for (int i = 1; i <= sel->numrows; ++i)
        for (int j = 1; j <= sel->numcolumns; ++j)
            arr.items[size_t(i - 1) * size_t(sel->numcolumns) + size_t(j - 1)] = Tscriptvalue::fromreal(sel->arr[i][j]);
    a.setresult(std::move(v));
}

void spreadsheetgroups(Tscripthost &host, Tscriptargs &a) {
    const int64_t k = a.asinteger(0);
    const Tmyarray *sel = host.selection();
    if (!sel || k > sel->numgroups) {
        a.setresult(Tscriptvalue::fromint(0));
        return;
    }
    Tscriptvalue v = Tscriptvalue::makearray(sel->numrows, 0);
    // A k below 1 also passes the test above and gives a vector of zeros, as does a k over 6 that
    // numgroups still admits.
    if (k >= 1 && k <= 6) {
        const TarrayI &nums = const_cast<Tmyarray *>(sel)->groupnums(int(k));
        Tscriptarray &arr = v.mutablearray();
        // Row i takes nums[i], so nums[0] is not used. Where nums is shorter than the selection,
        // the rows left over keep the 0 that makearray put there.
        for (int i = 1; i <= sel->numrows && i < nums.length(); ++i)
            arr.items[size_t(i - 1)] = Tscriptvalue::fromreal(double(nums[i]));
    }
    a.setresult(std::move(v));
}

void spreadsheetsymbols(Tscripthost &host, Tscriptargs &a) {
    const Tmyarray *sel = host.selection();
    if (!sel) {
        a.setresult(Tscriptvalue::fromint(0));
        return;
    }
    Tscriptvalue v = Tscriptvalue::makearray(sel->numrows, 0);
    Tscriptarray &arr = v.mutablearray();
    // rowsymbols counts from 0, unlike the cells of the selection. Rows beyond its end keep
    // makearray's 0.
    for (int i = 0; i < sel->numrows && size_t(i) < sel->rowsymbols.size(); ++i) {
        // The name is turned back into its place in graphsymbols, the same numbering drawsymbols
        // takes, so an element of the result can be passed to it. A name that is not in the table
        // gives 0, just as "Dot" does.
        int index = 0;
        for (int s = 0; s < 16; ++s)
            if (sel->rowsymbols[size_t(i)] == graphsymbols[s])
                index = s;
        arr.items[size_t(i)] = Tscriptvalue::fromint(index);
    }
    a.setresult(std::move(v));
}

void spreadsheetrowlabels(Tscripthost &host, Tscriptargs &a) {
    const Tmyarray *sel = host.selection();
    a.setresult(sel ? stringvector(std::vector<std::string>(sel->rownames.begin(), sel->rownames.end()))
                    : Tscriptvalue::fromint(0));
}

void spreadsheetcolumnlabels(Tscripthost &host, Tscriptargs &a) {
    const Tmyarray *sel = host.selection();
    a.setresult(sel ? stringvector(std::vector<std::string>(sel->colnames.begin(), sel->colnames.end()))
                    : Tscriptvalue::fromint(0));
}

// The column's cells are read as spreadsheet_array and every analysis read
// them: a text that is no number ("NA", "<0,5", "2.000" that reads two
// ways) is refused with the sheet's message and the routine gives 0, as
// spreadsheet_array does without a usable selection, rather than the
// missing value that mean() would pass over without a word. Empty cells
// and "?" are the missing value.
void spreadsheetcolumn(Tscripthost &host, Tscriptargs &a) {
    const int64_t k = a.asinteger(0);
    cellindexcheck(k);
    std::vector<double> values;
    // The first test keeps the sum with namecol within an int, and it must stay first because
    // readcolumn is called with that sum. A column without data and a refused one both give the
    // number 0.
    if (k > INT32_MAX - namecol || !host.readcolumn(int(k) + namecol, values) || values.empty()) {
        a.setresult(Tscriptvalue::fromint(0));
        return;
    }
    Tscriptvalue v = Tscriptvalue::makearray(int64_t(values.size()), 0);
    Tscriptarray &arr = v.mutablearray();
    for (size_t i = 0; i < values.size(); ++i)
        arr.items[i] = Tscriptvalue::fromreal(values[i]);
    a.setresult(std::move(v));
}

void spreadsheetset(Tscripthost &host, Tscriptargs &a) {
    const int64_t r = a.asinteger(0);
    const int64_t c = a.asinteger(1);
    const std::string text = a.asstring(2);
    cellindexcheck(r);
    cellindexcheck(c);
    // Tested by subtraction, before the offsets are added, so that neither sum below can leave the
    // range of int.
    if (r > INT32_MAX - colnamerow || c > INT32_MAX - namecol)
        fail("Cell index out of range");
    // The script names the row first, the host wants the column first. Index 0 stands for grid row
    // colnamerow and grid column namecol.
    const std::string error = host.writecell(int(c) + namecol, int(r) + colnamerow, text);
    if (!error.empty())
        fail(error);
    // Reached only after the host has accepted the write. The mark is what makes
    // releaseselection() call cellswritten() at the end of the run.
    host.cellwritten();
}

// One script routine. Exactly one of body and plain is set in each entry, and registration takes
// body when it is there. The count of arguments goes to the engine as it stands, so it must cover
// the highest index the routine reads.
struct Tentry {
    const char *name;
    int argcount;
    Tscriptresultkind kind;
    void (*body)(Tscripthost &, Tscriptargs &);   // routines that need the host
    void (*plain)(Tscriptargs &);                  // routines that do not
};

using K = Tscriptresultkind;

// Shorthands for the host calls of the drawing routines.
TAlphaColor colorarg(Tscriptargs &a, int i) { return scriptcolor(a.asinteger(i)); }

// Built at the first call and kept. The lambdas become plain function pointers, so they cannot
// capture anything: what a routine needs reaches it through the host and the arguments.
const std::vector<Tentry> &routinetable() {
    static const std::vector<Tentry> table = {
        {"textout", 1, K::string, textout, nullptr},
        {"cleartext", 0, K::none, [](Tscripthost &h, Tscriptargs &) { h.cleartext(); }, nullptr},
        {"sleep", 1, K::none, nullptr, sleepfor},
        {"cleargraphic", 0, K::none, [](Tscripthost &h, Tscriptargs &) { h.cleargraphic(); }, nullptr},
        {"redraw", 0, K::none, [](Tscripthost &h, Tscriptargs &) { h.redrawgraphic(); }, nullptr},
        {"savegraphic", 1, K::none, savegraphic, nullptr},
        {"setaxes", 4, K::none,
         [](Tscripthost &h, Tscriptargs &a) { h.setaxes(a.asreal(0), a.asreal(1), a.asreal(2), a.asreal(3)); }, nullptr},
        {"drawline", 5, K::none,
         [](Tscripthost &h, Tscriptargs &a) {
             h.drawline(a.asreal(0), a.asreal(1), a.asreal(2), a.asreal(3), colorarg(a, 4));
         },
         nullptr},
        {"drawpolyline", 3, K::none, drawpolyline, nullptr},
        {"drawtext", 4, K::none,
         [](Tscripthost &h, Tscriptargs &a) { h.drawtext(a.asreal(0), a.asreal(1), a.asstring(2), colorarg(a, 3)); },
         nullptr},
        {"drawpoints", 3, K::none,
         [](Tscripthost &h, Tscriptargs &a) {
             std::vector<double> x, y;
             pointsof(a.value(0), a.value(1), x, y);
             h.drawpoints(x, y, colorarg(a, 2));
         },
         nullptr},
        {"drawconvexhull", 3, K::none,
         [](Tscripthost &h, Tscriptargs &a) {
             // Called for its check alone: pointsof() would accept two numbers as a single point,
             // which is refused here for a hull.
             arrayof(a.value(0));
             std::vector<double> x, y;
             pointsof(a.value(0), a.value(1), x, y);
             h.drawconvexhull(x, y, colorarg(a, 2));
         },
         nullptr},
        {"drawsymbols", 4, K::none,
         [](Tscripthost &h, Tscriptargs &a) {
             std::vector<double> x, y;
             pointsof(a.value(0), a.value(1), x, y);
             h.drawsymbols(x, y, colorarg(a, 2), scriptsymbolname(a.asinteger(3)));
         },
         nullptr},
        {"drawmatrix", 2, K::none, drawmatrix, nullptr},
        {"drawhistogram", 4, K::none,
         [](Tscripthost &h, Tscriptargs &a) {
             const std::vector<double> x = seriesof(a.value(0));
             const int64_t bins = a.asinteger(1);
             // The limit also guarantees that the conversion to int below keeps the value.
             if (bins > 100000)
                 fail("Range check error");
             // No bins: the histogram adds nothing, and the script goes on.
             if (bins >= 1)
                 h.drawhistogram(x, int(bins), colorarg(a, 2), a.asboolean(3));
         },
         nullptr},
        {"drawbars", 2, K::none,
         [](Tscripthost &h, Tscriptargs &a) { h.drawbars(seriesof(a.value(0)), colorarg(a, 1)); }, nullptr},
        {"drawboxplot", 3, K::none,
         [](Tscripthost &h, Tscriptargs &a) {
             const std::vector<double> x = seriesof(a.value(0));
             // The position is read as an integer and only then made a double, so a box stands at
             // a whole x position.
             h.drawboxplot(x, double(a.asinteger(1)), a.asboolean(2));
         },
         nullptr},
        {"drawrose", 4, K::none,
         [](Tscripthost &h, Tscriptargs &a) {
             const std::vector<double> x = seriesof(a.value(0));
             const int64_t bins = a.asinteger(1);
             // Unlike the histogram, a rose without bins ends the run.
             if (bins < 1 || bins > 100000)
                 fail("Range check error");
             h.drawrose(x, int(bins), a.asboolean(2), a.asboolean(3));
         },
         nullptr},
        {"drawellipse", 6, K::none,
         [](Tscripthost &h, Tscriptargs &a) {
             h.drawellipse(a.asreal(0), a.asreal(1), a.asreal(2), a.asreal(3), a.asreal(4), colorarg(a, 5));
         },
         nullptr},
        {"drawrectangle", 5, K::none,
         [](Tscripthost &h, Tscriptargs &a) {
             h.drawrectangle(a.asreal(0), a.asreal(1), a.asreal(2), a.asreal(3), colorarg(a, 4));
         },
         nullptr},
        {"tablesize", 2, K::none,
         [](Tscripthost &h, Tscriptargs &a) {
             const int64_t rows = a.asinteger(0), cols = a.asinteger(1);
             // Must come before the sizes are narrowed to int for the host.
             scriptchecksize(rows, cols);
             h.tablesize(int(rows), int(cols));
         },
         nullptr},
        {"tableout", 3, K::none,
         [](Tscripthost &h, Tscriptargs &a) {
             const int64_t row = a.asinteger(0), col = a.asinteger(1);
             const std::string s = a.asstring(2);
             // Rejects what int could not hold. Whether the cell lies inside the table is left to
             // the host.
             if (row < 0 || col < 0 || row > INT32_MAX || col > INT32_MAX)
                 fail("Cell index out of range");
             h.tableout(int(row), int(col), s);
         },
         nullptr},
        {"vector", 1, K::value, nullptr, script_vector},
        {"array", 2, K::value, nullptr, script_array},
        {"nrows", 1, K::integer, nullptr, script_nrows},
        {"ncols", 1, K::integer, nullptr, script_ncols},
        {"row", 2, K::value, nullptr, script_row},
        {"column", 2, K::value, nullptr, script_column},
        {"mean", 1, K::real, nullptr, script_mean},
        {"skew", 1, K::real, nullptr, script_skew},
        {"kurtosis", 1, K::real, nullptr, script_kurtosis},
        {"spreadsheet_array", 0, K::value, spreadsheetarray, nullptr},
        {"spreadsheet_groups", 1, K::value, spreadsheetgroups, nullptr},
        {"spreadsheet_symbols", 0, K::value, spreadsheetsymbols, nullptr},
        {"spreadsheet_rowlabels", 0, K::value, spreadsheetrowlabels, nullptr},
        {"spreadsheet_columnlabels", 0, K::value, spreadsheetcolumnlabels, nullptr},
        {"spreadsheet_column", 1, K::value, spreadsheetcolumn, nullptr},
        {"spreadsheet_set", 3, K::none, spreadsheetset, nullptr},
        {"arrabs", 1, K::value, nullptr, script_arrabs},
        {"arrcos", 1, K::value, nullptr, script_arrcos},
        {"arrsin", 1, K::value, nullptr, script_arrsin},
        {"arrtan", 1, K::value, nullptr, script_arrtan},
        {"arrsqrt", 1, K::value, nullptr, script_arrsqrt},
        {"arrln", 1, K::value, nullptr, script_arrln},
        {"arrexp", 1, K::value, nullptr, script_arrexp},
        {"inv", 1, K::value, nullptr, script_inv},
        {"arrmult", 2, K::value, nullptr, script_arrmult},
        {"svd", 1, K::value, nullptr, script_svd},
        {"eig", 1, K::value, nullptr, script_eig},
        {"cov", 1, K::value, nullptr, script_cov},
        {"tan", 1, K::real, nullptr, script_tan},
        {"arctan2", 2, K::real, nullptr, script_arctan2},
        {"fresnel", 1, K::value, nullptr, script_fresnel},
        {"normal", 2, K::real, nullptr, script_normal},
        {"gamma", 1, K::real, nullptr, script_gamma},
        {"invnorm", 1, K::real, nullptr, script_invnorm},
        {"invchi2", 2, K::real, nullptr, script_invchi2},
        {"linfit", 2, K::value, nullptr, script_linfit},
    };
    return table;
}

} // namespace

void registerscriptroutines(Tscriptengine &engine, Tscripthost &host) {
    engine.addconstant("mrOk", Tscriptvalue::fromint(1));
    engine.addconstant("mrCancel", Tscriptvalue::fromint(2));
    static const char *const colours[] = {"black", "red", "blue", "green", "purple", "yellow", "gray", "brown"};
    // A colour's constant is its place in this list, which must agree with the cases of
    // scriptcolor(): red is 1 in both, brown 7.
    for (int i = 0; i < 8; ++i)
        engine.addconstant(colours[i], Tscriptvalue::fromint(i));
    engine.addconstant("pi", Tscriptvalue::fromreal(3.141592653589793));

    for (const Tentry &e : routinetable()) {
        Tscriptroutine routine;
        if (e.body) {
            auto *body = e.body;
            // The host is captured by reference, so it must live for as long as the engine may run
            // these routines.
            routine = [body, &host](Tscriptargs &a) { body(host, a); };
        } else {
            routine = e.plain;
        }
        engine.defineroutine(e.name, e.argcount, e.kind, std::move(routine));
    }
}
