#include "sheet/regularinterp.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "numlib/arrays.h"
#include "platform/numformat.h"
#include "sheet/extraction.h"

namespace {

constexpr int sincterms = 50;

std::string trimmed(const std::string &s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const auto b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The sheet after Apply, in cells: it grows by rows only.
long long cellsafter(const Tsheet &sheet, const Tinterpseries &s, long long newM) {
    const long long rows = std::max<long long>(sheet.rowcount(), s.firstrow + newM);
    return sheetcellsfor(rows, sheet.colcount());
}

} // namespace

bool openseries(const Tmyarray &arr, Tinterpseries &series, std::string &message) {
    Tinterpseries s;
    s.rows = arr.numrows;
    s.N = arr.numcolumns;
    if (s.N < 2) {
        message = "Need at least two selected columns";
        return false;
    }
    s.values = arr.arr;
    s.datacolnums = arr.datacolnums;
    s.firstrow = arr.firstrow;
    s.colnames = arr.colnames;
    // Sorted by position, equal positions in row order. A pair sort rather
    // than a heap sort: on 50,000 points the heap sort's scattered accesses
    // cost ten times the resampling itself, and it would order ties at random.
    // A row without a position has no place in the series: it is left out
    // (and named), never given one.
    std::vector<std::pair<double, int>> order;
    order.reserve(static_cast<std::size_t>(s.rows));
    for (int i = 1; i <= s.rows; ++i) {
        if (isknown(s.values[i][1]))
            order.emplace_back(s.values[i][1], i);
        else
            s.leftout.push_back(static_cast<std::size_t>(i - 1) < arr.rownames.size() &&
                                        !arr.rownames[static_cast<std::size_t>(i - 1)].empty()
                                    ? arr.rownames[static_cast<std::size_t>(i - 1)]
                                    : std::to_string(arr.firstrow + i - 1 - 2));
    }
    std::sort(order.begin(), order.end());
    s.M = static_cast<int>(order.size());
    s.xvals.setlength(s.M + 1);
    s.index.setlength(s.M + 1);
    for (int i = 1; i <= s.M; ++i) {
        s.xvals[i] = order[static_cast<std::size_t>(i - 1)].first;
        s.index[i] = order[static_cast<std::size_t>(i - 1)].second;
    }
    if (s.M < 2 || s.xvals[1] == s.xvals[s.M]) {
        message = "Need at least two different positions";
        return false;
    }
    s.meandt = (s.xvals[s.M] - s.xvals[1]) / (s.M - 1);
    series = std::move(s);
    return true;
}

std::string leftoutmessage(const Tinterpseries &s) {
    if (s.leftout.empty())
        return {};
    std::string names;
    const std::size_t shown = std::min<std::size_t>(s.leftout.size(), 10);
    for (std::size_t i = 0; i < shown; ++i)
        names += (i == 0 ? "" : ", ") + s.leftout[i];
    if (s.leftout.size() > shown)
        names += " and " + std::to_string(s.leftout.size() - shown) + " more";
    return std::string(s.leftout.size() == 1 ? "A row without a position is" : "Rows without a position are") +
           " left out of the interpolation: " + names;
}

Tmisaligned misaligned(const Tsheet &sheet, const Tinterpseries &s, long long newM) {
    Tmisaligned m;
    const long long last = std::min<long long>(sheet.rowcount() - 1, s.firstrow + std::max<long long>(s.rows, newM) - 1);
    auto rewritten = [&](int col) {
        for (int c = 1; c <= s.N; ++c)
            if (s.datacolnums[c] == col)
                return true;
        return false;
    };
    for (int col = firstdatacol; col < sheet.colcount(); ++col) {
        if (rewritten(col))
            continue;
        for (long long r = s.firstrow; r <= last; ++r)
            if (!sheet.cell(col, static_cast<int>(r)).empty()) {
                m.columns.push_back(sheet.cell(col, colnamerow));
                break;
            }
    }
    // A row's name is its own unless it is the number the sheet gives it.
    for (long long r = s.firstrow; r <= last && !m.rownames; ++r) {
        const std::string &name = sheet.cell(namecol, static_cast<int>(r));
        m.rownames = !name.empty() && name != std::to_string(r - 2);
    }
    return m;
}

bool spacingrequest(const Tinterpseries &series, const std::string &text, Tinterprequest &req,
                    std::string &message) {
    double dt = 0;
    if (!trystrtofloat(trimmed(text), dt) || !(dt > 0)) {
        message = "Invalid numerical value";
        return false;
    }
    // Beyond about 1e15 points the count no longer matters: the size check
    // refuses it.
    const double count = std::floor((series.xvals[series.M] - series.xvals[1]) / dt) + 1;
    req.newdt = dt;
    req.newM = count < 1e15 ? static_cast<long long>(count) : 1000000000000000LL;
    return true;
}

bool countrequest(const Tinterpseries &series, const std::string &text, Tinterprequest &req, std::string &message) {
    int n = -1;
    if (!trystrtoint(trimmed(text), n) || n < 2) {
        message = "Invalid N value";
        return false;
    }
    req.newM = n;
    req.newdt = (series.xvals[series.M] - series.xvals[1]) / (n - 1);
    return true;
}

namespace {

// Column c's values at the sorted positions of the series, missing ones
// included.
std::vector<double> sortedcolumn(const Tinterpseries &s, int c) {
    std::vector<double> y(static_cast<std::size_t>(s.M) + 1);
    for (int j = 1; j <= s.M; ++j)
        y[static_cast<std::size_t>(j)] = s.values[static_cast<int>(s.index[j])][c];
    return y;
}

// A missing value linearly between its column's nearest known values below
// and above in position, the nearest known value at either end (equal
// positions on both sides: their mean). y is the column at x[1..M]; at
// least one value is known.
void fillgaps(const TarrayE &x, std::vector<double> &y, int M) {
    int before = 0;
    for (int j = 1; j <= M; ++j) {
        if (isknown(y[static_cast<std::size_t>(j)])) {
            before = j;
            continue;
        }
        int after = j + 1;
        while (after <= M && !isknown(y[static_cast<std::size_t>(after)]))
            ++after;
        const double ya = before > 0 ? y[static_cast<std::size_t>(before)] : 0;
        const double yb = after <= M ? y[static_cast<std::size_t>(after)] : 0;
        for (int g = j; g < after && g <= M; ++g) {
            double v;
            if (before == 0)
                v = yb;
            else if (after > M)
                v = ya;
            else if (x[after] == x[before])
                v = (ya + yb) / 2;
            else
                v = ya + (yb - ya) * (x[g] - x[before]) / (x[after] - x[before]);
            y[static_cast<std::size_t>(g)] = v;
        }
        j = after - 1;
    }
}

} // namespace

bool resample(const Tinterpseries &s, const Tinterprequest &req, TarrayDD &out, std::string &message) {
    const int M = s.M, N = s.N;
    const int newM = static_cast<int>(req.newM);
    if (req.method == Tinterpmethod::quadratic && M < 3) {
        message = "Quadratic interpolation needs at least three points";
        return false;
    }
    out.setlength(newM + 1, N + 1);
    // Each new position from the first by one multiplication: with the
    // positions written to 15 digits, a sum of newdt per point would show its
    // drift (99.9999999999999 for 100 after a thousand steps of 0.1).
    for (int p = 1; p <= newM; ++p)
        out[p][1] = s.xvals[1] + (p - 1) * req.newdt;

    double window[sincterms + 1];
    for (int j = 1; j <= sincterms; ++j)
        window[j] = 0.54 - 0.46 * std::cos((j - 1) * 2 * std::numbers::pi / 49);
    const double B = std::max(req.newdt, s.meandt);
    const double C = std::numbers::pi / B;
    const std::string repeated = "Repeated positions: can not interpolate";

    // Each column from its own known values: a missing value is passed over
    // (the neighbours on either side bracket the new positions), never filled
    // with the column's mean. The windowed sinc sums every point at its
    // position, so there a missing value is first interpolated linearly from
    // its neighbours. A column without any known value stays missing.
    TarrayE x(M + 1);
    std::vector<double> y(static_cast<std::size_t>(M) + 1);
    for (int c = 2; c <= N; ++c) {
        std::vector<double> col = sortedcolumn(s, c);
        int K = 0;
        for (int j = 1; j <= M; ++j)
            K += isknown(col[static_cast<std::size_t>(j)]);
        if (K == 0) {
            for (int p = 1; p <= newM; ++p)
                out[p][c] = MISSING;
            continue;
        }
        const int need = req.method == Tinterpmethod::quadratic ? 3 : req.method == Tinterpmethod::nearest ? 1 : 2;
        if (K < need) {
            message = "Too few values to interpolate in column " + nameat(s.colnames, c);
            return false;
        }
        if (req.method == Tinterpmethod::antialiasing) {
            fillgaps(s.xvals, col, M);
            K = M;
            for (int j = 1; j <= M; ++j) {
                x[j] = s.xvals[j];
                y[static_cast<std::size_t>(j)] = col[static_cast<std::size_t>(j)];
            }
        } else {
            K = 0;
            for (int j = 1; j <= M; ++j)
                if (isknown(col[static_cast<std::size_t>(j)])) {
                    ++K;
                    x[K] = s.xvals[j];
                    y[static_cast<std::size_t>(K)] = col[static_cast<std::size_t>(j)];
                }
        }
        int k = 1;
        for (int p = 1; p <= newM; ++p) {
            const double t = out[p][1];
            while (k < K - 1 && x[k + 1] <= t)
                ++k;
            double v = 0;
            switch (req.method) {
            case Tinterpmethod::nearest:
                if (K == 1 || t >= x[K])
                    v = y[static_cast<std::size_t>(K)];
                else
                    v = std::fabs(x[k] - t) < std::fabs(x[k + 1] - t) ? y[static_cast<std::size_t>(k)]
                                                                       : y[static_cast<std::size_t>(k + 1)];
                break;
            case Tinterpmethod::linear: {
                if (x[k + 1] == x[k]) {
                    message = repeated;
                    return false;
                }
                const double yk = y[static_cast<std::size_t>(k)], yk1 = y[static_cast<std::size_t>(k + 1)];
                v = yk + (yk1 - yk) * (t - x[k]) / (x[k + 1] - x[k]);
                break;
            }
            case Tinterpmethod::quadratic: {
                // The three points: 1..3 in the first interval, K-2..K in the
                // last, otherwise the bracket and the nearer outer neighbour.
                int q1;
                if (k == 1)
                    q1 = 1;
                else if (k == K - 1)
                    q1 = K - 2;
                else
                    q1 = std::fabs(x[k - 1] - t) < std::fabs(x[k + 2] - t) ? k - 1 : k;
                if (x[q1 + 1] == x[q1] || x[q1 + 2] == x[q1 + 1]) {
                    message = repeated;
                    return false;
                }
                const double x1 = x[q1], x2 = x[q1 + 1], x3 = x[q1 + 2];
                const double y1 = y[static_cast<std::size_t>(q1)], y2 = y[static_cast<std::size_t>(q1 + 1)],
                             y3 = y[static_cast<std::size_t>(q1 + 2)];
                const double ss = t - x2;
                const double dR = (y3 - y2) / (x3 - x2);
                const double dL = (y2 - y1) / (x2 - x1);
                const double w = (dR - dL) / (x3 - x1);
                if (x3 + x1 >= 2 * x2)
                    v = y2 + ss * (dR - w * (x3 - x2) + w * ss);
                else
                    v = y2 + ss * (dL + w * (x2 - x1) + w * ss);
                break;
            }
            case Tinterpmethod::antialiasing: {
                const int jfrom = std::max(1, 2 - (k - 25));
                const int jto = std::min(sincterms, M - 1 - (k - 25));
                for (int j = jfrom; j <= jto; ++j) {
                    const int q = k - 25 + j; // 1 < q < M
                    const double dx = x[q] - t;
                    const double yq = y[static_cast<std::size_t>(q)];
                    v += dx != 0 ? yq * window[j] * std::sin(C * dx) / (C * dx) : yq;
                }
                if (req.newdt > s.meandt)
                    v *= s.meandt / req.newdt;
                break;
            }
            }
            out[p][c] = v;
        }
    }
    return true;
}

bool applyinterpolation(Tsheet &sheet, const Tinterpseries &s, const Tinterprequest &req, std::string &message) {
    if (req.newM < 2) {
        message = "Invalid N value";
        return false;
    }
    if (cellsafter(sheet, s, req.newM) > interpmaxcells) {
        message = "Too many points: the sheet would exceed " + std::to_string(interpmaxcells) + " cells";
        return false;
    }
    for (int c = 1; c <= s.N; ++c)
        if (s.datacolnums[c] >= sheet.colcount()) {
            message = "The selected columns are no longer in the sheet";
            return false;
        }
    // The selected columns are rewritten whole: a text among their cells
    // (a nucleotide letter read as a number for the series) would be lost.
    Ttextcells texts;
    for (int c = 1; c <= s.N; ++c)
        for (int i = 0; i < s.rows && s.firstrow + i < sheet.rowcount(); ++i)
            texts.check(sheet, s.datacolnums[c], s.firstrow + i);
    if (texts.any()) {
        message = texts.refusal(sheet);
        return false;
    }
    TarrayDD out;
    if (!resample(s, req, out, message))
        return false;

    const int newM = static_cast<int>(req.newM);
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();
    const int oldrows = work.rowcount();
    if (oldrows < s.firstrow + newM) {
        work.setrowcount(s.firstrow + newM);
        for (int r = std::max(oldrows, firstdatarow); r < work.rowcount(); ++r) {
            work.setcell(colorcol, r, "Black");
            work.setcell(symbolcol, r, "Dot");
            work.setcell(namecol, r, std::to_string(r - 2));
            work.setcellcolor(colorcol, r, blackcolor);
            work.setcellcolor(symbolcol, r, attributecolor);
            work.setcellcolor(namecol, r, attributecolor);
        }
    }
    for (int c = 1; c <= s.N; ++c) {
        const int col = s.datacolnums[c];
        for (int i = 0; i < s.rows && s.firstrow + i < oldrows; ++i)
            work.setcell(col, s.firstrow + i, std::string());
        for (int p = 1; p <= newM; ++p) {
            const double v = out[p][c];
            std::string text;
            if (v == MISSING || !std::isfinite(v))
                text = "?"; // no value to give, rather than "INF" in a cell
            else
                text = floattostr(v);
            work.setcell(col, s.firstrow + p - 1, std::move(text));
        }
    }
    draft.commit();
    return true;
}
