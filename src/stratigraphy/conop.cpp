#include "stratigraphy/conop.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/numformat.h"
#include "sheet/sheet.h"

namespace {

template <class Keys> void shellsort(const Keys &X, TarrayI &L, int N) {
    for (int i = 1; i <= N; ++i)
        L[i] = i;
    int gap = 1;
    while (2 * gap <= N)
        gap *= 2;
    gap -= 1; // 2^floor(log2 N) - 1; 0 for N <= 1
    while (gap >= 1) {
        for (int j = 1; j <= N - gap; ++j)
            if (X[L[j]] > X[L[j + gap]]) {
                const int t = L[j + gap];
                L[j + gap] = L[j];
                int p = j;
                while (p - gap >= 1 && X[L[p - gap]] >= X[t]) {
                    L[p] = L[p - gap];
                    p -= gap;
                }
                L[p] = t;
            }
        gap /= 2;
    }
}

// The section tables: each section's observed events in ascending level
// order; a section without any keeps an empty table and is listed.
void bbsct(Tconopdata &d) {
    TarrayE key(d.TWOSPC + 1);
    TarrayI L(d.TWOSPC + 1);
    for (int s = 1; s <= d.NSCT; ++s) {
        for (int t = 1; t <= d.NSPC; ++t) {
            key[t] = d.A[t][s];
            key[d.NSPC + t] = d.B[t][s];
        }
        asort(key, L, d.TWOSPC);
        int p0 = 1;
        while (p0 <= d.TWOSPC && key[L[p0]] == 0)
            ++p0;
        if (p0 > d.TWOSPC) {
            d.emptysections.push_back(s);
            continue;
        }
        d.NSE[s] = d.TWOSPC - p0 + 1;
        for (int p = p0; p <= d.TWOSPC; ++p) {
            const int e = L[p], r = p - p0 + 1;
            const bool lad = e > d.NSPC;
            const int t = lad ? e - d.NSPC : e;
            d.BLDSCT[r][3 * s - 2] = t;
            d.BLDSCT[r][3 * s - 1] = lad ? 2 : 1;
            d.BLDSCT[r][3 * s] = lad ? d.B[t][s] : d.A[t][s];
        }
    }
}

void ftgts(Tconopdata &d) {
    for (int s = 1; s <= d.NSCT; ++s) {
        const int n = d.NSE[s];
        d.LOLROW[s] = 1;
        for (int r = 1; r <= n; ++r)
            if (d.BLDSCT[r][3 * s - 1] == 2) {
                d.LOLROW[s] = r;
                break;
            }
        d.HOFROW[s] = n;
        for (int r = n; r >= 1; --r)
            if (d.BLDSCT[r][3 * s - 1] == 1) {
                d.HOFROW[s] = r;
                break;
            }
        // An empty table has no rows: its levels are 0 (row 0 is all 0).
        if (n == 0)
            d.LOLROW[s] = d.HOFROW[s] = 0;
        d.LOL[s] = d.BLDSCT[d.LOLROW[s]][3 * s];
        d.HOF[s] = d.BLDSCT[d.HOFROW[s]][3 * s];
    }
}

void broref(Tconopdata &d) {
    for (int t = 1; t <= d.NSPC; ++t)
        for (int s = 1; s <= d.NSCT; ++s) {
            if (d.EXIST[t][1] == 1)
                d.ROWREF[t][2 * s - 1] = d.HOFROW[s];
            if (d.EXIST[t][2] == 1)
                d.ROWREF[t][2 * s] = d.LOLROW[s];
        }
    for (int s = 1; s <= d.NSCT; ++s)
        for (int r = 1; r <= d.NSE[s]; ++r) {
            const int t = static_cast<int>(d.BLDSCT[r][3 * s - 2]);
            d.ROWREF[t][d.BLDSCT[r][3 * s - 1] == 1 ? 2 * s - 1 : 2 * s] = r;
        }
}

// The events of a sequence into EVENTS, from the top down.
void bvent(const Tconopdata &d, const TarrayI &sequence, Tplacement &p) {
    for (int n = 1; n <= d.TWOSPC; ++n)
        for (int c = 1; c <= d.NSCT + 5; ++c)
            p.EVENTS[n][c] = 0;
    iasort(sequence, p.order, d.TWOSPC);
    for (int n = 1; n <= d.NOBS; ++n) {
        const int e = p.order[d.TWOSPC - n + 1];
        const bool lad = e > d.NSPC;
        p.EVENTS[n][1] = lad ? e - d.NSPC : e;
        p.EVENTS[n][2] = lad ? 2 : 1;
    }
}

void btgt(const Tconopdata &d, Tplacement &p, int s) {
    for (int n = 1; n <= d.NOBS; ++n) {
        const int t = static_cast<int>(p.EVENTS[n][1]);
        const int r = d.ROWREF[t][p.EVENTS[n][2] == 1 ? 2 * s - 1 : 2 * s];
        p.EVENTS[n][3] = d.BLDSCT[r][3 * s];
        p.EVENTS[n][4] = r;
        p.EVENTS[n][5] = 0;
    }
}

// Placing a section's events from the top of the sequence down: an event
// whose target row lies above the row reached so far is put there and its
// block (the events at that row) lifted row by row while the lift costs no
// more than the block's penalty where it is. The events of a block lie
// consecutive in the sequence and the rows of successive blocks descend, so
// the blocks form a stack; a lift onto the row of the block below it on the
// stack merges the two.
//
// The block's penalty at a level x is a sum of pieces linear in x, one
// slope for the events whose target lies at or above x and another for
// those below, so each block keeps the four sums that give it at any x.
// Lifts only go up: an event crosses from the first kind to the second
// once, when a lift out of the last row of its target's level is weighed
// (at its own level an event costs nothing either way), and the
// events of a block with targets at one level are summed together (by the
// lowest row of that level) to cross at once. No other block can then hold
// an event of the first kind at that level, as all lie higher. A lift then
// costs the same however long the block. Between the levels where its slope
// changes the penalty is linear in the level, so the lifts over those rows
// are weighed at once (all taken where it falls or stays flat); a section
// is thus placed in time about linear in its events (a set of levels adds
// a logarithm), not in events times rows. In exact arithmetic (levels of
// whole numbers or binary fractions) the penalties are those of summing the
// block event by event, lift by lift; other levels may differ by rounding.
double places(const Tconopdata &d, Tplacement &p, int s) {
    const int nse = d.NSE[s];
    const int col = 3 * s;
    const auto level = [&d, col](int r) { return d.BLDSCT[r][col]; };
    for (int r = 1; r <= d.TWOSPC; ++r)
        p.acc[r] = 0;
    std::vector<int> &lowrow = p.lowrow;
    lowrow[0] = 0;
    for (int r = 1; r <= nse; ++r)
        lowrow[r] = r > 1 && level(r) == level(r - 1) ? lowrow[r - 1] : r;
    std::vector<int> &lastrow = p.lastrow;
    lastrow[0] = 0;
    for (int r = nse; r >= 1; --r)
        lastrow[r] = r < nse && level(r) == level(r + 1) ? lastrow[r + 1] : r;
    std::fill(p.ahead.begin(), p.ahead.end(), 0);
    std::fill(p.aheadwords.begin(), p.aheadwords.end(), 0);
    for (int r = 0; r <= nse; ++r)
        p.above[r] = p.below[r] = Tplacement::Tsums{};
    std::vector<Tplacement::Tblock> &stack = p.blocks;
    stack.clear();
    const auto place = [&](int n, int r) {
        if (stack.empty() || stack.back().row != r)
            stack.push_back({r, n, {}, {}});
        Tplacement::Tblock &b = stack.back();
        const int t = static_cast<int>(p.EVENTS[n][1]);
        const int y = static_cast<int>(p.EVENTS[n][2]);
        const double g = p.EVENTS[n][3], w = d.W[y][t][s];
        // Slopes of epen: a FAD costs 1 per unit below its target and LARGE
        // above, a LAD the other way round.
        const double up = w * (y == 1 ? 1.0 : d.LARGE), down = w * (y == 1 ? d.LARGE : 1.0);
        if (g >= level(r)) {
            const int k = lowrow[static_cast<int>(p.EVENTS[n][4])];
            b.above.add(up, g);
            p.above[k].add(up, g);
            p.below[k].add(down, g);
            p.setahead(k);
        } else {
            b.below.add(down, g);
        }
    };
    int cur = nse;
    // The top block lifted to row J at level x: merged with the block there
    // if any, its penalty moved up with it.
    const auto lift = [&](int J, double x) {
        Tplacement::Tblock &b = stack.back();
        const double H = (b.above.cg - x * b.above.c) + (x * b.below.c - b.below.cg);
        b.row = J;
        if (stack.size() >= 2 && stack[stack.size() - 2].row == J) {
            Tplacement::Tblock &under = stack[stack.size() - 2];
            under.above.c += b.above.c;
            under.above.cg += b.above.cg;
            under.below.c += b.below.c;
            under.below.cg += b.below.cg;
            stack.pop_back();
        }
        // A lift that leaves the penalty equal is taken too.
        p.acc[J] += H;
        p.acc[cur] = 0;
        cur = J;
    };
    for (int n = 1; n <= d.NOBS; ++n) {
        const int f = static_cast<int>(p.EVENTS[n][4]);
        if (f > cur) {
            place(n, cur);
            p.acc[cur] += epen(d, p, n, level(cur), s);
            while (cur + 1 <= nse) {
                Tplacement::Tblock &b = stack.back();
                const bool under = stack.size() >= 2;
                // How far the block's penalty keeps one slope: up to the
                // block below it, and up to the last row of the lowest
                // target level still ahead of some event. Falling or flat,
                // every lift there is taken; rising, only those between
                // rows of one level.
                int J = under ? stack[stack.size() - 2].row : nse;
                const int ahead = p.nextahead(lowrow[cur]);
                if (ahead >= 0)
                    J = std::min(J, lastrow[ahead]);
                if (b.below.c - b.above.c > 0)
                    J = std::min(J, lastrow[cur]);
                if (J > cur) {
                    lift(J, level(J));
                    continue;
                }
                const double x = level(cur + 1);
                if (x > level(cur)) {
                    // Targets at the level left behind are now below.
                    const int k = lowrow[cur];
                    b.above.c -= p.above[k].c;
                    b.above.cg -= p.above[k].cg;
                    b.below.c += p.below[k].c;
                    b.below.cg += p.below[k].cg;
                    p.above[k] = p.below[k] = Tplacement::Tsums{};
                    p.clearahead(k);
                }
                const double H = (b.above.cg - x * b.above.c) + (x * b.below.c - b.below.cg);
                if (H > p.acc[cur])
                    break;
                lift(cur + 1, x);
            }
        } else {
            place(n, f);
            cur = f;
        }
    }
    for (std::size_t k = 0; k < stack.size(); ++k) {
        const int last = k + 1 < stack.size() ? stack[k + 1].first - 1 : d.NOBS;
        for (int n = stack[k].first; n <= last; ++n)
            p.EVENTS[n][5] = stack[k].row;
    }
    for (int n = 1; n <= d.NOBS; ++n)
        p.EVENTS[n][5 + s] = d.BLDSCT[static_cast<int>(p.EVENTS[n][5])][col];
    double pen = 0;
    for (int r = 1; r <= nse; ++r)
        pen += p.acc[r];
    return pen;
}

} // namespace

void asort(const TarrayE &X, TarrayI &L, int N) { shellsort(X, L, N); }
void iasort(const TarrayI &X, TarrayI &L, int N) { shellsort(X, L, N); }

Tconopdata conopdata(const TarrayDD &arr, int rows, int cols) {
    Tconopdata d;
    d.NSCT = rows;
    d.NSPC = cols / 2;
    d.TWOSPC = 2 * d.NSPC;
    d.A = TarrayDD(d.NSPC + 1, d.NSCT + 1);
    d.B = TarrayDD(d.NSPC + 1, d.NSCT + 1);
    d.EXIST = TarrayII(d.NSPC + 1, 3);
    for (int j = 1; j <= rows; ++j)
        for (int c = 1; c <= 2 * d.NSPC; ++c) {
            const double v = arr[j][c];
            if (v == 0 || v == MISSING)
                continue;
            const int t = (c - 1) / 2 + 1, type = (c - 1) % 2 + 1;
            (type == 1 ? d.A : d.B)[t][j] = v;
            d.EXIST[t][type] = 1;
        }
    d.BLDSCT = TarrayDD(d.TWOSPC + 1, 3 * d.NSCT + 2);
    d.NSE = TarrayI(d.NSCT + 1);
    d.LOL = TarrayE(d.NSCT + 1);
    d.HOF = TarrayE(d.NSCT + 1);
    d.LOLROW = TarrayI(d.NSCT + 1);
    d.HOFROW = TarrayI(d.NSCT + 1);
    d.ROWREF = TarrayII(d.NSPC + 1, 2 * d.NSCT + 1);
    bbsct(d);
    ftgts(d);
    broref(d);
    for (int y = 1; y <= 2; ++y) {
        d.W[y] = TarrayDD(d.NSPC + 1, d.NSCT + 1);
        for (int i = 1; i <= d.NSPC; ++i)
            for (int j = 1; j <= d.NSCT; ++j)
                d.W[y][i][j] = (y == 1 ? d.A : d.B)[i][j] == 0 ? 0 : 1;
    }
    for (int i = 1; i <= d.NSPC; ++i)
        d.NOBS += d.EXIST[i][1] + d.EXIST[i][2];
    return d;
}

int Tplacement::nextahead(int k) const {
    std::size_t w = static_cast<std::size_t>(k) >> 6;
    if (w >= ahead.size())
        return -1;
    const std::uint64_t here = ahead[w] & (~std::uint64_t{0} << (k & 63));
    if (here != 0)
        return static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(here)));
    // The next word that is not 0.
    ++w;
    std::size_t v = w >> 6;
    if (v >= aheadwords.size())
        return -1;
    std::uint64_t words = (w & 63) == 0 ? aheadwords[v] : aheadwords[v] & (~std::uint64_t{0} << (w & 63));
    while (words == 0) {
        if (++v >= aheadwords.size())
            return -1;
        words = aheadwords[v];
    }
    w = v * 64 + static_cast<std::size_t>(std::countr_zero(words));
    return static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(ahead[w])));
}

Tplacement newplacement(const Tconopdata &d) {
    Tplacement p;
    p.EVENTS = TarrayDD(d.TWOSPC + 1, d.NSCT + 6);
    p.acc = TarrayE(d.TWOSPC + 1);
    p.order = TarrayI(d.TWOSPC + 1);
    p.lowrow.assign(static_cast<std::size_t>(d.TWOSPC + 1), 0);
    p.above.assign(static_cast<std::size_t>(d.TWOSPC + 1), {});
    p.below.assign(static_cast<std::size_t>(d.TWOSPC + 1), {});
    p.lastrow.assign(static_cast<std::size_t>(d.TWOSPC + 1), 0);
    const std::size_t words = static_cast<std::size_t>(d.TWOSPC) / 64 + 1;
    p.ahead.assign(words, 0);
    p.aheadwords.assign(words / 64 + 1, 0);
    p.blocks.reserve(static_cast<std::size_t>(d.TWOSPC + 1));
    return p;
}

double epen(const Tconopdata &d, const Tplacement &p, int n, double x, int s) {
    const int t = static_cast<int>(p.EVENTS[n][1]);
    const int y = static_cast<int>(p.EVENTS[n][2]);
    const double g = p.EVENTS[n][3];
    // At or below the target a FAD's range grows (1), a LAD's shrinks
    // (LARGE); above it the other way round.
    const double h = g >= x ? (y == 1 ? -1.0 : -d.LARGE) : (y == 1 ? d.LARGE : 1.0);
    return d.W[y][t][s] * h * (x - g);
}

double fnabr(const Tconopdata &d, const TarrayI &sequence, Tplacement &p) {
    bvent(d, sequence, p);
    double pen = 0;
    for (int s = 1; s <= d.NSCT; ++s) {
        btgt(d, p, s);
        pen += places(d, p, s);
    }
    return pen;
}

TarrayII bcoxst(const Tconopdata &d) {
    TarrayII C(d.NSPC + 1, d.NSPC + 1);
    const auto mark = [&C](int i, int k) { C[i][k] = C[k][i] = 1; };
    for (int j = 1; j <= d.NSCT; ++j)
        for (int i = 1; i <= d.NSPC; ++i)
            for (int k = 1; k <= d.NSPC; ++k) {
                const double ai = d.A[i][j], bi = d.B[i][j], ak = d.A[k][j], bk = d.B[k][j];
                if (ai > 0) {
                    if (ai == ak || ai == bk)
                        mark(i, k);
                    else if ((ak > ai && bi >= ak) || (bk > ai && bi >= bk))
                        mark(i, k);
                    else if (bi == 0 && (ak > ai || bk > ai))
                        mark(i, k);
                }
                if (bi > 0) {
                    if (bi == bk)
                        mark(i, k);
                    else if (ai == 0 && ((bk > 0 && bi > bk) || (ak > 0 && bi > ak)))
                        mark(i, k);
                }
            }
    // Implied: i wholly below k's FAD in one section, k's LAD below i's FAD
    // in another.
    for (int i = 1; i <= d.NSPC; ++i)
        for (int k = i + 1; k <= d.NSPC; ++k) {
            if (C[i][k])
                continue;
            bool below = false, above = false;
            for (int l = 1; l <= d.NSCT; ++l) {
                below = below || (d.B[i][l] > 0 && d.A[k][l] > d.B[i][l]);
                above = above || (d.B[k][l] > 0 && d.B[k][l] < d.A[i][l]);
            }
            if (below && above)
                mark(i, k);
        }
    return C;
}

bool coexistok(const Tconopdata &d, const TarrayII &COEXST, const TarrayI &U, int t) {
    const int n = d.NSPC;
    for (int j = 1; j <= n; ++j) {
        if (j == t || !COEXST[t][j])
            continue;
        if (U[n + t] > 0 && U[n + t] < U[j])
            return false;
        if (U[n + j] > 0 && U[n + j] < U[t])
            return false;
    }
    return true;
}

bool coexistok(const Tconopdata &d, const TarrayII &COEXST, const TarrayI &U) {
    const int n = d.NSPC;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            if (i != j && COEXST[i][j] && U[n + i] > 0 && U[n + i] < U[j])
                return false;
    return true;
}

TarrayI start(const Tconopdata &d, const TarrayII &COEXST, int s, const Tconopsource &source) {
    const int n = d.NSPC;
    TarrayI seq(d.TWOSPC + 1);
    TarrayE key(d.TWOSPC + 1);
    int k = 0, m = 0;
    for (int t = 1; t <= n; ++t) {
        key[t] = d.A[t][s];
        key[n + t] = d.B[t][s];
        k += key[t] == 0 && d.EXIST[t][1] == 1;
        m += key[n + t] == 0 && d.EXIST[t][2] == 1;
    }
    TarrayI L(d.TWOSPC + 1);
    asort(key, L, d.TWOSPC);
    // The events seen in the section, in their sorted order, take the
    // positions above the k FADs seen only elsewhere. Those not seen there
    // (key 0: seen elsewhere, or never, which keep position 0 and are never
    // placed or moved) are passed over, so the observed events hold the
    // positions 1..NOBS and no other.
    int next = k;
    for (int p = 1; p <= d.TWOSPC; ++p)
        if (key[L[p]] != 0)
            seq[L[p]] = ++next;
    // A random arrangement of 1..c: the order of c uniform deviates.
    const auto arrangement = [&source](int c) {
        TarrayE u(c + 1);
        for (int i = 1; i <= c; ++i)
            u[i] = source.unif();
        TarrayI order(c + 1);
        asort(u, order, c);
        return order;
    };
    if (k > 0) {
        const TarrayI r = arrangement(k);
        int next = 1;
        for (int e = 1; e <= n && next <= k; ++e)
            if (seq[e] == 0 && d.EXIST[e][1] == 1)
                seq[e] = r[next++];
    }
    if (m > 0) {
        const TarrayI r = arrangement(m);
        int next = 1;
        for (int e = n + 1; e <= d.TWOSPC && next <= m; ++e)
            if (seq[e] == 0 && d.EXIST[e - n][2] == 1)
                seq[e] = r[next++] + d.NOBS - m;
    }
    // A taxon seen at a single level of the section has equal keys, and the
    // sort may leave its LAD below its FAD (as it does a LAD recorded below
    // its FAD); every range starts the right way up. The coexistence pass
    // below only lifts LADs and lowers FADs, so it keeps this.
    for (int t = 1; t <= n; ++t)
        if (seq[t] > 0 && seq[n + t] > 0 && seq[n + t] < seq[t])
            std::swap(seq[t], seq[n + t]);
    for (int u = 1; u <= n; ++u) {
        if (seq[n + u] <= 0)
            continue;
        for (int i = 1; i <= n; ++i)
            if (i != u && COEXST[u][i] == 1 && seq[n + u] < seq[i])
                std::swap(seq[n + u], seq[i]);
    }
    return seq;
}

bool conopmoves(const Tconopdata &d) {
    if (d.NOBS <= 1)
        return false;
    if (d.NOBS == 2)
        for (int t = 1; t <= d.NSPC; ++t)
            if (d.EXIST[t][1] == 1 && d.EXIST[t][2] == 1)
                return false; // its FAD at 1, its LAD at 2
    return true;
}

bool nabr(const Tconopdata &d, const TarrayII &COEXST, const TarrayI &S, TarrayI &U, TarrayI &order,
          const Tconopsource &source, const std::function<void(bool, bool)> &allpairs) {
    const int n = d.NSPC;
    if (!conopmoves(d)) {
        U = S;
        return false;
    }
    iasort(S, order, d.TWOSPC);
    for (long long draw = 0; draw < maxmovedraws; ++draw) {
        // The observed events hold the top NOBS places of the order (the
        // others stand at position 0 below them): the draw is one of them,
        // and it is the event that moves, from where it stands.
        const int e = order[source.irand(d.NOBS) + d.TWOSPC - d.NOBS];
        const int dd = S[e];
        const bool fad = e <= n;
        const int q = S[fad ? e + n : e - n];
        int np;
        if (q == 0)
            np = source.irand(d.NOBS);
        else if (fad)
            np = source.irand(q - 1);
        else
            np = q + source.irand(d.NOBS - q);
        // A LAD whose FAD is on top has no place above it.
        if (np == dd || np > d.NOBS || dd < 1)
            continue;
        for (int x = 1; x <= d.TWOSPC; ++x) {
            const int l = S[x];
            if (l == 0)
                U[x] = 0; // never observed: never placed
            else if (l == dd)
                U[x] = np;
            else if (np > dd && l > dd && l <= np)
                U[x] = l - 1;
            else if (np < dd && l >= np && l < dd)
                U[x] = l + 1;
            else
                U[x] = l;
        }
        const int t = fad ? e : e - n;
        const bool ok = coexistok(d, COEXST, U, t);
        if (allpairs)
            allpairs(ok, coexistok(d, COEXST, U));
        if (ok)
            return true;
    }
    U = S;
    return false;
}

void anneal(const Tconopdata &d, const TarrayII &COEXST, TarrayI &S, const Tconopoptions &o,
            const Tconophooks &hooks, Tconopresult &r) {
    Tplacement p = newplacement(d);
    double pen = fnabr(d, S, p);
    r.best = pen;
    r.BSTPRM = S;
    r.stopped = false;
    r.histnum = o.steps;
    r.Thistory = TarrayE(o.steps + 1);
    r.Phistory = TarrayE(o.steps + 1);
    TarrayI trial = S, order(d.TWOSPC + 1);
    double T = o.temperature;
    int done = 0;
    for (int i = 1; i <= o.steps && !r.stopped; ++i) {
        if (i % 10 == 0) {
            if (hooks.temperature)
                hooks.temperature(T, i - 1);
            if (hooks.progress && !hooks.progress(static_cast<int>(100LL * i / o.steps))) {
                r.stopped = true;
                break;
            }
        }
        for (int k = 1; k <= o.trials; ++k) {
            if (hooks.stop && hooks.stop()) {
                r.stopped = true;
                break;
            }
            if (!nabr(d, COEXST, S, trial, order, hooks.source, hooks.movecheck))
                continue;
            const double pt = fnabr(d, trial, p);
            if (pt - pen <= 0) {
                pen = pt;
                S = trial;
                if (pt < r.best) {
                    r.best = pt;
                    r.BSTPRM = trial;
                }
            } else if (std::exp(-(pt - pen) / T) > hooks.source.unif()) {
                pen = pt;
                S = trial;
            }
        }
        // An unfinished step is left out of the history; the best sequence
        // keeps what its trials found.
        if (r.stopped)
            break;
        T *= o.ratio;
        if (i % 10 == 0 && hooks.penalty)
            hooks.penalty(r.best);
        r.Thistory[i] = T;
        r.Phistory[i] = r.best;
        done = i;
    }
    if (r.stopped) {
        r.histnum = done;
        r.Thistory.setlength(done + 1);
        r.Phistory.setlength(done + 1);
    }
    r.T = T;
}

Tconopresult simana(const Tconopdata &d, const Tconopoptions &o, const Tconophooks &hooks) {
    Tconopresult r;
    r.COEXST = bcoxst(d);
    TarrayI S = start(d, r.COEXST, o.startsection, hooks.source);
    anneal(d, r.COEXST, S, o, hooks, r);
    r.placement = newplacement(d);
    r.best = fnabr(d, r.BSTPRM, r.placement);
    return r;
}

std::int64_t conopbytes(const Tconopoptions &o, int sections, int columns, std::int64_t perstep) {
    using I = std::int64_t;
    const I S = sections, T = columns / 2, E = 2 * T;
    constexpr I dbl = sizeof(double), in = sizeof(std::int32_t);
    // Tconopdata: A, B and W[1..2]; EXIST; BLDSCT; ROWREF; the per-section
    // rows NSE, LOL, HOF, LOLROW and HOFROW.
    const I tables = 4 * (T + 1) * (S + 1) * dbl + (T + 1) * 3 * in + (E + 1) * (3 * S + 2) * dbl +
                     (T + 1) * (2 * S + 1) * in + (S + 1) * (3 * in + 2 * dbl);
    const I coexist = (T + 1) * (T + 1) * in;
    const I placement = (E + 1) * (S + 6) * dbl + (E + 1) * (dbl + in);
    const I sequences = 4 * (E + 1) * in; // the current, the trial, the best and the move's order
    const I histories = 2 * (I(o.steps) + 1) * dbl + I(o.steps) * perstep;
    return 2 * tables + coexist + 2 * placement + sequences + histories;
}

std::string conoprefusal(const Tconopoptions &o, int sections, int columns, std::int64_t perstep) {
    const std::int64_t bytes = conopbytes(o, sections, columns, perstep);
    if (bytes <= sheetmemorybudget)
        return {};
    return memoryrefusal(bytes);
}

std::string conoptemperaturetext(double T, const Tconopoptions &o, int cooled) {
    if (T >= std::numeric_limits<double>::min() || !(o.temperature > 0) || !(o.ratio > 0))
        return floattostrg(T, 4, 2);
    const double L = std::log10(o.temperature) + cooled * std::log10(o.ratio);
    auto e = static_cast<long long>(std::floor(L));
    std::string mantissa = floattostrg(std::pow(10.0, L - static_cast<double>(e)), 4);
    if (mantissa == "10") { // rounded up to the next power of ten
        mantissa = "1";
        ++e;
    }
    const std::string digits = std::to_string(e < 0 ? -e : e);
    return mantissa + "E" + (e < 0 ? "-" : "") + (digits.size() < 2 ? "0" : "") + digits;
}

Tconopoptions conopoptions(const std::string &steps, const std::string &trials, const std::string &temperature,
                           const std::string &ratio, std::vector<std::string> &messages) {
    Tconopoptions o;
    const auto integer = [](const std::string &text) {
        int v = -1;
        return trystrtoint(text, v) ? v : -1;
    };
    const auto real = [](const std::string &text) {
        double v = -1.0;
        return trystrtofloat(text, v) ? v : -1.0;
    };
    o.steps = integer(steps);
    if (o.steps < 2) {
        messages.push_back("Invalid cooling steps, using 300");
        o.steps = 300;
    }
    o.trials = integer(trials);
    if (o.trials < 1) {
        messages.push_back("Invalid trials per step, using 100");
        o.trials = 100;
    }
    o.temperature = real(temperature);
    if (!(o.temperature > 0)) {
        messages.push_back("Invalid initial temperature, using 400");
        o.temperature = 400;
    }
    const double percent = real(ratio);
    o.ratio = percent == -1.0 ? -1.0 : percent / 100;
    if (!(o.ratio > 0 && o.ratio <= 1)) {
        messages.push_back("Invalid cooling ratio, using 95");
        o.ratio = 0.95;
    }
    return o;
}
