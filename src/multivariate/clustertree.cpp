#include "multivariate/clustertree.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "multivariate/treeboot.h"
#include "numlib/distances.h"
#include "numlib/powerscale.h"
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"

namespace {

// The similarity matrix of a tree: one triangle where the measure's matrix
// is symmetric bit for bit (half the memory), else the square.
struct Tsimilarities {
    Ttriangle tri;
    TarrayDD square;
    bool packed = false;

    void compute(int32_t index, const TarrayDD &data, int32_t n, int32_t m, int32_t &error, Tmixedargs *mixed) {
        packed = similaritytriangle(index, data, tri, square, n, m, error, mixed);
    }
    int exponent() const {
        return packed ? powerscaleexponent(tri.data(), Ttriangle::count(tri.size())) : powerscaleexponent(square);
    }
    // Multiplies the known finite values by 2^-e.
    void scaleby(int e) {
        if (!packed) {
            powerscaleby(square, e);
            return;
        }
        if (e == 0)
            return;
        double *v = tri.data();
        const std::size_t count = Ttriangle::count(tri.size());
        for (std::size_t k = 0; k < count; ++k)
            if (powerscaledetail::scalable(v[k]))
                v[k] = std::ldexp(v[k], -e);
    }
};

// A refusal after the verdict so far, resetting the bootstrap count or not.
Tclusterguards refuse(Tclusterguards g, Tclusteroptions &options, const char *message, bool resetboot) {
    dialogs().error(message);
    g.stop = true;
    if (resetboot) {
        options.bootn = 0;
        g.resetboot = true;
    }
    return g;
}

bool userentry(int32_t index) { return index == DISTINDEX_USERSIM || index == DISTINDEX_USERDIST; }

// Multiplies the levels of the internal nodes below node by 2^e (the leaves
// keep the level they were given).
void scalelevels(Tnode &node, int e) {
    std::vector<Tnode *> stack{&node};
    while (!stack.empty()) {
        Tnode *n = stack.back();
        stack.pop_back();
        if (n->isleaf())
            continue;
        n->level = std::ldexp(n->level, e);
        stack.push_back(n->left.get());
        stack.push_back(n->right.get());
    }
}

// The tree of the given leaves by the chosen algorithm on the similarity
// matrix s (linkage methods) or on the data (Ward). The merging compares
// with fixed margins (ties within 1e-10, "no link" below -1e20), so it works
// on s, or the data, divided by a power of two near the largest magnitude:
// the same tree at any scale, and huge or tiny values neither beyond the
// margins nor within them. The levels are scaled back (similarities and
// Ward's root sums of squares scale as the data). run.pacer, when set, is
// asked between the levels; after a stop the result is null with error 0.
std::unique_ptr<Tnode> buildtree(Tclusteralgorithm algorithm, Tsimilarities &s, const TarrayDD &data,
                                 Tnodelist leaves, int32_t nvars, const std::vector<double> &means,
                                 Tclusterconstraint constraint, int32_t &error, Tclusterrun &run) {
    std::unique_ptr<Tnode> root;
    int e = 0;
    if (algorithm == Tclusteralgorithm::ward) {
        TarrayDD scaled = data;
        e = powerscaleexponent(scaled);
        powerscaleby(scaled, e);
        std::vector<double> scaledmeans = means;
        for (double &m : scaledmeans)
            if (isknown(m))
                m = std::ldexp(m, -e);
        root = ward(scaled, std::move(leaves), nvars, scaledmeans, error, &run);
    } else {
        // In place, and back afterwards: s may be as large as memory allows.
        e = s.exponent();
        s.scaleby(e);
        const bool pg = algorithm == Tclusteralgorithm::pairgroup;
        if (s.packed)
            root = pg ? pairgroup3(s.tri, std::move(leaves), constraint, error, &run)
                      : singlelink(s.tri, std::move(leaves), constraint, error, &run);
        else
            root = pg ? pairgroup3(s.square, std::move(leaves), constraint, error, &run)
                      : singlelink(s.square, std::move(leaves), constraint, error, &run);
        s.scaleby(-e);
    }
    if (root && e != 0)
        scalelevels(*root, e);
    return root;
}

void leavesbelow(const Tnode &node, std::vector<const Tnode *> &out) {
    // Iterative: a chained tree of thousands of rows is as deep as it is wide.
    std::vector<const Tnode *> stack{&node};
    while (!stack.empty()) {
        const Tnode *n = stack.back();
        stack.pop_back();
        if (n->isleaf()) {
            out.push_back(n);
            continue;
        }
        stack.push_back(n->right.get());
        stack.push_back(n->left.get());
    }
}

} // namespace

Tclusterguards clusterguards(Tclusteroptions &o, int32_t M, int32_t N) {
    Tclusterguards g;
    if (o.bootn < 0 || o.bootn > 100000) {
        dialogs().error("Invalid bootstrap value");
        o.bootn = 0;
        g.resetboot = true;
    }
    if (o.twoway && N < 2)
        return refuse(g, o, "At least 2 columns required in two-way mode", false);
    if (o.bootn > 0 && M > 4095)
        return refuse(g, o, "Maximum 4095 rows in bootstrap mode", true);
    if (o.bootn > 0 && userentry(o.index))
        return refuse(g, o, "Can not bootstrap a user-defined distance matrix", true);
    if (o.twoway && o.bootn > 0)
        return refuse(g, o, "Bootstrapping not supported in two-way mode", true);
    if (o.twoway && o.constraint == Tclusterconstraint::groups)
        return refuse(g, o, "Group-constrained clustering not supported in two-way mode", true);
    if (o.index == DISTINDEX_MIXED && o.bootn > 0)
        return refuse(g, o, "Bootstrapping not supported for mixed data", true);
    if (o.twoway && o.index == DISTINDEX_MIXED) {
        Tclusterguards r = refuse(g, o, "Mixed data not supported in two-way mode", false);
        r.uncheck = true;
        return r;
    }
    return g;
}

bool wardvariablesknown(const Tmyarray &data, bool byrow) {
    const int32_t outer = byrow ? data.numrows : data.numcolumns;
    const int32_t inner = byrow ? data.numcolumns : data.numrows;
    for (int32_t a = 1; a <= outer; ++a) {
        bool any = false;
        for (int32_t b = 1; b <= inner && !any; ++b)
            any = isknown(byrow ? data.arr[a][b] : data.arr[b][a]);
        if (!any) {
            dialogs().error("No values for variable " + nameat(byrow ? data.rownames : data.colnames, a));
            return false;
        }
    }
    return true;
}

std::vector<double> varmeans(const TarrayDD &data, int32_t rows, int32_t columns) {
    std::vector<double> means(static_cast<std::size_t>(columns) + 1, 0.0);
    for (int32_t j = 1; j <= columns; ++j) {
        double sum = 0;
        int32_t count = 0;
        for (int32_t i = 1; i <= rows; ++i)
            if (isknown(data[i][j])) {
                sum += data[i][j];
                ++count;
            }
        means[static_cast<std::size_t>(j)] = count > 0 ? sum / count : 0.0;
    }
    return means;
}

Tnodelist clusterleaves(const Tmyarray &data, double leaflevel) {
    const int32_t M = data.numrows;
    const bool grouped = data.group1nums.length() > M;
    std::vector<int32_t> size;
    if (grouped)
        for (int32_t i = 1; i <= M; ++i) {
            const int32_t g = data.group1nums[i];
            if (g >= 0 && g < 1 << 24) { // "?" has no level (2147483647)
                if (static_cast<std::size_t>(g) >= size.size())
                    size.resize(static_cast<std::size_t>(g) + 1, 0);
                ++size[static_cast<std::size_t>(g)];
            }
        }
    Tnodelist leaves;
    leaves.reserve(static_cast<std::size_t>(M));
    for (int32_t i = 1; i <= M; ++i) {
        auto leaf = std::make_unique<Tnode>();
        leaf->name = nameat(data.rownames, i);
        leaf->color = data.rowcolors.length() > i ? data.rowcolors[i] : 0xFF000000u;
        leaf->indx = i;
        leaf->ordpos = i;
        leaf->level = leaflevel;
        leaf->nodesabove = 1;
        leaf->leaflist = {i};
        const int32_t g = grouped ? data.group1nums[i] : 1;
        leaf->group = g;
        leaf->groupn = g >= 0 && static_cast<std::size_t>(g) < size.size() ? size[static_cast<std::size_t>(g)] : 1;
        if (leaf->groupn <= 1)
            leaf->group = 0;
        leaves.push_back(std::move(leaf));
    }
    return leaves;
}

void leavesinorder(const Tnode &root, std::vector<const Tnode *> &leaves) { leavesbelow(root, leaves); }

namespace {

template <class Matrix> double cophenetic(const Tnode &root, const Matrix &s, int32_t M, bool &defined) {
    // C[i][j] for every pair i > j: each internal node is the lowest common
    // ancestor of exactly the pairs split between its two subtrees, so one
    // walk fills the M(M-1)/2 values in quadratic time.
    Ttriangle c(M);
    std::vector<const Tnode *> stack{&root};
    std::vector<const Tnode *> a, b;
    while (!stack.empty()) {
        const Tnode *n = stack.back();
        stack.pop_back();
        if (n->isleaf())
            continue;
        a.clear();
        b.clear();
        leavesbelow(*n->left, a);
        leavesbelow(*n->right, b);
        for (const Tnode *p : a)
            for (const Tnode *q : b)
                if (p->indx >= 1 && p->indx <= M && q->indx >= 1 && q->indx <= M)
                    c(p->indx, q->indx) = n->level;
        stack.push_back(n->left.get());
        stack.push_back(n->right.get());
    }
    double ms = 0, mc = 0, pairs = 0;
    for (int32_t i = 2; i <= M; ++i)
        for (int32_t j = 1; j < i; ++j) {
            ms += matrixat(s, i, j);
            mc += c.lower(i, j);
            pairs += 1;
        }
    defined = false;
    if (pairs == 0)
        return 0;
    ms /= pairs;
    mc /= pairs;
    // The deviations in units of the powers of two near the largest of each
    // (exact): the correlation does not depend on them, and the products of
    // distances near 2^600 or 2^-600 neither overflow nor underflow.
    double bigs = 0, bigc = 0;
    for (int32_t i = 2; i <= M; ++i)
        for (int32_t j = 1; j < i; ++j) {
            bigs = std::max(bigs, std::fabs(matrixat(s, i, j) - ms));
            bigc = std::max(bigc, std::fabs(c.lower(i, j) - mc));
        }
    const int es = powerscaleexponent(&bigs, 1), ec = powerscaleexponent(&bigc, 1);
    double sef = 0, see = 0, sff = 0;
    for (int32_t i = 2; i <= M; ++i)
        for (int32_t j = 1; j < i; ++j) {
            const double e = std::ldexp(matrixat(s, i, j) - ms, -es), f = std::ldexp(c.lower(i, j) - mc, -ec);
            sef += e * f;
            see += e * e;
            sff += f * f;
        }
    if (see * sff == 0 || !std::isfinite(see * sff))
        return 0;
    defined = true;
    return sef / std::sqrt(see * sff);
}

} // namespace

double copheneticcorrelation(const Tnode &root, const TarrayDD &s, int32_t M, bool &defined) {
    return cophenetic(root, s, M, defined);
}

double copheneticcorrelation(const Tnode &root, const Ttriangle &s, int32_t M, bool &defined) {
    return cophenetic(root, s, M, defined);
}

Tclusterresult clusterrun(const Tmyarray &data, const Tclusteroptions &o, Tmixedargs *mixed,
                          const Trunhooks &hooks) {
    Tclusterresult r;
    const int32_t M = data.numrows, N = data.numcolumns;
    const bool isward = o.algorithm == Tclusteralgorithm::ward;
    r.index = isward ? 0 : o.index; // Ward's method works on Euclidean distances
    r.kind = isward ? Tindexkind::distance : distanceindexlist()[static_cast<std::size_t>(r.index)].kind;
    r.leaflevel = indexkindlook(r.kind).leaflevel;
    if (isward)
        r.leaflevel = 0;
    setrandseed(5);

    int32_t error = 0;
    Tsimilarities s;
    {
        const Tpairrownames names(data.rownames);
        const Tdistancestop pairs(hooks);
        s.compute(r.index, data.arr, M, N, error, mixed);
        if (pairs.stopped())
            return r; // unfinished: no tree, and nothing to say
    }
    // A measure that fails has said why: a second message would blame data
    // that may be well conditioned.
    if (error != 0)
        return r;
    // The merging of 10^4 rows takes minutes: it hears Stop between levels.
    Tpacer pacer(hooks);
    Tclusterrun run;
    run.pacer = &pacer;
    std::unique_ptr<Tnode> root;
    if (error == 0)
        root = buildtree(o.algorithm, s, data.arr, clusterleaves(data, r.leaflevel), N, varmeans(data.arr, M, N),
                         o.constraint, error, run);
    if (run.stopped)
        return r;
    if (root && o.constraint == Tclusterconstraint::stratigraphic) {
        set_tree_ordpos(*root);
        fixconstraintree(*root);
    }
    if (error != 0 || !root) {
        dialogs().error("Ill conditioned data, cannot cluster");
        return r;
    }
    r.root = std::move(root);
    if (!o.twoway) {
        r.cophenetic = s.packed ? copheneticcorrelation(*r.root, s.tri, M, r.copheneticdefined)
                                : copheneticcorrelation(*r.root, s.square, M, r.copheneticdefined);
        r.failed = false;
        return r;
    }

    // The column tree: the same algorithm on the transposed data.
    TarrayDD t(N + 1, M + 1);
    for (int32_t i = 1; i <= M; ++i)
        for (int32_t j = 1; j <= N; ++j)
            t[j][i] = data.arr[i][j];
    Tnodelist leaves;
    for (int32_t j = 1; j <= N; ++j) {
        auto leaf = std::make_unique<Tnode>();
        leaf->name = nameat(data.colnames, j);
        leaf->color = 0xFF000000u;
        leaf->indx = j;
        leaf->level = r.leaflevel;
        leaf->leaflist = {j};
        leaves.push_back(std::move(leaf));
    }
    error = 0;
    Tsimilarities s2;
    if (!isward) {
        const Tpairrownames names(data.colnames);
        const Tdistancestop pairs(hooks);
        s2.compute(r.index, t, N, M, error, mixed);
        if (pairs.stopped()) {
            r.root.reset();
            return r;
        }
    }
    if (error != 0) {
        r.root.reset();
        return r;
    }
    std::unique_ptr<Tnode> root2;
    // Ward's variables are now the rows: a missing value counts as its
    // row's mean. The stratigraphic constraint pairs neighbouring columns
    // too, but the finished column tree is not re-ordered.
    if (error == 0)
        root2 = buildtree(o.algorithm, s2, t, std::move(leaves), M, isward ? varmeans(t, N, M) : std::vector<double>{},
                          o.constraint, error, run);
    if (run.stopped) {
        r.root.reset();
        return r;
    }
    if (error != 0 || !root2) {
        dialogs().error("Ill conditioned data, cannot cluster");
        r.root.reset();
        return r;
    }
    r.root2 = std::move(root2);
    r.failed = false;
    return r;
}

int32_t clusterboot(Tnode &root, const Tmyarray &data, const Tclusteroptions &o, const Trunhooks &hooks) {
    const int32_t M = data.numrows, N = data.numcolumns;
    const bool isward = o.algorithm == Tclusteralgorithm::ward;
    const int32_t index = isward ? 0 : o.index;
    const double leaflevel =
        isward ? 0 : indexkindlook(distanceindexlist()[static_cast<std::size_t>(index)].kind).leaflevel;
    auto leafindex = [](const Tnode &n) { return n.indx; };
    Ttreegroups<Tnode> groups(root, M, leafindex);
    TarrayDD rep(M + 1, N + 1);
    const Tnodelist model = clusterleaves(data, leaflevel);
    int32_t completed = 0;
    Tpacer pacer(hooks);
    for (int32_t r = 1; r <= o.bootn; ++r) {
        if (!bootprogress(r, o.bootn, pacer))
            break;
        resamplecolumns(data.arr, M, N, rep, hooks);
        Tnodelist leaves;
        leaves.reserve(model.size());
        for (const auto &m : model) {
            auto leaf = std::make_unique<Tnode>();
            leaf->indx = m->indx;
            leaf->ordpos = m->ordpos;
            leaf->level = m->level;
            leaf->group = m->group;
            leaf->groupn = m->groupn;
            leaf->leaflist = m->leaflist;
            leaves.push_back(std::move(leaf));
        }
        int32_t error = 0;
        Tsimilarities s;
        if (!isward) {
            const Tpairrownames names(data.rownames);
            const Treplicatestop pairs(pacer, hooks, r, o.bootn, M, N);
            s.compute(index, rep, M, N, error, nullptr);
            if (pairs.stopped())
                break; // the replicate's matrix is unfinished
        }
        if (error != 0)
            break;
        std::unique_ptr<Tnode> tree;
        // A small replicate's tree is built within a millisecond: only a
        // large one asks, so that the questions are the bootstrap's own.
        Tclusterrun run;
        run.pacer = M >= treeaskfrom ? &pacer : nullptr;
        run.percent = static_cast<int>(int64_t{100} * (r - 1) / o.bootn);
        if (error == 0)
            tree = buildtree(o.algorithm, s, rep, std::move(leaves), N, isward ? varmeans(rep, M, N) : std::vector<double>{},
                             o.constraint, error, run);
        if (run.stopped)
            break; // the replicate's tree is unfinished
        if (error != 0 || !tree) {
            dialogs().error("Ill conditioned data, cannot cluster");
            break;
        }
        groups.count(*tree, leafindex);
        ++completed;
    }
    for (const auto &[set, entry] : groups.groups())
        entry.first->numrep = static_cast<int32_t>(entry.second);
    return completed;
}
