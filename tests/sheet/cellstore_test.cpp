// The sheet holds a number cell as its double: which texts are numbers, that
// every cell still reads as its own text through edits, undo, sort, files and
// paste, and that the files written from the doubles are those written from
// the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "sheet/extraction.h"
#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "sheet/sheetedit.h"
#include "sheet/textfile.h"
#include "numlib/arrays.h"
#include "support/separator.h"

namespace {

std::size_t ix(int i) { return static_cast<std::size_t>(i); }

// ---- which texts are held as numbers ----

struct Tnumbercase {
    const char *text;
    char locale;     // the decimal separator in force
    bool isnumber;   // held as a double
    double value;    // the number the text reads as (when isnumber)
};

// The values are the decimal literals themselves, read by the compiler.
const Tnumbercase numbercases[] = {
    {"2.5", '.', true, 2.5},
    {"-0.001", '.', true, -0.001},
    {"0", '.', true, 0.0},
    {"-7", '.', true, -7.0},
    {"100000", '.', true, 100000.0},
    {"123456789012345", '.', true, 123456789012345.0},
    {"1E15", '.', true, 1e15},
    {"0.0001", '.', true, 0.0001},
    {"1E-5", '.', true, 1e-5},
    {"1.5E20", '.', true, 1.5e20},
    {"-2.2250738585072014E-308", '.', true, -2.2250738585072014e-308},
    {"0.1", '.', true, 0.1},
    {"0.30000000000000004", '.', true, 0.30000000000000004},
    {"0.000123456789012345", '.', true, 0.000123456789012345},
    {"-0.0001", '.', true, -0.0001},
    {"10.5", '.', true, 10.5},
    {"123456789012345.5", '.', true, 123456789012345.5},
    {"0,5", ',', true, 0.5},
    {"-12,25", ',', true, -12.25},
    // At the edges of the quick reading of short fixed texts: 15 significant
    // digits, three zeros after the separator, and just past them.
    {"999999999999999", '.', true, 999999999999999.0},
    {"99999999999999.9", '.', true, 99999999999999.9},
    {"0.999999999999999", '.', true, 0.999999999999999},
    {"0.000999999999999999", '.', true, 0.000999999999999999},
    {"0.0001000000000001", '.', true, 0.0001000000000001},
    {"-0.00012", '.', true, -0.00012},
    {"0.1234567890123456", '.', true, 0.1234567890123456},
    {"1234567.891", ',', true, 1234567.891},
    {"-1234567,891", ',', true, -1234567.891},
    {"5.0000000000000001", '.', false, 0},
    {"9007199254740993", '.', false, 0},
    {"0.000012", '.', false, 0},
    {"1.5.2", '.', false, 0},
    {"1,5", '.', false, 0},
    {"1-2", '.', false, 0},
    // Texts that read as numbers but are not the shortest form of theirs.
    {"1.50", '.', false, 0},
    {"1000.50", '.', false, 0},
    {"00.5", '.', false, 0},
    {"-05", '.', false, 0},
    {"1e5", '.', false, 0},
    {"1e-05", '.', false, 0},
    {"0,5", '.', false, 0},
    {"0.5", ',', true, 0.5},
    {"1000000000000000", '.', false, 0},
    {"0.00001", '.', false, 0},
    {"1E+20", '.', false, 0},
    {"+1", '.', false, 0},
    {"01", '.', false, 0},
    {"1.", '.', false, 0},
    {".5", '.', false, 0},
    {"-0.0", '.', false, 0},
    {"0.3", '.', true, 0.3},
    {"0.299999999999999988898", '.', false, 0},
    {"1E400", '.', false, 0},
    {"1E-400", '.', false, 0},
    {"?", '.', false, 0},
    {"NAN", '.', false, 0},
    {"inf", '.', false, 0},
    {" 1", '.', false, 0},
    {"1 ", '.', false, 0},
    {"Taxon 1", '.', false, 0},
    // Texts that stop short of a number, or run on past one.
    {"1e", '.', false, 0},
    {"1E", '.', false, 0},
    {".", '.', false, 0},
    {"-", '.', false, 0},
    {"--1", '.', false, 0},
    {"-.5", '.', false, 0},
    {"1-", '.', false, 0},
    {"1..2", '.', false, 0},
    {"1,5.2", ',', false, 0},
    {"1.5,2", ',', false, 0},
    {"\t1", '.', false, 0},
    {"1\r", '.', false, 0},
    {"NaN", '.', false, 0},
    {"INF", '.', false, 0},
    {"-inf", '.', false, 0},
    {"Infinity", '.', false, 0},
    {"0x10", '.', false, 0},
    {"1234567890123456789012345", '.', false, 0},
    {"0.1234567890123456789012", '.', false, 0},
    {"1234567890123456", '.', false, 0},
    {"0.00012345678901234", '.', true, 0.00012345678901234},
    {"0,0001", ',', true, 0.0001},
    {"0,00001", ',', false, 0},
    {"-99999999999999,9", ',', true, -99999999999999.9},
    {"0.10", '.', false, 0},
    {"10", '.', true, 10.0},
    {"-0.5", ',', true, -0.5},
};

class NumberCell : public ::testing::TestWithParam<Tnumbercase> {};

TEST_P(NumberCell, IsHeldAsANumberOnlyWhenItIsTheShortestFormAndReadsBackAsItsText) {
    const Tnumbercase &k = GetParam();
    Separator sep(k.locale);
    Tsheet s;
    s.setcolcount(2);
    s.setrowcount(3);
    s.setcell(1, 1, k.text);
    const Tcelltexts &cells = s.columncells(1);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells.isnumber(1), k.isnumber);
    if (k.isnumber) {
        EXPECT_EQ(cells.number(1), k.value);
        EXPECT_EQ(std::signbit(cells.number(1)), std::signbit(k.value));
    }
    EXPECT_EQ(s.cell(1, 1), k.text);
    // Under the other separator the cell still reads as it was typed.
    Separator other(k.locale == '.' ? ',' : '.');
    EXPECT_EQ(s.cell(1, 1), k.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, NumberCell, ::testing::ValuesIn(numbercases));

TEST(NumberCell, NegativeZeroKeepsItsSign) {
    Tsheet s;
    s.setcolcount(1);
    s.setrowcount(1);
    s.setcell(0, 0, "-0");
    ASSERT_TRUE(s.columncells(0).isnumber(0));
    EXPECT_TRUE(std::signbit(s.columncells(0).number(0)));
    EXPECT_EQ(s.cell(0, 0), "-0");
}

// What a number text is, read from its definition: the text is the
// program's own text of the number the strict reading (std::from_chars)
// gives, with "." or the locale's ",".
bool isnumberbydefinition(std::string_view t, double &v, char &separator) {
    for (const char sep : {'.', ','}) {
        if (sep == ',' && decimalseparator() != ',')
            continue;
        std::string u(t);
        std::replace(u.begin(), u.end(), sep, '.');
        double x = 0;
        const auto r = std::from_chars(u.data(), u.data() + u.size(), x, std::chars_format::general);
        if (r.ec != std::errc() || r.ptr != u.data() + u.size() || !std::isfinite(x))
            continue;
        char buf[40];
        if (std::string_view(buf, static_cast<std::size_t>(numbertext(x, sep, buf))) == t) {
            v = x;
            separator = sep;
            return true;
        }
    }
    return false;
}

// The quick reading of plain decimals takes most number texts without the
// library; it must accept exactly the number texts among them, with their
// numbers to the bit: texts of random numbers at every scale and of 1 to 17
// digits, and those texts changed by a character put in, dropped, doubled or
// replaced (a sign, a separator, an exponent mark, a blank, a zero), under
// both separators.
TEST(NumberCell, EveryTextIsANumberExactlyWhenItIsItsNumbersOwnText) {
    std::mt19937_64 rng(5);
    const std::string_view alphabet = "0123456789.,-+Ee \t";
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    int numbers = 0, texts = 0;
    for (const char locale : {'.', ','}) {
        Separator sep(locale);
        for (int k = 0; k < 100000; ++k) {
            // A decimal of 1 to 17 digits, mostly in the fixed layout's range.
            const int digits = 1 + static_cast<int>(pick(17));
            const int scale = k % 4 == 0 ? static_cast<int>(pick(640)) - 320 : static_cast<int>(pick(24)) - 7;
            std::string d = std::to_string(1 + pick(9));
            for (int i = 1; i < digits; ++i)
                d += static_cast<char>('0' + pick(10));
            double x = std::strtod((d + "e" + std::to_string(scale - digits + 1)).c_str(), nullptr);
            if (!std::isfinite(x) || x == 0)
                continue;
            if (k % 2)
                x = -x;
            char buf[40];
            std::string t(buf, static_cast<std::size_t>(numbertext(x, pick(2) ? locale : '.', buf)));
            switch (pick(6)) {
            case 0: t.insert(pick(t.size() + 1), 1, alphabet[pick(alphabet.size())]); break;
            case 1: t.erase(pick(t.size()), 1); break;
            case 2: {
                const std::size_t at = pick(t.size());
                t.insert(at, 1, t[at]);
                break;
            }
            case 3: t[pick(t.size())] = alphabet[pick(alphabet.size())]; break;
            default: break;
            }
            double v = 0, want = 0;
            char s = 0, wantsep = 0;
            const bool is = isnumbertext(t, v, s);
            ASSERT_EQ(is, isnumberbydefinition(t, want, wantsep)) << "\"" << t << "\" under " << locale;
            if (is) {
                ASSERT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(want)) << t;
                ASSERT_EQ(s, wantsep) << t;
                ++numbers;
            }
            ++texts;
        }
    }
    // Both kinds are met often.
    EXPECT_GT(numbers, texts / 3);
    EXPECT_GT(texts - numbers, texts / 5);
}

// Where the layout is fixed, the text of a number is the standard library's
// shortest fixed form (std::to_chars, which is exact by the standard), with
// the separator asked for: numbers of 1 to 17 significant digits at every
// scale of the fixed layout, on both sides of zero.
TEST(NumberCell, TextIsTheShortestFixedFormWhereTheLayoutIsFixed) {
    std::mt19937_64 rng(11);
    char ours[40], theirs[64];
    int checked = 0;
    for (int digits = 1; digits <= 17; ++digits)
        for (int scale = -4; scale < 15; ++scale)
            for (int k = 0; k < 300; ++k) {
                // A decimal of `digits` significant digits read as a double.
                std::uniform_int_distribution<long long> mantissa(1, 9);
                std::string d = std::to_string(mantissa(rng));
                for (int i = 1; i < digits; ++i)
                    d += static_cast<char>('0' + rng() % 10);
                double v = std::stod(d + "e" + std::to_string(scale - digits + 1));
                if (k % 2)
                    v = -v;
                const auto r = std::to_chars(theirs, theirs + sizeof theirs, v, std::chars_format::fixed);
                std::string expected(theirs, r.ptr);
                // Only where the shortest digits keep the decimal exponent in
                // the fixed range (rounding may carry 9.99.. to 10).
                const double a = std::fabs(v);
                if (!(a >= 1e-4 && a < 1e15))
                    continue;
                for (char sep : {'.', ','}) {
                    std::string want = expected;
                    std::replace(want.begin(), want.end(), '.', sep);
                    ASSERT_EQ(std::string(ours, static_cast<std::size_t>(numbertext(v, sep, ours))), want)
                        << d << " at scale " << scale;
                }
                ++checked;
            }
    EXPECT_GT(checked, 90000);
}

TEST(NumberCell, TextsOverwrittenManyTimesAreLetGo) {
    // A column whose text cells are rewritten again and again reads its
    // latest texts, and numbers and texts change places freely.
    Tsheet s;
    s.setcolcount(1);
    s.setrowcount(50);
    for (int round = 0; round < 40; ++round)
        for (int r = 0; r < 50; ++r)
            s.setcell(0, r, (r + round) % 3 == 0 ? std::to_string(r + round) : "t" + std::to_string(r * round));
    for (int r = 0; r < 50; ++r)
        EXPECT_EQ(s.cell(0, r), (r + 39) % 3 == 0 ? std::to_string(r + 39) : "t" + std::to_string(r * 39));
}

TEST(NumberCell, ATextPastedDownAColumnStaysWithEveryCellWhileOthersChange) {
    // A pasted run of one text is held once for all its cells; rewriting
    // some of them many times (until the column's texts are compacted) must
    // not reach the others.
    Tsheet s;
    s.setcolcount(2);
    s.setrowcount(2000);
    std::string text;
    for (int r = 0; r < 2000; ++r)
        text += "Black\n";
    ASSERT_EQ(pastetext(s, 1, 0, text), 2000);
    for (int round = 0; round < 30; ++round)
        for (int r = 0; r < 1000; ++r)
            s.setcell(1, r, round % 2 == 0 ? "t" + std::to_string(round) : std::to_string(round));
    for (int r = 0; r < 1000; ++r)
        ASSERT_EQ(s.cell(1, r), "29") << r;
    for (int r = 1000; r < 2000; ++r)
        ASSERT_EQ(s.cell(1, r), "Black") << r;
}

TEST(NumberCell, ARunRepeatedAtOnceReadsAsEachCellRepeatedInTurn) {
    // Cells of texts, numbers and empties; a run takes one cell's content,
    // with the source before, inside or at the head of the run; then the
    // column is rewritten until its texts are compacted.
    struct Case {
        std::size_t from, first, count;
    };
    const Case cases[] = {{0, 1, 9}, {4, 2, 6}, {3, 3, 5}, {7, 0, 12}, {1, 5, 0}, {9, 10, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << ", cells " << c.first << " + " << c.count);
        Tcelltexts once, each;
        for (std::size_t i = 0; i < 12; ++i) {
            const std::string t = i % 3 == 0 ? "t" + std::to_string(i) : i % 3 == 1 ? std::to_string(i) + ".5" : "";
            once.push_back(t);
            each.push_back(t);
        }
        once.repeat(c.from, c.first, c.count);
        for (std::size_t i = c.first; i < c.first + c.count; ++i)
            each.repeat(i, c.from);
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_EQ(once[i], each[i]) << "cell " << i;
        for (int round = 0; round < 200; ++round)
            once.set(static_cast<std::size_t>(round) % 12 == c.from ? 11 : 0, "r" + std::to_string(round));
        for (std::size_t i = 1; i < 11; ++i)
            EXPECT_EQ(once[i], each[i]) << "cell " << i << " after compaction";
    }
}

// Texts of one byte are held in their cells, longer ones in the column's
// pool: a column changed at random through every road that writes it, in
// turn with a plain list of its texts, reads as the list after each step;
// the pool never holds a one-byte text, and a column of nothing but them
// keeps no pool at all.
TEST(NumberCell, OneByteTextsReadTheSameThroughEveryWriteAndKeepNoPool) {
    const std::vector<std::string> texts = {"-", "?", "a", "\xff", "ab", "label", "?x", "1.5", "2", ""};
    for (const bool onlyonebyte : {false, true}) {
        SCOPED_TRACE(onlyonebyte ? "one-byte texts only" : "texts of all lengths");
        std::mt19937 rng(onlyonebyte ? 11 : 7);
        const auto pick = [&] {
            const std::size_t n = onlyonebyte ? 4 : texts.size();
            return texts[std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)];
        };
        const auto any = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
        Tcelltexts cells, other;
        std::vector<std::string> model;
        for (int i = 0; i < 40; ++i) {
            model.push_back(pick());
            cells.push_back(model.back());
            other.push_back(pick());
        }
        for (int step = 0; step < 3000; ++step) {
            const std::size_t n = model.size();
            switch (step % 9) {
            case 0: {
                const std::size_t i = any(n);
                model[i] = pick();
                cells.set(i, model[i]);
                break;
            }
            case 1: {
                const std::size_t i = any(n), j = any(other.size());
                model[i] = other[j];
                cells.copycell(i, other, j);
                break;
            }
            case 2: {
                const std::size_t i = any(n), from = any(n);
                model[i] = model[from];
                cells.repeat(i, from);
                break;
            }
            case 3: {
                const std::size_t from = any(n), first = any(n), count = any(n - first + 1);
                const std::string t = model[from];
                std::fill_n(model.begin() + static_cast<std::ptrdiff_t>(first), count, t);
                cells.repeat(from, first, count);
                break;
            }
            case 4: {
                // A block copied aside from another column and put back here.
                const std::size_t first = any(n), count = std::min<std::size_t>(any(8) + 1, n - first);
                const std::size_t at = any(other.size() - count + 1);
                Tcelltexts block;
                block.assignrange(other, at, count);
                cells.reserveroom(n, block.pooled());
                cells.putcells(first, block);
                for (std::size_t k = 0; k < count; ++k)
                    model[first + k] = other[at + k];
                break;
            }
            case 5: {
                // A text laid out for a change made in place.
                std::string t = pick();
                if (t.empty() || t == "1.5" || t == "2")
                    t = "?";
                const std::size_t first = any(n), count = any(n - first + 1);
                cells.reserveroom(n, 1);
                const uint64_t slot = cells.pooltext(std::string(t));
                cells.putrange(first, count, Tcelltexts::textcell, slot);
                std::fill_n(model.begin() + static_cast<std::ptrdiff_t>(first), count, t);
                break;
            }
            case 6: {
                const std::size_t first = any(n), last = std::min(n, first + any(4));
                cells.erase(first, last);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(first),
                            model.begin() + static_cast<std::ptrdiff_t>(last));
                const std::size_t at = any(model.size() + 1), count = last - first;
                cells.insertempty(at, count);
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), count, std::string());
                break;
            }
            case 7: {
                // Two cells exchanged, as a sort moves them.
                const std::size_t a = any(n), b = any(n);
                if (a == b)
                    break;
                const std::size_t from = std::min(a, b);
                std::vector<int> order(std::max(a, b) - from + 1);
                for (std::size_t k = 0; k < order.size(); ++k)
                    order[k] = static_cast<int>(from + k);
                std::swap(order.front(), order.back());
                cells.permute(from, order, {0});
                std::swap(model[a], model[b]);
                break;
            }
            case 8:
                other.set(any(other.size()), pick());
                break;
            }
            ASSERT_EQ(cells.size(), model.size()) << "step " << step;
            for (std::size_t i = 0; i < model.size(); ++i)
                ASSERT_EQ(cells[i], model[i]) << "cell " << i << " after step " << step;
            if (onlyonebyte) {
                ASSERT_EQ(cells.pooled(), 0u) << "step " << step;
            }
        }
    }
}

TEST(NumberCell, AColumnGrownForAFillHoldsWhatAPlainlyGrownOneHolds) {
    // Grown past a huge page (where the values' memory is mapped at once),
    // cut, and grown again: the old cells kept, the new ones empty, then
    // filled from several threads as the reader fills them.
    Tcelltexts plain, forfill;
    for (std::size_t i = 0; i < 1000; ++i) {
        const std::string t = i % 3 == 0 ? "t" + std::to_string(i % 7) : i % 3 == 1 ? std::to_string(i) + ".25" : "";
        plain.push_back(t);
        forfill.push_back(t);
    }
    for (const std::size_t n : {std::size_t{600000}, std::size_t{700}, std::size_t{300000}}) {
        plain.resize(n);
        forfill.resizeforfill(n);
        ASSERT_EQ(forfill.size(), n);
        EXPECT_TRUE(forfill == plain) << n << " cells";
        if (n > 1000) {
            EXPECT_TRUE(forfill.isempty(1000) && forfill.isempty(n - 1)) << n << " cells";
        }
    }
    std::vector<std::thread> fillers;
    for (std::size_t t = 0; t < 4; ++t)
        fillers.emplace_back([&forfill, t] {
            for (std::size_t i = 1000 + t; i < forfill.size(); i += 4)
                forfill.putnumber(i, static_cast<double>(i) / 4, '.');
        });
    for (std::thread &f : fillers)
        f.join();
    static const char *const quarters[] = {"", ".25", ".5", ".75"};
    for (std::size_t i = 1000; i < forfill.size(); i += 997)
        EXPECT_EQ(forfill[i], std::to_string(i / 4) + quarters[i % 4]) << "cell " << i;
    EXPECT_EQ(forfill[999], plain[999]);
}

// ---- one column of mixed cells through everything ----

// The data column's texts: numbers, texts that look like numbers, the
// missing mark, empty cells, names.
const std::vector<std::string> mixed = {"3.25", "1.50", "?",  "",     "Taxon A", "1e5",  "-7",
                                        "0,5",  "",     "2E-7", "1.5E20", "12",     "x\ty", "0.1"};

Tdocument mixeddoc(int rows) {
    Tdocument d;
    initializesheet(d.sheet);
    d.sheet.setrowcount(firstdatarow + rows);
    d.sheet.setcolcount(firstdatacol + 2);
    for (int i = 0; i < rows; ++i) {
        const int r = firstdatarow + i;
        d.sheet.setcell(namecol, r, "row " + std::to_string(i + 1));
        d.sheet.setcell(firstdatacol, r, mixed[ix(i) % mixed.size()]);
        d.sheet.setcell(firstdatacol + 1, r, std::to_string(i) + "." + std::to_string(i % 7));
    }
    fixgrid(d.sheet);
    return d;
}

// The texts of the data rows of a column, the first `rows` of them (all when
// -1): a file reopens with at least the emptied sheet's rows.
std::vector<std::string> columntexts(const Tsheet &s, int col, int rows = -1) {
    std::vector<std::string> out;
    const int end = rows < 0 ? s.rowcount() : std::min(s.rowcount(), firstdatarow + rows);
    for (int r = firstdatarow; r < end; ++r)
        out.push_back(s.cell(col, r));
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(MixedColumn, EveryCellKeepsItsTextThroughEditUndoSortSaveReopenAndPaste) {
    const int rows = static_cast<int>(mixed.size());
    Tdocument d = mixeddoc(rows);
    const std::vector<std::string> want(mixed.begin(), mixed.end());
    ASSERT_EQ(columntexts(d.sheet, firstdatacol), want);

    // Edit: every cell rewritten with another's text, then undone.
    const Tsheet::Cells before = d.sheet.snapshot();
    for (int i = 0; i < rows; ++i)
        d.sheet.setcell(firstdatacol, firstdatarow + i, mixed[ix(rows - 1 - i)]);
    EXPECT_EQ(columntexts(d.sheet, firstdatacol), std::vector<std::string>(want.rbegin(), want.rend()));
    d.sheet.restore(before);
    EXPECT_EQ(columntexts(d.sheet, firstdatacol), want);

    // Sort: the same texts, numbers ascending before the other texts' order.
    sortrows(d.sheet, firstdatacol, true);
    const std::vector<std::string> sortedcol = columntexts(d.sheet, firstdatacol);
    EXPECT_EQ(sorted(sortedcol), sorted(want));
    d.sheet.restore(before);

    // Save and reopen: the same texts, and the file written again the same.
    const std::string file = writezorvtext(d);
    Tdocument back;
    initializesheet(back.sheet);
    std::string msg;
    ASSERT_EQ(readzorvfile(file, back, msg), 0) << msg;
    EXPECT_EQ(columntexts(back.sheet, firstdatacol, rows), want);
    EXPECT_EQ(writezorvtext(back), file);

    // Copy and paste into the next column: the same texts (a copied TAB
    // would part the cell, as it does in any tab-separated text).
    std::vector<std::string> plain = want;
    plain[12] = "x y";
    d.sheet.setcell(firstdatacol, firstdatarow + 12, plain[12]);
    d.sheet.selectcells({firstdatacol, firstdatarow, firstdatacol, firstdatarow + rows - 1});
    const std::string copied = selectiontext(d.sheet);
    ASSERT_GT(pastetext(d.sheet, firstdatacol + 1, firstdatarow, copied), 0);
    EXPECT_EQ(columntexts(d.sheet, firstdatacol + 1), plain);
}

TEST(MixedColumn, ExtractionReadsNumbersAndNumericTextsAlike) {
    Separator sep('.');
    Tdocument d = mixeddoc(static_cast<int>(mixed.size()));
    // "x\ty" is no number: blank it so the column reads.
    d.sheet.setcell(firstdatacol, firstdatarow + 12, "");
    d.sheet.selectcolumns({firstdatacol});
    TcolumnsP cols;
    ASSERT_TRUE(getcolumns(d.sheet, cols, true));
    ASSERT_EQ(cols->columnlist.size(), 1u);
    const Tcolumn &c = *cols->columnlist[0];
    // The values of the texts as written (decimal literals).
    const double want[] = {3.25, 1.5, MISSING, MISSING, MISSING, 1e5, -7, 0.5, MISSING, 2e-7, 1.5e20, 12, MISSING, 0.1};
    ASSERT_EQ(c.nall, 14);
    for (int k = 1; k <= c.nall; ++k)
        EXPECT_EQ(c.vec[k], want[k - 1]) << "row " << k;
}

TEST(CellStoreFiles, ALongTextIsCutIntoTheSameLinesWhereverItsSlicesFall) {
    // Long enough to be split by several threads: lines of every length and
    // every line break, so that slice boundaries fall everywhere, between a
    // CR and its LF too.
    const char *const breaks[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\n"};
    std::string text;
    std::vector<std::string> want;
    for (int k = 0; text.size() < 9000000; ++k) {
        std::string line(static_cast<std::size_t>(k % 173), static_cast<char>('a' + k % 26));
        text += line;
        text += breaks[k % 5];
        want.push_back(line);
        if (k % 5 >= 3)
            want.push_back(""); // the doubled break ends an empty line
    }
    text += "tail";
    want.push_back("tail");
    const std::vector<std::string> got = splittextlines(text);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "line " << i;
}

// ---- files written from the doubles are those written from the texts ----

std::string cellstoreslurp(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CellStoreFiles, NativeFixturesComeBackByteForByte) {
    const auto dir = std::filesystem::path(ZORV_SOURCE_DIR) / "fuzz/corpus/fuzz_readzorvfile";
    int read = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(e.path().filename().string());
        Tdocument d;
        initializesheet(d.sheet);
        std::string msg;
        if (readzorvfile(cellstoreslurp(e.path()), d, msg) != 0)
            continue;
        ++read;
        const std::string once = writezorvtext(d);
        Tdocument again;
        initializesheet(again.sheet);
        ASSERT_EQ(readzorvfile(once, again, msg), 0) << msg;
        EXPECT_EQ(writezorvtext(again), once);
        for (int c = 0; c < d.sheet.colcount(); ++c)
            for (int r = 0; r < d.sheet.rowcount(); ++r)
                ASSERT_EQ(again.sheet.cell(c, r), d.sheet.cell(c, r)) << c << "," << r;
    }
    EXPECT_GE(read, 3);
}

TEST(CellStoreFiles, ATallMixedSheetComesBackByteForByteAsNativeAndAsText) {
    for (const char locale : {'.', ','}) {
        Separator sep(locale);
        const int rows = 3000;
        Tdocument d = mixeddoc(rows);
        // The TAB cell marks the file as quoted; the other cells stand as
        // their texts.
        const std::string file = writezorvtext(d);
        Tdocument back;
        initializesheet(back.sheet);
        std::string msg;
        ASSERT_EQ(readzorvfile(file, back, msg), 0) << msg;
        EXPECT_EQ(writezorvtext(back), file);
        for (int c = firstdatacol; c < firstdatacol + 2; ++c)
            EXPECT_EQ(columntexts(back.sheet, c, rows), columntexts(d.sheet, c)) << "column " << c;
        // The data line of a row: its cells' texts, each followed by a TAB.
        std::string line = "\r\n";
        for (int c = colorcol; c < d.sheet.colcount(); ++c)
            line += d.sheet.cell(c, firstdatarow + 7) + "\t";
        EXPECT_NE(file.find(line), std::string::npos);

        // As text, each cell as it stands but the one holding a TAB, which
        // is written in quotes so that the import reads it back whole, and
        // the data's numbers, written with a point whatever mark they were
        // typed with ("0,5"), and missing ones ("?") as empty fields.
        const std::string text = sheettotext(d.sheet);
        std::string expect;
        for (int r = typerow; r < d.sheet.rowcount(); ++r) {
            for (int c = colorcol; c < d.sheet.colcount(); ++c) {
                std::string cell = d.sheet.cell(c, r);
                if (r >= firstdatarow && c >= firstdatacol)
                    cell = cell == "?" ? "" : cell == "0,5" ? "0.5" : cell;
                expect += (c > colorcol ? "\t" : "") +
                          (cell.find('\t') != std::string::npos ? "\"" + cell + "\"" : cell);
            }
            expect += "\r\n";
        }
        EXPECT_EQ(text, expect);
    }
}

} // namespace
