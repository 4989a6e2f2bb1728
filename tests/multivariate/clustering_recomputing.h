// The clustering algorithms as first written, recomputing every linkage and
// every within-group sum of squares from the leaf lists at each level: the
// reference that the faster library versions must match node for node, bit
// for bit, on every fixture. Test-only.
#pragma once

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "multivariate/clustering.h"

namespace recomputing {

// Copies of the library's linkages, so that the reference keeps its order of
// summation whatever becomes of the library's.
inline double averagelink(const Tnode &a, const Tnode &b, const TarrayDD &s) {
    // Adds s[i][j] over the pairs with one leaf from each cluster, in leaf list order, so that
    // order settles the last bits. With leaves {1,2} against {3} and similarities 0.5 and 0.75 the
    // result is 1.25 / 2 = 0.625.
    double sum = 0.0;
    for (const int32_t i : a.leaflist)
        for (const int32_t j : b.leaflist)
            sum += s[i][j];
    return sum / (static_cast<double>(a.leaflist.size()) * static_cast<double>(b.leaflist.size()));
}

inline double largestlink(const Tnode &a, const Tnode &b, const TarrayDD &s) {
    // s holds similarities, so the largest value over the leaf pairs is the closest pair, which is
    // single linkage.
    double best = -1e20;
    for (const int32_t i : a.leaflist)
        for (const int32_t j : b.leaflist)
            if (s[i][j] > best)
                best = s[i][j];
    return best;
}

using Tlinkage = double (*)(const Tnode &, const Tnode &, const TarrayDD &);

// p and q are positions in the current list, not row numbers. The stratigraphic case therefore
// depends on linkagecluster keeping neighbours in order from level to level.
inline bool admissible(const Tnodelist &l, std::size_t p, std::size_t q, Tclusterconstraint constraint) {
    switch (constraint) {
    case Tclusterconstraint::stratigraphic:
        return p + 1 == q || q + 1 == p;
    case Tclusterconstraint::groups:
        // A merged node whose group is complete gets group 0, so completed groups can then join
        // one another.
        return l[p]->group == l[q]->group;
    case Tclusterconstraint::none:
        break;
    }
    return true;
}

// Two similarities closer than this count as equal when testing whether a
// best partner's own best partner is the initiator.
constexpr double kmutualtolerance = 1e-10;

// Each pass of the outer loop is one level and may merge several separate pairs. The leaf lists
// must hold row indices of s. error is set only on failure and is not cleared here.
inline std::unique_ptr<Tnode> linkagecluster(const TarrayDD &s, Tnodelist l, Tclusterconstraint constraint,
                                             int32_t &error, Tlinkage linkage, int32_t &levels) {
    levels = 0;
    if (l.empty()) {
        error = 1;
        return nullptr;
    }
    while (l.size() > 1) {
        ++levels;
        const std::size_t n = l.size();
        // pair[j] > 0: j initiates with position pair[j] - 1; < 0: j is taken
        // as a partner; 0: free. Positions are 0-based here; the first one
        // never initiates but can be a partner.
        std::vector<long> pair(n, 0);
        int32_t pairs = 0;
        for (std::size_t j = 1; j < n; ++j) {
            if (pair[j] != 0)
                continue;
            double c = -1e20;
            // b == n means that no partner has been found.
            std::size_t b = n;
            for (std::size_t p = 0; p < n; ++p) {
                if (p == j || !admissible(l, p, j, constraint))
                    continue;
                const double v = linkage(*l[p], *l[j], s);
                // The strict comparison keeps the lowest position among equally similar partners.
                // Clusters already taken at this level still compete; if one of them wins, j waits
                // for the next level.
                if (v > c) {
                    c = v;
                    b = p;
                }
            }
            if (b == n)
                continue;
            bool mutual = true;
            for (std::size_t p = 0; p < n && mutual; ++p)
                if (p != b && p != j && admissible(l, p, b, constraint) && linkage(*l[p], *l[b], s) > c + kmutualtolerance)
                    mutual = false;
            if (mutual && pair[b] == 0) {
                // The shift by one keeps position 0 distinct from "free". If position 3 initiates
                // with position 0, pair[3] = 1 and pair[0] = -4.
                pair[j] = static_cast<long>(b) + 1;
                pair[b] = -(static_cast<long>(j) + 1);
                ++pairs;
            }
        }
        // Without a merge the list would stay as it is and the loop would not end, for instance
        // when the constraint admits no pair.
        if (pairs == 0) {
            error = 1;
            return nullptr;
        }
        Tnodelist next;
        next.reserve(n - static_cast<std::size_t>(pairs));
        for (std::size_t j = 0; j < n; ++j) {
            // A partner is skipped here and moved when its initiator is reached, so the merged
            // node stands at the initiator's position.
            if (pair[j] < 0)
                continue;
            if (pair[j] == 0) {
                next.push_back(std::move(l[j]));
                continue;
            }
            const std::size_t b = static_cast<std::size_t>(pair[j] - 1);
            auto node = std::make_unique<Tnode>();
            // Must come before the leaf lists are moved below, since the linkage reads them. The
            // initiator is the first argument here but the second in the search, which changes the
            // order of summation.
            node->level = linkage(*l[j], *l[b], s);
            node->group = l[j]->group;
            node->groupn = l[j]->groupn;
            node->color = l[j]->color;
            node->nodesabove = l[j]->nodesabove + l[b]->nodesabove;
            if (node->nodesabove == node->groupn)
                node->group = 0; // the group is complete and now free
            node->leaflist = std::move(l[j]->leaflist);
            // The initiator's leaves come first: {3} joined with {1,2} gives {3,1,2}. Later
            // averages are summed in this order, so changing it can change their last bits.
            node->leaflist.insert(node->leaflist.end(), l[b]->leaflist.begin(), l[b]->leaflist.end());
            l[j]->leaflist.clear();
            l[b]->leaflist.clear();
            l[j]->parent = node.get();
            l[b]->parent = node.get();
            node->left = std::move(l[j]);
            node->right = std::move(l[b]);
            next.push_back(std::move(node));
        }
        l = std::move(next);
    }
    std::unique_ptr<Tnode> root = std::move(l[0]);
    root->leaflist.clear();
    root->leaflist.shrink_to_fit();
    return root;
}

// Collects the row indices of the leaves from left to right. An inner node must have both
// children.
inline void tallymembers(const Tnode &node, std::vector<int32_t> &members) {
    if (node.isleaf()) {
        members.push_back(node.indx);
        return;
    }
    tallymembers(*node.left, members);
    tallymembers(*node.right, members);
}

// Within-group sum of squares of the rows in a (and b, when given).
inline double wgss(const TarrayDD &data, int32_t nvars, const std::vector<double> &colmeans, const std::vector<int32_t> &a,
            const std::vector<int32_t> *b) {
    // Without b this is the sum for a alone.
    const double count = static_cast<double>(a.size() + (b ? b->size() : 0));
    auto value = [&](int32_t row, int32_t k) {
        const double v = data[row][k];
        // A missing value counts as its column's mean. Variables run from 1 to nvars, so colmeans
        // needs nvars + 1 entries.
        return isknown(v) ? v : colmeans[static_cast<std::size_t>(k)];
    };
    double total = 0.0;
    for (int32_t k = 1; k <= nvars; ++k) {
        double sum = 0.0;
        for (const int32_t r : a)
            sum += value(r, k);
        if (b)
            for (const int32_t r : *b)
                sum += value(r, k);
        const double mean = sum / count;
        // Squares are added for a first, then b, variable by variable. For one variable with
        // values 1 and 3 the mean is 2 and the total 1 + 1 = 2.
        for (const int32_t r : a)
            total += (value(r, k) - mean) * (value(r, k) - mean);
        if (b)
            for (const int32_t r : *b)
                total += (value(r, k) - mean) * (value(r, k) - mean);
    }
    return total;
}


inline std::unique_ptr<Tnode> pairgroup3(const TarrayDD &s, Tnodelist list, Tclusterconstraint constraint,
                                         int32_t &error, int32_t &levels) {
    return linkagecluster(s, std::move(list), constraint, error, averagelink, levels);
}

inline std::unique_ptr<Tnode> singlelink(const TarrayDD &s, Tnodelist list, Tclusterconstraint constraint,
                                         int32_t &error, int32_t &levels) {
    return linkagecluster(s, std::move(list), constraint, error, largestlink, levels);
}

// Works from the data rows instead of a similarity matrix, with no constraint. Each leaf's indx
// must be its row in data.
inline std::unique_ptr<Tnode> ward(const TarrayDD &data, Tnodelist list, int32_t nvars,
                                   const std::vector<double> &colmeans, int32_t &error, int32_t &levels) {
    levels = 0;
    if (list.empty()) {
        error = 1;
        return nullptr;
    }
    // The current clusters, in order: leaves first, then merged nodes as made.
    std::vector<std::unique_ptr<Tnode>> clusters = std::move(list);
    while (clusters.size() > 1) {
        ++levels;
        const std::size_t n = clusters.size();
        std::vector<std::vector<int32_t>> members(n);
        std::vector<double> wg(n);
        for (std::size_t c = 0; c < n; ++c) {
            tallymembers(*clusters[c], members[c]);
            wg[c] = wgss(data, nvars, colmeans, members[c], nullptr);
        }
        // The growth in the sum of squares if p and q merge. Single rows with values 1 and 3 give
        // 2 - 0 - 0 = 2.
        auto increase = [&](std::size_t p, std::size_t q) {
            return wgss(data, nvars, colmeans, members[p], &members[q]) - wg[p] - wg[q];
        };
        std::vector<bool> used(n, false);
        std::vector<std::pair<std::size_t, std::size_t>> merges;
        for (std::size_t i = 0; i < n; ++i) {
            if (used[i])
                continue;
            double best = 1e50;
            std::size_t h = n;
            for (std::size_t j = 1; j < n; ++j) { // the first cluster is never a partner
                // Unlike in linkagecluster, clusters already merged at this level are left out of
                // the search, so i may settle for its best free partner.
                if (j == i || used[j])
                    continue;
                const double v = increase(i, j);
                if (v < best) {
                    best = v;
                    h = j;
                }
            }
            // No partner was found and h is still n, so it must not be used as an index below.
            if (!(best < 1e50))
                continue;
            bool mutual = true;
            // This test does include clusters already used and the first one, so either can hold
            // back a merge until the next level.
            for (std::size_t k = 0; k < n && mutual; ++k)
                if (k != i && k != h && increase(h, k) < best - 1e-30)
                    mutual = false;
            if (!mutual)
                continue;
            used[i] = true;
            used[h] = true;
            merges.emplace_back(i, h);
        }
        if (merges.empty()) {
            error = 1;
            return nullptr;
        }
        std::vector<std::unique_ptr<Tnode>> made;
        for (const auto &[i, h] : merges) {
            auto node = std::make_unique<Tnode>();
            // The root is negated so that, as with similarities, a higher level means a closer
            // pair. A sum of squares of 2 gives about -1.414.
            node->level = -std::sqrt(wgss(data, nvars, colmeans, members[i], &members[h]));
            node->nodesabove = clusters[i]->nodesabove + clusters[h]->nodesabove;
            clusters[i]->parent = node.get();
            clusters[h]->parent = node.get();
            node->left = std::move(clusters[i]);
            node->right = std::move(clusters[h]);
            made.push_back(std::move(node));
        }
        std::vector<std::unique_ptr<Tnode>> next;
        // Merged clusters were moved from and are null by now; the rest keep their order. After
        // merging 0 and 2 of four clusters, the next list is 1, 3, then the new node. This order
        // decides ties and which cluster comes first.
        for (auto &c : clusters)
            if (c)
                next.push_back(std::move(c));
        for (auto &c : made)
            next.push_back(std::move(c));
        clusters = std::move(next);
    }
    return std::move(clusters[0]);
}

} // namespace recomputing
