// A cluster tree is freed without allocating: out of memory, a destructor
// that allocates ends the program. Before, the tree's destructor kept its
// pending nodes in a list.
#include <gtest/gtest.h>

#include <memory>

#include "multivariate/clustering.h"
#include "support/failingalloc.h"

namespace {

// A chain as single linkage makes it on evenly spaced rows (each node the
// left child of the next), or a balanced tree, of about n leaves.
std::unique_ptr<Tnode> chain(int n) {
    auto top = std::make_unique<Tnode>();
    for (int i = 1; i < n; ++i) {
        auto up = std::make_unique<Tnode>();
        up->left = std::move(top);
        up->right = std::make_unique<Tnode>();
        up->right->name = "leaf";
        top = std::move(up);
    }
    return top;
}
std::unique_ptr<Tnode> balanced(int depth) {
    auto n = std::make_unique<Tnode>();
    n->leaflist = {1, 2, 3};
    if (depth > 0) {
        n->left = balanced(depth - 1);
        n->right = balanced(depth - 1);
    }
    return n;
}

TEST(ClusterTreeFreeing, AllocatesNothingHoweverDeep) {
    struct Tcase {
        const char *shape;
        std::unique_ptr<Tnode> tree;
    };
    Tcase cases[] = {{"chain of 100000", chain(100000)}, {"balanced of depth 14", balanced(14)}};
    for (Tcase &c : cases) {
        SCOPED_TRACE(c.shape);
        failalloc::Tdisarm off;
        failalloc::failat(1);
        c.tree.reset();
        EXPECT_FALSE(failalloc::disarm()) << "freeing the tree allocated";
    }
}

} // namespace
