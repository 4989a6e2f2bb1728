#include "stratigraphy/ranking.h"

#include <algorithm>
#include <functional>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "numlib/distributions.h"
#include "numlib/linefit.h"
#include "numlib/powerscale.h"
#include "numlib/svd.h"

double ZTOF(double x) { return normalcdf(x); }

namespace {

// An observation: an event seen in a well. An empty or "?" cell is as
// unseen as a 0: counted as a depth it would be the deepest event of its
// well and outweigh every real depth in that well's pairs.
bool observed(double v) { return v != 0.0 && isknown(v); }

// Pair counts of the events ord[1..N] (events numbered as in r.events):
// c[p][q] = wells where both occur and ord[q] lies deeper, half a well for
// each tie; then both counts of a pair seen together in fewer than
// threshold wells are 0.
void paircounts(const Trasc &r, const TarrayE &ord, int threshold, TarrayDD &c) {
    const int N = r.N;
    c.setlength(N + 1, N + 1);
    for (int p = 1; p <= N; ++p)
        for (int q = 1; q <= N; ++q) {
            c[p][q] = 0.0;
            if (p == q)
                continue;
            const int i = static_cast<int>(ord[p]);
            const int j = static_cast<int>(ord[q]);
            int above = 0, ties = 0;
            for (int w = 1; w <= r.M; ++w) {
                const double vi = r.events[w][i];
                const double vj = r.events[w][j];
                if (vi == 0.0 || vj == 0.0)
                    continue;
                above += vj > vi;
                ties += vj == vi;
            }
            c[p][q] = above + 0.5 * ties;
        }
    for (int p = 1; p <= N; ++p)
        for (int q = 1; q <= N; ++q)
            if (c[p][q] + c[q][p] < threshold)
                c[p][q] = 0.0;
}

TarrayE identity(int N) {
    TarrayE ord(N + 1);
    for (int p = 1; p <= N; ++p)
        ord[p] = p;
    return ord;
}

// Position of event e in rank (0 when absent).
int positionof(const TarrayE &rank, int N, double e) {
    for (int p = 1; p <= N; ++p)
        if (rank[p] == e)
            return p;
    return 0;
}

struct Tlink {
    double first, second; // events
    double c1, c2;        // s2[first][second], s2[second][first] when broken
};

// Exchanges positions j and k of the order: rows of s2, then columns, then
// the events.
void interchange(Trasc &r, int j, int k) {
    const int N = r.N;
    for (int q = 1; q <= N; ++q)
        std::swap(r.s2[j][q], r.s2[k][q]);
    for (int p = 1; p <= N; ++p)
        std::swap(r.s2[p][j], r.s2[p][k]);
    std::swap(r.rank[j], r.rank[k]);
}

// Breaks the cycle of events h[1..b] at its weakest link: the smallest
// difference of the two counts between consecutive members, the last link
// closing the cycle; the first of equal minima.
void breakcycle(Trasc &r, const std::array<double, 11> &h, int b, std::vector<Tlink> &links) {
    std::array<int, 11> pos{};
    for (int m = 1; m <= b; ++m)
        pos[m] = positionof(r.rank, r.N, h[m]);
    int f = 1;
    double least = 0;
    for (int m = 1; m <= b; ++m) {
        const int a = pos[m], c = pos[m == b ? 1 : m + 1];
        const double d = std::fabs(r.s2[a][c] - r.s2[c][a]);
        if (m == 1 || d < least) {
            least = d;
            f = m;
        }
    }
    const int g = f == b ? 1 : f + 1;
    const int pf = pos[f], pg = pos[g];
    links.push_back({h[f], h[g], r.s2[pf][pg], r.s2[pg][pf]});
    r.s2[pf][pg] = 0.0;
    r.s2[pg][pf] = 0.0;
}

void restorelinks(Trasc &r, const std::vector<Tlink> &links) {
    for (const Tlink &l : links) {
        const int a = positionof(r.rank, r.N, l.first);
        const int b = positionof(r.rank, r.N, l.second);
        r.s2[a][b] = l.c1;
        r.s2[b][a] = l.c2;
    }
}

bool inrange3(double v) { return v >= -3.0 && v <= 3.0; }

// A z value x with its recovering entry rv: its value and weight as the
// weighted distance uses them. A saturated value (x = a) is taken at the
// frequency (n - 1/2) / n of its n wells when corrected.
struct Tweighted {
    double x, w;
};
Tweighted weigh(double x, double rv, bool correct, double lo) {
    double p = ZTOF(x);
    double n = rv / (1.0 - p);
    if (correct) {
        n = rv / lo;
        p = (n - 0.5) / n;
        x = rascquantile(p);
    }
    return {x, n * std::exp(-x * x) / (6.283185308 * p * (1.0 - p))};
}

} // namespace

void selectevents(Trasc &r, const TarrayDD &cells, int kc) {
    const int M = cells.length() - 1;
    const int C = M >= 1 ? cells.rowlength() - 1 : 0;
    r.M = std::max(M, 0);
    std::vector<int> kept;
    for (int c = 1; c <= C; ++c) {
        int seen = 0;
        for (int w = 1; w <= M; ++w)
            seen += observed(cells[w][c]);
        if (seen >= kc)
            kept.push_back(c);
    }
    r.N = static_cast<int>(kept.size());
    r.eventindices = TarrayI(r.N + 1);
    r.events = TarrayDD(r.M + 1, r.N + 1);
    for (int e = 1; e <= r.N; ++e) {
        r.eventindices[e] = kept[static_cast<std::size_t>(e - 1)];
        for (int w = 1; w <= r.M; ++w) {
            const double v = cells[w][r.eventindices[e]];
            r.events[w][e] = observed(v) ? v : 0.0;
        }
    }
}

void compute_s(Trasc &r) { paircounts(r, identity(r.N), r.options.mc1, r.s); }

void presortorder(TarrayE &Ai, TarrayE &rank) {
    const int N = Ai.length() - 1;
    rank = identity(N);
    for (int p = 1; p < N; ++p)
        for (int q = p + 1; q <= N; ++q)
            if (Ai[p] < Ai[q]) {
                std::swap(rank[p], rank[q]);
                std::swap(Ai[p], Ai[q]);
            }
}

void presort(Trasc &r) {
    const int N = r.N;
    r.Ai = TarrayE(N + 1);
    for (int i = 1; i <= N; ++i) {
        int c = 0;
        double sum = 0;
        for (int j = 1; j <= N; ++j) {
            const double n = r.s[i][j] + r.s[j][i];
            if (j == i || !(n > 0))
                continue;
            ++c;
            const double p = r.s[i][j] / n;
            sum += p > 0.5 ? 1.0 : p == 0.5 ? 0.5 : 0.0;
        }
        r.Ai[i] = c == 0 ? 0.0 : sum * (N - 1) / c;
    }
    presortorder(r.Ai, r.rank);
    r.s2 = TarrayDD(N + 1, N + 1);
    for (int p = 1; p <= N; ++p)
        for (int q = 1; q <= N; ++q)
            r.s2[p][q] = r.s[static_cast<int>(r.rank[p])][static_cast<int>(r.rank[q])];
}

bool haymethod(Trasc &r, const Trunhooks &hooks) {
    const int N = r.N;
    r.interchanges = 0;
    r.cycles = 0;
    r.rankingended = false;
    r.limitmessage.clear();
    std::vector<Tlink> links;
    // Asked by time, after every interchange.
    Tpacer pacer(hooks);
    for (int j = 1; j <= N; ++j) {
        bool again = true;
        while (again) { // once per start at this position, again after a broken cycle
            again = false;
            if (static_cast<int>(links.size()) >= r.options.maxcycles) {
                r.limitmessage = RASC_MSG_CYCLES;
                r.cycles = static_cast<int>(links.size());
                return false;
            }
            // The last ten events moved into position j, the newest in slot 10.
            std::array<double, 11> history{};
            int c = 0;
            for (;;) {
                int k = j + 1;
                while (k <= N && !(r.s2[j][k] < r.s2[k][j] - r.options.tol))
                    ++k;
                if (k > N)
                    break;
                interchange(r, j, k);
                for (int slot = 1; slot < 10; ++slot)
                    history[slot] = history[slot + 1];
                history[10] = r.rank[j];
                if (++r.interchanges >= r.options.maxinterchanges) {
                    r.limitmessage = RASC_MSG_INTERCHANGES;
                    r.cycles = static_cast<int>(links.size());
                    return false;
                }
                if (!pacer.goon(-1)) {
                    r.cycles = static_cast<int>(links.size());
                    return false;
                }
                if (++c <= RASC_CYCLESEARCH)
                    continue;
                int f = 4;
                while (f <= 10 && history[f] != history[1])
                    ++f;
                if (f <= 10) {
                    breakcycle(r, history, f - 1, links);
                    again = true;
                    break;
                }
            }
        }
    }
    restorelinks(r, links);
    r.cycles = static_cast<int>(links.size());
    r.rankingended = true;
    return true;
}

void computeranges(Trasc &r) {
    const int N = r.N;
    r.irange = TarrayII(N + 1, 3);
    for (int p = 1; p <= N; ++p) {
        int lower = 0;
        for (int q = p - 1; q >= 1; --q)
            if (r.s2[q][p] - r.s2[p][q] > 0) {
                lower = q;
                break;
            }
        int upper = N + 1;
        for (int q = p + 1; q <= N; ++q)
            if (r.s2[p][q] - r.s2[q][p] > 0) {
                upper = q;
                break;
            }
        r.irange[p][1] = lower;
        r.irange[p][2] = upper;
    }
}

void compute_s_again(Trasc &r) { paircounts(r, r.rank, r.options.mc2, r.s); }

double rascquantile(double p) { return p == 0.5 ? 0.0 : normalinvapprox(p); }

void compute_z(Trasc &r, double a) {
    const double lo = ZTOF(-a), hi = ZTOF(a);
    for (int p = 1; p <= r.N; ++p)
        for (int q = p + 1; q <= r.N; ++q) {
            const double f = r.z[p][q];
            const double n = f + r.z[q][p];
            if (n == 0.0) {
                r.z[p][q] = RASC_NOPAIR;
                continue;
            }
            const double ratio = f / n;
            if (ratio > 0.0 && ratio < 1.0)
                r.z[p][q] = rascquantile(ratio);
            else if (ratio == 1.0) {
                r.z[p][q] = a;
                r.z[q][p] = lo * n;
            } else {
                r.z[p][q] = -a;
                r.z[q][p] = hi * n;
            }
        }
}

void dist(Trasc &r, double a) {
    const int N = r.N;
    r.qdar[1] = 0.0;
    // One scan's pair: counted, and ending the scan at the fifth pair in a
    // row saturated on both sides; such pairs add 0 to the sum.
    for (int i = 1; i < N; ++i) {
        double sum = 0;
        int count = 0;
        auto scan = [&](auto pairat, int from, int to, int step, bool backwards) {
            int run = 0;
            for (int k = from; step > 0 ? k <= to : k >= to; k += step) {
                const auto [u, v] = pairat(k);
                if (!inrange3(u) || !inrange3(v))
                    continue;
                ++count;
                run = u == a && v == a ? run + 1 : 0;
                if (run == 5) {
                    count -= 5;
                    return;
                }
                sum += backwards ? v - u : u - v;
            }
            if (run >= 1 && run <= 4)
                count -= run;
        };
        scan([&](int k) { return std::pair{r.z[k][i], r.z[k][i + 1]}; }, i - 1, 1, -1, true);
        const double d = r.z[i][i + 1];
        if (d >= -a && d <= a) {
            sum += d;
            ++count;
        }
        scan([&](int m) { return std::pair{r.z[i][m], r.z[i + 1][m]}; }, i + 2, N, 1, false);
        const double mean = count == 0 ? 0.0 : sum / count;
        r.qdar[i + 1] = r.qdar[i] + mean;
        r.mpair[i] = count;
    }
}

void ORDER(Trasc &r) {
    const int N = r.N;
    for (int p = 1; p <= N; ++p)
        r.temporder[p] = p;
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int j = 1; j < N; ++j)
            if (r.qdar[j + 1] < r.qdar[j]) {
                std::swap(r.qdar[j], r.qdar[j + 1]);
                std::swap(r.ircode[j], r.ircode[j + 1]);
                std::swap(r.temporder[j], r.temporder[j + 1]);
                exchanged = true;
            }
    }
}

namespace {

// Q - mean^2 W = Q - S^2 / W, the weighted sum of squares about the mean,
// which cannot be negative: S^2 <= W Q for positive weights (Cauchy-Schwarz;
// a pair whose weight is left out of W adds 0 to S and Q). Computed as a
// difference of two sums of `terms` products it may come out a few units in
// the last place either side of 0 when every D is the same. A difference
// within the rounding of its terms, about 8 (terms + 2) units of the larger
// of them (summing n products errs by up to n + 2 units, the mean squared
// and weighted by about twice that), is 0.
double weightedspread(double Q, double mean2W, int terms) {
    const double spread = Q - mean2W;
    const double rounding = 8.0 * (terms + 2) * std::numeric_limits<double>::epsilon();
    return std::abs(spread) <= rounding * std::max(std::abs(Q), std::abs(mean2W)) ? 0.0 : spread;
}

} // namespace

void wdist(Trasc &r, double a) {
    const int N = r.N;
    for (int p = 1; p <= N; ++p)
        r.ircode[p] = r.jircod[p];
    r.qdar[1] = 0.0;
    const double lo = ZTOF(-a);
    for (int i = 1; i < N; ++i) {
        double W = 0, S = 0, Q = 0;
        int terms = 0;
        // u, v: the z values of the two neighbours against one other event;
        // ru, rv: their recovering entries.
        auto scan = [&](auto pairat, int from, int to, int step, bool backwards) {
            int run = 0;
            for (int k = from; step > 0 ? k <= to : k >= to; k += step) {
                const auto [u, ru, v, rv] = pairat(k);
                if (!inrange3(u) || !inrange3(v))
                    continue;
                const Tweighted wu = weigh(u, ru, u == a && u != v, lo);
                const Tweighted wv = weigh(v, rv, v == a && v != u, lo);
                const double w = wu.w * wv.w / (wu.w + wv.w);
                run = u == a && v == a ? run + 1 : 0;
                if (run == 5)
                    return;
                const double D = backwards ? wv.x - wu.x : wu.x - wv.x;
                S += D * w;
                Q += D * D * w;
                ++terms;
                if (!(D * w == 0.0 && u == a))
                    W += w;
            }
        };
        scan([&](int k) { return std::array{r.z[k][i], r.z[i][k], r.z[k][i + 1], r.z[i + 1][k]}; }, i - 1, 1, -1,
             true);
        const double d = r.z[i][i + 1];
        if (d >= -a && d <= a) {
            const Tweighted wd = weigh(d, r.z[i + 1][i], d == a, lo);
            W += wd.w;
            S += wd.w * wd.x;
            Q += wd.w * wd.x * wd.x;
            ++terms;
        }
        scan([&](int m) { return std::array{r.z[i][m], r.z[m][i], r.z[i + 1][m], r.z[m][i + 1]}; }, i + 2, N, 1,
             false);
        const double mean = W == 0.0 ? 0.0 : S / W;
        const double L = (r.mpair[i] - 1) * W;
        const double var = L != 0.0 ? weightedspread(Q, mean * mean * W, terms) / L : 0.0;
        double sd = var >= 0.0 ? std::sqrt(var) : RASC_NEGATIVEVARIANCE;
        if (L == 0.0 || r.mpair[i] == 1)
            sd = RASC_NODF;
        r.qdar[i + 1] = r.qdar[i] + mean;
        r.st[i] = sd;
        r.wgt[i] = W;
        r.ssize[i] = r.mpair[i];
    }
}

void REORD(Trasc &r, double /*a*/) {
    const int N = r.N;
    // The ranked position of each event: r.s is laid out in the ranked order.
    std::vector<int> ranked(static_cast<std::size_t>(N + 1), 0);
    for (int p = 1; p <= N; ++p)
        ranked[static_cast<std::size_t>(static_cast<int>(r.rank[p]))] = p;
    const auto at = [&ranked, &r](int p) { return ranked[static_cast<std::size_t>(r.jircod[p])]; };
    TarrayDD counts(N + 1, N + 1);
    for (int p = 1; p <= N; ++p)
        for (int q = p + 1; q <= N; ++q)
            if (r.z[p][q] < 3.0) {
                counts[p][q] = r.s[at(p)][at(q)];
                counts[q][p] = r.s[at(q)][at(p)];
            }
    TarrayDD laid(N + 1, N + 1);
    for (int p = 1; p <= N; ++p)
        for (int q = 1; q <= N; ++q)
            laid[p][q] = counts[r.temporder[p]][r.temporder[q]];
    r.z = std::move(laid);
}

int scalingrun(Trasc &r, double a) {
    const int N = r.N;
    r.z = r.s;
    if (r.z.length() != N + 1)
        r.z = TarrayDD(N + 1, N + 1);
    compute_z(r, a);
    r.qdar = TarrayE(N + 2);
    for (TarrayI *v : {&r.mpair, &r.ircode, &r.jircod, &r.ssize, &r.temporder})
        *v = TarrayI(N + 1);
    r.st = TarrayE(N + 1);
    r.wgt = TarrayE(N + 1);
    for (int p = 1; p <= N; ++p)
        r.ircode[p] = static_cast<int>(r.rank[p]);
    r.jircod = r.ircode;
    dist(r, a);
    wdist(r, a);
    ORDER(r);
    int pass = 1;
    for (;;) {
        bool same = pass == RASC_MAXPASSES;
        if (!same) {
            same = true;
            for (int p = 1; p <= N; ++p)
                same = same && r.jircod[p] == r.ircode[p];
        }
        if (!same) {
            REORD(r, a);
            r.jircod = r.ircode;
            compute_z(r, a);
        }
        dist(r, a);
        wdist(r, a);
        ORDER(r);
        if (same)
            break;
        ++pass;
    }
    r.passes = pass;
    return pass;
}

Trasc rankingcompute(const TarrayDD &cells, const Trankingoptions &options, const Trunhooks &hooks) {
    Trasc r;
    r.options = options;
    selectevents(r, cells, options.kc);
    compute_s(r);
    presort(r);
    haymethod(r, hooks);
    computeranges(r);
    compute_s_again(r);
    scalingrun(r, RASC_SATURATION);
    return r;
}

TarrayE eventdistribution(const TarrayDD &cells) {
    const int M = std::max(cells.length() - 1, 0);
    const int C = M >= 1 ? cells.rowlength() - 1 : 0;
    std::vector<double> n(static_cast<std::size_t>(M));
    for (int w = 1; w <= M; ++w)
        for (int c = 1; c <= C; ++c)
            n[static_cast<std::size_t>(w - 1)] += observed(cells[w][c]);
    std::sort(n.begin(), n.end(), std::greater<>());
    TarrayE v(M + 1);
    for (int i = 1; i <= M; ++i)
        v[i] = n[static_cast<std::size_t>(i - 1)];
    return v;
}

Tdendrogram dendrogram(const TarrayE &qdar, int N) {
    Tdendrogram d;
    std::vector<char> active(static_cast<std::size_t>(N + 1), 1);
    for (;;) {
        int q = 0;
        double least = 99;
        for (int p = 2; p <= N; ++p)
            if (active[static_cast<std::size_t>(p)] && qdar[p] - qdar[p - 1] < least) {
                least = qdar[p] - qdar[p - 1];
                q = p;
            }
        if (q == 0) {
            // Gaps of 99 or more are never the minimum: such positions
            // merge in order, so the loop ends.
            for (int p = 2; p <= N; ++p)
                if (active[static_cast<std::size_t>(p)]) {
                    q = p;
                    break;
                }
            if (q == 0)
                break;
        }
        const double g = qdar[q] - qdar[q - 1];
        int into = q - 1;
        while (into > 1 && !active[static_cast<std::size_t>(into)])
            --into;
        active[static_cast<std::size_t>(q)] = 0;
        d.lines.push_back({0.0, double(q), g, double(q)});
        d.lines.push_back({g, double(q), g, double(into)});
        d.glast = g;
    }
    // Position 1 is never merged into another, so it has no branch of its
    // own from the merges: its branch runs to the last merge, the lines of
    // every merge into it ending on it.
    if (!d.lines.empty())
        d.lines.push_back({0.0, 1.0, d.glast, 1.0});
    return d;
}

Twellpoints wellpoints(const Trasc &r, const TarrayDD &cells, int w, bool ranked, bool scaled) {
    Twellpoints pts;
    pts.x = TarrayE(r.N + 1);
    pts.y = TarrayE(r.N + 1);
    pts.col = TarrayI(r.N + 1);
    if (w < 1 || w >= cells.length())
        return pts;
    for (int p = 1; p <= r.N; ++p) {
        const int c = r.eventindices[r.ircode[p]];
        const double v = cells[w][c];
        if (!observed(v))
            continue;
        ++pts.k;
        pts.x[pts.k] = scaled ? r.qdar[p] : p;
        pts.y[pts.k] = v;
        pts.col[pts.k] = c;
    }
    if (ranked && pts.k > 0) {
        // Dense ranks written back to each point's own place, so that a
        // point keeps its column and its place in the order.
        std::vector<int> byvalue(static_cast<std::size_t>(pts.k));
        for (int j = 0; j < pts.k; ++j)
            byvalue[static_cast<std::size_t>(j)] = j + 1;
        std::stable_sort(byvalue.begin(), byvalue.end(), [&](int a, int b) { return pts.y[a] < pts.y[b]; });
        TarrayE rank(pts.k + 1);
        double previous = 0;
        int current = 0;
        for (int j = 0; j < pts.k; ++j) {
            const int i = byvalue[static_cast<std::size_t>(j)];
            if (j == 0 || pts.y[i] != previous)
                ++current;
            previous = pts.y[i];
            rank[i] = current;
        }
        for (int i = 1; i <= pts.k; ++i)
            pts.y[i] = rank[i];
    }
    return pts;
}

Tloc fitquad(const TarrayE &x, const TarrayE &yplain, int k) {
    Tloc l;
    if (k < 3)
        return l;
    // The depths in units of 2^e: every sum below is that of the plain
    // depths times a power of two, exactly, and none overflows or underflows.
    const int e = powerscaleexponent(yplain.data() + 1, static_cast<std::size_t>(k));
    TarrayE y(k + 1);
    for (int j = 1; j <= k; ++j)
        y[j] = std::ldexp(yplain[j], -e);
    double xm = 0, ym = 0;
    for (int j = 1; j <= k; ++j) {
        xm += x[j];
        ym += y[j];
    }
    xm /= k;
    ym /= k;
    double ss = 0;
    for (int j = 1; j <= k; ++j)
        ss += (x[j] - xm) * (x[j] - xm);
    const double s = std::sqrt(ss / (k - 1));
    if (!(s > 0))
        return l;
    TarrayEE a(k + 1, 4);
    TarrayE Y(k + 1);
    for (int j = 1; j <= k; ++j) {
        const double X = (x[j] - xm) / s;
        a[j][1] = 1.0;
        a[j][2] = X;
        a[j][3] = X * X;
        Y[j] = y[j] - ym;
    }
    TarrayE w(4), b(4);
    TarrayEE v(4, 4);
    int err = 0;
    svdecompext(a, k, 3, w, v, err);
    if (err != 0)
        return l;
    svcutoff(w, 3, 1e-5);
    svbacksubext(a, w, v, k, 3, Y, b);
    // Back to the data's scale, in the order of the method.
    double c2 = b[2] / s;
    double c1 = b[1] - c2 * xm;
    const double c3 = b[3] / (s * s);
    c1 += c3 * xm * xm;
    c2 -= 2.0 * c3 * xm;
    c1 += ym;
    l.e = e;
    l.s1 = c1;
    l.s2 = c2;
    l.s3 = c3;
    const double vertex = -c2 / (2.0 * c3);
    if (x[1] < vertex && vertex < x[k]) {
        double siga = 0, sigb = 0, chi2 = 0, q = 0;
        bool failed = false;
        TarrayE sig(k + 1);
        linefit(x, y, k, sig, 0, l.s1, l.s2, siga, sigb, chi2, q, false, failed);
        l.s3 = 0.0;
    }
    // sigma of the residuals in the fitted units, whose squares neither
    // overflow nor underflow.
    auto fitted = [&l](double X) { return l.s1 + l.s2 * X + l.s3 * X * X; };
    double rm = 0;
    for (int j = 1; j <= k; ++j)
        rm += y[j] - fitted(x[j]);
    rm /= k;
    double dev = 0;
    for (int j = 1; j <= k; ++j)
        dev += (y[j] - fitted(x[j]) - rm) * (y[j] - fitted(x[j]) - rm);
    l.ssigma = std::sqrt(dev / (k - 1));
    l.c1 = std::ldexp(l.s1, e);
    l.c2 = std::ldexp(l.s2, e);
    l.c3 = std::ldexp(l.s3, e);
    l.sigma = std::ldexp(l.ssigma, e);
    l.ok = true;
    return l;
}
