/*
 * Tests whether groups of rows differ in their distances, by permuting the group labels, for one
 * factor, for repeated measures and for two crossed factors. The distances are squared once into a
 * Tsquaredpairs, and the sums of squares of any labelling are then sums over pairs with equal
 * labels, so a permutation only regroups stored numbers. The refusal functions have to be passed
 * first: the computing ones use labels as indices and divide by group sizes without checking.
 * permanovawhole tests all groups and leaves in its result what permanovapairs needs to test them
 * two by two. A plan tells permutationtest how to shuffle and how to get the statistic.
 */
#include "multivariate/permanova.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "anova/anovatests.h"
#include "numlib/distances.h"
#include "shared/permutationtest.h"
#include "numlib/powerscale.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t UNKNOWNGROUP = 2147483647;

} // namespace

// The distances are divided by a common power of two before squaring, which is exact barring
// underflow and keeps the squares of extreme values in range. The F ratios do not depend on the
// factor; sums of squares that are reported have to go through unscaled.
Tsquaredpairs::Tsquaredpairs(const Ttriangle &dist, int32_t n_)
    : n(n_), unit(powerscaleexponent(dist.data(), Ttriangle::count(dist.size()))) {
    // Only pairs with j < i are kept, row after row: pair (i, j) sits at (i - 1)(i - 2) / 2 + j -
    // 1, so (3, 1) is at 1 and (4, 2) at 4. For n = 0 the size is zero.
    d2_.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n > 0 ? n - 1 : 0) / 2);
    std::size_t k = 0;
    for (int32_t i = 2; i <= n; ++i) {
        const double *row = dist.row(i) - 1; // row[j] is (i, j)
        for (int32_t j = 1; j < i; ++j) {
            const double d = std::ldexp(row[j], -unit);
            d2_[k] = d * d;
            total += d2_[k++];
        }
    }
}

// Fills sums[0..nlabels], so the caller must provide nlabels + 1 places, and labels must lie in
// that range. A label with fewer than two rows gets 0. The work grows with the squares of the
// group sizes, not with the number of all pairs.
void Tsquaredpairs::withinsums(const TarrayI &labels, int32_t nlabels, double *sums) const {
    // The rows of each label in ascending order (a counting sort), then the
    // pairs of each label from the rows of the lower triangle.
    std::vector<int32_t> start(static_cast<std::size_t>(nlabels) + 2, 0), rows(static_cast<std::size_t>(n));
    // Counts go one place beyond their label, so that the running sum turns start[g] into the
    // first position of label g and start[g + 1] into its end. Labels 2, 1, 2 give the starts 0,
    // 0, 1, 3 and the rows 2, 1, 3.
    for (int32_t i = 1; i <= n; ++i)
        ++start[static_cast<std::size_t>(labels[i]) + 1];
    for (int32_t g = 1; g <= nlabels + 1; ++g)
        start[static_cast<std::size_t>(g)] += start[static_cast<std::size_t>(g) - 1];
    {
        // A second set of positions moves forward while the rows are filled in, because start is
        // still needed for the group limits below.
        std::vector<int32_t> next(start.begin(), start.end() - 1);
        for (int32_t i = 1; i <= n; ++i)
            rows[static_cast<std::size_t>(next[static_cast<std::size_t>(labels[i])]++)] = i;
    }
    for (int32_t g = 0; g <= nlabels; ++g) {
        const int32_t *first = rows.data() + start[static_cast<std::size_t>(g)];
        const int32_t size = start[static_cast<std::size_t>(g) + 1] - start[static_cast<std::size_t>(g)];
        double sum = 0;
        for (int32_t a = 1; a < size; ++a) {
            const int32_t i = first[a];
            // Because the rows of a group ascend, each earlier row is smaller than i and its pair
            // lies in the stored triangle. The loop begins at the second row, so i is at least 2
            // and the offset cannot go negative.
            const double *row = d2_.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(i - 2) / 2;
            double s = 0;
            for (int32_t b = 0; b < a; ++b)
                s += row[first[b] - 1];
            sum += s;
        }
        sums[g] = sum;
    }
}

// Sums the pairs whose rows lie a multiple of period apart. With the groups stored as blocks of n
// rows and period n, these are the pairs within one subject: for n = 3, row 7 meets rows 4 and 1.
// The period must be positive or the inner loop would not end.
double Tsquaredpairs::periodicsum(int32_t period) const {
    double sum = 0;
    for (int32_t i = 2; i <= n; ++i)
        for (int32_t j = i - period; j >= 1; j -= period)
            sum += d2_[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(i - 2) / 2 + static_cast<std::size_t>(j - 1)];
    return sum;
}

// Labels move only between the rows of one subject, so each subject keeps one label of each group.
// Subject s of group c is at row (c - 1) * n + s, which holds only for groups in consecutive
// blocks, as repeatedrefusal demands. With n = 4, subject 2 of group 3 is row 10.
void repeatedshuffle(TarrayI &labels, int32_t n, int32_t k, Tdeviates &u) {
    for (int32_t subject = 1; subject <= n; ++subject)
        for (int32_t c = k; c >= 2; --c) {
            const int32_t r = u.position(c);
            std::swap(labels[(r - 1) * n + subject], labels[(c - 1) * n + subject]);
        }
}

void repeatedpairshuffle(TarrayI &labels, int32_t n, Tdeviates &u) {
    for (int32_t subject = 1; subject <= n; ++subject) {
        // A position of 2 swaps the label with itself and leaves the subject as it is; a position
        // of 1 exchanges its two labels.
        const int32_t r = u.position(2);
        std::swap(labels[(r - 1) * n + subject], labels[n + subject]);
    }
}

namespace {

// The one-way statistic of arrangements of labels over a fixed design.
struct Tonewaystat {
    // Held by reference, so the squares must outlive the statistic.
    const Tsquaredpairs &sq;
    int32_t nlabels, k, n; // labels, groups of the design, subjects (0: none)
    std::vector<double> size;
    double sst = 0, sss = 0;

    // Group sizes, the total and the subjects' sum are worked out once, since shuffles that only
    // move labels cannot change them. nlabels is the range of the label numbers and k the number
    // of groups present; for a pair they differ, as its rows keep their original labels.
    Tonewaystat(const Tsquaredpairs &sq_, const TarrayI &labels, int32_t nlabels_, int32_t k_, int32_t subjects)
        : sq(sq_), nlabels(nlabels_), k(k_), n(subjects), size(static_cast<std::size_t>(nlabels_) + 1, 0.0) {
        for (int32_t i = 1; i <= sq.n; ++i)
            size[static_cast<std::size_t>(labels[i])] += 1;
        sst = sq.total / sq.n;
        // Each subject has k rows, so the pairs within subjects divided by k are the variation
        // inside subjects, and the rest of the total is the variation between them.
        if (n > 0)
            sss = sst - sq.periodicsum(n) / k;
    }
    double ssw(const TarrayI &labels) const {
        std::vector<double> sums(static_cast<std::size_t>(nlabels) + 1);
        sq.withinsums(labels, nlabels, sums.data());
        double w = 0;
        // Labels without rows are passed over to avoid dividing by zero, which happens for a pair
        // taken from more than two groups.
        for (int32_t g = 1; g <= nlabels; ++g)
            if (size[static_cast<std::size_t>(g)] > 0)
                w += sums[static_cast<std::size_t>(g)] / size[static_cast<std::size_t>(g)];
        return w;
    }
    // With sst = 10, w = 4, 6 rows and 2 groups, F is (6 / 1) / (4 / 4) = 6. For repeated measures
    // the subjects' share is first taken out of the error: with 3 subjects and sss = 2 the divisor
    // is (4 - 2) / (1 * 2) = 1, and F is 6 again.
    double F(double w) const {
        const double among = (sst - w) / (k - 1);
        if (n == 0)
            return among / (w / (sq.n - k));
        return among / ((w - sss) / (static_cast<double>(k - 1) * (n - 1)));
    }
    double operator()(const TarrayI &labels) const { return F(ssw(labels)); }
    // An error sum that is zero but for rounding.
    bool zeroerror(double w) const { return n > 0 && w - sss <= 1e-12 * sst; }
};

// whole chooses between the test of all groups and that of a pair, which shuffle in different
// ways. The draws stated have to match what the shuffle takes from the generator: repeatedshuffle
// takes k - 1 for each subject and repeatedpairshuffle takes one.
Tpermutationplan oneplan(const Tpermanovaoptions &o, const Tonewaystat &stat, bool whole) {
    Tpermutationplan p;
    p.permutations = o.permutations;
    p.threads = o.threads;
    const int32_t s = stat.sq.n, n = stat.n, k = stat.k;
    if (n == 0 && whole) {
        p.draws = fisheryatesdraws(s);
        p.shuffle = [s](TarrayI &labels, Tdeviates &u) { fisheryates(labels, s, u); };
    } else if (n == 0) {
        p.draws = randomexchangedraws(s);
        p.shuffle = [s](TarrayI &labels, Tdeviates &u) { randomexchanges(labels, s, u); };
    } else if (whole) {
        // A Fisher-Yates pass over the groups within each subject.
        p.draws = n * (k - 1);
        p.shuffle = [n, k](TarrayI &labels, Tdeviates &u) { repeatedshuffle(labels, n, k, u); };
    } else {
        // Each subject's two labels swapped with probability one half.
        p.draws = n;
        p.shuffle = [n](TarrayI &labels, Tdeviates &u) { repeatedpairshuffle(labels, n, u); };
    }
    // The statistic is captured by reference, so the plan may not be used after stat is gone; the
    // sizes in the shuffles are captured by value.
    p.statistic = [&stat](const TarrayI &labels) { return stat(labels); };
    // An estimate of the cost of one permutation: a pass over the rows plus about z * z / 2 pairs
    // for a group of z rows.
    double work = s;
    for (double z : stat.size)
        work += z * z / 2;
    p.work = work;
    return p;
}

} // namespace

// Returns the first reason against the test, or an empty text if there is none. The labels are
// checked here because later code indexes with them directly.
std::string permanovarefusal(const Tmyarray &a) {
    if (a.numrows < 2)
        return "At least two rows required";
    if (a.numgroups1 < 2)
        return "At least two groups required";
    for (int32_t i = 1; i <= a.numrows; ++i)
        if (a.group1nums[i] < 1 || a.group1nums[i] > a.numgroups1)
            return "Group column can not contain unknown values";
    return permanovasizerefusal(a.numrows);
}

// Expects pg above zero and labels in 1..pg, since it divides by the one and indexes with the
// others.
std::string repeatedrefusal(const TarrayI &groups, int32_t M, int32_t pg) {
    if (M % pg != 0)
        return "Repeated measures requires equal N in each group";
    std::vector<int32_t> size(static_cast<std::size_t>(pg) + 1, 0);
    for (int32_t i = 1; i <= M; ++i)
        ++size[static_cast<std::size_t>(groups[i])];
    for (int32_t g = 1; g <= pg; ++g)
        if (size[static_cast<std::size_t>(g)] != M / pg)
            return "Repeated measures requires equal N in each group";
    const int32_t n = M / pg;
    // The position of a row within its block is what identifies the subject. For 6 rows in 2
    // groups, rows 1 to 3 must be group 1 and rows 4 to 6 group 2, so that row 5 is subject 2
    // again.
    for (int32_t i = 1; i <= M; ++i)
        if (groups[i] != (i - 1) / n + 1)
            return "Repeated measures requires each group in one block of consecutive rows";
    return "";
}

int32_t permanovamaxrows() {
    // The triangle of distances and its packed squares (half a matrix each).
    return maxrowsfor(1.0);
}

std::string permanovasizerefusal(int64_t rows) {
    if (rows <= permanovamaxrows())
        return "";
    return "PERMANOVA handles at most " + std::to_string(permanovamaxrows()) +
           " rows: the distances would exceed the memory budget";
}

// Returns true only when a p value has been found; otherwise status gives the reason. The sums of
// squares are stored before the checks for a zero error, so they are there even when F is not.
bool permanovawhole(const Tmyarray &a, const Tpermanovaoptions &o, Tpermanovaresult &r, const Trunhooks &hooks,
                    const std::function<void(const Tpermanovaresult &)> &observed) {
    r = Tpermanovaresult();
    r.M = a.numrows;
    r.pg = a.numgroups1;
    r.repeated = o.repeated;
    // Zero subjects stands for the plain one-way design from here on, in the statistic as well as
    // in the plan.
    r.n = o.repeated ? r.M / r.pg : 0;
    r.permutations = o.permutations;
    r.grouporg = a.group1nums;
    r.pairs.reset(r.pg);
    Tmixedargs mixed = mixedargs(a, o.chooser);
    Ttriangle d;
    const Tpairrownames pairnames(a.rownames); // an undefined pair by the rows' names
    // The distances of 10^4 rows take seconds before the first permutation:
    // they hear the stop too.
    Tpacer pacer(hooks);
    bool computed = false;
    {
        Tdistancestop stop(pacer, 0);
        computed = indexdistances(a.arr, r.M, a.numcolumns, o.index, mixed, d, &r.measuresaid);
    }
    // The stop is asked about before the failure, because a computation broken off by the user may
    // also report that it did not succeed.
    if (pacer.stopped()) {
        r.status = Tpermanovastatus::stopped;
        return false;
    }
    if (!computed) {
        r.status = Tpermanovastatus::distancefailed;
        return false;
    }
    r.mixedchoice = mixed.choice;
    const Tsquaredpairs sq(d, r.M);
    // The squares are stored in sq by now, so the distances can be given up before the
    // permutations begin.
    d.releasestorage();
    const Tonewaystat stat(sq, r.grouporg, r.pg, r.pg, r.n);
    const double ssw = stat.ssw(r.grouporg);
    r.sst = sq.unscaled(stat.sst);
    r.ssw = sq.unscaled(ssw);
    r.sss = sq.unscaled(stat.sss);
    r.sse = sq.unscaled(ssw - stat.sss);
    // Rows that are identical within each group leave nothing to divide by, so the test ends
    // before F.
    if (ssw == 0) {
        r.status = Tpermanovastatus::zerowithin;
        return false;
    }
    if (stat.zeroerror(ssw)) {
        r.status = Tpermanovastatus::zeroerror;
        return false;
    }
    r.F = stat.F(ssw);
    // The caller gets the observed F and sums now and need not wait for the permutations.
    if (observed)
        observed(r);
    TarrayI labels = r.grouporg;
    const Tpermutationcount c = permutationtest(labels, r.F, oneplan(o, stat, true), hooks);
    if (c.stopped) {
        r.status = Tpermanovastatus::stopped;
        return false;
    }
    r.count = c.count;
    r.p = c.p(o.permutations);
    return true;
}

// Needs the result of a successful permanovawhole: groups, subjects and the choice for mixed data
// are taken from r. For pg = 4 there are K = 6 pairs.
bool permanovapairs(const Tmyarray &a, const Tpermanovaoptions &o, Tpermanovaresult &r, const Trunhooks &hooks) {
    const int32_t pg = r.pg, P = o.permutations;
    const int32_t K = pg * (pg - 1) / 2;
    Tmixedargs mixed = mixedargs(a, o.chooser);
    mixed.reuse = true;
    mixed.choice = r.mixedchoice;
    // The distances of a pair (of two groups: all the rows again) hear the
    // stop as those of all rows do.
    Tpacer pacer(hooks);
    Tdistancestop stop(pacer, -1);
    const bool done = eachpair(a, r.grouporg, pg, o.index, mixed, r.pairsfailed,
                               [&](int32_t ga, int32_t gb, Tpairrows &pair, Ttriangle &d, int64_t before) {
        if (pacer.stopped())
            return false;
        const Tsquaredpairs sq(d, pair.s);
        const Tonewaystat stat(sq, pair.labels, pg, 2, r.n);
        const double w = stat.ssw(pair.labels);
        // A pair without error variation is not tested: it is stored with p = 1, no F and a count
        // of 0, and true lets the loop go on. The count is still added so that paircounts keeps
        // one entry for each pair handled.
        if (w == 0 || stat.zeroerror(w)) {
            r.paircounts.push_back(0);
            r.pairs.store(ga, gb, 1.0, NaN, K);
            return true;
        }
        const double F = stat.F(w);
        Tpermutationplan p = oneplan(o, stat, false);
        p.percent = pairpercent(before, P, K);
        const Tpermutationcount c = permutationtest(pair.labels, F, p, hooks);
        if (c.stopped)
            return false;
        r.paircounts.push_back(c.count);
        r.pairs.store(ga, gb, c.p(P), F, K);
        return true;
    });
    // A stop during a pair's distances may leave a matrix its measure
    // refuses: the pairs were stopped, not failed.
    if (!done || pacer.stopped()) {
        r.status = Tpermanovastatus::stopped;
        return false;
    }
    // The untested pairs hold the smallest p of all and are marked first, so
    // the procedure runs over the tested ones.
    r.pairs.seqbonfsig = seqbonferroni(r.pairs.pvals, pg);
    return true;
}

// The pairs are only tried after the test of all groups has succeeded, as they build on what it
// leaves in r.
Tpermanovaresult permanovacompute(const Tmyarray &a, const Tpermanovaoptions &o, const Trunhooks &hooks) {
    Tpermanovaresult r;
    if (permanovawhole(a, o, r, hooks))
        permanovapairs(a, o, r, hooks);
    return r;
}

std::string twowayrefusal(const Tmyarray &a) {
    if (a.numrows < 2)
        return "At least two rows required";
    if (a.numgroups != 2)
        return "Two group columns required";
    const int32_t na = a.numgroups1, nb = a.numgroups2, M = a.numrows;
    if (na < 2 || nb < 2)
        return "At least two levels required for each factor";
    for (int32_t i = 1; i <= M; ++i)
        if (a.group1nums[i] < 1 || a.group1nums[i] > na || a.group2nums[i] < 1 || a.group2nums[i] > nb)
            return "Group column can not contain unknown values";
    // At least one cell must hold more than one row for an error term to exist. The product is
    // taken in 64 bits, and once this test is passed it is below M, so the plain products that
    // follow cannot overflow.
    if (static_cast<int64_t>(na) * nb >= M)
        return "No replication, not supported";
    // Both levels are packed into one cell number: with 3 levels of the second factor, levels (2,
    // 1) are cell 4.
    std::vector<int32_t> cell(static_cast<std::size_t>(na * nb) + 1, 0);
    for (int32_t i = 1; i <= M; ++i)
        ++cell[static_cast<std::size_t>((a.group1nums[i] - 1) * nb + a.group2nums[i])];
    // Comparing with the first cell is enough. An empty cell is refused as well, for the rows
    // cannot all be in no cell; with the test before, each cell then holds two rows or more.
    for (int32_t c = 1; c <= na * nb; ++c)
        if (cell[static_cast<std::size_t>(c)] != cell[1])
            return "Unbalanced design, not supported";
    return permanovasizerefusal(M);
}

namespace {

// The two-way sums of squares of an arrangement of cells: ss[0..3] = SSA,
// SSB, SSAB, SSR and F[0..2].
struct Ttwowaystat {
    const Tsquaredpairs &sq;
    int32_t a, b, r;
    double sst;
    std::vector<double> na, nb;

    // Takes the total apart by labelling the rows three times: by cell for the residual, then by
    // each factor alone. The sum of a factor is the total less the variation within its levels.
    void sums(const TarrayI &cells, double *ss) const {
        const int32_t M = sq.n;
        TarrayI la(M + 1), lb(M + 1);
        for (int32_t i = 1; i <= M; ++i) {
            // Undoes the packing of the cell number: with b = 3, cell 4 gives level 2 of the first
            // factor and level 1 of the second.
            la[i] = (cells[i] - 1) / b + 1;
            lb[i] = (cells[i] - 1) % b + 1;
        }
        // Sized for the cells, the largest of the three labellings, so it can be used again for
        // each factor.
        std::vector<double> s(static_cast<std::size_t>(a * b) + 1);
        sq.withinsums(cells, a * b, s.data());
        double ssr = 0;
        for (int32_t c = 1; c <= a * b; ++c)
            ssr += s[static_cast<std::size_t>(c)] / r;
        sq.withinsums(la, a, s.data());
        double wa = 0;
        for (int32_t g = 1; g <= a; ++g)
            wa += s[static_cast<std::size_t>(g)] / na[static_cast<std::size_t>(g)];
        sq.withinsums(lb, b, s.data());
        double wb = 0;
        for (int32_t h = 1; h <= b; ++h)
            wb += s[static_cast<std::size_t>(h)] / nb[static_cast<std::size_t>(h)];
        ss[0] = sst - wa;
        ss[1] = sst - wb;
        ss[3] = ssr;
        // The interaction is what is left over, so the other three must be known first. This split
        // relies on a balanced design.
        ss[2] = sst - ss[0] - ss[1] - ssr;
    }
    void F(const TarrayI &cells, double *out) const {
        double ss[4];
        sums(cells, ss);
        const double msr = ss[3] / (sq.n - a * b);
        out[0] = ss[0] / (a - 1) / msr;
        out[1] = ss[1] / (b - 1) / msr;
        out[2] = ss[2] / ((a - 1) * (b - 1)) / msr;
    }
};

} // namespace

// Expects data that twowayrefusal has accepted, since it divides by the number of cells and takes
// each cell to hold t.r rows.
Ttwowayresult twowaypermanova(const Tmyarray &arr, const Ttwowayoptions &o, const Trunhooks &hooks) {
    Ttwowayresult t;
    const int32_t M = arr.numrows, a = arr.numgroups1, b = arr.numgroups2;
    t.M = M;
    t.a = a;
    t.b = b;
    t.r = M / (a * b);
    t.permutations = o.permutations;
    Tmixedargs mixed = mixedargs(arr, o.chooser);
    Ttriangle d;
    const Tpairrownames pairnames(arr.rownames); // an undefined pair by the rows' names
    // The distances of 10^4 rows take seconds before the first permutation:
    // they hear the stop too.
    Tpacer pacer(hooks);
    bool computed = false;
    {
        Tdistancestop stop(pacer, 0);
        computed = indexdistances(arr.arr, M, arr.numcolumns, o.index, mixed, d);
    }
    if (pacer.stopped()) {
        t.status = Ttwowaystatus::stopped;
        return t;
    }
    if (!computed) {
        t.status = Ttwowaystatus::distancefailed;
        return t;
    }
    const Tsquaredpairs sq(d, M);
    d.releasestorage();
    TarrayI cells(M + 1);
    // The level counts start at zero and are filled by the loop below; stat.sums divides by them
    // and cannot be called before that.
    Ttwowaystat stat{sq, a, b, t.r, sq.total / M, std::vector<double>(static_cast<std::size_t>(a) + 1, 0.0),
                     std::vector<double>(static_cast<std::size_t>(b) + 1, 0.0)};
    for (int32_t i = 1; i <= M; ++i) {
        cells[i] = (arr.group1nums[i] - 1) * b + arr.group2nums[i];
        stat.na[static_cast<std::size_t>(arr.group1nums[i])] += 1;
        stat.nb[static_cast<std::size_t>(arr.group2nums[i])] += 1;
    }
    double ss[4];
    stat.sums(cells, ss);
    // For 2 by 3 levels and 12 rows these are 1, 2, 2, 6 and 11; the first four add up to the
    // last.
    const int32_t df[5] = {a - 1, b - 1, (a - 1) * (b - 1), M - a * b, M - 1};
    for (int k = 0; k < 4; ++k) {
        t.ss[k] = sq.unscaled(ss[k]);
        t.ms[k] = sq.unscaled(ss[k] / df[k]);
    }
    t.ss[4] = sq.unscaled(stat.sst);
    std::copy(df, df + 5, t.df);
    // Without residual variation the three F and p have no value. The sums and mean squares are
    // already stored, so the table is still returned, without any permutation.
    if (ss[3] == 0) {
        for (int k = 0; k < 3; ++k)
            t.F[k] = t.p[k] = NaN;
        return t;
    }
    stat.F(cells, t.F);
    Tpermutationplan p;
    p.permutations = o.permutations;
    p.threads = o.threads;
    // Whole rows move: both levels of a row travel together as its cell.
    p.draws = fisheryatesdraws(M);
    p.shuffle = [M](TarrayI &labels, Tdeviates &u) { fisheryates(labels, M, u); };
    // One shuffle serves the three effects: the plan returns three statistics for each
    // arrangement, and each gets its own count.
    p.statistics = 3;
    p.statisticsof = [&stat](const TarrayI &labels, double *out) { stat.F(labels, out); };
    double work = 2.0 * M;
    for (double z : stat.na)
        work += z * z / 2;
    for (double z : stat.nb)
        work += z * z / 2;
    // The cells add a * b * r * r / 2 pairs, which is M * r / 2. For 12 rows in 2 by 3 cells the
    // whole estimate is 24 + 36 + 24 + 12 = 96.
    p.work = work + static_cast<double>(M) * t.r / 2;
    const Tpermutationcount c = permutationtest(cells, std::vector<double>(t.F, t.F + 3), p, hooks);
    if (c.stopped) {
        t.status = Ttwowaystatus::stopped;
        return t;
    }
    for (int k = 0; k < 3; ++k) {
        t.counts[k] = c.counts[static_cast<std::size_t>(k)];
        t.p[k] = permutationp(t.counts[k], o.permutations);
    }
    return t;
}
