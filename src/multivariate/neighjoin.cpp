#include "multivariate/neighjoin.h"

#include <cmath>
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

std::unique_ptr<Tnjnode> neighjoin(Tnjlist nodes, TarrayDD &d, int32_t n, int32_t outgroup) {
    if (n < 2 || static_cast<int32_t>(nodes.size()) < n)
        return nullptr;
    nodes.resize(static_cast<std::size_t>(n));
    const int32_t leaves = n;
    // slot[k]: the row of d holding the node at position k (0-based) of the
    // current order. A joined node takes the row of its left child.
    std::vector<int32_t> slot(static_cast<std::size_t>(n));
    for (int32_t k = 0; k < n; ++k)
        slot[static_cast<std::size_t>(k)] = k + 1;
    std::vector<double> r(static_cast<std::size_t>(n)), dnew(static_cast<std::size_t>(n));
    std::vector<const double *> rows(static_cast<std::size_t>(n));
    while (n > 2) {
        for (int32_t i = 0; i < n; ++i) {
            const double *row = d[slot[static_cast<std::size_t>(i)]].data();
            rows[static_cast<std::size_t>(i)] = row;
            double s = 0;
            for (int32_t j = 0; j < n; ++j)
                s += row[slot[static_cast<std::size_t>(j)]];
            r[static_cast<std::size_t>(i)] = s;
            nodes[static_cast<std::size_t>(i)]->r = s;
        }
        const double divisor = n - 2;
        double best = std::numeric_limits<double>::infinity();
        int32_t bi = -1, bj = -1;
        const int32_t *sl = slot.data();
        const double *rr = r.data();
        for (int32_t i = 1; i < n; ++i) {
            const double *row = rows[static_cast<std::size_t>(i)];
            const double ri = rr[i];
            for (int32_t j = 0; j < i; ++j) {
                const double q = row[sl[j]] - (ri + rr[j]) / divisor;
                if (q < best) {
                    best = q;
                    bi = i;
                    bj = j;
                }
            }
        }
        if (bi < 0)
            return nullptr;
        const std::size_t ui = static_cast<std::size_t>(bi), uj = static_cast<std::size_t>(bj);
        const double *di = rows[ui], *dj = rows[uj];
        const double dij = di[slot[uj]];
        auto u = std::make_unique<Tnjnode>();
        u->name = "internal";
        u->nodesabove = leafcount(*nodes[ui]) + leafcount(*nodes[uj]);
        double lb = dij / 2 + (r[ui] - r[uj]) / (2 * divisor);
        double rb = dij - lb;
        fixnegative(lb, rb);
        u->lbranchlength = lb;
        u->rbranchlength = rb;
        nodes[ui]->parent = u.get();
        nodes[uj]->parent = u.get();
        for (int32_t k = 0; k < n; ++k) {
            const int32_t s = slot[static_cast<std::size_t>(k)];
            dnew[static_cast<std::size_t>(k)] = (di[s] + dj[s] - dij) / 2;
        }
        const int32_t us = slot[ui];
        u->left = std::move(nodes[ui]);
        u->right = std::move(nodes[uj]);
        // Remove i and j (i > j), keeping the others in order, then append u.
        int32_t w = 0;
        for (int32_t k = 0; k < n; ++k) {
            if (k == bi || k == bj)
                continue;
            const std::size_t kk = static_cast<std::size_t>(k), ww = static_cast<std::size_t>(w);
            const double v = dnew[kk];
            d[us][slot[kk]] = v;
            d[slot[kk]][us] = v;
            slot[ww] = slot[kk];
            nodes[ww] = std::move(nodes[kk]);
            ++w;
        }
        d[us][us] = 0;
        slot[static_cast<std::size_t>(w)] = us;
        nodes[static_cast<std::size_t>(w)] = std::move(u);
        --n;
        nodes.resize(static_cast<std::size_t>(n));
        slot.resize(static_cast<std::size_t>(n));
    }
    auto root = std::make_unique<Tnjnode>();
    root->name = "root";
    const double half = d[slot[0]][slot[1]] / 2;
    root->lbranchlength = half;
    root->rbranchlength = half;
    root->nodesabove = leaves;
    nodes[0]->parent = root.get();
    nodes[1]->parent = root.get();
    root->left = std::move(nodes[0]);
    root->right = std::move(nodes[1]);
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
    for (int32_t r = 1; r <= bootn; ++r) {
        if (!bootprogress(r, bootn, hooks))
            break;
        resamplecolumns(data, M, N, rep, hooks);
        TarrayDD dist;
        int32_t error = 0;
        distanceindex(index, rep, dist, M, N, error);
        std::unique_ptr<Tnjnode> tree;
        if (error == 0 && njconditioned(dist, M)) {
            Tnjlist leaves;
            leaves.reserve(static_cast<std::size_t>(M));
            for (int32_t i = 1; i <= M; ++i) {
                auto leaf = std::make_unique<Tnjnode>();
                leaf->index = i;
                leaves.push_back(std::move(leaf));
            }
            tree = neighjoin(std::move(leaves), dist, M, outgroup);
        }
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
