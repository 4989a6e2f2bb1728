#include "sheet/regularinterp.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "numlib/linefit.h"
#include "platform/numformat.h"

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
    s.M = arr.numrows;
    s.N = arr.numcolumns;
    if (s.N < 2) {
        message = "Need at least two selected columns";
        return false;
    }
    s.values = arr.arr;
    fillmissingmeans(s.values);
    s.datacolnums = arr.datacolnums;
    s.firstrow = arr.firstrow;
    // Sorted by position, equal positions in row order. A pair sort rather
    // than a heap sort: on 50,000 points the heap sort's scattered accesses
    // cost ten times the resampling itself, and it would order ties at random.
    std::vector<std::pair<double, int>> order(static_cast<std::size_t>(s.M));
    for (int i = 1; i <= s.M; ++i)
        order[static_cast<std::size_t>(i - 1)] = {s.values[i][1], i};
    std::sort(order.begin(), order.end());
    s.xvals.setlength(s.M + 1);
    s.index.setlength(s.M + 1);
    for (int i = 1; i <= s.M; ++i) {
        s.xvals[i] = order[static_cast<std::size_t>(i - 1)].first;
        s.index[i] = order[static_cast<std::size_t>(i - 1)].second;
    }
    // A position column without any number keeps its missing values.
    if (s.M < 2 || s.xvals[1] == s.xvals[s.M] || s.xvals[s.M] == MISSING) {
        message = "Need at least two different positions";
        return false;
    }
    s.meandt = (s.xvals[s.M] - s.xvals[1]) / (s.M - 1);
    series = std::move(s);
    return true;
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

bool resample(const Tinterpseries &s, const Tinterprequest &req, TarrayDD &out, std::string &message) {
    const int M = s.M, N = s.N;
    const int newM = static_cast<int>(req.newM);
    const TarrayE &x = s.xvals;
    if (req.method == Tinterpmethod::quadratic && M < 3) {
        message = "Quadratic interpolation needs at least three points";
        return false;
    }
    // y[c][j]: column c at sorted position j, read once so the inner loops
    // walk memory in order. A column without any known value stays missing.
    TarrayDD y(N + 1, M + 1);
    std::vector<bool> known(static_cast<std::size_t>(N) + 1, true);
    for (int c = 2; c <= N; ++c)
        for (int j = 1; j <= M; ++j) {
            y[c][j] = s.values[static_cast<int>(s.index[j])][c];
            if (y[c][j] == MISSING)
                known[static_cast<std::size_t>(c)] = false;
        }

    double window[sincterms + 1];
    for (int j = 1; j <= sincterms; ++j)
        window[j] = 0.54 - 0.46 * std::cos((j - 1) * 2 * std::numbers::pi / 49);
    const double B = std::max(req.newdt, s.meandt);
    const double C = std::numbers::pi / B;

    const std::string repeated = "Repeated positions: can not interpolate";
    out.setlength(newM + 1, N + 1);
    double t = x[1];
    int k = 1;
    for (int p = 1; p <= newM; ++p) {
        if (p > 1)
            t += req.newdt;
        out[p][1] = t;
        while (k < M - 1 && x[k + 1] <= t)
            ++k;
        // The three points of the quadratic method, chosen once per t.
        int q1 = 0;
        if (req.method == Tinterpmethod::quadratic) {
            if (k == 1)
                q1 = 1;
            else if (k == M - 1)
                q1 = M - 2;
            else
                q1 = std::fabs(x[k - 1] - t) < std::fabs(x[k + 2] - t) ? k - 1 : k;
            if (x[q1 + 1] == x[q1] || x[q1 + 2] == x[q1 + 1]) {
                message = repeated;
                return false;
            }
        } else if (req.method == Tinterpmethod::linear && x[k + 1] == x[k]) {
            message = repeated;
            return false;
        }
        for (int c = 2; c <= N; ++c) {
            if (!known[static_cast<std::size_t>(c)]) {
                out[p][c] = MISSING;
                continue;
            }
            const auto yc = y[c];
            double v = 0;
            switch (req.method) {
            case Tinterpmethod::nearest:
                if (t >= x[M])
                    v = yc[M];
                else
                    v = std::fabs(x[k] - t) < std::fabs(x[k + 1] - t) ? yc[k] : yc[k + 1];
                break;
            case Tinterpmethod::linear:
                v = yc[k] + (yc[k + 1] - yc[k]) * (t - x[k]) / (x[k + 1] - x[k]);
                break;
            case Tinterpmethod::quadratic: {
                const double x1 = x[q1], x2 = x[q1 + 1], x3 = x[q1 + 2];
                const double y1 = yc[q1], y2 = yc[q1 + 1], y3 = yc[q1 + 2];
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
                    v += dx != 0 ? yc[q] * window[j] * std::sin(C * dx) / (C * dx) : yc[q];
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
        for (int i = 0; i < s.M && s.firstrow + i < oldrows; ++i)
            work.setcell(col, s.firstrow + i, std::string());
        for (int p = 1; p <= newM; ++p) {
            const double v = out[p][c];
            std::string text;
            if (c == 1)
                text = floattostrg(v, 5);
            else if (v == MISSING || !std::isfinite(v))
                text = "?"; // no value to give, rather than "INF" in a cell
            else
                text = floattostr(v);
            work.setcell(col, s.firstrow + p - 1, std::move(text));
        }
    }
    draft.commit();
    return true;
}
