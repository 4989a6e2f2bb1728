#include "anova/twoway.h"

#include <algorithm>
#include <cmath>

#include "numlib/distributions.h"
#include "numlib/powerscale.h"
#include "numlib/powershift.h"
#include "numlib/specialfunctions.h"

double fuppertail(double F, int d1, int d2) {
    if (F == MISSING || !std::isfinite(F) || d1 <= 0 || d2 <= 0)
        return MISSING;
    return incompletebeta(d2 / 2.0, d1 / 2.0, d2 / (d2 + d1 * F));
}

double ratioornone(double num, double den) {
    if (num == MISSING || den == MISSING || den == 0)
        return MISSING;
    return num / den;
}

namespace {

double meansquare(double SS, int df) { return df > 0 ? SS / df : MISSING; }

Ttwowayanova twowayanovascaled(const Ttwowayrows &rows, Ttwowaymodel model) {
    Ttwowayanova t;
    const std::size_t nrows = rows.x.size();
    std::vector<int> bcode(rows.b);
    int r = 0, c = 0, N = 0;
    for (std::size_t i = 0; i < nrows; ++i)
        if (rows.x[i] != MISSING) {
            ++N;
            r = std::max(r, rows.a[i]);
            c = std::max(c, rows.b[i]);
        }
    if (model == Ttwowaymodel::nested) {
        // The B levels within each A level mapped onto 1..c, c counted from
        // the B levels of A level 1 (numbered consecutively in the usual
        // layout).
        c = 0;
        for (std::size_t i = 0; i < nrows; ++i)
            if (rows.x[i] != MISSING && rows.a[i] == 1 && rows.b[i] > c)
                ++c;
        if (c == 0) {
            // No B level to map the others onto: nothing to analyse.
            t.N = N;
            t.r = r;
            t.status = Ttwowayanova::failed;
            return t;
        }
        for (std::size_t i = 0; i < nrows; ++i)
            if (rows.x[i] != MISSING)
                bcode[i] = bcode[i] % c + 1;
    }
    t.N = N;
    t.r = r;
    t.c = c;
    t.meang.setlength(r + 1, c + 1);
    t.meang.fill(MISSING);
    t.ncell.setlength(r + 1, c + 1);
    t.ncell.fill(0);
    TarrayDD cellsum(r + 1, c + 1);
    std::vector<double> Asum(r, 0.0), Bsum(c, 0.0);
    t.nA.assign(r, 0);
    t.nB.assign(c, 0);
    double grand = 0;
    for (std::size_t i = 0; i < nrows; ++i) {
        if (rows.x[i] == MISSING)
            continue;
        const int a = rows.a[i], b = bcode[i];
        ++t.ncell[a][b];
        ++t.nA[a - 1];
        ++t.nB[b - 1];
        cellsum[a][b] += rows.x[i];
        Asum[a - 1] += rows.x[i];
        Bsum[b - 1] += rows.x[i];
        grand += rows.x[i];
    }
    t.Ameans.assign(r, MISSING);
    t.Bmeans.assign(c, MISSING);
    t.balanced = r > 0 && c > 0;
    bool failed = false;
    for (int a = 1; a <= r; ++a) {
        for (int b = 1; b <= c; ++b) {
            if (t.ncell[a][b] == 0) {
                if (!failed && model != Ttwowaymodel::nested)
                    t.emptycellmessage = true;
                failed = true;
            } else {
                t.meang[a][b] = cellsum[a][b] / t.ncell[a][b];
            }
            if (t.ncell[a][b] != t.ncell[1][1])
                t.balanced = false;
        }
        if (t.nA[a - 1] > 0)
            t.Ameans[a - 1] = Asum[a - 1] / t.nA[a - 1];
    }
    if (failed) {
        t.status = Ttwowayanova::failed;
        return t;
    }
    for (int b = 1; b <= c; ++b)
        if (t.nB[b - 1] > 0)
            t.Bmeans[b - 1] = Bsum[b - 1] / t.nB[b - 1];
    const double G = N > 0 ? grand / N : 0;

    for (std::size_t i = 0; i < nrows; ++i) {
        if (rows.x[i] == MISSING)
            continue;
        const double x = rows.x[i];
        t.SSW += (x - t.meang[rows.a[i]][bcode[i]]) * (x - t.meang[rows.a[i]][bcode[i]]);
        t.SST += (x - G) * (x - G);
    }
    for (int a = 1; a <= r; ++a) {
        const double Am = t.Ameans[a - 1];
        t.SSA += t.nA[a - 1] * (Am - G) * (Am - G);
        for (int b = 1; b <= c; ++b) {
            const double n = t.ncell[a][b], m = t.meang[a][b];
            const double d = m - Am - t.Bmeans[b - 1] + G;
            t.SSI += n * d * d;
            if (model == Ttwowaymodel::nested)
                t.SSB += n * (m - Am) * (m - Am);
        }
    }
    if (model != Ttwowaymodel::nested)
        for (int b = 1; b <= c; ++b)
            t.SSB += t.nB[b - 1] * (t.Bmeans[b - 1] - G) * (t.Bmeans[b - 1] - G);

    t.dfT = N - 1;
    t.dfW = N - r * c;
    t.dfA = r - 1;
    t.dfB = model == Ttwowaymodel::nested ? r * (c - 1) : c - 1;
    t.dfI = (r - 1) * (c - 1);
    if (t.dfW <= 0) {
        t.error = "Need more than one value for each level combination (use 2-way ANOVA without replication)";
        return t;
    }
    t.MSW = t.SSW / t.dfW;
    if (t.MSW == 0) {
        t.error = "Zero variance - ANOVA failed";
        return t;
    }
    t.MSA = meansquare(t.SSA, t.dfA);
    t.MSB = meansquare(t.SSB, t.dfB);
    t.MSI = meansquare(t.SSI, t.dfI);

    double denA = t.MSW, denB = t.MSW;
    int dfdenA = t.dfW, dfdenB = t.dfW;
    if (model == Ttwowaymodel::random) {
        denA = denB = t.MSI;
        dfdenA = dfdenB = t.dfI;
    } else if (model == Ttwowaymodel::nested) {
        denA = t.MSB;
        dfdenA = t.dfB;
    }
    t.FA = ratioornone(t.MSA, denA);
    t.FB = ratioornone(t.MSB, denB);
    t.FI = ratioornone(t.MSI, t.MSW);
    t.pA = fuppertail(t.FA, t.dfA, dfdenA);
    t.pB = fuppertail(t.FB, t.dfB, dfdenB);
    t.pI = fuppertail(t.FI, t.dfI, t.dfW);

    if (model == Ttwowaymodel::random && t.balanced) {
        // Expected mean squares of the balanced random model.
        const double n = t.ncell[1][1];
        const double MSI = t.MSI == MISSING ? 0 : t.MSI;
        t.varAB = t.MSI == MISSING ? MISSING : (MSI - t.MSW) / n;
        const double nvarAB = t.varAB == MISSING ? 0 : n * t.varAB;
        t.varA = t.MSA == MISSING ? MISSING : (t.MSA - t.MSW - nvarAB) / (c * n);
        t.varB = t.MSB == MISSING ? MISSING : (t.MSB - t.MSW - nvarAB) / (r * n);
        t.varE = t.MSW;
    }
    t.status = Ttwowayanova::ok;
    return t;
}

} // namespace

// The data are divided by the power of two of their largest magnitude first
// (exact), so that sums of squares of values beyond 1e154 or below 1e-154
// neither overflow nor underflow, and less their first value, so that values
// sharing a large offset keep the digits in which they differ: F and p are
// those of the data at any scale and offset. Means are brought back to the
// data's units, sums of squares, mean squares and variance components
// multiplied by 2^2e (infinite, shown "NA", where not representable).
Ttwowayanova twowayanova(const Ttwowayrows &rows, Ttwowaymodel model) {
    Ttwowayrows scaled = rows;
    const Tpowershift shift = powershiftof(rows.x.data(), rows.x.size());
    const int e = shift.e;
    for (double &x : scaled.x)
        x = shift.scaled(x);
    Ttwowayanova t = twowayanovascaled(scaled, model);
    t.leftout = static_cast<int>(std::count(rows.x.begin(), rows.x.end(), MISSING));
    t.scaleexponent = e;
    t.scaledMSW = t.MSW;
    for (int a = 1; a < t.meang.length(); ++a)
        for (int b = 1; b < t.meang.rowlength(); ++b)
            t.meang[a][b] = shift.location(t.meang[a][b]);
    for (std::vector<double> *v : {&t.Ameans, &t.Bmeans})
        for (double &x : *v)
            x = shift.location(x);
    for (double *x : {&t.SSA, &t.SSB, &t.SSI, &t.SSW, &t.SST, &t.MSA, &t.MSB, &t.MSI, &t.MSW, &t.varA, &t.varB,
                      &t.varAB, &t.varE})
        *x = powerunscale(*x, 2 * e);
    return t;
}

int cicchettik(int r, int c) {
    // Rows: the smaller number of levels s = 2..7; columns: the larger l = 2..7.
    static const int table[6][6] = {
        {3, 5, 6, 8, 9, 10},
        {0, 7, 8, 10, 12, 13},
        {0, 0, 10, 12, 14, 16},
        {0, 0, 0, 15, 17, 19},
        {0, 0, 0, 0, 19, 22},
        {0, 0, 0, 0, 0, 25},
    };
    const int s = std::min(r, c), l = std::max(r, c);
    if (s >= 2 && l <= 7)
        return table[s - 2][l - 2];
    return r * c;
}

namespace {

double tukeyp(double Q, int k, int df) {
    if (Q == MISSING || !std::isfinite(Q))
        return MISSING;
    const double P = studrangeptukey(Q, 1, k, df);
    return std::isfinite(P) ? 1 - P : MISSING;
}

// The Q of two means with counts ni, nj, the form the two-way window has
// always used; with equal counts it is Tukey's |mi - mj| / sqrt(MSW / n).
// MISSING when the mean square is not a positive number that can be
// represented (data beyond about 1e154 or below 1e-154).
double cellq(double mi, double mj, double ni, double nj, double MSW) {
    if (MSW == MISSING || !(MSW > 0) || !std::isfinite(MSW))
        return MISSING;
    return std::fabs(mi - mj) / std::sqrt(MSW / std::sqrt(ni * nj));
}

// A mean in the units the computation used (exact: a power of two).
double scaledmean(double m, const Ttwowayanova &t) { return isknown(m) ? std::ldexp(m, -t.scaleexponent) : m; }

} // namespace

std::vector<Tposthocpair> tukeylevels(const Ttwowayanova &t, bool factorB) {
    const std::vector<double> &means = factorB ? t.Bmeans : t.Ameans;
    const std::vector<int> &n = factorB ? t.nB : t.nA;
    std::vector<Tposthocpair> pairs;
    const int k = static_cast<int>(means.size());
    for (int i = 1; i <= k; ++i)
        for (int j = i + 1; j <= k; ++j) {
            Tposthocpair p;
            p.i = i;
            p.j = j;
            p.Q = cellq(scaledmean(means[i - 1], t), scaledmean(means[j - 1], t), n[i - 1], n[j - 1], t.scaledMSW);
            p.p = tukeyp(p.Q, k, t.dfW);
            pairs.push_back(p);
        }
    return pairs;
}

long long unconfoundedpairs(int r, int c) {
    // Pairs within a row of cells plus pairs within a column.
    return static_cast<long long>(r) * c * (c - 1) / 2 + static_cast<long long>(c) * r * (r - 1) / 2;
}

std::vector<Tposthocpair> tukeycells(const Ttwowayanova &t) {
    std::vector<Tposthocpair> pairs;
    const int k = cicchettik(t.r, t.c);
    for (int a = 1; a <= t.r; ++a)
        for (int b = 1; b <= t.c; ++b)
            for (int a2 = a; a2 <= t.r; ++a2)
                for (int b2 = 1; b2 <= t.c; ++b2) {
                    if (a2 == a && b2 <= b)
                        continue;
                    if (a2 != a && b2 != b)
                        continue;
                    Tposthocpair p;
                    p.a1 = a;
                    p.b1 = b;
                    p.a2 = a2;
                    p.b2 = b2;
                    p.Q = cellq(scaledmean(t.meang[a][b], t), scaledmean(t.meang[a2][b2], t), t.ncell[a][b],
                                t.ncell[a2][b2], t.scaledMSW);
                    p.p = tukeyp(p.Q, k, t.dfW);
                    pairs.push_back(p);
                }
    return pairs;
}

Ttwowayrepmeas twowayrepmeas(const Trepmeasrows &rows, int a, int b, int s) {
    Ttwowayrepmeas t;
    const int N = static_cast<int>(rows.x.size());
    t.N = N;
    t.a = a;
    t.b = b;
    t.s = s;
    for (int i = 0; i < N; ++i)
        if (rows.x[i] == MISSING) {
            t.error = "Missing values not allowed (row " + rows.rownames[static_cast<std::size_t>(i)] + ")";
            return t;
        }
    const std::string layout = "Each subject must have exactly one entry for each combination of levels";
    // A complete layout has exactly a b s rows; checking that first also
    // bounds the tables below by the number of rows.
    if (static_cast<long long>(a) * b * s != N) {
        t.error = layout;
        return t;
    }
    std::vector<int> seen(static_cast<std::size_t>(N), 0);
    for (int i = 0; i < N; ++i) {
        const std::size_t at = (static_cast<std::size_t>(rows.s[i] - 1) * a + (rows.a[i] - 1)) * b + (rows.b[i] - 1);
        if (seen[at]++ > 0) {
            t.error = layout;
            return t;
        }
    }
    TarrayDD cell(a + 1, b + 1), AS(a + 1, s + 1), BS(b + 1, s + 1);
    std::vector<double> Asum(a + 1, 0.0), Bsum(b + 1, 0.0), Ssum(s + 1, 0.0);
    // The sums are formed on the values less the first: the squared sums of
    // values sharing a large offset (near 1e9, say) would cancel in the
    // differences below with all the digits in which the values differ.
    const double c = N > 0 ? rows.x[0] : 0;
    double G = 0, Y = 0;
    for (int i = 0; i < N; ++i) {
        const double x = rows.x[i] - c;
        cell[rows.a[i]][rows.b[i]] += x;
        AS[rows.a[i]][rows.s[i]] += x;
        BS[rows.b[i]][rows.s[i]] += x;
        Asum[rows.a[i]] += x;
        Bsum[rows.b[i]] += x;
        Ssum[rows.s[i]] += x;
        G += x;
        Y += x * x;
    }
    t.meang.setlength(a + 1, b + 1);
    auto sq = [](double v) { return v * v; };
    double bA = 0, bB = 0, bAB = 0, bS = 0, bAS = 0, bBS = 0;
    for (int i = 1; i <= a; ++i) {
        bA += sq(Asum[i]) / (b * s);
        for (int j = 1; j <= b; ++j) {
            t.meang[i][j] = c + cell[i][j] / s;
            bAB += sq(cell[i][j]) / s;
        }
        for (int k = 1; k <= s; ++k)
            bAS += sq(AS[i][k]) / b;
    }
    for (int j = 1; j <= b; ++j) {
        bB += sq(Bsum[j]) / (a * s);
        for (int k = 1; k <= s; ++k)
            bBS += sq(BS[j][k]) / a;
    }
    for (int k = 1; k <= s; ++k)
        bS += sq(Ssum[k]) / (a * b);
    const double CF = G * G / N;
    t.SSA = bA - CF;
    t.SSB = bB - CF;
    t.SSAB = bAB - bA - bB + CF;
    t.SSAS = bAS - bA - bS + CF;
    t.SSBS = bBS - bB - bS + CF;
    t.SSABS = Y - bAB - bAS - bBS + bA + bB + bS - CF;
    t.SST = Y - CF;
    t.dfA = a - 1;
    t.dfB = b - 1;
    t.dfAB = (a - 1) * (b - 1);
    t.dfAS = (a - 1) * (s - 1);
    t.dfBS = (b - 1) * (s - 1);
    t.dfABS = (a - 1) * (b - 1) * (s - 1);
    t.dfT = N - 1;
    t.MSA = meansquare(t.SSA, t.dfA);
    t.MSB = meansquare(t.SSB, t.dfB);
    t.MSAB = meansquare(t.SSAB, t.dfAB);
    t.MSAS = meansquare(t.SSAS, t.dfAS);
    t.MSBS = meansquare(t.SSBS, t.dfBS);
    t.MSABS = meansquare(t.SSABS, t.dfABS);
    t.FA = ratioornone(t.MSA, t.MSAS);
    t.FB = ratioornone(t.MSB, t.MSBS);
    t.FAB = ratioornone(t.MSAB, t.MSABS);
    t.pA = fuppertail(t.FA, t.dfA, t.dfAS);
    t.pB = fuppertail(t.FB, t.dfB, t.dfBS);
    t.pAB = fuppertail(t.FAB, t.dfAB, t.dfABS);
    return t;
}
