#include "sheet/sheetcommands.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool sameignoringcase(char a, char b) { return upper(a) == upper(b); }

bool isemptyword(const std::string &f) {
    return f.size() == 5 && std::equal(f.begin(), f.end(), "EMPTY", sameignoringcase);
}

// Position of the first occurrence of f in t from `from` on, or npos.
std::size_t findin(const std::string &t, const std::string &f, std::size_t from, bool casesensitive) {
    if (casesensitive)
        return t.find(f, from);
    const auto it = std::search(t.begin() + static_cast<std::ptrdiff_t>(from), t.end(), f.begin(), f.end(),
                                sameignoringcase);
    return it == t.end() ? std::string::npos : static_cast<std::size_t>(it - t.begin());
}

bool inarea(const Tsheet &sheet, const Tsheetarea &area, Tcellpos p) {
    return p.col >= area.firstcol && p.col < sheet.colcount() && p.row >= area.firstrow && p.row < sheet.rowcount();
}

// Calls visit(col, row) for every selected cell inside the area, column by
// column (the sheet stores its cells by column).
template <class Visit> void forselected(const Tsheet &sheet, const Tsheetarea &area, Visit visit) {
    const TgridRect &s = sheet.selection();
    const int lastcol = std::min(s.right, sheet.colcount() - 1);
    const int lastrow = std::min(s.bottom, sheet.rowcount() - 1);
    switch (sheet.selmode()) {
    case TselMode::cellrange: {
        const int c0 = std::max({s.left, area.firstcol, 1});
        const int r0 = std::max({s.top, area.firstrow, 1});
        for (int c = c0; c <= lastcol; ++c)
            for (int r = r0; r <= lastrow; ++r)
                visit(c, r);
        break;
    }
    case TselMode::disjunctcolumn: {
        // Picked from the headers: the data cells of the picked columns only.
        const int r0 = std::max(s.top, firstdatarow);
        for (int c = std::max(s.left, firstdatacol); c <= lastcol; ++c)
            if (sheet.colselected(c))
                for (int r = r0; r <= lastrow; ++r)
                    visit(c, r);
        break;
    }
    case TselMode::disjunctrow: {
        std::vector<int> rows;
        for (int r = std::max(s.top, firstdatarow); r <= lastrow; ++r)
            if (sheet.rowselected(r))
                rows.push_back(r);
        for (int c = std::max(s.left, firstdatacol); c <= lastcol; ++c)
            for (int r : rows)
                visit(c, r);
        break;
    }
    }
}

// Steps of the search order: down a column, then on to the next column.
Tcellpos stepforward(const Tsheet &sheet, const Tsheetarea &area, Tcellpos p) {
    if (++p.row >= sheet.rowcount()) {
        p.row = area.firstrow;
        if (++p.col >= sheet.colcount())
            p.col = area.firstcol;
    }
    return p;
}

Tcellpos stepbackward(const Tsheet &sheet, const Tsheetarea &area, Tcellpos p) {
    if (--p.row < area.firstrow) {
        p.row = sheet.rowcount() - 1;
        if (--p.col < area.firstcol)
            p.col = sheet.colcount() - 1;
    }
    return p;
}

template <class Step>
std::optional<Tfindresult> search(const Tsheet &sheet, Tsheetarea area, Tcellpos start, const Tfindoptions &opt,
                                  Step step) {
    area.firstcol = std::max(area.firstcol, 0);
    area.firstrow = std::max(area.firstrow, 0);
    if (area.firstcol >= sheet.colcount() || area.firstrow >= sheet.rowcount() || opt.text.empty())
        return std::nullopt;
    if (!inarea(sheet, area, start))
        start = {area.firstcol, area.firstrow};
    Tcellpos p = start;
    do {
        if (cellmatches(sheet.cell(p.col, p.row), opt))
            return Tfindresult{p, step(sheet, area, p)};
        p = step(sheet, area, p);
    } while (!(p == start));
    return std::nullopt;
}

} // namespace

int fillselection(Tsheet &sheet, const Tsheetarea &area, const std::string &value) {
    int n = 0;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    forselected(work, area, [&](int c, int r) {
        work.setcell(c, r, value);
        ++n;
    });
    draft.commit();
    return n;
}

int clearselecteddata(Tsheet &sheet) {
    int n = 0;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    forselected(work, Tsheetarea{}, [&](int c, int r) {
        if (work.cell(c, r).empty())
            return;
        work.setcell(c, r, std::string());
        ++n;
    });
    draft.commit();
    return n;
}

std::optional<int> parseinsertcount(const std::string &text, int limit) {
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    auto b = std::find_if_not(text.begin(), text.end(), blank);
    auto e = std::find_if_not(text.rbegin(), std::make_reverse_iterator(b), blank).base();
    if (b != e && *b == '+')
        ++b;
    if (b == e || !std::all_of(b, e, [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::nullopt;
    int n = 0;
    const char *first = text.data() + (b - text.begin());
    const char *last = text.data() + (e - text.begin());
    const auto [ptr, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || ptr != last || n < 1 || n > limit)
        return std::nullopt;
    return n;
}

int insertdatarows(Tsheet &sheet, int count) {
    const int at = std::clamp(sheet.selection().top, firstdatarow, std::max(sheet.rowcount(), firstdatarow));
    if (count <= 0 || at > sheet.rowcount())
        return at;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    work.insertrows(at, count);
    // New rows look like the row above them, so a block added inside a group
    // stays in that group's colour and symbol.
    const bool top = at == firstdatarow;
    const std::string color = top ? "Black" : work.cell(colorcol, at - 1);
    const std::string symbol = top ? "Dot" : work.cell(symbolcol, at - 1);
    const TAlphaColor rowcolor = top ? blackcolor : work.cellcolor(colorcol, at - 1);
    for (int r = at; r < at + count; ++r) {
        work.setcell(colorcol, r, color);
        work.setcell(symbolcol, r, symbol);
        work.setcell(namecol, r, std::string("r").append(std::to_string(r - 2)));
        // The colour cell shows the row's colour, as everywhere else.
        work.setcellcolor(colorcol, r, rowcolor != 0 ? rowcolor : blackcolor);
        work.setcellcolor(symbolcol, r, attributecolor);
        work.setcellcolor(namecol, r, attributecolor);
    }
    draft.commit();
    return at;
}

int insertdatacols(Tsheet &sheet, int count) {
    const int at = std::clamp(sheet.selection().left, firstdatacol, std::max(sheet.colcount(), firstdatacol));
    if (count <= 0 || at > sheet.colcount())
        return at;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    work.insertcols(at, count);
    for (int c = at; c < at + count; ++c) {
        work.setcell(c, typerow, "-");
        work.setcell(c, colnamerow, std::string("c").append(std::to_string(c - 3)));
        work.setcellcolor(c, typerow, attributecolor);
        work.setcellcolor(c, colnamerow, attributecolor);
    }
    draft.commit();
    return at;
}

int removeselected(Tsheet &sheet) {
    int removed = 0;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    // Runs of picked lines are deleted from the far end so the positions of
    // those still to go do not move.
    if (work.selmode() == TselMode::disjunctrow) {
        int r = work.rowcount() - 1;
        while (r >= firstdatarow) {
            if (!work.rowselected(r)) {
                --r;
                continue;
            }
            const int end = r;
            while (r >= firstdatarow && work.rowselected(r))
                --r;
            work.deleterows(r + 1, end - r);
            removed += end - r;
        }
    } else if (work.selmode() == TselMode::disjunctcolumn) {
        int c = work.colcount() - 1;
        while (c >= firstdatacol) {
            if (!work.colselected(c)) {
                --c;
                continue;
            }
            const int end = c;
            while (c >= firstdatacol && work.colselected(c))
                --c;
            work.deletecols(c + 1, end - c);
            removed += end - c;
        }
    }
    draft.commit();
    return removed;
}

bool transposesheet(Tsheet &sheet, int maxrow, int maxcol) {
    if (maxrow < firstdatarow || maxcol < firstdatacol || maxrow >= sheet.rowcount() || maxcol >= sheet.colcount())
        return false;
    // Rows colnamerow..maxrow x columns namecol..maxcol: the names come along.
    const int nrows = maxrow - colnamerow + 1, ncols = maxcol - namecol + 1;
    std::vector<std::string> copy(static_cast<std::size_t>(nrows) * static_cast<std::size_t>(ncols));
    for (int c = 0; c < ncols; ++c)
        for (int r = 0; r < nrows; ++r)
            copy[static_cast<std::size_t>(c) * nrows + r] = sheet.cell(c + namecol, r + colnamerow);

    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    work.setrowcount(maxcol + 1);
    work.setcolcount(maxrow + 3);
    for (int c = 0; c < ncols; ++c)
        for (int r = 0; r < nrows; ++r)
            work.setcell(r + colnamerow + 1, c + namecol - 1,
                          std::move(copy[static_cast<std::size_t>(c) * nrows + r]));
    const int lastrow = work.rowcount() - 1, lastcol = work.colcount() - 1;
    for (int c = firstdatacol; c <= lastcol; ++c) {
        work.setcell(c, typerow, "-");
        work.setcell(c, lastrow, "");
        work.setcellcolor(c, typerow, attributecolor);
        work.setcellcolor(c, colnamerow, attributecolor);
    }
    for (int r = firstdatarow; r <= lastrow; ++r) {
        work.setcell(colorcol, r, "Black");
        work.setcell(symbolcol, r, "Dot");
        work.setcell(lastcol, r, "");
        work.setcellcolor(colorcol, r, blackcolor);
        work.setcellcolor(symbolcol, r, attributecolor);
        work.setcellcolor(namecol, r, attributecolor);
    }
    work.setcell(namecol, lastrow, std::to_string(lastrow - 2));
    draft.commit();
    return true;
}

std::string transposedroppednote(const Tsheet &sheet, int maxrow, int maxcol) {
    maxrow = std::min(maxrow, sheet.rowcount() - 1);
    maxcol = std::min(maxcol, sheet.colcount() - 1);
    int types = 0, colours = 0, symbols = 0;
    for (int c = firstdatacol; c <= maxcol; ++c) {
        const std::string t = sheet.cell(c, typerow);
        types += !t.empty() && t != "-";
    }
    for (int r = firstdatarow; r <= maxrow; ++r) {
        const std::string colour = sheet.cell(colorcol, r), symbol = sheet.cell(symbolcol, r);
        colours += !colour.empty() && colour != "Black";
        symbols += !symbol.empty() && symbol != "Dot";
    }
    std::vector<std::string> parts;
    const auto count = [](int n, const char *one, const char *many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    if (types > 0)
        parts.push_back("the types of " + count(types, "column", "columns"));
    if (colours > 0)
        parts.push_back("the colours of " + count(colours, "row", "rows"));
    if (symbols > 0)
        parts.push_back("the symbols of " + count(symbols, "row", "rows"));
    if (parts.empty())
        return {};
    std::string list = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i)
        list += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return "Transposing does not carry over column types, row colours or row symbols: " + list +
           " were dropped (the rows are now Black and Dot, the columns of type \"-\"). Undo brings them back.";
}

bool cellmatches(const std::string &t, const Tfindoptions &opt) {
    const std::string &f = opt.text;
    if (f.empty())
        return false;
    if (t.empty())
        return isemptyword(f);
    if (opt.wholeword)
        return t == f || (!opt.casesensitive && std::equal(t.begin(), t.end(), f.begin(), f.end(), sameignoringcase));
    return findin(t, f, 0, opt.casesensitive) != std::string::npos;
}

std::optional<Tfindresult> findforward(const Tsheet &sheet, const Tsheetarea &area, Tcellpos start,
                                       const Tfindoptions &opt) {
    return search(sheet, area, start, opt, stepforward);
}

std::optional<Tfindresult> findbackward(const Tsheet &sheet, const Tsheetarea &area, Tcellpos start,
                                        const Tfindoptions &opt) {
    return search(sheet, area, start, opt, stepbackward);
}

std::optional<std::string> replacedtext(const std::string &t, const Tfindoptions &opt, const std::string &with) {
    const std::string &f = opt.text;
    if (f.empty())
        return std::nullopt;
    if (t.empty())
        return isemptyword(f) ? std::optional<std::string>(with) : std::nullopt;
    if (opt.wholeword)
        return cellmatches(t, opt) ? std::optional<std::string>(with) : std::nullopt;
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = findin(t, f, from, opt.casesensitive)) != std::string::npos; from = at + f.size()) {
        out.append(t, from, at - from);
        out += with;
    }
    if (from == 0)
        return std::nullopt;
    out.append(t, from, std::string::npos);
    if (out == t)
        return std::nullopt;
    return out;
}

int replaceinselection(Tsheet &sheet, const Tsheetarea &area, const Tfindoptions &opt, const std::string &with) {
    int n = 0;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    forselected(work, area, [&](int c, int r) {
        if (auto text = replacedtext(work.cell(c, r), opt, with)) {
            work.setcell(c, r, std::move(*text));
            ++n;
        }
    });
    draft.commit();
    return n;
}
