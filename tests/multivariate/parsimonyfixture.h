// Shared pieces of the parsimony tests: matrices written as rows, prepared
// data, and trees written in Newick form with taxon numbers.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "multivariate/parsimony.h"
#include "platform/rtlrandom.h"

namespace parsfixture {

using Rows = std::vector<std::vector<double>>;
constexpr double M = MISSING; // a missing entry

TarrayDD matrixof(const Rows &rows) {
    const int n = static_cast<int>(rows.size()), m = static_cast<int>(rows[0].size());
    TarrayDD a(n + 1, m + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            a[i][j] = rows[static_cast<std::size_t>(i) - 1][static_cast<std::size_t>(j) - 1];
    return a;
}

Tparsdata prepared(const Rows &rows) {
    Tparsdata d;
    EXPECT_TRUE(prepareparsdata(matrixof(rows), static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), d));
    return d;
}

// A binary Newick text of taxon numbers ("(1,((2,3),4))") as a stored tree:
// the leaf of taxon 1 must be a child of the root; it is put on the left.
struct Tnewickreader {
    const std::string &s;
    std::size_t at = 0;
    Tkepttree t;
    int node() {
        const int idx = static_cast<int>(t.nodes.size());
        t.nodes.push_back({});
        if (s[at] == '(') {
            ++at;
            const int l = node();
            EXPECT_EQ(s[at], ',') << s;
            ++at;
            const int r = node();
            EXPECT_EQ(s[at], ')') << s;
            ++at;
            t.nodes[static_cast<std::size_t>(idx)].left = static_cast<int16_t>(l);
            t.nodes[static_cast<std::size_t>(idx)].right = static_cast<int16_t>(r);
        } else {
            int v = 0;
            while (at < s.size() && s[at] >= '0' && s[at] <= '9')
                v = v * 10 + (s[at++] - '0');
            t.nodes[static_cast<std::size_t>(idx)].taxon = static_cast<int16_t>(v);
        }
        return idx;
    }
};
Tkepttree treeof(const std::string &newick) {
    Tnewickreader r{newick, 0, {}};
    r.node();
    Tkeptnode &root = r.t.nodes[0];
    if (r.t.nodes[static_cast<std::size_t>(root.right)].taxon == 1)
        std::swap(root.left, root.right);
    EXPECT_EQ(r.t.nodes[static_cast<std::size_t>(root.left)].taxon, 1) << newick;
    return r.t;
}

std::set<std::vector<Ttaxonset>> topologies(const std::vector<Tkepttree> &forest) {
    std::set<std::vector<Ttaxonset>> s;
    for (const Tkepttree &t : forest)
        s.insert(treegroups(t));
    return s;
}

// The run-time generator's sequence from a seed, apart from the shared one.
Trunhooks seeded(uint32_t seed) {
    Trunhooks h;
    h.randomindex = [stream = Trtlstream{seed}](int32_t range) mutable { return stream.draw(range); };
    return h;
}

} // namespace parsfixture
