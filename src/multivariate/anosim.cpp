#include "multivariate/anosim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "anova/anovatests.h"
#include "shared/permutationtest.h"
#include "numlib/distanceindex.h"
#include "numlib/distances.h"
#include "numlib/matrixutil.h"
#include "sheet/sheet.h"

Tanosimranksum::Tanosimranksum(const Ttriangle &ranked, int32_t n_, int32_t nlabels, const TarrayI &labels)
    : n(n_), nlabels_(nlabels) {
    const std::size_t pairs = static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2;
    ranks2_.resize(pairs);
    std::size_t k = 0;
    for (int32_t i = 2; i <= n; ++i) {
        const double *row = ranked.row(i) - 1; // row[j] is (i, j)
        for (int32_t j = 1; j < i; ++j) {
            ranks2_[k++] = static_cast<int32_t>(std::lround(2.0 * row[j]));
            total += row[j];
            if (labels[i] == labels[j])
                ++nw;
            else
                ++nb;
        }
    }
}

double Tanosimranksum::withinsum(const TarrayI &labels) const {
    // The rows of each label in ascending order (a counting sort), then the
    // pairs of each group from the rows of the lower triangle.
    std::vector<int32_t> start(static_cast<std::size_t>(nlabels_) + 2, 0), rows(static_cast<std::size_t>(n));
    for (int32_t i = 1; i <= n; ++i)
        ++start[static_cast<std::size_t>(labels[i]) + 1];
    for (int32_t g = 1; g <= nlabels_ + 1; ++g)
        start[static_cast<std::size_t>(g)] += start[static_cast<std::size_t>(g) - 1];
    {
        std::vector<int32_t> next(start.begin(), start.end() - 1);
        for (int32_t i = 1; i <= n; ++i)
            rows[static_cast<std::size_t>(next[static_cast<std::size_t>(labels[i])]++)] = i;
    }
    int64_t sum2 = 0;
    for (int32_t g = 0; g <= nlabels_; ++g) {
        const int32_t *first = rows.data() + start[static_cast<std::size_t>(g)];
        const int32_t size = start[static_cast<std::size_t>(g) + 1] - start[static_cast<std::size_t>(g)];
        for (int32_t a = 1; a < size; ++a) {
            const int32_t i = first[a];
            const int32_t *row = ranks2_.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(i - 2) / 2;
            int64_t s = 0;
            for (int32_t b = 0; b < a; ++b)
                s += row[first[b] - 1];
            sum2 += s;
        }
    }
    return static_cast<double>(sum2) / 2.0;
}

double Tanosimranksum::statistic(double within) const {
    const double rw = nw == 0 ? 0.0 : within / static_cast<double>(nw);
    const double rb = nb == 0 ? 0.0 : (total - within) / static_cast<double>(nb);
    return (rb - rw) / (static_cast<double>(n) * (n - 1) / 4.0);
}

namespace {

// Square matrices of doubles the run holds at once, per row squared: the
// triangle of distances ranked in place (0.5), the ranking's values and
// positions (1), the doubled integer ranks (0.25), and the pairwise tables
// and their grid (at most half the rows are groups: 1.75).
constexpr double matricesperrow = 3.5;

// The pair's permutation plan on its statistic.
Tpermutationplan plan(const Tanosimoptions &o, const Tanosimranksum &stat, bool whole) {
    Tpermutationplan p;
    p.permutations = o.permutations;
    p.threads = o.threads;
    const int32_t n = stat.n;
    p.draws = whole ? fisheryatesdraws(n) : randomexchangedraws(n);
    if (whole)
        p.shuffle = [n](TarrayI &labels, Tdeviates &u) { fisheryates(labels, n, u); };
    else
        p.shuffle = [n](TarrayI &labels, Tdeviates &u) { randomexchanges(labels, n, u); };
    p.statistic = [&stat](const TarrayI &labels) { return stat.R(labels); };
    p.work = static_cast<double>(stat.nw) + n;
    return p;
}

} // namespace

int32_t anosimmaxrows() {
    return maxrowsfor(matricesperrow);
}

std::string anosimsizerefusal(int64_t rows) {
    if (rows <= anosimmaxrows())
        return "";
    return "ANOSIM handles at most " + std::to_string(anosimmaxrows()) +
           " rows: the distances and their ranks would exceed the memory budget of " +
           std::to_string(sheetmemorybudget >> 30) + " GB";
}

bool anosimstatistic(const Tmyarray &a, const Tanosimoptions &o, Tanosimresult &r, const Trunhooks &hooks) {
    r = Tanosimresult();
    r.M = a.numrows;
    r.ng = a.numgroups1;
    r.permutations = o.permutations;
    r.grouporg = a.group1nums;
    const int32_t M = r.M, ng = r.ng;
    r.pvals.setlength(ng + 1, ng + 1);
    r.bonfvals.setlength(ng + 1, ng + 1);
    r.rvals.setlength(ng + 1, ng + 1);
    for (int32_t x = 1; x <= ng; ++x)
        for (int32_t y = 1; y <= ng; ++y)
            if (x != y)
                r.pvals[x][y] = ANOSIM_UNTESTED;
    r.seqbonfsig.assign(static_cast<std::size_t>(ng) + 1, std::vector<bool>(static_cast<std::size_t>(ng) + 1, false));

    Tmixedargs mixed = mixedargs(a, o.chooser);
    const Tpairrownames pairnames(a.rownames); // an undefined pair by the rows' names
    Tpacer pacer(hooks);
    const auto stopped = [&r] {
        r.cmat.releasestorage();
        r.status = Tanosimstatus::stopped;
        return false;
    };
    bool computed = false;
    {
        Tdistancestop stop(pacer, 0);
        computed = indexdistances(a.arr, M, a.numcolumns, o.index, mixed, r.cmat, &r.measuresaid);
    }
    if (pacer.stopped())
        return stopped();
    if (!computed) {
        r.status = Tanosimstatus::distancefailed;
        return false;
    }
    r.mixedchoice = mixed.choice;
    rankdistmatrix(r.cmat, derivedindex(o.index), &pacer);
    if (pacer.stopped())
        return stopped();
    const Tanosimranksum stat(r.cmat, M, ng, r.grouporg);
    anosimranks(r.cmat, r.grouporg, M, static_cast<int>(stat.nw), static_cast<int>(stat.nb), r.rb, r.rw, stat.total);
    r.R = (r.rb - r.rw) / (static_cast<double>(M) * (M - 1) / 4.0);
    return true;
}

bool anosimwhole(const Tanosimoptions &o, Tanosimresult &r, const Trunhooks &hooks) {
    const Tanosimranksum stat(r.cmat, r.M, r.ng, r.grouporg);
    TarrayI labels = r.grouporg;
    const Tpermutationcount c = permutationtest(labels, r.R, plan(o, stat, true), hooks);
    if (c.stopped) {
        r.status = Tanosimstatus::stopped;
        return false;
    }
    r.count = c.count;
    r.p = c.p(o.permutations);
    return true;
}

bool anosimpairs(const Tmyarray &a, const Tanosimoptions &o, Tanosimresult &r, const Trunhooks &hooks) {
    const int32_t ng = r.ng, P = o.permutations;
    const int32_t K = ng * (ng - 1) / 2;
    Tmixedargs mixed = mixedargs(a, o.chooser);
    mixed.reuse = true;
    mixed.choice = r.mixedchoice;
    // The distances and ranks of a pair (of two groups: all the rows again)
    // hear the stop as those of all rows do.
    Tpacer pacer(hooks);
    Tdistancestop stop(pacer, -1);
    const bool done = eachpair(a, r.grouporg, ng, o.index, mixed, r.pairsfailed,
                               [&](int32_t ga, int32_t gb, Tpairrows &pair, Ttriangle &d, int64_t before) {
        const int32_t s = pair.s;
        TarrayI &labels = pair.labels;
        if (pacer.stopped())
            return false;
        rankdistmatrix(d, derivedindex(o.index), &pacer);
        if (pacer.stopped())
            return false;
        const Tanosimranksum stat(d, s, ng, labels);
        const double R = stat.R(labels);
        Tpermutationplan p = plan(o, stat, false);
        p.percent = pairpercent(before, P, K);
        const Tpermutationcount c = permutationtest(labels, R, p, hooks);
        if (c.stopped)
            return false;
        r.paircounts.push_back(c.count);
        const double pv = c.p(P);
        r.pvals[ga][gb] = r.pvals[gb][ga] = pv;
        r.bonfvals[ga][gb] = r.bonfvals[gb][ga] = std::min(1.0, pv * K);
        r.rvals[ga][gb] = r.rvals[gb][ga] = R;
        return true;
    });
    // A stop during a pair's distances may leave a matrix its measure
    // refuses: the pairs were stopped, not failed.
    if (!done || pacer.stopped()) {
        r.status = Tanosimstatus::stopped;
        return false;
    }
    // The untested pairs hold the smallest p of all and are marked first, so
    // the procedure runs over the tested ones.
    r.seqbonfsig = seqbonferroni(r.pvals, ng);
    return true;
}

Tanosimresult anosimcompute(const Tmyarray &a, const Tanosimoptions &o, const Trunhooks &hooks) {
    Tanosimresult r;
    if (anosimstatistic(a, o, r, hooks) && anosimwhole(o, r, hooks) && anosimpairs(a, o, r, hooks))
        anosimboxes(r, hooks);
    return r;
}

std::vector<TarrayE> anosimboxranks(const Tanosimresult &r) {
    // Each box's size first, so its values go straight to their array.
    const std::size_t boxes = static_cast<std::size_t>(r.ng) + 1;
    std::vector<int> size(boxes, 0);
    for (int32_t i = 2; i <= r.M; ++i)
        for (int32_t j = 1; j < i; ++j)
            ++size[static_cast<std::size_t>(r.grouporg[i] == r.grouporg[j] ? r.grouporg[i] : 0)];
    std::vector<TarrayE> out(boxes);
    for (std::size_t g = 0; g < boxes; ++g) {
        out[g].setlength(size[g] + 1);
        size[g] = 0;
    }
    for (int32_t i = 2; i <= r.M; ++i) {
        const double *row = r.cmat.row(i);
        for (int32_t j = 1; j < i; ++j) {
            const auto g = static_cast<std::size_t>(r.grouporg[i] == r.grouporg[j] ? r.grouporg[i] : 0);
            out[g][++size[g]] = row[j - 1];
        }
    }
    return out;
}

namespace {

// The ranks v[1..n] (each a multiple of 1/2, below 2^31) in ascending
// order: a radix sort of the doubled ranks as integers, two passes of 16
// bits (a pass whose digit all share skipped), the pacer asked before
// every block of 65,536 values. Linear: the between box of 10^4 rows holds
// some 4.5 10^7 ranks. False after a stop, v then in no particular order.
bool sortranks(TarrayE &v, Tpacer &pacer) {
    constexpr std::size_t block = std::size_t{1} << 16;
    const std::size_t n = static_cast<std::size_t>(std::max(v.length() - 1, 0));
    std::vector<uint32_t> keys(n), other(n);
    for (std::size_t k = 0; k < n; ++k)
        keys[k] = static_cast<uint32_t>(2.0 * v[static_cast<int>(k) + 1]);
    std::vector<std::size_t> count(65536);
    for (const int shift : {0, 16}) {
        std::fill(count.begin(), count.end(), 0);
        for (const uint32_t key : keys)
            ++count[(key >> shift) & 0xFFFF];
        if (n == 0 || count[(keys[0] >> shift) & 0xFFFF] == n)
            continue;
        std::size_t sum = 0;
        for (std::size_t &c : count)
            sum += std::exchange(c, sum);
        for (std::size_t begin = 0; begin < n; begin += block) {
            if (!pacer.goon(-1))
                return false;
            for (std::size_t k = begin; k < std::min(n, begin + block); ++k)
                other[count[(keys[k] >> shift) & 0xFFFF]++] = keys[k];
        }
        keys.swap(other);
    }
    for (std::size_t k = 0; k < n; ++k)
        v[static_cast<int>(k) + 1] = 0.5 * keys[k];
    return true;
}

} // namespace

bool anosimboxes(Tanosimresult &r, const Trunhooks &hooks) {
    Tpacer pacer(hooks);
    std::vector<TarrayE> boxes = anosimboxranks(r);
    for (TarrayE &box : boxes)
        if (!sortranks(box, pacer)) {
            r.status = Tanosimstatus::stopped;
            return false;
        }
    r.boxes = std::move(boxes);
    return true;
}
