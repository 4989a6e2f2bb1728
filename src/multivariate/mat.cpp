/*
 * Computes dissimilarities between samples and estimates an environmental value for a sample from
 * its nearest modern ones. The data pass through in a fixed order: matsplit checks the selection
 * and turns the taxa into proportions, matnewdistance builds the modern and the downcore matrix
 * with a default threshold, and matrecon is then run on either matrix. Both matrices come from
 * matdissimilarity, which prepares per-row data once and lets threads share one read-only pair
 * calculator. Long loops ask a pacer whether to go on, and a stop is reported apart from a
 * failure, so callers look at the stop flag before they trust a result.
 */
#include "multivariate/mat.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "numlib/descriptive.h"
#include "numlib/parallel.h"
#include "numlib/runpart.h"
#include "numlib/teampacer.h"

namespace {

// What a measure needs besides the two rows: the standard deviations of the
// modern taxa (sqrdstdeuclid) and, for a row without missing cells, its
// square roots (sqrdchord), taken once per row instead of once per pair.
struct Tmatrowdata {
    // The roots are filled for the squared chord measure and sd for the standardised one; under
    // the other measures they stay empty and are not read.
    TarrayDD root1, root2;
    TarrayE sd;
};

// The sum S over the usable taxa of one pair and the count c of them; the
// fast form when both rows are complete (no test per taxon, so the compiler
// can vectorise it) gives the same sum in the same order.
template <Tmatmeasure M> struct Tterm;

template <> struct Tterm<Tmatmeasure::manhattan> {
    static double f(double x, double y) { return std::fabs(x - y); }
};
template <> struct Tterm<Tmatmeasure::sqrdeuclid> {
    static double f(double x, double y) { return (x - y) * (x - y); }
};
template <> struct Tterm<Tmatmeasure::canberra> {
    // For x = 0.3 and y = 0.1 this is 0.2 / 0.4 = 0.5. A taxon absent from both rows would divide
    // 0 by 0, so it adds 0.
    static double f(double x, double y) { return x + y != 0 ? std::fabs(x - y) / (x + y) : 0.0; }
};
template <> struct Tterm<Tmatmeasure::sqrdchi2> {
    // With 0.3 and 0.1 the term is 0.04 / 0.4 = 0.1; the test on the sum again keeps 0 / 0 out.
    static double f(double x, double y) { return x + y != 0 ? (x - y) * (x - y) / (x + y) : 0.0; }
};
template <> struct Tterm<Tmatmeasure::sqrdchord> {
    static double f(double x, double y) {
        const double d = std::sqrt(x) - std::sqrt(y);
        return d * d;
    }
};

// Scales S to all ntax taxa; false for c = 0.
bool scaled(double S, int c, int ntax, double &d) {
    if (c == 0) {
        d = 0;
        return false;
    }
    // With 10 taxa of which 8 are usable, a sum of 0.4 becomes 10 * 0.4 / 8 = 0.5. A complete pair
    // takes S as it is, which spares it the rounding of a multiplication and a division.
    d = c == ntax ? S : ntax * S / c;
    return true;
}

// Holds references to the matrices, the row data and the completeness flags, so these must outlive
// it. Its methods are const and write nothing but the caller's d, which is what lets several
// threads use one object.
class Tmatpairs {
  public:
    Tmatpairs(Tmatmeasure m, const TarrayDD &a1, const TarrayDD &a2, int ntax, const Tmatrowdata &rd,
              const std::vector<char> &complete1, const std::vector<char> &complete2)
        : m_(m), a1_(a1), a2_(a2), ntax_(ntax), rd_(rd), c1_(complete1), c2_(complete2) {}

    bool pair(int i, int j, double &d) const {
        const double *x = a1_[i].data(), *y = a2_[j].data();
        // The fast sums skip the test for missing cells, so both rows have to be complete; one
        // missing value would otherwise enter the sum as a number.
        const bool complete = c1_[static_cast<std::size_t>(i)] && c2_[static_cast<std::size_t>(j)];
        switch (m_) {
        case Tmatmeasure::manhattan:
            return termsum<Tmatmeasure::manhattan>(x, y, complete, d);
        case Tmatmeasure::sqrdeuclid:
            return termsum<Tmatmeasure::sqrdeuclid>(x, y, complete, d);
        case Tmatmeasure::canberra:
            return termsum<Tmatmeasure::canberra>(x, y, complete, d);
        case Tmatmeasure::sqrdchi2:
            return termsum<Tmatmeasure::sqrdchi2>(x, y, complete, d);
        case Tmatmeasure::sqrdchord:
            if (complete) {
                // Works on the roots taken beforehand. The terms and their order are those of
                // termsum, so a complete pair gets the same value as it would from the slower
                // form.
                const double *rx = rd_.root1[i].data(), *ry = rd_.root2[j].data();
                double S = 0;
                for (int t = 1; t <= ntax_; ++t) {
                    const double e = rx[t] - ry[t];
                    S += e * e;
                }
                return scaled(S, ntax_, ntax_, d);
            }
            return termsum<Tmatmeasure::sqrdchord>(x, y, false, d);
        case Tmatmeasure::sqrdcosine:
            return cosine(x, y, d);
        case Tmatmeasure::sqrdstdeuclid:
            return stdeuclid(x, y, d);
        case Tmatmeasure::braycurtis:
            return braycurtis(x, y, d);
        }
        // The cases above return for each named measure; this end is reached only by a number
        // outside the enumeration, and d is set so that the caller does not read an unset value.
        d = 0;
        return true;
    }

  private:
    // M is a template argument so that the choice of term is settled at compile time and no switch
    // runs inside the loop over the taxa.
    template <Tmatmeasure M> bool termsum(const double *x, const double *y, bool complete, double &d) const {
        double S = 0;
        int c = 0;
        if (complete) {
            for (int t = 1; t <= ntax_; ++t)
                S += Tterm<M>::f(x[t], y[t]);
            c = ntax_;
        } else {
            for (int t = 1; t <= ntax_; ++t)
                if (isknown(x[t]) && isknown(y[t])) {
                    S += Tterm<M>::f(x[t], y[t]);
                    ++c;
                }
        }
        return scaled(S, c, ntax_, d);
    }

    // Needs two passes, since the lengths of both rows over their shared taxa must be known before
    // a cell can be divided by them. Rows (3, 4) and (4, 3) both have length 5, so the sum is (0.6
    // - 0.8)^2 + (0.8 - 0.6)^2 = 0.08.
    bool cosine(const double *x, const double *y, double &d) const {
        double A = 0, B = 0;
        int c = 0;
        for (int t = 1; t <= ntax_; ++t)
            if (isknown(x[t]) && isknown(y[t])) {
                A += x[t] * x[t];
                B += y[t] * y[t];
                ++c;
            }
        double S = 0;
        if (A != 0 && B != 0) {
            const double ra = std::sqrt(A), rb = std::sqrt(B);
            for (int t = 1; t <= ntax_; ++t)
                if (isknown(x[t]) && isknown(y[t])) {
                    const double e = x[t] / ra - y[t] / rb;
                    S += e * e;
                }
        }
        return scaled(S, c, ntax_, d);
    }

    bool stdeuclid(const double *x, const double *y, double &d) const {
        double S = 0;
        int c = 0;
        for (int t = 1; t <= ntax_; ++t)
            if (isknown(x[t]) && isknown(y[t])) {
                // Counted before the deviation is looked at, so a taxon that does not vary still
                // weighs in the scaling, while the test below keeps it from dividing by 0.
                ++c;
                const double s = rd_.sd[t];
                if (s > 0)
                    S += (x[t] - y[t]) * (x[t] - y[t]) / s;
            }
        return scaled(S, c, ntax_, d);
    }

    bool braycurtis(const double *x, const double *y, double &d) const {
        double N = 0, D = 0;
        int c = 0;
        for (int t = 1; t <= ntax_; ++t)
            if (isknown(x[t]) && isknown(y[t])) {
                N += std::fabs(x[t] - y[t]);
                D += x[t] + y[t];
                ++c;
            }
        // For rows (0.6, 0.4) and (0.2, 0.8) this is 0.8 / 2 = 0.4. With values of 0 or more the
        // ratio can pass 1 only by rounding, which the minimum cuts off.
        d = D != 0 ? std::min(N / D, 1.0) : 0.0;
        return c > 0;
    }

    Tmatmeasure m_;
    const TarrayDD &a1_, &a2_;
    int ntax_;
    const Tmatrowdata &rd_;
    const std::vector<char> &c1_, &c2_;
};

// Which rows 1..M of a have every taxon known.
std::vector<char> completerows(const TarrayDD &a, int M, int ntax) {
    std::vector<char> c(static_cast<std::size_t>(M) + 1, 1);
    for (int i = 1; i <= M; ++i)
        for (int t = 1; t <= ntax; ++t)
            if (!isknown(a[i][t]))
                c[static_cast<std::size_t>(i)] = 0;
    return c;
}

// Incomplete rows are passed over, because the root of a missing value has no meaning and pair()
// reads a root row only when both rows are complete.
TarrayDD roots(const TarrayDD &a, int M, int ntax, const std::vector<char> &complete) {
    TarrayDD r(M + 1, ntax + 1);
    for (int i = 1; i <= M; ++i)
        if (complete[static_cast<std::size_t>(i)])
            for (int t = 1; t <= ntax; ++t)
                r[i][t] = std::sqrt(a[i][t]);
    return r;
}

// The standard deviation of each taxon over the known cells of a (divisor
// n - 1; 0 when fewer than two cells are known).
TarrayE taxonsd(const TarrayDD &a, int M, int ntax) {
    TarrayE sd(ntax + 1);
    for (int t = 1; t <= ntax; ++t) {
        double sum = 0;
        int n = 0;
        for (int i = 1; i <= M; ++i)
            if (isknown(a[i][t])) {
                sum += a[i][t];
                ++n;
            }
        if (n < 2)
            continue;
        // The mean needs a first pass over the known cells before the squares can be summed; both
        // passes skip the same missing cells, so n fits them both.
        const double mean = sum / n;
        double ss = 0;
        for (int i = 1; i <= M; ++i)
            if (isknown(a[i][t]))
                ss += (a[i][t] - mean) * (a[i][t] - mean);
        sd[t] = std::sqrt(ss / (n - 1));
    }
    return sd;
}

// Sorts b[0..n-1] ascending in pieces, asking the pacer between them: the
// 5 x 10^7 pairs of 10^4 samples take seconds in one std::sort. Blocks of
// 2^16 sorted, then merged pairwise; false when the pacer said stop (b then
// in no particular order).
bool pacedsort(double *b, int n, Tpacer &pacer, int percent) {
    // As an example, n = 150000 gives three blocks starting at 0, 65536 and 131072. The first
    // merge joins the first two, the third has no partner and waits, and the second merge joins it
    // to the rest.
    constexpr int block = 1 << 16;
    for (int i = 0; i < n; i += block) {
        if (!pacer.goon(percent))
            return false;
        std::sort(b + i, b + std::min(i + block, n));
    }
    // The widths and positions are long long because i + 2 * w can pass the range of int before it
    // is cut back to n.
    for (long long w = block; w < n; w *= 2)
        for (long long i = 0; i + w < n; i += 2 * w) {
            if (!pacer.goon(percent))
                return false;
            // The right-hand run may be shorter than w, so its end is limited to n. Both runs are
            // already sorted, which inplace_merge requires.
            std::inplace_merge(b + i, b + i + w, b + std::min<long long>(i + 2 * w, n));
        }
    return true;
}

} // namespace

// The order has to match the enumeration, since the window fills its combo from this list and
// casts the chosen index to a Tmatmeasure.
const std::vector<const char *> &matmeasurenames() {
    static const std::vector<const char *> names{"Manhattan",          "Squared Euclidean", "Squared cosine",
                                                 "Canberra",           "Sqrd std Euclidean", "Squared chord",
                                                 "Squared chi2",       "Bray-Curtis"};
    return names;
}

bool matdissimilarity(Tmatmeasure measure, TarrayDD &dist, const TarrayDD &arr1, const TarrayDD &arr2, int M1,
                      int M2, int ntax, int threads, const Trunhooks &hooks, bool *stopped) {
    const std::vector<char> complete1 = completerows(arr1, M1, ntax);
    // Sameness is judged by address, so passing one matrix twice spares the second scan, and
    // likewise the second set of roots below.
    const std::vector<char> complete2 = &arr1 == &arr2 ? complete1 : completerows(arr2, M2, ntax);
    Tmatrowdata rd;
    if (measure == Tmatmeasure::sqrdchord) {
        rd.root1 = roots(arr1, M1, ntax, complete1);
        rd.root2 = &arr1 == &arr2 ? rd.root1 : roots(arr2, M2, ntax, complete2);
    }
    if (measure == Tmatmeasure::sqrdstdeuclid)
        rd.sd = taxonsd(arr2, M2, ntax);
    const Tmatpairs pairs(measure, arr1, arr2, ntax, rd, complete1, complete2);
    // Several threads may find a pair without a usable taxon; they only ever store false, so the
    // order in which they do it does not matter.
    std::atomic<bool> ok{true};
    // The product is formed in double, as rows times rows times taxa soon exceeds an int: 10000 *
    // 10000 * 100 is 10^10.
    if (threads <= 0)
        threads = threadsfor(static_cast<double>(M1) * M2 * std::max(ntax, 1), 2.0e6);
    Tteampacer pacer(hooks);
    std::atomic<int> rowsdone{0};
    parallelrows(M1, threads, [&](int i) {
        // Leaving the lambda skips just this row, so after a stop the remaining rows must get the
        // same answer here for the work to run out.
        if (!pacer.goon([&] { return 100.0 * rowsdone.load(std::memory_order_relaxed) / M1; }))
            return;
        auto row = dist[i];
        // The matrix may come without a zero fill, so the unused column 0 is written too; row 0
        // stays as it was.
        row[0] = 0.0;
        for (int j = 1; j <= M2; ++j) {
            // Left unset on purpose to cost nothing, because pair() stores a value on each of its
            // paths, also when it returns false.
            double d;
            if (!pairs.pair(i, j, d))
                ok = false;
            row[j] = d;
        }
        rowsdone.fetch_add(1, std::memory_order_relaxed);
    });
    // The flag is set here but never cleared, so the caller has to start it at false.
    if (stopped != nullptr && pacer.stopped())
        *stopped = true;
    return ok;
}

std::string matsplit(Tmyarray &a, Tmatdata &out) {
    const int rows = a.numrows;
    const int ntax = a.numcolumns - 1;
    int nmod = 0;
    // Column 1 holds the environmental value, and the leading run of known values gives the modern
    // samples.
    while (nmod < rows && isknown(a.arr[nmod + 1][1]))
        ++nmod;
    if (nmod == 0)
        return "No modern samples specified";
    if (nmod == rows)
        return "No downcore samples specified";
    int npal = 0;
    // Counts the run of missing values that follows. For known, known, missing, known it gives
    // nmod = 2 and npal = 1, and as 3 is less than the 4 rows the selection is refused.
    while (nmod + npal < rows && !isknown(a.arr[nmod + npal + 1][1]))
        ++npal;
    if (nmod + npal < rows)
        return "Modern and downcore samples must be in contiguous rows";
    if (nmod < 2)
        return "At least two modern samples required";
    // Every row is checked before any is changed, so a refusal leaves the
    // selection as it came.
    TarrayE sums(rows + 1);
    for (int k = 1; k <= rows; ++k) {
        const std::string &name = nameat(a.rownames, k);
        double s = 0;
        for (int t = 2; t <= ntax + 1; ++t) {
            const double v = a.arr[k][t];
            if (!isknown(v))
                return "Missing values not allowed (row " + name + ")";
            if (v < 0)
                return "Negative values not allowed (row " + name + ")";
            s += v;
        }
        // Negative values have been refused by now, so a zero sum means a row of zeros, which
        // could not be turned into proportions.
        if (s == 0)
            return "Row " + name + " has sum zero - please remove";
        sums[k] = s;
    }
    // Counts 2, 3 and 5 become 0.2, 0.3 and 0.5. Since the caller's array itself is changed, later
    // use of it, such as the score plot, sees proportions.
    for (int k = 1; k <= rows; ++k)
        for (int t = 2; t <= ntax + 1; ++t)
            a.arr[k][t] /= sums[k];
    out.ntax = ntax;
    out.nmod = nmod;
    out.npal = npal;
    out.modernarr = TarrayDD(nmod + 1, ntax + 1);
    out.palarr = TarrayDD(npal + 1, ntax + 1);
    out.env = TarrayE(nmod + 1);
    for (int i = 1; i <= nmod; ++i) {
        out.env[i] = a.arr[i][1];
        // The taxa move one column to the left, because the array keeps the environmental variable
        // in column 1 and the matrices hold taxa alone.
        for (int t = 1; t <= ntax; ++t)
            out.modernarr[i][t] = a.arr[i][t + 1];
    }
    for (int p = 1; p <= npal; ++p)
        for (int t = 1; t <= ntax; ++t)
            out.palarr[p][t] = a.arr[nmod + p][t + 1];
    return {};
}

bool matnewdistance(const Tmatdata &data, Tmatmeasure measure, Tmatdistances &out, int threads,
                    const Trunhooks &hooks) {
    const int nmod = data.nmod, npal = data.npal;
    // Each matrix's share of the bar is its share of the rows.
    const int split = static_cast<int>(100.0 * nmod / std::max(nmod + npal, 1));
    out.stopped = false;
    // Neither matrix is zeroed first: each row is written whole between the
    // questions of Stop, where the zero fill of 10^4 x 10^4 cells took
    // seconds before the first.
    out.moddist = TarrayDD::unfilled(nmod + 1, nmod + 1);
    bool ok = matdissimilarity(measure, out.moddist, data.modernarr, data.modernarr, nmod, nmod, data.ntax, threads,
                               runpart(hooks, 0, split), &out.stopped);
    // True here means no more than that no measure failed; the threshold and the second matrix do
    // not exist yet.
    if (out.stopped)
        return true;
    const int P = nmod * (nmod - 1) / 2;
    out.ndist = P;
    out.moddist_vec = TarrayE(P + 1);
    int k = 0;
    // Takes the pairs below the diagonal, (2,1), (3,1), (3,2) and so on, so a pair counts once and
    // the zero distances of samples to themselves stay out.
    for (int i = 2; i <= nmod; ++i)
        for (int j = 1; j < i; ++j)
            out.moddist_vec[++k] = out.moddist[i][j];
    // Sorting doubles gives one order whatever the algorithm.
    Tpacer pacer(hooks);
    // pacedsort counts from 0, so it is handed the address of element 1 and the unused element 0
    // stays in place.
    if (!pacedsort(&out.moddist_vec[0] + 1, P, pacer, split)) {
        out.stopped = true;
        return true;
    }
    // Twenty modern samples give 190 pairs and so the 19th smallest distance. Four samples give 6
    // pairs and a threshold of 0, under which an analog at a distance above 0 lies beyond the
    // limit.
    const int kth = P / 10;
    out.dist_threshold = kth >= 1 ? out.moddist_vec[kth] : 0.0;
    out.crossdist = TarrayDD::unfilled(npal + 1, nmod + 1);
    // The call stands before the && so that the second matrix is computed whatever the first one
    // returned.
    ok = matdissimilarity(measure, out.crossdist, data.palarr, data.modernarr, npal, nmod, data.ntax, threads,
                          runpart(hooks, split, 100), &out.stopped) &&
         ok;
    return out.stopped || ok;
}

bool matrecon(const TarrayDD &dist, const TarrayE &modenv, TarrayE &palenv, int Mmod, int Mpal, bool leaveout,
              const Tmatoptions &o, int threads, const Trunhooks &hooks) {
    if (threads <= 0)
        threads = threadsfor(static_cast<double>(Mpal) * Mmod * 12, 2.0e6);
    Tteampacer pacer(hooks);
    std::atomic<int> done{0};
    parallelrows(Mpal, threads, [&](int p) {
        if (!pacer.goon([&] { return 100.0 * done.fetch_add(0, std::memory_order_relaxed) / Mpal; }))
            return;
        // Counted as begun: the per cent is only what the bar shows.
        done.fetch_add(1, std::memory_order_relaxed);
        // Made anew for each target, so threads share no working space.
        TarrayE d(Mmod + 1), idx(Mmod + 1);
        for (int m = 1; m <= Mmod; ++m) {
            d[m] = dist[p][m];
            // The sample number travels with its distance through the sort; it is kept as a double
            // and cast back where the environmental value is looked up.
            idx[m] = m;
        }
        heapsortvec2(Mmod, d, idx);
        // Moves the ranks up by one. The last place keeps a stale copy, so nretain must stay at or
        // below Mmod - 1.
        if (leaveout)
            for (int m = 1; m < Mmod; ++m) {
                d[m] = d[m + 1];
                idx[m] = idx[m + 1];
            }
        auto env = [&](int i) { return modenv[static_cast<int>(idx[i])]; };
        // Past this test the nearest analog lies within the threshold, so the loop takes in at
        // least one and wsum is above 0. Under inverse dissimilarity d[1] is also above 0, and the
        // rising order keeps the later divisors so.
        if ((d[1] == 0 && o.weighting != Tmatweighting::equal) || d[1] > o.dist_threshold) {
            palenv[p] = env(1);
            return;
        }
        double sum = 0, wsum = 0;
        for (int i = 1; i <= o.nretain; ++i) {
            if (d[i] > o.dist_threshold)
                continue;
            // Distances 0.2 and 0.4 with values 10 and 16 give weights 5 and 2.5 and the mean 90 /
            // 7.5 = 12; equal weights would give 13.
            const double w = o.weighting == Tmatweighting::equal                  ? 1.0
                             : o.weighting == Tmatweighting::inversedissimilarity ? 1.0 / d[i]
                                                                                  : 1.0 / i;
            sum += w * env(i);
            wsum += w;
            // Tested after the analog has been added, so the one that makes the jump still counts.
            // From 0.10 to 0.15 is a rise of 50 per cent, which ends the loop at a level of 40.
            if (o.jump && i >= 2) {
                const double J = d[i - 1] == 0 ? 100.0 : (d[i] / d[i - 1] - 1.0) * 100.0;
                if (J >= o.jump_threshold)
                    break;
            }
        }
        palenv[p] = sum / wsum;
    });
    return !pacer.stopped();
}

double matrmsep(const TarrayE &env, const TarrayE &recon, int n) {
    double ss = 0;
    for (int i = 1; i <= n; ++i)
        ss += (recon[i] - env[i]) * (recon[i] - env[i]);
    return std::sqrt(ss / n);
}

// The deviations are taken without a count, so both vectors should hold just the n samples. A
// constant vector would make the divisor 0; the window's plot tests for that before it calls this.
double matr2(const TarrayE &env, const TarrayE &recon, int n) {
    const double r = veccovariance(env, recon, n) / (vecstdev(env) * vecstdev(recon));
    return r * r;
}
