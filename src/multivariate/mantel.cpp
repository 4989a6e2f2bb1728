#include "multivariate/mantel.h"

#include <cmath>
#include <type_traits>
#include <vector>

#include "shared/permutationtest.h"

std::string mantelblocks(const Tmyarray &a, Tmantelblocks &blocks) {
    if (a.numrows < 6)
        return "At least 6 rows required";
    if (a.numgroups != 1)
        return "One group column required";
    if (a.numgroups1 != 2 && a.numgroups1 != 3)
        return "Two or three groups required";
    int32_t size[4] = {0, 0, 0, 0};
    for (int32_t i = 1; i <= a.numrows; ++i) {
        const int32_t g = a.group1nums[i];
        if (g < 1 || g > a.numgroups1)
            return "Group column can not contain unknown values";
        ++size[g];
    }
    const int32_t count = a.numgroups1;
    if (size[1] != size[2] || (count == 3 && size[3] != size[1]))
        return "The groups must have equal numbers of rows";
    const int32_t n = size[1];
    // The blocks are cut by position: a row standing in another group's block
    // would pair objects that are not the same.
    for (int32_t i = 1; i <= a.numrows; ++i)
        if (a.group1nums[i] != (i - 1) / n + 1)
            return "The rows must be sorted by group";
    if (n < 3)
        return "At least 3 rows required in each group";
    Tmantelblocks b;
    b.count = count;
    b.n = n;
    b.datatypes.assign(a.datatypes.begin(), a.datatypes.end());
    for (int32_t k = 0; k < count; ++k) {
        const int32_t first = k * n + 1;
        const int32_t m = mantelcolumns(a.arr, first, first + n - 1, a.numcolumns);
        b.columns[k] = m;
        b.data[k].setlength(n + 1, m + 1);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t j = 1; j <= m; ++j)
                b.data[k][i][j] = a.arr[first + i - 1][j];
        for (int32_t i = 1; i <= n; ++i)
            b.names[k].push_back(nameat(a.rownames, first + i - 1));
    }
    blocks = std::move(b);
    return {};
}

int32_t mantelcolumns(const TarrayDD &data, int32_t first, int32_t last, int32_t ncol) {
    for (int32_t j = ncol; j >= 1; --j)
        for (int32_t i = first; i <= last; ++i)
            if (isknown(data[i][j]))
                return j;
    return 0;
}

namespace {

// Standardises the pairs i > j of c (a square or a triangle) in row order;
// the square also gets its upper half mirrored.
template <class M> bool standardize(M &c, int32_t n) {
    const double K = static_cast<double>(n) * (n - 1) / 2.0;
    if (n < 3)
        return false;
    auto at = [&c](int32_t i, int32_t j) -> double & {
        if constexpr (std::is_same_v<M, Ttriangle>)
            return c.lower(i, j);
        else
            return c[i][j];
    };
    double sum = 0;
    for (int32_t i = 2; i <= n; ++i)
        for (int32_t j = 1; j < i; ++j)
            sum += at(i, j);
    const double mean = sum / K;
    double ss = 0;
    bool equal = true;
    const double first = at(2, 1);
    for (int32_t i = 2; i <= n; ++i)
        for (int32_t j = 1; j < i; ++j) {
            double &x = at(i, j);
            equal = equal && x == first;
            x -= mean;
            ss += x * x;
        }
    const double sd = std::sqrt(ss / (K - 1));
    if (equal || !(sd > 0) || !std::isfinite(sd))
        return false;
    for (int32_t i = 2; i <= n; ++i)
        for (int32_t j = 1; j < i; ++j) {
            at(i, j) /= sd;
            if constexpr (!std::is_same_v<M, Ttriangle>)
                c[j][i] = c[i][j];
        }
    return true;
}

template <class M> double corr(const M &c1, const Ttriangle &c2, int32_t n) {
    const double K = static_cast<double>(n) * (n - 1) / 2.0;
    double s = 0;
    for (int32_t i = 2; i <= n; ++i) {
        const double *row2 = c2.row(i) - 1; // row2[j] is (i, j)
        for (int32_t j = 1; j < i; ++j)
            s += matrixat(c1, i, j) * row2[j];
    }
    return s / (K - 1);
}

} // namespace

bool mantelstandardize(TarrayDD &c, int32_t n) { return standardize(c, n); }
bool mantelstandardize(Ttriangle &c, int32_t n) { return standardize(c, n); }

double mantelcorr(const TarrayDD &c1, const Ttriangle &c2, int32_t n) { return corr(c1, c2, n); }
double mantelcorr(const Ttriangle &c1, const Ttriangle &c2, int32_t n) { return corr(c1, c2, n); }

namespace {

// A correlation of +-1 up to rounding: the partial correlation is then
// undefined (0 / 0), and the test reports 0.
bool perfect(double r) { return std::fabs(r) >= 1.0 - 1e-12; }

} // namespace

double mantelpartial(double r12, double r13, double r23) {
    if (perfect(r13) || perfect(r23))
        return 0.0;
    return (r12 - r13 * r23) / (std::sqrt(1.0 - r13 * r13) * std::sqrt(1.0 - r23 * r23));
}

Tmantelresult mantelstatistic(const Tmantelblocks &blocks, const Tmanteloptions &o, const Trunhooks &hooks) {
    Tmantelresult r;
    r.n = blocks.n;
    r.count = blocks.count;
    r.partial = blocks.count == 3;
    r.permutations = o.permutations;
    Tmixedargs mixed;
    mixed.chooser = o.chooser;
    mixed.datatypes = blocks.datatypes;
    bool asked = false;
    Ttriangle *triangle[3] = {nullptr, &r.c2, &r.c3};
    // The matrices of 10^4 objects take seconds before the first permutation.
    const Tdistancestop stop(hooks);
    for (int32_t k = 0; k < blocks.count; ++k) {
        const int32_t m = blocks.columns[k];
        int32_t error = 0;
        // "Mixed" asks once; a second block with it reuses the answer.
        mixed.reuse = asked;
        // An undefined pair is named by the sheet's names of the block's rows.
        const Tpairrownames pairnames(blocks.names[k]);
        bool computed = false;
        if (m > 0 && k == 0) {
            computemeasure(o.measure[k], false, blocks.data[k], r.c1, blocks.n, m, error, false, &mixed);
            computed = error == 0 && r.c1.length() > blocks.n;
        } else if (m > 0) {
            // Only the pairs below the diagonal count, also of a matrix
            // that is not symmetric (a user's).
            TarrayDD square;
            const bool packed = computemeasuretriangle(o.measure[k], false, blocks.data[k], *triangle[k], square,
                                                       blocks.n, m, error, false, &mixed);
            if (error == 0 && !packed && square.length() > blocks.n)
                triangle[k]->fromsquare(square, blocks.n);
            computed = error == 0 && triangle[k]->size() >= blocks.n;
        }
        if (o.measure[k] == MEASURE_MIXED)
            asked = true;
        if (stop.stopped()) {
            r.status = Tmantelstatus::stopped;
            return r;
        }
        if (!computed) {
            r.status = Tmantelstatus::distancefailed;
            r.failed = k + 1;
            r.measuresaid = error != 0;
            return r;
        }
        if (!(k == 0 ? mantelstandardize(r.c1, blocks.n) : mantelstandardize(*triangle[k], blocks.n))) {
            r.status = Tmantelstatus::allequal;
            r.failed = k + 1;
            return r;
        }
    }
    const int32_t n = blocks.n;
    r.r = mantelcorr(r.c1, r.c2, n);
    if (r.partial) {
        r.r13 = mantelcorr(r.c1, r.c3, n);
        r.r23 = mantelcorr(r.c2, r.c3, n);
        r.r = mantelpartial(r.r, r.r13, r.r23);
    }
    return r;
}

namespace {

// The sum over the pairs of c1 reordered by labels times c2 (c1 full, c2's
// lower triangle).
double reorderedsum(const TarrayDD &c1, const Ttriangle &c2, const TarrayI &labels, int32_t n) {
    double s = 0;
    for (int32_t i = 2; i <= n; ++i) {
        const double *row1 = c1[labels[i]].data();
        const double *row2 = c2.row(i) - 1; // row2[j] is (i, j)
        double t = 0;
        for (int32_t j = 1; j < i; ++j)
            t += row1[labels[j]] * row2[j];
        s += t;
    }
    return s;
}

} // namespace

void manteltest(Tmantelresult &r, const Tmanteloptions &o, const Trunhooks &hooks) {
    const int32_t n = r.n;
    const double K1 = static_cast<double>(n) * (n - 1) / 2.0 - 1.0;
    TarrayI labels(n + 1);
    for (int32_t i = 1; i <= n; ++i)
        labels[i] = i;
    Tpermutationplan plan;
    plan.permutations = o.permutations;
    plan.threads = o.threads;
    plan.draws = randomexchangedraws(n);
    plan.shuffle = [n](TarrayI &l, Tdeviates &u) { randomexchanges(l, n, u); };
    const Tmantelresult &m = r;
    if (r.partial && (perfect(r.r13) || perfect(r.r23)))
        // The third matrix explains one of the others entirely: no partial
        // correlation is left to test, every arrangement gives 0 and p = 1.
        plan.statistic = [](const TarrayI &) { return 0.0; };
    else if (r.partial)
        plan.statistic = [&m, n, K1](const TarrayI &l) {
            return mantelpartial(reorderedsum(m.c1, m.c2, l, n) / K1, reorderedsum(m.c1, m.c3, l, n) / K1, m.r23);
        };
    else
        plan.statistic = [&m, n, K1](const TarrayI &l) { return reorderedsum(m.c1, m.c2, l, n) / K1; };
    plan.work = (r.partial ? 2.0 : 1.0) * n * (n - 1) / 2.0;
    const Tpermutationcount c = permutationtest(labels, r.r, plan, hooks);
    if (c.stopped) {
        r.status = Tmantelstatus::stopped;
        return;
    }
    r.hits = c.count;
    r.p = c.p(o.permutations);
}
