/*
 * Runs both two-way ANOSIM designs in two stages: a prepare function ranks the distances of each
 * level or block and sets the observed statistics, then the matching permute function reads them
 * from the same Ttwowayrun and adds count and p. The permute step uses within, levels and
 * factor[].R as they stand, so it is for runs whose status is ok. The prepare functions repeat
 * little of the selection checks, so the matching check has to accept the selection first. Stops
 * and refusals travel as a status in the run.
 */
#include "multivariate/twowayanosim.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "multivariate/anosim.h"
#include "multivariate/groupdistances.h"
#include "shared/permutationtest.h"
#include "sheet/extraction.h"
#include "numlib/distanceindex.h"
#include "numlib/distances.h"
#include "numlib/matrixutil.h"

namespace {

const TarrayI &levelsof(const Tmyarray &a, int f) { return f == 0 ? a.group1nums : a.group2nums; }

// The checks both designs share; levels is the fewest levels of a factor.
std::string commoncheck(const Tmyarray &a, int32_t levels) {
    if (a.numrows < 2)
        return "At least two rows required";
    if (a.numgroups != 2)
        return "Two group columns required";
    if (a.numgroups1 < levels || a.numgroups2 < levels)
        return "At least " + std::to_string(levels) + " levels required for each factor";
    // The group numbers later serve as array indexes, in twowaynorepcheck and in
    // twowaynorepprepare, so values outside 1..number of levels have to be refused before either.
    for (int32_t i = 1; i <= a.numrows; ++i)
        if (a.group1nums[i] < 1 || a.group1nums[i] > a.numgroups1 || a.group2nums[i] < 1 ||
            a.group2nums[i] > a.numgroups2)
            return "Group column can not contain unknown values";
    return {};
}

Ttwowayrun startrun(const Tmyarray &a, const Ttwowayanosimoptions &o) {
    Ttwowayrun r;
    r.M = a.numrows;
    r.permutations = o.permutations;
    r.index = o.index;
    r.levels[0] = a.numgroups1;
    r.levels[1] = a.numgroups2;
    r.names[0] = a.group1name;
    r.names[1] = a.group2name;
    r.mixed = mixedargs(a, o.chooser);
    return r;
}

// The ranked distances of rows; "Mixed" asks on the first call of a run only.
// False when a distance fails or the pacer says stop (pacer.stopped()).
bool rankeddistances(const Tmyarray &a, const std::vector<int32_t> &rows, Ttwowayrun &r, Ttwowaylevel &level,
                     Tpacer &pacer) {
    level.n = static_cast<int32_t>(rows.size());
    level.columns = rowsubset(a, rows, r.index, level.data);
    // An undefined pair is named by the sheet's names of these rows.
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (const int32_t row : rows)
        names.push_back(nameat(a.rownames, row));
    const Tpairrownames pairnames(names);
    bool computed = false;
    {
        // The block ends this object before the ranking starts; rankdistmatrix takes the pacer
        // itself.
        Tdistancestop stop(pacer, 0);
        computed = indexdistances(level.data, level.n, level.columns, r.index, r.mixed, level.ranked, &r.measuresaid);
    }
    if (!computed || pacer.stopped())
        return false;
    // Set only after a success: later levels, and the copies norepstatistic makes of r.mixed, then
    // use the answer already given.
    r.mixed.reuse = true;
    rankdistmatrix(level.ranked, derivedindex(r.index), &pacer);
    return !pacer.stopped();
}

// A level's distances were not had: stopped, or a distance failed.
bool lost(Ttwowayrun &r, const Tpacer &pacer) {
    // A stop also makes rankeddistances return false, so it is tested first; otherwise it would be
    // reported as a failed distance.
    r.status = pacer.stopped() ? Ttwowayanosimstatus::stopped : Ttwowayanosimstatus::distancefailed;
    return false;
}

bool fail(Ttwowayrun &r, Ttwowayanosimstatus s, std::string message = {}) {
    r.status = s;
    r.message = std::move(message);
    return false;
}

} // namespace

std::string twowaycheck(const Tmyarray &a) {
    std::string message = commoncheck(a, 2);
    if (!message.empty())
        return message;
    // What the levels refuse is known before any distance (the run's task
    // finds the same): a level of one factor with one row, or whose rows all
    // share one level of the other.
    for (int f = 0; f < 2; ++f) {
        // f is the factor under test with levels x; y holds the other factor constant. The
        // messages below therefore name B when f is 0.
        const TarrayI &x = levelsof(a, f), &y = levelsof(a, 1 - f);
        for (int32_t level = 1; level <= (f == 0 ? a.numgroups2 : a.numgroups1); ++level) {
            int32_t count = 0, first = 0;
            bool mixed = false;
            // One pass finds both refusals: x values 2, 2, 1 within a level give count 3 and first
            // 2, and the third row sets mixed.
            for (int32_t i = 1; i <= a.numrows; ++i)
                if (y[i] == level) {
                    if (count++ == 0)
                        first = x[i];
                    else if (x[i] != first)
                        mixed = true;
                }
            if (count == 1)
                return std::string("Factor ") + (f == 0 ? "B" : "A") + " contains level(s) with only one row";
            if (count > 1 && !mixed)
                return "Insufficient group level combinations";
        }
    }
    return {};
}

std::string twowaynorepcheck(const Tmyarray &a) {
    // Three levels are the least that work here: two would give one pair per block, m = 1, and
    // spearmanranks would divide by m(m^2 - 1) = 0. Three give m = 3 and a denominator of 24.
    std::string message = commoncheck(a, 3);
    if (!message.empty())
        return message;
    // Every combination exactly once: a repeated one would hide a missing one.
    std::vector<int32_t> seen(static_cast<std::size_t>(a.numgroups1) * static_cast<std::size_t>(a.numgroups2), 0);
    // Cells are laid out row by row from 0: with 4 levels of the second factor, the combination
    // (2, 3) is cell 1 * 4 + 2 = 6.
    for (int32_t i = 1; i <= a.numrows; ++i)
        ++seen[static_cast<std::size_t>(a.group1nums[i] - 1) * static_cast<std::size_t>(a.numgroups2) +
               static_cast<std::size_t>(a.group2nums[i] - 1)];
    for (int32_t s : seen)
        if (s != 1)
            return "There must be one row for each group combination";
    return {};
}

Ttwowayrun twowayprepare(const Tmyarray &a, const Ttwowayanosimoptions &o, const Trunhooks &hooks) {
    Ttwowayrun r = startrun(a, o);
    Tpacer pacer(hooks);
    for (int f = 0; f < 2; ++f) {
        const TarrayI &x = levelsof(a, f), &y = levelsof(a, 1 - f);
        const int32_t L = r.levels[1 - f];
        double sum = 0;
        for (int32_t level = 1; level <= L; ++level) {
            std::vector<int32_t> rows;
            // The rows stay in sheet order, and labels[k] below is taken from the same list, so
            // label k belongs to row k of the ranked triangle.
            for (int32_t i = 1; i <= a.numrows; ++i)
                if (y[i] == level)
                    rows.push_back(i);
            if (rows.size() == 1) {
                fail(r, Ttwowayanosimstatus::refused,
                     std::string("Factor ") + (f == 0 ? "B" : "A") + " contains level(s) with only one row");
                return r;
            }
            Ttwowaylevel l;
            if (!rankeddistances(a, rows, r, l, pacer)) {
                lost(r, pacer);
                return r;
            }
            l.labels.setlength(l.n + 1);
            for (int32_t k = 1; k <= l.n; ++k)
                l.labels[k] = x[rows[static_cast<std::size_t>(k - 1)]];
            const Tanosimranksum stat(l.ranked, l.n, r.levels[f], l.labels);
            // Rows that all share one X level leave no pairs between groups, so R would have
            // nothing to compare.
            if (stat.nb == 0) {
                fail(r, Ttwowayanosimstatus::refused, "Insufficient group level combinations");
                return r;
            }
            // R is taken before l is moved into the run, because the move may empty the ranks and
            // labels that it reads.
            sum += stat.R(l.labels);
            r.within[f].push_back(std::move(l));
        }
        // The cap is on the mean, not on each level: 1.2 and 0.9 average 1.05 and give 1, while
        // 1.2 and 0.6 give 0.9.
        r.factor[f].R = std::min(1.0, sum / L);
    }
    return r;
}

void twowaypermute(Ttwowayrun &r, const Ttwowayanosimoptions &o, const Trunhooks &hooks) {
    const int32_t P = o.permutations, M = r.M;
    for (int f = 0; f < 2; ++f) {
        const int32_t L = static_cast<int32_t>(r.within[f].size());
        // sums[j] collects the j-th permuted R over the levels, so P values are kept instead of P
        // for each level.
        std::vector<double> sums(static_cast<std::size_t>(P), 0.0), values;
        for (int32_t y = 1; y <= L; ++y) {
            const Ttwowaylevel &l = r.within[f][static_cast<std::size_t>(y - 1)];
            const Tanosimranksum stat(l.ranked, l.n, r.levels[f], l.labels);
            const int32_t n = l.n;
            Tpermutationplan plan;
            plan.permutations = P;
            plan.threads = o.threads;
            // Two deviates for each of the M exchanges in shuffle; the two settings have to change
            // together.
            plan.draws = 2 * M;
            plan.shuffle = [n, M](TarrayI &labels, Tdeviates &u) { randomexchanges(labels, n, M, u); };
            plan.statistic = [&stat](const TarrayI &labels) { return stat.R(labels); };
            plan.work = static_cast<double>(stat.nw) + n + 2.0 * M;
            // Finished levels plus the share of the current one: with L = 4, y = 3, P = 1000 and
            // done = 500 it is 100 * (0.5 + 0.125), shown as 62. The percentage starts again from
            // 0 for the second factor.
            plan.percent = [y, L, P](int32_t done) {
                return static_cast<int>(100.0 * ((y - 1.0) / L + static_cast<double>(done) / (L * (P + 0.0))));
            };
            values.clear();
            plan.values = &values;
            // A copy is shuffled, so the run keeps the observed labels.
            TarrayI labels = l.labels;
            // The observed value 0.0 is a placeholder: one level's count means nothing here, and
            // only the values and the stopped flag are used. The real comparison follows once all
            // levels are summed.
            if (permutationtest(labels, 0.0, plan, hooks).stopped) {
                fail(r, Ttwowayanosimstatus::stopped);
                return;
            }
            for (int32_t j = 0; j < P; ++j)
                sums[static_cast<std::size_t>(j)] += values[static_cast<std::size_t>(j)];
        }
        int64_t count = 0;
        // The permuted means are divided and capped exactly as the observed R was. Without the cap
        // here, an observed 1.05 stored as 1 would be compared on a different scale.
        for (double s : sums)
            count += reachesobserved(std::min(1.0, s / L), r.factor[f].R);
        r.factor[f].count = count;
        r.factor[f].p = permutationp(count, P);
    }
}

// Needs m of at least 2. Ranks 1, 2, 3 against 3, 2, 1 give D = 4 + 0 + 4 = 8 and rho = 1 - 48 /
// 24 = -1.
double spearmanranks(const double *x, const double *y, int64_t m) {
    double D = 0;
    for (int64_t k = 0; k < m; ++k)
        D += (x[k] - y[k]) * (x[k] - y[k]);
    const double denominator = static_cast<double>(m * (m * m - 1));
    return 1.0 - 6.0 * D / denominator;
}

namespace {

// Whether a block's distances follow its rows when they are rearranged: true
// for the measures of a pair of rows alone.
bool movable(int32_t index) {
    // Measures not listed here count as movable, so a new one that depends on the whole block has
    // to be added, or permutations would reuse ranks that no longer hold.
    const int32_t measure = distanceindexlist()[static_cast<std::size_t>(index)].measure;
    return measure != MEASURE_MAHALANOBIS && measure != MEASURE_RAUPCRICK && measure != MEASURE_MIXED;
}

// The statistic of factor f without replication for the positions held in
// labels (block y's at (y-1) a + 1..y a). failed is set when a distance
// routine fails on an arrangement.
double norepstatistic(const Ttwowayrun &r, int f, const TarrayI &labels, std::atomic<bool> &failed) {
    const std::vector<Ttwowaylevel> &blocks = r.within[f];
    const int32_t L = static_cast<int32_t>(blocks.size());
    const int32_t a = r.levels[f];
    const int64_t m = static_cast<int64_t>(a) * (a - 1) / 2;
    // One column of m ranks per block, block y starting at y * m. All working storage is local and
    // the run is only read, so several threads can call this at once.
    std::vector<double> ranks(static_cast<std::size_t>(m) * static_cast<std::size_t>(L));
    std::vector<int32_t> inverse(static_cast<std::size_t>(a) + 1);
    // rowstart[x] + y is the place of (x, y), x >= y, in a triangle of ranks.
    std::vector<std::size_t> rowstart(static_cast<std::size_t>(a) + 1, 0);
    for (int32_t x = 1; x <= a; ++x)
        rowstart[static_cast<std::size_t>(x)] = Ttriangle::offset(x, 1) - 1;
    const bool move = movable(r.index);
    for (int32_t y = 0; y < L; ++y) {
        const Ttwowaylevel &b = blocks[static_cast<std::size_t>(y)];
        double *column = ranks.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m);
        const int32_t *pos = &labels[y * a];
        std::size_t k = 0;
        if (move) {
            // pos tells where each level's row goes; the loop below needs the row found at each
            // position. With pos 2, 3, 1 the inverse is 3, 1, 2, so the pair (2, 1) has p = 1 and
            // q = 3 and reads the stored rank of (3, 1), the larger number first.
            for (int32_t level = 1; level <= a; ++level)
                inverse[static_cast<std::size_t>(pos[level])] = level;
            const double *t = b.ranked.data();
            for (int32_t i = 2; i <= a; ++i) {
                const int32_t p = inverse[static_cast<std::size_t>(i)];
                const std::size_t rowp = rowstart[static_cast<std::size_t>(p)];
                for (int32_t j = 1; j < i; ++j) {
                    const int32_t q = inverse[static_cast<std::size_t>(j)];
                    column[k++] = p > q ? t[rowp + static_cast<std::size_t>(q)]
                                        : t[rowstart[static_cast<std::size_t>(q)] + static_cast<std::size_t>(p)];
                }
            }
        } else {
            TarrayDD data(a + 1, b.columns + 1);
            Ttriangle d;
            // Rows go to the positions pos gives, as in the branch above, so both branches fill a
            // column in the same pair order.
            for (int32_t level = 1; level <= a; ++level)
                for (int32_t c = 1; c <= b.columns; ++c)
                    data[pos[level]][c] = b.data[level][c];
            Tmixedargs mixed = r.mixed;
            if (!indexdistances(data, a, b.columns, r.index, mixed, d)) {
                // The 0.0 returned is no statistic; callers have to look at failed before they use
                // a result.
                failed = true;
                return 0.0;
            }
            rankdistmatrix(d, derivedindex(r.index));
            for (int32_t i = 2; i <= a; ++i)
                for (int32_t j = 1; j < i; ++j)
                    column[k++] = d.lower(i, j);
        }
    }
    double sum = 0;
    // Each pair of blocks is taken once: L = 3 gives (1,0), (2,0) and (2,1), and the sum is
    // divided by 3.
    for (int32_t y = 1; y < L; ++y)
        for (int32_t z = 0; z < y; ++z)
            sum += spearmanranks(ranks.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m),
                                 ranks.data() + static_cast<std::size_t>(z) * static_cast<std::size_t>(m), m);
    return sum / (static_cast<double>(L) * (L - 1) / 2.0);
}

TarrayI identitypositions(int32_t a, int32_t L) {
    // For a = 3 and L = 2 elements 1 to 6 hold 1, 2, 3, 1, 2, 3: each row at its own place, the
    // observed arrangement.
    TarrayI labels(a * L + 1);
    for (int32_t y = 0; y < L; ++y)
        for (int32_t k = 1; k <= a; ++k)
            labels[y * a + k] = k;
    return labels;
}

} // namespace

Ttwowayrun twowaynorepprepare(const Tmyarray &a, const Ttwowayanosimoptions &o, const Trunhooks &hooks) {
    Ttwowayrun r = startrun(a, o);
    Tpacer pacer(hooks);
    for (int f = 0; f < 2; ++f) {
        const TarrayI &x = levelsof(a, f), &y = levelsof(a, 1 - f);
        const int32_t levels = r.levels[f], L = r.levels[1 - f];
        for (int32_t block = 1; block <= L; ++block) {
            // Slot x - 1 takes the row of X level x, so row k means the same level in every block
            // whatever the sheet order. This needs exactly one row per combination: a missing one
            // would leave row number 0.
            std::vector<int32_t> rows(static_cast<std::size_t>(levels));
            for (int32_t i = 1; i <= a.numrows; ++i)
                if (y[i] == block)
                    rows[static_cast<std::size_t>(x[i] - 1)] = i;
            Ttwowaylevel b;
            if (!rankeddistances(a, rows, r, b, pacer)) {
                lost(r, pacer);
                return r;
            }
            r.within[f].push_back(std::move(b));
        }
        std::atomic<bool> failed{false};
        // Comes after the block loop because norepstatistic takes the number of blocks from
        // within[f]. The observed value goes through the same arithmetic as the permuted ones.
        r.factor[f].R = norepstatistic(r, f, identitypositions(levels, L), failed);
        if (failed) {
            fail(r, Ttwowayanosimstatus::distancefailed);
            return r;
        }
    }
    return r;
}

void twowaynoreppermute(Ttwowayrun &r, const Ttwowayanosimoptions &o, const Trunhooks &hooks) {
    const int32_t P = o.permutations;
    for (int f = 0; f < 2; ++f) {
        const int32_t a = r.levels[f], L = r.levels[1 - f];
        std::atomic<bool> failed{false};
        Tpermutationplan plan;
        plan.permutations = P;
        // Distances computed afresh may draw from the library's generator
        // (Raup-Crick) or report failures: one thread, in order.
        plan.threads = movable(r.index) ? o.threads : 1;
        // shuffle calls randomexchanges once for each of the L blocks.
        plan.draws = randomexchangedraws(a) * L;
        // The position vector goes on from the last block's arrangement.
        plan.shuffle = [a, L](TarrayI &labels, Tdeviates &u) {
            // With a = 3 and labels 1, 2, 3, 3, 1, 2, pos starts as 3, 1, 2; it is shuffled into
            // block 0, then shuffled again into block 1. Each arrangement thus depends on the one
            // before, and the calls have to follow in order.
            TarrayI pos(a + 1);
            for (int32_t k = 1; k <= a; ++k)
                pos[k] = labels[(L - 1) * a + k];
            for (int32_t y = 0; y < L; ++y) {
                randomexchanges(pos, a, u);
                for (int32_t k = 1; k <= a; ++k)
                    labels[y * a + k] = pos[k];
            }
        };
        const Ttwowayrun &run = r;
        plan.statistic = [&run, f, &failed](const TarrayI &labels) { return norepstatistic(run, f, labels, failed); };
        const double m = a * (a - 1) / 2.0;
        // Filling L columns of m ranks plus comparing L(L - 1) / 2 pairs of them makes m L(L + 1)
        // / 2 steps: 18 for m = 3 and L = 3.
        plan.work = m * L * (L + 1) / 2.0;
        TarrayI labels = identitypositions(a, L);
        const Tpermutationcount c = permutationtest(labels, r.factor[f].R, plan, hooks);
        if (c.stopped) {
            fail(r, Ttwowayanosimstatus::stopped);
            return;
        }
        // One failed arrangement discards the factor's test, since its 0.0 may have been counted
        // against the observed value.
        if (failed) {
            fail(r, Ttwowayanosimstatus::distancefailed);
            return;
        }
        r.factor[f].count = c.count;
        r.factor[f].p = c.p(P);
    }
}
