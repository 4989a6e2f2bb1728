// The sheet's column storage against a plain grid: every structure change,
// block write, snapshot and restore, paste, sort, undo and redo must leave the
// same cells and colours as the naive model, each column must let its empty
// foot go, and a pasted sheet must survive the native file round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "sheet/document.h"
#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "sheet/sheetedit.h"
#include "sheet/undo.h"

namespace {

// Texts around the 15/16-byte line where short strings stop being held in
// place, in ASCII and in two-byte UTF-8, and a long one.
const std::vector<std::string> &sampletexts() {
    static const std::vector<std::string> t = {
        "",
        "1",
        "-2.5",
        "x",
        std::string(15, 'a'),
        std::string(16, 'b'),
        std::string(14, 'c') + "\xC3\xA9",          // 16 bytes, the last character split at 15
        std::string(13, 'd') + "\xC3\xA9",          // 15 bytes
        "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8", // 16 bytes of Greek
        std::string(200, 'e'),
        "12345.25",
    };
    return t;
}

// The naive model: a full grid of texts and colours, column by column.
struct Tgrid {
    int rows = 0;
    std::vector<std::vector<std::string>> text;
    std::vector<std::vector<TAlphaColor>> color;

    static Tgrid of(const Tsheet &s) {
        Tgrid g;
        g.rows = s.rowcount();
        for (int c = 0; c < s.colcount(); ++c) {
            g.text.emplace_back();
            g.color.emplace_back();
            for (int r = 0; r < s.rowcount(); ++r) {
                g.text.back().push_back(s.cell(c, r));
                g.color.back().push_back(s.cellcolor(c, r));
            }
        }
        return g;
    }
    int cols() const { return static_cast<int>(text.size()); }
    void setrows(int n) {
        rows = std::max(n, 0);
        for (auto &t : text)
            t.resize(static_cast<std::size_t>(rows));
        for (auto &c : color)
            c.resize(static_cast<std::size_t>(rows), 0);
    }
    void setcols(int n) {
        text.resize(static_cast<std::size_t>(std::max(n, 0)), std::vector<std::string>(static_cast<std::size_t>(rows)));
        color.resize(text.size(), std::vector<TAlphaColor>(static_cast<std::size_t>(rows), 0));
    }
};

std::size_t ix(int i) { return static_cast<std::size_t>(i); }

// Cell-by-cell equality, plus the storage rule: no column keeps texts below
// the sheet or an empty text at its foot.
void expectsame(const Tsheet &s, const Tgrid &g) {
    ASSERT_EQ(s.rowcount(), g.rows);
    ASSERT_EQ(s.colcount(), g.cols());
    for (int c = 0; c < g.cols(); ++c)
        for (int r = 0; r < g.rows; ++r) {
            ASSERT_EQ(s.cell(c, r), g.text[ix(c)][ix(r)]) << "cell " << c << "," << r;
            ASSERT_EQ(s.cellcolor(c, r), g.color[ix(c)][ix(r)]) << "colour " << c << "," << r;
        }
    const Tsheet::Cells cells = s.snapshot();
    for (int c = 0; c < g.cols(); ++c) {
        const auto &t = cells.columns[ix(c)]->texts;
        ASSERT_LE(t.size(), ix(g.rows)) << "column " << c;
        ASSERT_TRUE(t.empty() || !t.back().empty()) << "column " << c << " keeps an empty foot";
    }
}

// A permutation of rows from..from+n-1, as reorderrows takes it.
std::vector<int> shuffled(int from, int n, std::mt19937 &gen) {
    std::vector<int> order(ix(n));
    std::iota(order.begin(), order.end(), from);
    std::shuffle(order.begin(), order.end(), gen);
    return order;
}

} // namespace

TEST(SheetStorage, RandomEditsMatchAPlainGrid) {
    std::mt19937 gen(97);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    auto anytext = [&] {
        const auto &t = sampletexts();
        return t[ix(pick(0, static_cast<int>(t.size()) - 1))];
    };
    Tsheet s;
    s.setcolcount(5);
    s.setrowcount(12);
    Tgrid g = Tgrid::of(s);
    Tsheet::Cells saved = s.snapshot();
    Tgrid savedgrid = g;
    for (int step = 0; step < 3000; ++step) {
        const int op = pick(0, 13);
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
        const int rows = g.rows, cols = g.cols();
        if (op <= 3 && rows > 0 && cols > 0) { // the most common edit, with a bias to empty texts
            const int c = pick(0, cols - 1), r = pick(0, rows - 1);
            const std::string t = pick(0, 2) == 0 ? std::string() : anytext();
            s.setcell(c, r, t);
            g.text[ix(c)][ix(r)] = t;
        } else if (op == 4 && rows > 0 && cols > 0) {
            const int c = pick(0, cols - 1), r = pick(0, rows - 1);
            const TAlphaColor col = pick(0, 1) ? 0 : 0xFF000000u + static_cast<TAlphaColor>(pick(1, 99));
            s.setcellcolor(c, r, col);
            g.color[ix(c)][ix(r)] = col;
        } else if (op == 5) {
            const int n = pick(0, 25);
            s.setrowcount(n);
            g.setrows(n);
        } else if (op == 6) {
            const int n = pick(1, 8);
            s.setcolcount(n);
            g.setcols(n);
        } else if (op == 7) {
            const int at = pick(0, rows), count = pick(1, 4);
            s.insertrows(at, count);
            for (auto &t : g.text)
                t.insert(t.begin() + at, ix(count), std::string());
            for (auto &c : g.color)
                c.insert(c.begin() + at, ix(count), 0);
            g.rows += count;
        } else if (op == 8 && rows > 0) {
            const int at = pick(0, rows - 1), count = std::min(pick(1, 6), rows - at);
            s.deleterows(at, count);
            for (auto &t : g.text)
                t.erase(t.begin() + at, t.begin() + at + count);
            for (auto &c : g.color)
                c.erase(c.begin() + at, c.begin() + at + count);
            g.rows -= count;
        } else if (op == 9) {
            const int at = pick(0, cols), count = pick(1, 2);
            s.insertcols(at, count);
            g.text.insert(g.text.begin() + at, ix(count), std::vector<std::string>(ix(rows)));
            g.color.insert(g.color.begin() + at, ix(count), std::vector<TAlphaColor>(ix(rows), 0));
        } else if (op == 10 && cols > 1) {
            const int at = pick(0, cols - 1), count = std::min(pick(1, 2), cols - at);
            s.deletecols(at, count);
            g.text.erase(g.text.begin() + at, g.text.begin() + at + count);
            g.color.erase(g.color.begin() + at, g.color.begin() + at + count);
        } else if (op == 11 && rows > 0) {
            const int c0 = pick(0, cols), r0 = pick(0, rows);
            s.clearcells(c0, r0);
            for (int c = c0; c < cols; ++c)
                for (int r = r0; r < rows; ++r) {
                    g.text[ix(c)][ix(r)].clear();
                    g.color[ix(c)][ix(r)] = 0;
                }
        } else if (op == 12 && rows > 1) {
            const int from = pick(0, rows - 2), n = pick(1, rows - from);
            const std::vector<int> order = shuffled(from, n, gen);
            s.reorderrows(from, order);
            for (int c = 0; c < cols; ++c) {
                const auto t = g.text[ix(c)];
                const auto k = g.color[ix(c)];
                for (int i = 0; i < n; ++i) {
                    g.text[ix(c)][ix(from + i)] = t[ix(order[ix(i)])];
                    g.color[ix(c)][ix(from + i)] = k[ix(order[ix(i)])];
                }
            }
        } else if (op == 13 && rows > 0 && cols > 0) {
            // A block write over a random rectangle, then a snapshot is taken
            // or an earlier one brought back.
            const int c0 = pick(0, cols - 1), r0 = pick(0, rows - 1);
            const int w = pick(1, cols - c0), h = pick(1, rows - r0);
            std::vector<std::vector<std::string>> block(ix(w));
            for (int j = 0; j < w; ++j)
                for (int i = 0; i < h; ++i) {
                    block[ix(j)].push_back(pick(0, 2) == 0 ? std::string() : anytext());
                    g.text[ix(c0 + j)][ix(r0 + i)] = block[ix(j)].back();
                }
            s.setblock(c0, r0, std::move(block));
            if (pick(0, 1) == 0) {
                saved = s.snapshot();
                savedgrid = g;
            } else {
                s.restore(saved);
                g = savedgrid;
            }
        }
        expectsame(s, g);
        if (HasFatalFailure())
            return;
    }
}

TEST(SheetStorage, EmptyFootIsLetGo) {
    Tsheet s;
    initializesheet(s);
    const auto stored = [&](int c) { return s.snapshot().columns[ix(c)]->texts.size(); };
    s.setrowcount(100000);
    EXPECT_LE(stored(firstdatacol + 3), ix(firstdatarow)) << "growing the sheet stores no empty cells";
    s.setcell(5, 50000, "x");
    s.setcell(5, 70000, std::string(40, 'y'));
    EXPECT_EQ(stored(5), 70001u);
    s.setcell(5, 70000, "");
    EXPECT_EQ(stored(5), 50001u) << "emptying the last cell lets the empty run above it go too";
    s.deleterows(40000, 20000);
    EXPECT_LE(stored(5), ix(firstdatarow));
    ASSERT_EQ(s.rowcount(), 80000);
    s.setcell(6, 79999, "z");
    s.clearcells(6, 1000);
    EXPECT_LE(stored(6), ix(firstdatarow));
    s.setcell(6, 79999, "z");
    s.setrowcount(79999);
    EXPECT_LE(stored(6), ix(firstdatarow));
    s.setcell(6, 500, "w");
    s.insertrows(600, 1000);
    EXPECT_EQ(stored(6), 501u) << "rows inserted below the last text store nothing";
    s.insertrows(0, 10);
    EXPECT_EQ(stored(6), 511u);
    EXPECT_EQ(s.cell(6, 510), "w");
}

namespace {

// A table of `rows` lines of `cols` cells with lines of every length up to the
// widest, empty lines, and all three line ends.
std::string pastetable(int rows, int cols, std::mt19937 &gen) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    const char *const ends[] = {"\r\n", "\n", "\r"};
    std::string text;
    for (int r = 0; r < rows; ++r) {
        const int n = pick(0, 4) == 0 ? pick(1, cols) : cols;
        for (int c = 0; c < n; ++c) {
            if (c > 0)
                text += '\t';
            // The first column holds numbers or nothing: the sort key.
            text += c == 0 ? (pick(0, 5) == 0 ? std::string() : std::to_string(pick(-50, 50)))
                           : sampletexts()[ix(pick(0, static_cast<int>(sampletexts().size()) - 1))];
        }
        if (r + 1 < rows || pick(0, 1) == 0)
            text += ends[pick(0, 2)];
    }
    return text;
}

// Paste into the model: the text split the plain way, then the defaults of
// every row and column that received a cell.
void pasteinto(Tgrid &g, int col, int row, const std::string &text) {
    std::vector<std::vector<std::string>> lines(1);
    std::string field;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\t') {
            lines.back().push_back(field);
            field.clear();
        } else if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.back().push_back(field);
            field.clear();
            lines.emplace_back();
        } else {
            field += ch;
        }
    }
    if (!field.empty() || !lines.back().empty())
        lines.back().push_back(field);
    else
        lines.pop_back();
    std::size_t width = 0;
    for (const auto &l : lines)
        width = std::max(width, l.size());
    g.setrows(std::max(g.rows, row + static_cast<int>(lines.size())));
    g.setcols(std::max(g.cols(), col + static_cast<int>(width)));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int r = row + static_cast<int>(i);
        for (std::size_t j = 0; j < lines[i].size(); ++j)
            g.text[ix(col) + j][ix(r)] = lines[i][j];
        if (r < firstdatarow)
            continue;
        auto fill = [&](int c, const std::string &t) {
            if (g.text[ix(c)][ix(r)].empty())
                g.text[ix(c)][ix(r)] = t;
        };
        fill(colorcol, "Black");
        fill(symbolcol, "Dot");
        fill(namecol, std::to_string(r - 2));
        g.color[ix(symbolcol)][ix(r)] = attributecolor;
        g.color[ix(namecol)][ix(r)] = attributecolor;
        // The tables are pasted right of the attribute columns, so the colour
        // cell holds the emptied sheet's "Black" or the default.
        ASSERT_EQ(g.text[ix(colorcol)][ix(r)], "Black");
        g.color[ix(colorcol)][ix(r)] = blackcolor;
    }
    for (std::size_t j = 0; j < width; ++j) {
        const int c = col + static_cast<int>(j);
        if (c < firstdatacol)
            continue;
        if (g.text[ix(c)][ix(typerow)].empty())
            g.text[ix(c)][ix(typerow)] = "-";
        if (g.text[ix(c)][ix(colnamerow)].empty())
            g.text[ix(c)][ix(colnamerow)] = std::to_string(c);
        g.color[ix(c)][ix(typerow)] = attributecolor;
        g.color[ix(c)][ix(colnamerow)] = attributecolor;
    }
}

// Stable sort of the data rows by a column of numbers and empty cells, the
// empty ones last.
void sortinto(Tgrid &g, int keycol, bool ascending) {
    std::vector<int> order(ix(g.rows - firstdatarow));
    std::iota(order.begin(), order.end(), firstdatarow);
    const auto &key = g.text[ix(keycol)];
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::string &x = key[ix(a)], &y = key[ix(b)];
        if (x.empty() || y.empty())
            return !x.empty() && y.empty();
        return ascending ? std::stod(x) < std::stod(y) : std::stod(x) > std::stod(y);
    });
    for (int c = 0; c < g.cols(); ++c) {
        const auto t = g.text[ix(c)];
        const auto k = g.color[ix(c)];
        for (std::size_t i = 0; i < order.size(); ++i) {
            g.text[ix(c)][ix(firstdatarow) + i] = t[ix(order[i])];
            g.color[ix(c)][ix(firstdatarow) + i] = k[ix(order[i])];
        }
    }
}

} // namespace

// Paste (into the emptied sheet and over cells already filled), sort both
// ways, then undo and redo through the snapshots: after every step the sheet
// is the model, and the snapshots hold the states they were taken in.
TEST(SheetStorage, PasteSortUndoRedoMatchTheModel) {
    std::mt19937 gen(2026);
    Tsheet s;
    initializesheet(s);
    std::vector<undostateT> states;
    int undopt = -1;
    const Tundoview view;
    ASSERT_TRUE(pushsnapshot(states, undopt, s, false, view));
    std::vector<Tgrid> models{Tgrid::of(s)};
    auto step = [&](auto command, auto modelcommand) {
        Tgrid g = models.back();
        command();
        modelcommand(g);
        expectsame(s, g);
        ASSERT_TRUE(pushsnapshot(states, undopt, s, false, view));
        models.push_back(std::move(g));
    };
    // Snapshots are taken up to undosizelimit rows.
    const std::string first = pastetable(600, 6, gen), second = pastetable(400, 4, gen);
    step([&] { EXPECT_GT(pastetext(s, firstdatacol, firstdatarow, first), 0); },
         [&](Tgrid &g) { pasteinto(g, firstdatacol, firstdatarow, first); });
    step([&] { pastetext(s, firstdatacol + 3, 300, second); },
         [&](Tgrid &g) { pasteinto(g, firstdatacol + 3, 300, second); });
    step([&] { sortrows(s, firstdatacol, true); }, [&](Tgrid &g) { sortinto(g, firstdatacol, true); });
    step([&] { sortrows(s, firstdatacol, false); }, [&](Tgrid &g) { sortinto(g, firstdatacol, false); });
    ASSERT_FALSE(HasFatalFailure());
    for (int k = static_cast<int>(models.size()) - 2; k >= 0; --k) {
        ASSERT_NE(undostep(states, undopt, s), nullptr);
        SCOPED_TRACE("undone to state " + std::to_string(k));
        expectsame(s, models[ix(k)]);
    }
    for (std::size_t k = 1; k < models.size(); ++k) {
        ASSERT_NE(redostep(states, undopt, s), nullptr);
        SCOPED_TRACE("redone to state " + std::to_string(k));
        expectsame(s, models[k]);
    }
}

// A pasted and sorted sheet of many rows, saved and read again, has every
// cell back, and writes the same file again.
TEST(SheetStorage, PastedSheetComesBackFromTheNativeFile) {
    std::mt19937 gen(5);
    Tdocument d;
    initializesheet(d.sheet);
    pastetext(d.sheet, firstdatacol, firstdatarow, pastetable(20000, 5, gen));
    sortrows(d.sheet, firstdatacol, true);
    fixgrid(d.sheet);
    const std::string text = writezorvtext(d);
    Tdocument back;
    initializesheet(back.sheet);
    std::string message;
    ASSERT_EQ(readzorvfile(text, back, message), 0) << message;
    int maxrow, maxcol;
    boundgrid(d.sheet, maxrow, maxcol);
    ASSERT_GT(maxrow, 19000);
    for (int c = 1; c <= maxcol; ++c)
        for (int r = 1; r <= maxrow; ++r) {
            if (r == typerow && (c == colorcol || c == namecol))
                continue; // never stored in the file
            ASSERT_EQ(back.sheet.cell(c, r), d.sheet.cell(c, r)) << "cell " << c << "," << r;
        }
    EXPECT_EQ(writezorvtext(back), text);
    // The reader lays its columns in directly: they too keep no empty foot.
    for (const auto &col : back.sheet.snapshot().columns)
        EXPECT_TRUE(col->texts.empty() || !col->texts.back().empty());
}

// A text long enough to be split for several threads, its cut points falling
// anywhere, between the CR and LF of a line end too: every line is found once.
TEST(SheetStorage, LongPasteSplitsLikeOneLine) {
    std::mt19937 gen(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    const char *const ends[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
    std::string text;
    std::vector<std::string> expected;
    while (text.size() < 24u << 20) {
        expected.push_back(std::string(static_cast<std::size_t>(pick(0, 3) == 0 ? 0 : pick(1, 90)), 'a' + pick(0, 25)));
        // An empty line after a bare CR must not start with LF, which would
        // join that CR into one CR LF line end.
        const bool aftercr = !text.empty() && text.back() == '\r';
        text += expected.back();
        int e = pick(0, 3);
        if (aftercr && expected.back().empty() && e == 1)
            e = 0;
        text += ends[e];
        if (e == 3)
            expected.emplace_back(); // the empty line between the two breaks
    }
    Tsheet s;
    initializesheet(s);
    pastetext(s, firstdatacol, firstdatarow, text);
    ASSERT_EQ(s.rowcount(), firstdatarow + static_cast<int>(expected.size()));
    ASSERT_EQ(s.colcount(), emptysheetcols);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(s.cell(firstdatacol, firstdatarow + static_cast<int>(i)), expected[i]) << "line " << i;
    EXPECT_EQ(s.cell(namecol, s.rowcount() - 1), std::to_string(s.rowcount() - 3));
}
