// The data sheet as a model without widgets.
//
// The sheet is a grid of cell texts addressed (column, row), both from 0, with
// the fixed header row and column, the attribute rows and columns and the data
// cells all in one coordinate system (see the layout constants below). It also
// keeps what a grid control keeps about itself and that the program reads or
// stores: cell colours, column widths and row heights, the number of fixed rows
// and columns, the selection and the focused cell.
//
// Cells are stored by column, each column shared copy-on-write, so a snapshot
// of the whole sheet (for undo) costs one pointer per column and an edit copies
// only the column it touches. A column keeps its texts only down to its last
// filled cell (its empty foot is let go, as its colours are), so the empty
// columns and rows that pad a sheet out cost nothing. A cell whose text is the
// shortest form of a number is held as that number (see Tcelltexts), so a
// column of numbers costs 9 bytes a cell and hands its numbers out unparsed.
//
// A view (the Qt table model) listens through Tsheetlistener. Changes made
// between beginupdate() and endupdate() are announced once, at the outermost
// endupdate(), so a command that writes a million cells repaints once. A
// command holds the bracket through a Tsheetupdate, so that an exception
// leaving it still closes the bracket, and makes its change through a
// Tsheetdraft, so that an exception leaves the sheet as it was.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "numlib/arrays.h"

// Layout of the data sheet.
inline constexpr int colorcol = 1;  // row colour (a colour name)
inline constexpr int symbolcol = 2; // row symbol name
inline constexpr int namecol = 3;   // row name
inline constexpr int firstdatacol = 4;
inline constexpr int typerow = 1;   // column type
inline constexpr int colnamerow = 2; // column name
inline constexpr int firstdatarow = 3;

// The emptied sheet: every file and text import is laid into one this size.
inline constexpr int emptysheetrows = 102;
inline constexpr int emptysheetcols = 30;

// How large a sheet may become. The budget is counted in cells, each at the
// cost of a text cell's std::string (a number or an empty cell above the last
// filled one of its column costs 9 bytes; longer texts add their own bytes,
// which the file being read already holds), counting the worst case of a
// sheet filled to its corner.
//  - maxsheetcells: the most a data file or a text import may make, 4 GiB of
//    empty cells. A file asking for more gets a message instead of exhausting
//    the memory.
//  - maxbuildcells: the most that the commands adding rows and columns build,
//    a quarter of that. A saved sheet reopens no larger than sheetcellsfor its
//    size, and transposing a sheet multiplies that by 3.4 at most (30 columns
//    become 102 rows), so every file the program writes opens again.
inline constexpr long long sheetmemorybudget = 4LL << 30; // bytes
inline constexpr long long maxsheetcells = sheetmemorybudget / static_cast<long long>(sizeof(std::string));
inline constexpr long long maxbuildcells = maxsheetcells / 4;

// The one refusal of a computation whose working storage, counted from its
// input before anything is allocated, would pass the budget: "This
// computation needs N MB, more than the limit of L MB" (N rounded up), or ""
// when `bytes` fit.
std::string memoryrefusal(std::int64_t bytes);

// The cells of a sheet of `rows` x `cols` laid into the emptied sheet, which
// it can only make larger.
constexpr long long sheetcellsfor(long long rows, long long cols) {
    return (rows > emptysheetrows ? rows : emptysheetrows) * (cols > emptysheetcols ? cols : emptysheetcols);
}

inline constexpr TAlphaColor attributecolor = 0xFFFAEBD7; // antique white
inline constexpr TAlphaColor blackcolor = 0xFF000000;

// How the current selection was made: a rectangle of cells, or whole rows or
// whole columns picked one by one from the headers.
enum class TselMode { cellrange, disjunctrow, disjunctcolumn };

struct TgridRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TgridRect &) const = default;
};

class Tsheetlistener {
  public:
    enum : unsigned {
        cellsChanged = 1,     // any cell texts or colours
        structureChanged = 2, // row or column counts, insertions, deletions, moves
        geometryChanged = 4,  // widths, heights, fixed rows or columns
        selectionChanged = 8, // selection or focused cell set by the program
    };
    virtual ~Tsheetlistener() = default;
    virtual void sheetchanged(unsigned what) = 0;
    virtual void sheetcellchanged(int col, int row) = 0;
};

// The text a number cell shows: the shortest digits that read back as v (the
// round-trip digits of the double), laid out as the program writes numbers,
// fixed while the decimal exponent e lies in -4 <= e < 15, else mantissa + "E"
// + exponent ("2.5", "-0.001", "100000", "1E-5", "1.5E20"), with `separator`
// as the decimal separator. v must be finite. Writes at most 32 chars to buf
// and returns their number.
int numbertext(double v, char separator, char *buf);

// True when `text` is exactly numbertext of the number it reads as, with "."
// or (when the locale's separator is ",") ","; v and separator are then set.
// Such a text is held as its double: the strict reading of the text gives v.
// A number the locale's thousands separator makes ambiguous ("2.125" under
// de_DE, isambiguousnumber) is held as a text.
bool isnumbertext(std::string_view text, double &v, char &separator);

// One column's cell texts. A cell is empty, a number (a text that is exactly
// numbertext of its double, held as the double and its separator: 9 bytes) or
// any other text (held in a pool of its own; a text of one byte, such as a
// type "-" or a missing "?", in its slot, so that a short column of them
// keeps no pool). What a cell shows is its text
// either way; the storage only makes the common cells small and lets the
// extraction and the file writers take numbers without parsing them.
class Tcelltexts {
  public:
    enum Tkind : uint8_t { emptycell = 0, pointnumber = 1, commanumber = 2, textcell = 3 };

    std::size_t size() const { return kinds_.size(); }
    bool empty() const { return kinds_.empty(); }
    // The text of cell i (i < size()).
    std::string operator[](std::size_t i) const;
    std::string back() const { return (*this)[size() - 1]; }
    // Equal when every cell reads the same.
    bool operator==(const Tcelltexts &o) const;

    Tkind kind(std::size_t i) const { return static_cast<Tkind>(kinds_[i]); }
    bool isempty(std::size_t i) const { return kinds_[i] == emptycell; }
    bool isnumber(std::size_t i) const { return kinds_[i] == pointnumber || kinds_[i] == commanumber; }
    // The double of a number cell.
    double number(std::size_t i) const;
    // The text of a text cell.
    const std::string &text(std::size_t i) const {
        const uint64_t slot = slots_[i];
        return (slot & inslot) != 0 ? onebyte(slot) : pool_[static_cast<std::size_t>(slot)];
    }
    // Appends the text of cell i to out.
    void appendto(std::string &out, std::size_t i) const;

    // Sets cell i (i < size()) to the text, held as a number when it is one.
    void set(std::size_t i, std::string text);
    void set(std::size_t i, std::string_view text);
    // Sets cell i to a number cell (v finite) or to a text already known not
    // to be a number text (not empty).
    void setnumber(std::size_t i, double v, char separator);
    void settext(std::size_t i, std::string text);
    // Cell i takes what cell j of `src` holds (empty beyond its stored
    // cells): a number as its double, a text copied into this pool.
    void copycell(std::size_t i, const Tcelltexts &src, std::size_t j);
    // Cell i takes what cell `from` holds; a text is then shared, not copied
    // (a column of a few names repeated a million times holds each once).
    void repeat(std::size_t i, std::size_t from);
    // Cells first .. first + count - 1 take what cell `from` holds, as repeat
    // does for each (`from` may lie among them).
    void repeat(std::size_t from, std::size_t first, std::size_t count);
    // For filling disjoint cells from several threads: sets cell i, which
    // must not be a text cell, to a number or to empty without touching the
    // text pool.
    void putnumber(std::size_t i, double v, char separator) {
        kinds_[i] = separator == ',' ? commanumber : pointnumber;
        slots_[i] = std::bit_cast<uint64_t>(v);
    }
    void putempty(std::size_t i) { kinds_[i] = emptycell; }
    void clear(std::size_t i);
    void push_back(std::string text);
    void reserve(std::size_t n);
    // Grows with empty cells or cuts.
    void resize(std::size_t n) { grow(n, false); }
    // The same, with the memory of the new cells' values mapped at once as
    // well, for a column about to be filled whole by several threads: their
    // first writes into one huge page would otherwise each map and clear a
    // page of their own, all but one of them for nothing.
    void resizeforfill(std::size_t n) { grow(n, true); }
    void insertempty(std::size_t at, std::size_t count);
    void erase(std::size_t first, std::size_t last);
    // Lets the empty cells at the foot go.
    void trimfoot();
    // Moves the cells along the cycles of a permutation of the cells
    // from..from+order.size()-1: cell from+k takes the old cell order[k]
    // (indices absolute). `cyclestarts` are the cycles' first positions
    // (relative to from) where order differs from the identity. The cells
    // must be stored that far.
    void permute(std::size_t from, const std::vector<int> &order, const std::vector<int> &cyclestarts);

    // ---- writing in place without allocating ----
    // A change made on a column in place reserves its room first (that may
    // throw, the cells reading as before), then writes within it: the
    // functions below allocate nothing and cannot fail.
    // Room for `cells` stored cells and `texts` more texts in the pool.
    void reserveroom(std::size_t cells, std::size_t texts);
    std::size_t cellroom() const { return std::min(kinds_.capacity(), slots_.capacity()); }
    // Grows with empty cells or cuts, within the room (n <= cellroom()).
    void resizewithin(std::size_t n) noexcept;
    // Inserts `count` empty cells at `at` within the room.
    void insertemptywithin(std::size_t at, std::size_t count) noexcept;
    // Moves `text` into the pool, within its room (a text of one byte takes
    // none); the slot to give the cells that are to hold it (putrange with
    // textcell).
    uint64_t pooltext(std::string &&text) noexcept;
    // Stored cells first .. first + count - 1 each take a cell of `kind`
    // with `slot` (a number's bits, a text's slot from pooltext); the texts
    // they held are let go.
    void putrange(std::size_t first, std::size_t count, Tkind kind, uint64_t slot) noexcept;
    // Lets the empty cells at the foot go, keeping their memory.
    void trimfootwithin() noexcept;
    // Erases the stored cells of `runs` (first cell, count; ascending and
    // apart) in one pass, the cells below closing up, and lets the empty
    // foot go, all within the column's memory.
    void eraserunswithin(const std::vector<std::pair<int, int>> &runs) noexcept;
    // Cell from+k takes the old cell order[k] (indices absolute), for every
    // k, through the scratch `kinds` and `slots` (order.size() each). The
    // cells must be stored that far.
    void permutethrough(std::size_t from, const std::vector<int> &order, uint8_t *kinds, uint64_t *slots) noexcept;
    // The texts this column's pool holds (the room a block's cells take in
    // another column's pool).
    std::size_t pooled() const { return pool_.size(); }
    // Becomes a copy of `count` cells of `src` from `first` on (cells
    // beyond src's stored ones empty): a block to be changed aside.
    void assignrange(const Tcelltexts &src, std::size_t first, std::size_t count);
    // Stored cells first .. first + block.size() - 1 take the block's cells,
    // its texts moved into the pool, within the room (block.pooled() more
    // texts). The block is left without its texts.
    void putcells(std::size_t first, Tcelltexts &block) noexcept;

  private:
    // The slot of a text cell holding its one byte rather than a place in
    // the pool.
    static constexpr uint64_t inslot = uint64_t{1} << 63;
    static const std::string &onebyte(uint64_t slot);
    // The slot of a text cell: its byte, or its place in the pool after
    // `text` is moved there (the pool must have room, or grows).
    uint64_t textslot(std::string &&text);

    void droptext(std::size_t i);
    void compact();
    void grow(std::size_t n, bool mapvalues);

    std::vector<uint8_t> kinds_;
    // A number's bits, or a text's place in pool_. An empty cell's slot is
    // never read, so new slots are left unwritten: the fill that follows a
    // resize is their first write, on the thread that fills them (after
    // resizeforfill, mapped already, for a column that several threads fill).
    Tbigrawvector<uint64_t> slots_;
    std::vector<std::string> pool_; // entries may be shared by several cells
    // Texts let go since the pool was last compacted (a one-byte text let go
    // over a range may be counted too: that only compacts a little sooner).
    std::size_t dead_ = 0;
};

// Fills the cells of several columns from several threads at once, each
// thread (a "part") owning rows no other writes: numbers and empty texts go
// straight into their cells, other texts wait in the part's own list until
// apply() lays them in, column by column, the parts in order.
class Tcolumnfill {
  public:
    Tcolumnfill(std::vector<Tcelltexts *> columns, int parts);
    // Part p (0-based) sets cell `row` of column j to the text.
    void put(int part, std::size_t j, std::size_t row, std::string_view text);
    void apply();

  private:
    // A text for `count` cells from `row` down.
    struct Tlater {
        std::size_t row;
        std::size_t count;
        std::string text;
    };
    std::vector<Tcelltexts *> columns_;
    int parts_;
    std::vector<std::vector<Tlater>> later_; // [part * columns + j]
};

// One column of cells. Texts are kept only down to the last non-empty one (the
// last stored cell is never empty), colours only as far down as one was set.
struct Tsheetcolumn {
    Tcelltexts texts;
    std::vector<TAlphaColor> colors;
};

class Tsheet {
  public:
    static constexpr int defaultrowheight = 20;
    static constexpr int defaultcolwidth = 80;

    // A snapshot of the cell texts and colours (shared, cheap to take).
    struct Cells {
        int rowcount = 0;
        std::vector<std::shared_ptr<const Tsheetcolumn>> columns;
    };

    Tsheet();
    // A copy shares the cells copy-on-write and has no listener. Assigning to a
    // sheet keeps its own listener and tells it that everything changed, so a
    // file read into a fresh sheet can be swapped in as one change.
    Tsheet(const Tsheet &other);
    Tsheet &operator=(const Tsheet &other);
    // Exchanges the contents (cells, sizes, geometry, selection) with
    // `other`, each keeping its own listener, which is told nothing: a
    // document built aside is taken over by a step that cannot fail, and the
    // view is told afterwards.
    void swap(Tsheet &other) noexcept;

    int rowcount() const { return rowcount_; }
    int colcount() const { return static_cast<int>(cols_.size()); }
    // Grows or shrinks the sheet; new cells are empty.
    void setrowcount(int n);
    void setcolcount(int n);

    // The text of a cell (by value: a number cell makes its text on demand).
    std::string cell(int col, int row) const;
    // The cell's storage, for readers that take numbers without their texts:
    // the column's cells (shorter than the sheet where its foot is empty).
    const Tcelltexts &columncells(int col) const;
    bool cellempty(int col, int row) const;
    void setcell(int col, int row, std::string text);
    // Writes columns[j][k] into (col + j, row + k) for every j and k, as one
    // change of the cells; the cells must lie inside the sheet. For commands
    // that fill long runs of whole columns at once (paste): each column's
    // storage is built once, the columns in parallel, and a column that was
    // empty from `row` down takes the given texts without a copy.
    void setblock(int col, int row, std::vector<std::vector<std::string>> columns);
    // The same with the columns already held as cells.
    void setblock(int col, int row, std::vector<Tcelltexts> columns);
    // Sets the colours of (col, row + k) to colors[k], as one change.
    void setcolumncolors(int col, int row, const std::vector<TAlphaColor> &colors);
    // 0 means "no colour of its own".
    TAlphaColor cellcolor(int col, int row) const;
    void setcellcolor(int col, int row, TAlphaColor c);
    // Empties every cell from (col0, row0) on (texts and colours).
    void clearcells(int col0, int row0);

    void insertrows(int at, int count);
    void deleterows(int at, int count);
    void insertcols(int at, int count);
    void deletecols(int at, int count);
    // Puts the rows from..from+order.size()-1 in the given order: new row
    // from+k is the old row order[k]. Texts, colours and heights move together.
    void reorderrows(int from, const std::vector<int> &order);
    // Moves one whole row (or column) so that it ends up at index `to`.
    void moverow(int from, int to);
    void movecol(int from, int to);

    int colwidth(int col) const;
    void setcolwidth(int col, int w);
    int rowheight(int row) const;
    void setrowheight(int row, int h);
    int fixedrows() const { return fixedrows_; }
    int fixedcols() const { return fixedcols_; }
    void setfixedrows(int n);
    void setfixedcols(int n);

    // The selection: a rectangle and a mode; in the disjunct modes also which
    // rows or columns are selected (the rectangle then spans them).
    const TgridRect &selection() const { return sel_; }
    TselMode selmode() const { return selmode_; }
    bool colselected(int col) const;
    bool rowselected(int row) const;
    void selectcells(const TgridRect &r);
    void selectcolumns(const std::vector<int> &cols);
    void selectrows(const std::vector<int> &rows);
    int focuscol() const { return focuscol_; }
    int focusrow() const { return focusrow_; }
    void setfocus(int col, int row);

    // ---- changes made in place (sheet/inplace.h) ----
    // Column `col` made the sheet's own (a column an undo snapshot shares is
    // copied, and the copy put in its place) with room for `cells` stored
    // cells, `texts` more texts and `colors` colours. The sheet reads as
    // before; when it throws, nothing that reads differs either.
    Tsheetcolumn &reservecolumn(int col, std::size_t cells, std::size_t texts, std::size_t colors);
    // Room for `rows` rows in what the sheet keeps for each row.
    void reserverows(std::size_t rows);
    // A column reserved by reservecolumn, written in place.
    Tsheetcolumn &ownedcolumn(int col) noexcept { return *cols_[static_cast<std::size_t>(col)]; }
    // insertrows within the room reserved: every column that stores texts
    // or colours beyond `at` reserved for `count` more of each, and the rows
    // for rowcount() + count. Allocates nothing.
    void insertrowswithin(int at, int count) noexcept;
    // Deletes the rows of `runs` (first row, count; ascending and apart),
    // as deleterows does for each, in one pass over each column and within
    // the memory the sheet holds: every column that stores texts or colours
    // below the first run made the sheet's own first. Allocates nothing.
    void deleterowswithin(const std::vector<std::pair<int, int>> &runs) noexcept;
    // Room for `cols` columns in what the sheet keeps for each column.
    void reservecols(std::size_t cols);
    // insertcols within the room reserved (reservecols(colcount() +
    // fresh.size())), the columns being `fresh`, which are moved in.
    // Allocates nothing.
    void insertcolswithin(int at, std::vector<std::shared_ptr<Tsheetcolumn>> &fresh) noexcept;
    // reorderrows within the room reserved: every column that stores texts
    // or colours beyond `from` reserved for from + order.size() of each,
    // through the scratch `kinds` and `slots` of order.size() entries each
    // (the colours and heights pass through `slots` too). Allocates nothing.
    void reorderrowsthrough(int from, const std::vector<int> &order, uint8_t *kinds, uint64_t *slots) noexcept;
    // Tells the listener of a change made in place (or keeps it for the end
    // of the update bracket).
    void announce(unsigned what) noexcept { changed(what); }

    Cells snapshot() const;
    // Brings back the cells of a snapshot; when it throws, the sheet is as
    // it was.
    void restore(const Cells &cells);

    // Prefer Tsheetupdate to calling these by hand. endupdate never throws:
    // a listener that fails to take the announcement is told that
    // everything changed, at once or, failing that, with the next one.
    void beginupdate();
    void endupdate() noexcept;
    void setlistener(Tsheetlistener *l) { listener_ = l; }
    // Swaps the contents (everything but the listener and the update
    // bracket) with another sheet's and announces that everything changed:
    // a sheet kept or built aside put in place without a copy.
    void swapwith(Tsheet &other) noexcept { swapcontents(other, everythingchanged); }

    // Every kind of change a listener can be told of.
    static constexpr unsigned everythingchanged = Tsheetlistener::cellsChanged | Tsheetlistener::structureChanged |
                                                  Tsheetlistener::geometryChanged |
                                                  Tsheetlistener::selectionChanged;

  private:
    friend class Tsheetdraft;
    friend class Tlivesheet;
    Tsheetcolumn &writable(int col);
    void changed(unsigned what) noexcept;
    void cellchanged(int col, int row) noexcept;
    // Takes over the contents of `work` (everything but the listener and the
    // update bracket) and gives it this sheet's; announces `what`.
    void swapcontents(Tsheet &work, unsigned what) noexcept;

    int rowcount_ = 0;
    std::vector<std::shared_ptr<Tsheetcolumn>> cols_;
    std::vector<int> colwidths_;
    std::vector<int> rowheights_;
    int fixedrows_ = 0;
    int fixedcols_ = 0;
    TgridRect sel_;
    TselMode selmode_ = TselMode::cellrange;
    std::vector<char> colsel_;
    std::vector<char> rowsel_;
    int focuscol_ = 0;
    int focusrow_ = 0;
    int updating_ = 0;
    unsigned pending_ = 0;
    Tsheetlistener *listener_ = nullptr;
};

// The beginupdate/endupdate bracket of a scope: the changes made inside are
// announced once when the scope ends, however it ends.
class Tsheetupdate {
  public:
    explicit Tsheetupdate(Tsheet &sheet) : sheet_(sheet) { sheet_.beginupdate(); }
    ~Tsheetupdate() { sheet_.endupdate(); }
    Tsheetupdate(const Tsheetupdate &) = delete;
    Tsheetupdate &operator=(const Tsheetupdate &) = delete;

  private:
    Tsheet &sheet_;
};

// A change of the sheet made whole or not at all. The change is made on
// work(), a copy that shares the sheet's cells copy-on-write (so only the
// columns it writes are copied), and commit() puts the copy in the sheet's
// place with steps that cannot throw, announcing what the change touched.
// A draft that ends uncommitted (an exception, a refused command) leaves the
// sheet exactly as it was.
class Tsheetdraft {
  public:
    explicit Tsheetdraft(Tsheet &sheet) : sheet_(sheet), work_(sheet) { work_.beginupdate(); }
    Tsheetdraft(const Tsheetdraft &) = delete;
    Tsheetdraft &operator=(const Tsheetdraft &) = delete;

    Tsheet &work() { return work_; }
    // The sheet now holds the work; the draft holds the old contents.
    void commit() noexcept;

  private:
    Tsheet &sheet_;
    Tsheet work_;
};
