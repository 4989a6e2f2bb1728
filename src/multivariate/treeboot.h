// What the two tree bootstraps (hierarchical clustering and neighbour
// joining) share: the column draws of a replicate, the progress rule, and
// the count of the main tree's leaf sets among the nodes of a replicate tree.
// Leaf sets are compared exactly, as bit sets of the row indices.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/distances.h"
#include "numlib/runhooks.h"

using Tleafset = std::vector<uint64_t>;

// Column i of rep (rows 1..M) := column k of data, k = hooks.draw(N) + 1, for
// i = 1..N in order: one draw per position, so a fixed source gives a fixed
// replicate. rep must be (M+1) x (N+1).
void resamplecolumns(const TarrayDD &data, int32_t M, int32_t N, TarrayDD &rep, const Trunhooks &hooks);

// Before replicate r (1-based): reports trunc(100 (r - 1)/bootn) when the
// pacer's hooks are due; false when the run is to stop.
bool bootprogress(int32_t r, int32_t bootn, Tpacer &pacer);

// Work (M^2 N / 2 cells compared) from which the distances of a replicate
// hear Stop: below it a matrix takes a millisecond or less.
inline constexpr double bootpairsaskwork = 1e6;

// While it lives, the pair loops of replicate r's distance matrix (M rows,
// N columns) ask the bootstrap's pacer, by time, with the per cent
// bootprogress reports: a matrix of thousands of rows takes seconds, and
// Stop is heard within it. A matrix below bootpairsaskwork asks nothing, so
// that the questions are the bootstrap's own. After a stop (stopped(), and
// the pacer's stopped()) the matrix is unfinished and is not to be used.
class Treplicatestop {
  public:
    Treplicatestop(Tpacer &pacer, const Trunhooks &hooks, int32_t r, int32_t bootn, int32_t M, int32_t N);
    Treplicatestop(const Treplicatestop &) = delete;
    Treplicatestop &operator=(const Treplicatestop &) = delete;
    bool stopped() const { return pairs_ && pairs_->stopped(); }

  private:
    Trunhooks hooks_;
    std::optional<Tdistancestop> pairs_;
};

// The leaf sets of the inner nodes of a main tree and their counts.
template <class Node> class Ttreegroups {
  public:
    // leafindex(node) gives a leaf's row 1..M.
    template <class Index> Ttreegroups(Node &root, int32_t M, Index leafindex) : words_((M + 64) / 64) {
        collect(root, leafindex, &groups_);
    }
    // Adds 1 to the count of every main-tree group that is an inner node of
    // the replicate tree.
    template <class Rnode, class Index> void count(const Rnode &replicate, Index leafindex) {
        countwalk(replicate, leafindex);
    }
    // The count of each main-tree node, in post-order.
    const std::map<Tleafset, std::pair<Node *, double>> &groups() const { return groups_; }

  private:
    template <class N, class Index> Tleafset setof(N &node, Index leafindex, std::map<Tleafset, std::pair<Node *, double>> *out) {
        Tleafset s(static_cast<std::size_t>(words_), 0);
        if (node.isleaf()) {
            const int32_t k = leafindex(node);
            s[static_cast<std::size_t>(k / 64)] |= uint64_t{1} << (k % 64);
            return s;
        }
        const Tleafset a = setof(*node.left, leafindex, out), b = setof(*node.right, leafindex, out);
        for (std::size_t w = 0; w < s.size(); ++w)
            s[w] = a[w] | b[w];
        if (out) {
            if constexpr (std::is_same_v<N, Node>)
                out->emplace(s, std::pair<Node *, double>{&node, 0.0});
        } else {
            auto it = groups_.find(s);
            if (it != groups_.end())
                it->second.second += 1;
        }
        return s;
    }
    template <class Index> void collect(Node &root, Index leafindex, std::map<Tleafset, std::pair<Node *, double>> *out) {
        setof(root, leafindex, out);
    }
    template <class Rnode, class Index> void countwalk(const Rnode &root, Index leafindex) {
        setof(root, leafindex, nullptr);
    }
    int32_t words_;
    std::map<Tleafset, std::pair<Node *, double>> groups_;
};
