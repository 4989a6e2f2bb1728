#include "multivariate/neighjoin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "multivariate/treeboot.h"
#include "numlib/distanceindex.h"
#include "platform/dialogs.h"

Tnjnode::~Tnjnode() {
    std::vector<std::unique_ptr<Tnjnode>> pending;
    if (left)
        pending.push_back(std::move(left));
    if (right)
        pending.push_back(std::move(right));
    while (!pending.empty()) {
        std::unique_ptr<Tnjnode> n = std::move(pending.back());
        pending.pop_back();
        if (n->left)
            pending.push_back(std::move(n->left));
        if (n->right)
            pending.push_back(std::move(n->right));
    }
}

bool njconditioned(const TarrayDD &d, int32_t n) {
    double total = 0;
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j) {
            if (!std::isfinite(d[i][j]))
                return false;
            total += std::fabs(d[i][j]);
        }
    // Q adds two row sums; the new distances add two entries: twice the
    // total bounds both.
    return std::isfinite(2 * total);
}

namespace {

int32_t leafcount(const Tnjnode &node) { return node.isleaf() ? 1 : node.nodesabove; }

// Moves a negative length onto the sister branch, then clamps both at 0.
void fixnegative(double &l, double &r) {
    if (l < 0) {
        r += l;
        l = 0;
    } else if (r < 0) {
        l += r;
        r = 0;
    }
    if (l < 0)
        l = 0;
    if (r < 0)
        r = 0;
}

std::unique_ptr<Tnjnode> copyleaf(const Tnjnode &x) {
    auto c = std::make_unique<Tnjnode>();
    c->name = x.name;
    c->color = x.color;
    c->index = x.index;
    return c;
}

// The copy of the part of the tree reached from x when coming from its
// neighbour y.
std::unique_ptr<Tnjnode> rerootnode(const Tnjnode *x, const Tnjnode *y, const Tnjnode *oldroot) {
    if (!x)
        return nullptr;
    if (x == oldroot) // passed over: its two children become one edge
        return rerootnode(x->left.get() == y ? x->right.get() : x->left.get(), x, oldroot);
    if (x->isleaf())
        return copyleaf(*x);
    auto c = std::make_unique<Tnjnode>();
    c->name = x->name;
    c->color = x->color;
    if (y == x->parent) {
        c->left = rerootnode(x->left.get(), x, oldroot);
        c->right = rerootnode(x->right.get(), x, oldroot);
        c->lbranchlength = x->lbranchlength;
        c->rbranchlength = x->rbranchlength;
        return c;
    }
    const Tnjnode *p = x->parent;
    double up = 0;
    if (p == oldroot)
        up = 2 * oldroot->rbranchlength;
    else if (p)
        up = p->left.get() == x ? p->lbranchlength : p->rbranchlength;
    const bool fromleft = y == x->left.get();
    c->left = rerootnode(fromleft ? x->right.get() : x->left.get(), x, oldroot);
    c->lbranchlength = fromleft ? x->rbranchlength : x->lbranchlength;
    c->right = rerootnode(p, x, oldroot);
    c->rbranchlength = up;
    return c;
}

const Tnjnode *findleaf(const Tnjnode &root, int32_t index) {
    std::vector<const Tnjnode *> stack{&root};
    while (!stack.empty()) {
        const Tnjnode *n = stack.back();
        stack.pop_back();
        if (n->isleaf()) {
            if (n->index == index)
                return n;
            continue;
        }
        stack.push_back(n->right.get());
        stack.push_back(n->left.get());
    }
    return nullptr;
}

} // namespace

void setnodesabove(Tnjnode &node) {
    // Post-order without recursion: children before parents.
    std::vector<Tnjnode *> order{&node};
    for (std::size_t k = 0; k < order.size(); ++k) {
        Tnjnode *n = order[k];
        if (n->left && n->right) {
            n->left->parent = n;
            n->right->parent = n;
            order.push_back(n->left.get());
            order.push_back(n->right.get());
        }
    }
    for (std::size_t k = order.size(); k-- > 0;) {
        Tnjnode *n = order[k];
        n->nodesabove = n->left && n->right ? leafcount(*n->left) + leafcount(*n->right) : 0;
    }
}

std::unique_ptr<Tnjnode> reroot(std::unique_ptr<Tnjnode> oldroot, int32_t outgroup) {
    if (!oldroot)
        return oldroot;
    const Tnjnode *leaf = findleaf(*oldroot, outgroup);
    if (!leaf || !leaf->parent)
        return oldroot;
    const Tnjnode *p = leaf->parent;
    double b = p->left.get() == leaf ? p->lbranchlength : p->rbranchlength;
    if (p == oldroot.get())
        b *= 2;
    auto root = std::make_unique<Tnjnode>();
    root->name = "root";
    root->left = copyleaf(*leaf);
    root->right = rerootnode(p, leaf, oldroot.get());
    root->lbranchlength = b / 2;
    root->rbranchlength = b / 2;
    setnodesabove(*root);
    return root;
}

namespace {

// The current distance matrix of the joining. Rows and columns are slots;
// the nodes still to join sit in increasing slots, so the slot order is the
// order of the list (a new node takes the next unused slot, after all
// others). A joined node's row and column are zeroed and its net divergence
// set to -infinity: adding its zeros leaves every row sum exactly as the sum
// over the remaining nodes in their order, and its Q is +infinity, so the
// scans run over plain contiguous rows. When the gaps grow, the remaining
// slots are moved together.
class Tjoinmatrix {
  public:
    Tjoinmatrix(const TarrayDD &d, int32_t n) : cap_(n + n / 8 + 2), w_(static_cast<std::size_t>(cap_) * cap_, 0.0) {
        for (int32_t i = 0; i < n; ++i) {
            const double *src = d[i + 1].data();
            double *dst = row(i);
            for (int32_t j = 0; j < n; ++j)
                dst[j] = src[j + 1];
        }
        span_ = n;
        for (int32_t i = 0; i < n; ++i)
            active_.push_back(i);
    }
    double *row(int32_t s) { return w_.data() + static_cast<std::size_t>(s) * static_cast<std::size_t>(cap_); }
    int32_t span() const { return span_; }
    int32_t cap() const { return cap_; }
    std::vector<int32_t> &active() { return active_; }

    // Slots together again when a new one is wanted and none is free, or
    // when the gaps pass a quarter of the nodes; moves rows forward only.
    template <class Moved> void compactifneeded(Moved moved) {
        const int32_t n = static_cast<int32_t>(active_.size());
        if (span_ < cap_ && 4 * (span_ - n) <= n)
            return;
        const std::vector<int32_t> old = active_;
        for (int32_t a = 0; a < n; ++a) {
            const int32_t s = old[static_cast<std::size_t>(a)];
            const double *src = row(s);
            double *dst = row(a);
            for (int32_t b = 0; b < n; ++b)
                dst[b] = src[old[static_cast<std::size_t>(b)]];
            for (int32_t b = n; b < span_; ++b)
                dst[b] = 0;
            moved(s, a);
            active_[static_cast<std::size_t>(a)] = a;
        }
        for (int32_t s = n; s < span_; ++s)
            std::fill(row(s), row(s) + span_, 0.0);
        span_ = n;
    }
    int32_t newslot() { return span_++; }
    void clear(int32_t s) {
        std::fill(row(s), row(s) + span_, 0.0);
        for (int32_t k = 0; k < span_; ++k)
            row(k)[s] = 0;
    }

  private:
    int32_t cap_;
    std::vector<double> w_;
    int32_t span_ = 0;
    std::vector<int32_t> active_;
};

// Two doubles as one vector operand (a GCC and Clang extension; SSE2 on
// x86-64): the same IEEE sums and products as one at a time.
using v2 = double __attribute__((vector_size(16)));
using m2 = long long __attribute__((vector_size(16)));

// acc[i] += p[i] for i < n, two at a time.
void addrow(double *acc, const double *p, int32_t n) {
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        v2 a, b;
        std::memcpy(&a, acc + i, sizeof a);
        std::memcpy(&b, p + i, sizeof b);
        a += b;
        std::memcpy(acc + i, &a, sizeof a);
    }
    for (; i < n; ++i)
        acc[i] += p[i];
}

struct Trowbest {
    double q = std::numeric_limits<double>::infinity();
    int32_t j = -1; // slot
};

// The first Q = D[s][j] - (r_s + r_j) / divisor of row s over the slots
// j < s that is smallest and below start (j = -1 when none). A product by the reciprocal screens the pairs; only those
// within its rounding bound of the best so far get the exact quotient, so
// the choice is the one the exact formula makes.
Trowbest scanrow(const double *row, const double *r, int32_t s, double divisor, double inv, double rmax,
                 double maxabs, double start) {
    Trowbest b;
    b.q = start;
    const double ri = r[s];
    double bound = 8 * std::numeric_limits<double>::epsilon() * (maxabs + (std::fabs(ri) + rmax) * inv + 1e-300);
    if (!std::isfinite(bound))
        bound = std::numeric_limits<double>::infinity();
    double screen = b.q + bound; // never NaN, as no NaN Q is kept
    auto exact = [&](int32_t j) {
        const double q = row[j] - (ri + r[j]) / divisor;
        if (q < b.q) {
            b.q = q;
            b.j = j;
            screen = q + bound;
        }
    };
    // Eight pairs at a time are screened together as vectors; a block with
    // a candidate is done one pair at a time.
    int32_t j = 0;
    const v2 vri = {ri, ri}, vinv = {inv, inv};
    for (; j + 8 <= s; j += 8) {
        v2 d[4], q[4];
        std::memcpy(d, row + j, sizeof d);
        std::memcpy(q, r + j, sizeof q);
        const v2 vs = {screen, screen};
        m2 hit = (d[0] - (vri + q[0]) * vinv) < vs;
        hit |= (d[1] - (vri + q[1]) * vinv) < vs;
        hit |= (d[2] - (vri + q[2]) * vinv) < vs;
        hit |= (d[3] - (vri + q[3]) * vinv) < vs;
        if (hit[0] | hit[1])
            for (int32_t t = 0; t < 8; ++t)
                if (row[j + t] - (ri + r[j + t]) * inv < screen)
                    exact(j + t);
    }
    for (; j < s; ++j)
        if (row[j] - (ri + r[j]) * inv < screen)
            exact(j);
    return b;
}

} // namespace

std::unique_ptr<Tnjnode> neighjoin(Tnjlist list, TarrayDD &d, int32_t n, int32_t outgroup, Tpacer *pacer,
                                   int percent) {
    if (n < 2 || static_cast<int32_t>(list.size()) < n)
        return nullptr;
    const int32_t leaves = n;
    Tjoinmatrix w(d, n);
    d = TarrayDD(); // consumed
    const int32_t cap = w.cap();
    std::vector<std::unique_ptr<Tnjnode>> node(static_cast<std::size_t>(cap));
    for (int32_t i = 0; i < n; ++i)
        node[static_cast<std::size_t>(i)] = std::move(list[static_cast<std::size_t>(i)]);
    list.clear();
    std::vector<double> r(static_cast<std::size_t>(cap), -std::numeric_limits<double>::infinity());
    std::vector<double> colsum(static_cast<std::size_t>(cap), 0.0);
    // The largest magnitude in the matrix, kept as an upper bound while the
    // entries change; it bounds the screening's rounding.
    double maxabs = 0;
    bool symmetric = true;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            maxabs = std::max(maxabs, std::fabs(w.row(i)[j]));
            symmetric = symmetric && w.row(i)[j] == w.row(j)[i];
        }
    std::vector<double> dnew(static_cast<std::size_t>(cap));
    std::vector<int32_t> &act = w.active();

    while (n > 2) {
        const auto share = [percent, n, leaves] {
            if (percent != njworkpercent)
                return percent;
            const double f = static_cast<double>(n) / leaves;
            return static_cast<int>(100.0 * (1.0 - f * f * f));
        };
        if (pacer && n >= njaskfrom && !pacer->goon(share))
            return nullptr;
        w.compactifneeded([&](int32_t from, int32_t to) {
            if (from == to)
                return;
            node[static_cast<std::size_t>(to)] = std::move(node[static_cast<std::size_t>(from)]);
            r[static_cast<std::size_t>(to)] = r[static_cast<std::size_t>(from)];
            r[static_cast<std::size_t>(from)] = -std::numeric_limits<double>::infinity();
        });
        const int32_t span = w.span();
        for (int32_t s = n; s < span; ++s) // gaps after a compaction
            r[static_cast<std::size_t>(s)] = -std::numeric_limits<double>::infinity();
        // Row sums in the list's order. On a symmetric matrix the sum of
        // row i equals that of column i taken in the same order, and the
        // column sums run along contiguous rows as vector operations.
        double *acc = colsum.data();
        if (symmetric) {
            std::fill(acc, acc + span, 0.0);
            for (const int32_t j : act)
                addrow(acc, w.row(j), span);
        } else {
            for (const int32_t s : act) {
                const double *p = w.row(s);
                double sum = 0;
                for (int32_t j = 0; j < span; ++j)
                    sum += p[j];
                acc[s] = sum;
            }
        }
        for (const int32_t k : act)
            r[static_cast<std::size_t>(k)] = colsum[static_cast<std::size_t>(k)];
        double rmax = 0;
        for (int32_t a = 0; a < n; ++a) {
            const std::size_t s = static_cast<std::size_t>(act[static_cast<std::size_t>(a)]);
            node[s]->r = r[s];
            rmax = std::max(rmax, std::fabs(r[s]));
        }
        const double divisor = n - 2;
        const double inv = 1.0 / divisor;
        // The rows in the list's order: a later row wins only when smaller.
        double q = std::numeric_limits<double>::infinity();
        int32_t si = -1, sj = -1;
        for (int32_t a = 1; a < n; ++a) {
            const int32_t s = act[static_cast<std::size_t>(a)];
            const Trowbest b = scanrow(w.row(s), r.data(), s, divisor, inv, rmax, maxabs, q);
            if (b.j >= 0) {
                q = b.q;
                si = s;
                sj = b.j;
            }
        }
        if (si < 0)
            return nullptr;
        const std::size_t ui = static_cast<std::size_t>(si), uj = static_cast<std::size_t>(sj);
        const double *di = w.row(si), *dj = w.row(sj);
        const double dij = di[sj];
        auto u = std::make_unique<Tnjnode>();
        u->name = "internal";
        u->nodesabove = leafcount(*node[ui]) + leafcount(*node[uj]);
        double lb = dij / 2 + (r[ui] - r[uj]) / (2 * divisor);
        double rb = dij - lb;
        fixnegative(lb, rb);
        u->lbranchlength = lb;
        u->rbranchlength = rb;
        node[ui]->parent = u.get();
        node[uj]->parent = u.get();
        for (const int32_t k : act) {
            dnew[static_cast<std::size_t>(k)] = (di[k] + dj[k] - dij) / 2;
            maxabs = std::max(maxabs, std::fabs(dnew[static_cast<std::size_t>(k)]));
        }
        u->left = std::move(node[ui]);
        u->right = std::move(node[uj]);
        w.clear(si);
        w.clear(sj);
        r[ui] = r[uj] = -std::numeric_limits<double>::infinity();
        act.erase(std::remove_if(act.begin(), act.end(), [&](int32_t k) { return k == si || k == sj; }), act.end());
        const int32_t su = w.newslot();
        double *du = w.row(su);
        for (const int32_t k : act) {
            du[k] = dnew[static_cast<std::size_t>(k)];
            w.row(k)[su] = dnew[static_cast<std::size_t>(k)];
        }
        du[su] = 0;
        act.push_back(su);
        node[static_cast<std::size_t>(su)] = std::move(u);
        --n;
    }
    auto root = std::make_unique<Tnjnode>();
    root->name = "root";
    const double half = w.row(act[0])[act[1]] / 2;
    root->lbranchlength = half;
    root->rbranchlength = half;
    root->nodesabove = leaves;
    std::unique_ptr<Tnjnode> a = std::move(node[static_cast<std::size_t>(act[0])]);
    std::unique_ptr<Tnjnode> b = std::move(node[static_cast<std::size_t>(act[1])]);
    a->parent = root.get();
    b->parent = root.get();
    root->left = std::move(a);
    root->right = std::move(b);
    if (outgroup > 0 && outgroup <= leaves)
        return reroot(std::move(root), outgroup);
    return root;
}

Tnjlist njleaves(const Tmyarray &data) {
    Tnjlist leaves;
    leaves.reserve(static_cast<std::size_t>(data.numrows));
    for (int32_t i = 1; i <= data.numrows; ++i) {
        auto leaf = std::make_unique<Tnjnode>();
        leaf->name = nameat(data.rownames, i);
        leaf->color = data.rowcolors.length() > i ? data.rowcolors[i] : 0xFF000000u;
        leaf->index = i;
        leaves.push_back(std::move(leaf));
    }
    return leaves;
}

int32_t bootpercent(double numrep, int32_t completed) {
    if (completed <= 0)
        return 0;
    return static_cast<int32_t>(std::trunc(numrep * 100 / completed));
}

int32_t njbootstrap(Tnjnode &root, const TarrayDD &data, int32_t M, int32_t N, int32_t index, int32_t outgroup,
                    int32_t bootn, const Trunhooks &hooks) {
    auto leafindex = [](const Tnjnode &n) { return n.index; };
    Ttreegroups<Tnjnode> groups(root, M, leafindex);
    TarrayDD rep(M + 1, N + 1);
    int32_t completed = 0;
    Tpacer pacer(hooks);
    for (int32_t r = 1; r <= bootn; ++r) {
        if (!bootprogress(r, bootn, pacer))
            break;
        resamplecolumns(data, M, N, rep, hooks);
        TarrayDD dist;
        int32_t error = 0;
        {
            const Treplicatestop pairs(pacer, hooks, r, bootn, M, N);
            distanceindex(index, rep, dist, M, N, error);
            if (pairs.stopped())
                break; // the replicate's matrix is unfinished
        }
        if (error != 0)
            break; // the measure has said why; the replicate's data are not to blame
        std::unique_ptr<Tnjnode> tree;
        if (error == 0 && njconditioned(dist, M)) {
            Tnjlist leaves;
            leaves.reserve(static_cast<std::size_t>(M));
            for (int32_t i = 1; i <= M; ++i) {
                auto leaf = std::make_unique<Tnjnode>();
                leaf->index = i;
                leaves.push_back(std::move(leaf));
            }
            tree = neighjoin(std::move(leaves), dist, M, outgroup, &pacer,
                             static_cast<int>(int64_t{100} * (r - 1) / bootn));
        }
        if (pacer.stopped())
            break; // a replicate stopped part way is not counted
        if (!tree) {
            dialogs().error("Ill conditioned replicate, cannot cluster");
            break;
        }
        groups.count(*tree, leafindex);
        ++completed;
    }
    for (const auto &[set, entry] : groups.groups())
        entry.first->numrep = entry.second;
    return completed;
}

const char *njbootrefusal(int32_t bootn, int32_t M, int32_t index) {
    if (bootn <= 0)
        return nullptr;
    if (M > 4095)
        return "Maximum 4095 rows in bootstrap mode";
    if (index == DISTINDEX_USERSIM || index == DISTINDEX_USERDIST)
        return "Cannot bootstrap a user-defined distance matrix";
    if (index == DISTINDEX_MIXED)
        return "Cannot bootstrap in mixed-distance mode";
    return nullptr;
}
