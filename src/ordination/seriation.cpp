/*
 * Sorts a matrix by the mean position of its presences until it settles, rates the order and draws
 * it as SVG text. seriate copies the input, runs the passes through iterate, rates the outcome
 * and, when constrained, repeats shuffle and iterate on one random matrix to get criteria to
 * compare with. seriationiterate and seriationshuffle run the same helpers without a pacer, so
 * they cannot be stopped. The pacer remembers a stop, and seriate looks there after each helper
 * that may end early.
 */
#include "ordination/seriation.h"

#include <cmath>
#include <utility>

#include "numlib/descriptive.h"
#include "numlib/specialfunctions.h"

namespace {

constexpr double nopresence = 1e10; // mean position of a row or column without presences

// One sort of the rows (or, transposed, the columns) by the mean position of
// their presences; true when a cell value changed.
bool sortlines(TarrayDD &data, int M, int N, bool bycolumns, std::vector<int> *names) {
    // n counts the lines being sorted and m the cells along each; cell hides which index is which,
    // so one body serves rows and columns.
    const int n = bycolumns ? N : M, m = bycolumns ? M : N;
    auto cell = [&](int line, int k) -> double & { return bycolumns ? data[k][line] : data[line][k]; };
    TarrayE mean(n + 1, 0.0), order(n + 1, 0.0);
    for (int a = 1; a <= n; ++a) {
        double sum = 0.0;
        int count = 0;
        for (int k = 1; k <= m; ++k)
            if (seriationpresent(cell(a, k))) {
                sum += k;
                ++count;
            }
        mean[a] = count > 0 ? sum / count : nopresence;
        order[a] = a;
    }
    // order is carried along with the sorted means, so afterwards order[a] is the old number of
    // the line that now stands at a.
    heapsortvec2(n, mean, order);
    // The lines are written to a copy because cell still reads the old arrangement from data, here
    // and in the comparison below.
    TarrayDD data2 = data;
    bool changed = false;
    for (int a = 1; a <= n; ++a) {
        const int from = static_cast<int>(order[a]);
        for (int k = 1; k <= m; ++k) {
            double &to = bycolumns ? data2[k][a] : data2[a][k];
            to = cell(from, k);
        }
    }
    // Values are compared, not line numbers: two identical lines trading places count as no
    // change, so the passes can end.
    for (int a = 1; a <= n && !changed; ++a)
        for (int k = 1; k <= m; ++k) {
            const double was = cell(a, k);
            const double now = bycolumns ? data2[k][a] : data2[a][k];
            if (was != now) {
                changed = true;
                break;
            }
        }
    if (names) {
        // The names are permuted even when no value changed, to stay in step with order. With
        // order 3, 1, 2 the names 5, 6, 7 become 7, 5, 6.
        std::vector<int> moved(names->size());
        for (int a = 1; a <= n; ++a)
            moved[static_cast<std::size_t>(a - 1)] = (*names)[static_cast<std::size_t>(order[a]) - 1];
        *names = std::move(moved);
    }
    data = std::move(data2);
    return changed;
}

std::string xmlescaped(const std::string &s) {
    std::string out;
    for (char c : s)
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    return out;
}

// The passes of seriationiterate. With a pacer, the hooks are asked by time
// before each pass (a pass of a large matrix takes long): the passes end
// when they say stop, which the caller reads from the pacer.
int iterate(TarrayDD &data, int M, int N, bool constrained, std::vector<int> *rows, std::vector<int> *cols,
            Tpacer *pacer, int percent) {
    // The last pass, which finds nothing to change, is counted too: a matrix already in order
    // gives 1.
    int level = 0;
    bool changed = true;
    while (changed && level < seriationmaxpasses) {
        if (pacer && !pacer->goon(percent))
            break;
        changed = sortlines(data, M, N, false, rows);
        // sortlines stands left of the ||, so the columns are sorted even when the rows have
        // already changed.
        if (!constrained)
            changed = sortlines(data, M, N, true, cols) || changed;
        ++level;
    }
    return level;
}

// seriationshuffle, asking a pacer's hooks by time before each row.
void shuffle(TarrayDD &data, int M, int N, const Trunhooks &hooks, Tpacer *pacer, int percent) {
    for (int i = 1; i <= M; ++i) {
        if (pacer && !pacer->goon(percent))
            return;
        for (int c = N; c >= 2; --c) {
            // d may equal c, which leaves the cell where it is; without that case the permutations
            // would not be equally likely.
            const int d = static_cast<int>(hooks.draw(c)) + 1;
            std::swap(data[i][c], data[i][d]);
        }
    }
}

} // namespace

int seriationiterate(TarrayDD &data, int M, int N, bool constrained, std::vector<int> *rows,
                     std::vector<int> *cols) {
    return iterate(data, M, N, constrained, rows, cols, nullptr, 0);
}

double seriationcriterion(const TarrayDD &data, int M, int N) {
    double absences = 0.0, ranges = 0.0;
    for (int i = 1; i <= M; ++i) {
        int first = 0, last = 0, count = 0;
        for (int j = 1; j <= N; ++j)
            if (seriationpresent(data[i][j])) {
                if (first == 0)
                    first = j;
                last = j;
                ++count;
            }
        // An empty row would otherwise count as a range of 0 - 0 + 1 = 1 with one absence.
        if (count == 0)
            continue;
        // Presences at 2, 4 and 5 span 4 cells with 1 absence; a matrix of that row alone scores 1
        // - 1/4 = 0.75.
        const int range = last - first + 1;
        ranges += range;
        absences += range - count;
    }
    return ranges > 0.0 ? 1.0 - absences / ranges : 0.0;
}

void seriationshuffle(TarrayDD &data, int M, int N, const Trunhooks &hooks) {
    shuffle(data, M, N, hooks, nullptr, 0);
}

Tseriationresult seriate(const TarrayDD &x, int M, int N, bool constrained, const Trunhooks &hooks) {
    Tseriationresult r;
    r.data = x;
    r.rows.resize(static_cast<std::size_t>(M));
    r.cols.resize(static_cast<std::size_t>(N));
    for (int i = 1; i <= M; ++i)
        r.rows[static_cast<std::size_t>(i - 1)] = i;
    for (int j = 1; j <= N; ++j)
        r.cols[static_cast<std::size_t>(j - 1)] = j;
    // The hooks are asked by time within the passes and the shuffles, and
    // at the end of every round.
    Tpacer pacer(hooks);
    r.level = iterate(r.data, M, N, constrained, &r.rows, &r.cols, &pacer, 0);
    // done is still false here, and the data may be only partly sorted.
    if (pacer.stopped())
        return r;
    r.crit = seriationcriterion(r.data, M, N);
    if (!constrained) {
        r.done = true;
        return r;
    }

    TarrayDD random = r.data;
    r.randomcrit = TarrayE(seriationrounds + 1, 0.0);
    for (int k = 1; k <= seriationrounds; ++k) {
        const int percent = 100 * (k - 1) / seriationrounds;
        shuffle(random, M, N, hooks, &pacer, percent);
        if (!pacer.stopped())
            iterate(random, M, N, true, nullptr, nullptr, &pacer, percent);
        if (pacer.stopped())
            return r;
        r.randomcrit[k] = seriationcriterion(random, M, N);
        if (!pacer.ask(100 * k / seriationrounds))
            return r;
    }
    r.montecarlo = true;
    r.mean = vecmean(r.randomcrit);
    r.sd = vecstdev(r.randomcrit);
    // Random criteria without spread give z no scale: z and p are undefined,
    // not "no difference".
    if (r.sd == 0.0) {
        r.z = r.p = MISSING;
    } else {
        // A criterion above the random mean makes z negative: 0.9 against a mean of 0.6 with sd
        // 0.1 gives z = -3 and p of about 0.0027.
        r.z = (r.mean - r.crit) / r.sd;
        r.p = erfcomp(std::fabs(r.z) / std::sqrt(2.0));
    }
    r.done = true;
    return r;
}

std::string seriationsvg(const Tstrings &colnames, const Tstrings &rownames, const TarrayDD &data, int M, int N) {
    const int C = N + 1, R = M + 1;
    // For N = 3 and M = 2 the drawing is 280 wide and 140 high; the grid lines start at x = 210
    // and y = 100, which leaves room for the names.
    const int W = 20 * C + 200, H = 20 * R + 80;
    const std::string eol = "\r\n";
    auto n = [](int v) { return std::to_string(v); };
    std::string s;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "viewBox=\"0 0 " + n(W) + " " + n(H) + "\" width=\"100%\" height=\"100%\">" + eol;
    for (int c = 1; c <= N; ++c) {
        const std::string x = n(20 * c + 200);
        s += "<line x1=\"" + x + "\" y1=\"100\" x2=\"" + x + "\" y2=\"" + n(H) +
             "\" stroke-width=\"1\" stroke=\"black\" />" + eol;
        s += "<text transform=\"translate(" + n(20 * c + 197) +
             ",96),rotate(90)\" font-size=\"12\" fill=\"black\" font-family=\"Arial\" text-anchor=\"end\">" +
             xmlescaped(nameat(colnames, c)) + "</text>" + eol;
    }
    for (int r = 1; r <= M; ++r) {
        const std::string y = n(20 * r + 90);
        s += "<line x1=\"210\" y1=\"" + y + "\" x2=\"" + n(20 * (C - 1) + 210) + "\" y2=\"" + y +
             "\" stroke-width=\"1\" stroke=\"black\" />" + eol;
        s += "<text x=\"200\" y=\"" + n(20 * r + 95) +
             "\" font-size=\"12\" fill=\"black\" font-family=\"Arial\" text-anchor=\"end\">" +
             xmlescaped(nameat(rownames, r)) + "</text>" + eol;
        // Each square reaches 8 to either side of its crossing: for c = 1 and r = 1 it covers 212
        // to 228 by 102 to 118 around (220, 110).
        for (int c = 1; c <= N; ++c)
            if (seriationpresent(data[r][c]))
                s += "<rect x=\"" + n(20 * c + 192) + "\" y=\"" + n(20 * r + 82) +
                     "\" width=\"16\" height=\"16\" fill=\"black\" stroke=\"none\" />" + eol;
    }
    s += "</svg>" + eol;
    return s;
}
