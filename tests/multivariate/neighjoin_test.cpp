// The neighbour-joining tree without a window: the joining rules on small
// fixtures worked by hand, the topology against ape::nj, additive matrices
// recovered exactly, rerooting, the refusal of ill-conditioned matrices and
// the bootstrap counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "multivariate/clusterselection.h"
#include "multivariate/neighjoin.h"
#include "numlib/distanceindex.h"
#include "platform/dialogs.h"
#include "replicatestop.h"
#include "support/runclocks.h"

namespace {

// Pasted from tests/multivariate/neighjoin_reference.R (ape 5.x).
// nj8: 8 rows x 5 columns; ape::nj(dist(X))
const std::vector<std::vector<double>> nj8_x = {
    { 4.048, 7.0540000000000003, 7.5270000000000001, 4.8330000000000002, 7.3470000000000004 },
    { 7.2119999999999997, 5.1070000000000002, 7.7359999999999998, 7.8410000000000002, 3.8450000000000002 },
    { 3.0840000000000001, 9.3170000000000002, 4.9710000000000001, 1.7569999999999999, 6.0069999999999997 },
    { 7.3099999999999996, 4.5830000000000002, 1.5580000000000001, 0.77300000000000002, 4.4089999999999998 },
    { 3.4630000000000001, 6.7999999999999998, 3.7799999999999998, 1.23, 8.1690000000000005 },
    { 1.002, 8.8079999999999998, 3.3690000000000002, 3.2879999999999998, 9.2360000000000007 },
    { 2.1320000000000001, 6.0279999999999996, 6.7290000000000001, 3.101, 7.6109999999999998 },
    { 1.6020000000000001, 4.7610000000000001, 1.881, 8.4090000000000007, 1.5549999999999999 },
};
// Each split lists 1-based row numbers in ascending order, because splitsof builds its vectors
// that way and the sets are compared element by element. There are five, the 8 - 3 inner branches
// of a fully resolved unrooted tree. The first leaves out only rows 1 and 7, so it says that those
// two are neighbours.
const std::vector<std::vector<int>> nj8_splits = {
    { 2, 3, 4, 5, 6, 8 },
    { 2, 4, 8 },
    { 2, 8 },
    { 3, 5, 6 },
    { 5, 6 },
};
// nj15: 15 rows x 6 columns; ape::nj(dist(X))
const std::vector<std::vector<double>> nj15_x = {
    { 0.70550000000000002, 0.23100000000000001, 0.97499999999999998, 1.9635, -1.875, -2.2964000000000002 },
    { 1.4065000000000001, 0.094899999999999998, 0.40460000000000002, 0.56169999999999998, -0.94530000000000003, -0.2369 },
    { 0.063200000000000006, -0.99529999999999996, -0.42380000000000001, 0.019800000000000002, 0.1123, -1.4536 },
    { 0.72519999999999996, -0.00020000000000000001, 0.32140000000000002, -0.066400000000000001, -0.75990000000000002, 2.0238999999999998 },
    { 0.6099, -0.38869999999999999, 0.092799999999999994, 0.215, -1.6049, -0.31140000000000001 },
    { 0.98850000000000005, -0.97860000000000003, -0.30249999999999999, -1.429, 0.24529999999999999, 1.2255 },
    { -0.93069999999999997, -1.7304999999999999, 0.17680000000000001, -0.23899999999999999, 0.91439999999999999, 0.62409999999999999 },
    { 0.043799999999999999, -1.5918000000000001, -1.2059, -0.25090000000000001, 1.1852, -0.22159999999999999 },
    { -0.55230000000000001, -0.38490000000000002, -0.1124, -0.0172, 1.4514, 1.2862 },
    { -0.54269999999999996, -0.42759999999999998, 0.85919999999999996, 0.89049999999999996, 2.0668000000000002, 0.22720000000000001 },
    { -0.24510000000000001, -1.0048999999999999, 0.70150000000000001, -2.0707, -1.645, -0.14829999999999999 },
    { -0.5494, 1.9172, 0.67349999999999999, 0.60840000000000005, 0.46789999999999998, 0.1991 },
    { -1.2485999999999999, -0.43090000000000001, -0.59550000000000003, -2.7480000000000002, -0.15390000000000001, 0.49309999999999998 },
    { 0.89190000000000003, 1.0135000000000001, 0.72109999999999996, -0.20330000000000001, 0.91310000000000002, 1.0646 },
    { -0.81899999999999995, 0.28749999999999998, -0.33660000000000001, -0.78369999999999995, 0.079100000000000004, -0.7137 },
};
// Twelve splits, 15 - 3, so this tree is fully resolved too. The order of the splits does not
// matter, since the test puts them in a set, but the order inside each one does. The split of 13
// rows stands for the pair of rows 1 and 2, written as the side without row 1.
const std::vector<std::vector<int>> nj15_splits = {
    { 11, 13 },
    { 11, 13, 15 },
    { 12, 14 },
    { 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
    { 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
    { 3, 7, 8, 9, 10 },
    { 3, 7, 8, 9, 10, 11, 13, 15 },
    { 3, 8 },
    { 4, 6 },
    { 4, 6, 12, 14 },
    { 7, 9, 10 },
    { 9, 10 },
};
// additive: cophenetic(rtree(12)) after set.seed(56) and the draws above
const std::vector<std::vector<double>> additive12 = {
    { 0, 1.2537089351098984, 0.81986116245388985, 2.1486037110444158, 3.5918431675527245, 4.0411721435375512, 2.649841828038916, 2.9223411781713367, 3.2566250441595912, 3.4004853020887822, 2.0774392113089561, 2.477887584362179 },
    { 1.2537089351098984, 0, 0.95881369081325829, 2.4636424225755036, 3.9068818790838122, 4.3562108550686389, 2.9648805395700037, 3.2373798897024244, 3.571663755690679, 3.7155240136198699, 2.3924779228400439, 2.7929262958932668 },
    { 0.81986116245388985, 0.95881369081325829, 0, 2.029794649919495, 3.4730341064278036, 3.9223630824126303, 2.5310327669139951, 2.8035321170464158, 3.1378159830346704, 3.2816762409638613, 1.9586301501840353, 2.3590785232372582 },
    { 2.1486037110444158, 2.4636424225755036, 2.029794649919495, 0, 3.1121480250731111, 3.5614770010579377, 2.1701466855593026, 2.4426460356917232, 2.7769299016799778, 2.9207901596091688, 1.5977440688293427, 1.9981924418825656 },
    { 3.5918431675527245, 3.9068818790838122, 3.4730341064278036, 3.1121480250731111, 0, 1.5448710203636438, 1.9490031404420733, 2.221502490574494, 2.5557863565627486, 2.6996466144919395, 2.4414056951645762, 2.9336402544286102 },
    { 4.0411721435375512, 4.3562108550686389, 3.9223630824126303, 3.5614770010579377, 1.5448710203636438, 0, 2.3983321164269, 2.6708314665593207, 3.0051153325475752, 3.1489755904767662, 2.8907346711494029, 3.3829692304134369 },
    { 2.649841828038916, 2.9648805395700037, 2.5310327669139951, 2.1701466855593026, 1.9490031404420733, 2.3983321164269, 0, 0.81103513506241143, 1.145319001050666, 1.289179258979857, 1.4994043556507677, 1.9916389149148017 },
    { 2.9223411781713367, 3.2373798897024244, 2.8035321170464158, 2.4426460356917232, 2.221502490574494, 2.6708314665593207, 0.81103513506241143, 0, 1.2915485175326467, 1.4354087754618376, 1.7719037057831883, 2.2641382650472224 },
    { 3.2566250441595912, 3.571663755690679, 3.1378159830346704, 2.7769299016799778, 2.5557863565627486, 3.0051153325475752, 1.145319001050666, 1.2915485175326467, 0, 0.43839061842299998, 2.1061875717714429, 2.5984221310354769 },
    { 3.4004853020887822, 3.7155240136198699, 3.2816762409638613, 2.9207901596091688, 2.6996466144919395, 3.1489755904767662, 1.289179258979857, 1.4354087754618376, 0.43839061842299998, 0, 2.2500478297006339, 2.7422823889646679 },
    { 2.0774392113089561, 2.3924779228400439, 1.9586301501840353, 1.5977440688293427, 2.4414056951645762, 2.8907346711494029, 1.4994043556507677, 1.7719037057831883, 2.1061875717714429, 2.2500478297006339, 0, 1.4192362981848419 },
    { 2.477887584362179, 2.7929262958932668, 2.3590785232372582, 1.9981924418825656, 2.9336402544286102, 3.3829692304134369, 1.9916389149148017, 2.2641382650472224, 2.5984221310354769, 2.7422823889646679, 1.4192362981848419, 0 },
};

// Moves a 0-based square table into the 1-based array that the joining reads; row 0 and column 0
// are left unused. Each row of v must hold at least as many values as there are rows, as j runs to
// n without a check.
TarrayDD matrixof(const std::vector<std::vector<double>> &v) {
    const int n = static_cast<int>(v.size());
    TarrayDD d(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            d[i][j] = v[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return d;
}

// Leaves in row order with index 1 to n, so that position in the list, row of the matrix and leaf
// index agree. The names follow the index, and the returned list owns the nodes.
Tnjlist plainleaves(int n) {
    Tnjlist l;
    for (int i = 1; i <= n; ++i) {
        auto leaf = std::make_unique<Tnjnode>();
        leaf->index = i;
        leaf->name = "r" + std::to_string(i);
        l.push_back(std::move(leaf));
    }
    return l;
}

// Runs the joining on a small literal matrix, with a fresh array and fresh leaves for each call.
// Outgroup 0 asks for no rerooting; any other value is a 1-based row number.
std::unique_ptr<Tnjnode> join(const std::vector<std::vector<double>> &v, int outgroup = 0) {
    TarrayDD d = matrixof(v);
    return neighjoin(plainleaves(static_cast<int>(v.size())), d, static_cast<int>(v.size()), outgroup);
}

// Leaf index -> summed branch lengths from the root, and the path of nodes.
void depths(const Tnjnode &n, double h, std::vector<const Tnjnode *> path,
            std::vector<std::pair<double, std::vector<const Tnjnode *>>> &out) {
    // The path is a parameter by value, so each call extends its own copy and the right subtree
    // does not see nodes of the left one. It starts with the root and ends with the leaf itself.
    path.push_back(&n);
    if (n.isleaf()) {
        // Leaves turn up in tree order, not in index order, so the shared vector grows to the
        // largest index met so far. Slot 0 stays empty because rows count from 1.
        if (static_cast<std::size_t>(n.index) >= out.size())
            out.resize(static_cast<std::size_t>(n.index) + 1);
        out[static_cast<std::size_t>(n.index)] = {h, path};
        return;
    }
    // An inner node must have both children: they are followed without a test for null. The length
    // of a branch is kept in the parent, so it is added here on the way down.
    depths(*n.left, h + n.lbranchlength, path, out);
    depths(*n.right, h + n.rbranchlength, path, out);
}

// Patristic distance: depth(a) + depth(b) - 2 depth(lowest common ancestor).
TarrayDD patristic(const Tnjnode &root, int n) {
    // One entry per row: its depth below the root and the nodes from the root down to it.
    std::vector<std::pair<double, std::vector<const Tnjnode *>>> leaf;
    depths(root, 0, {}, leaf);
    // depth of each node on a path
    TarrayDD p(n + 1, n + 1);
    for (int a = 1; a <= n; ++a)
        for (int b = 1; b <= n; ++b) {
            // References into the leaf vector, which no longer changes size here.
            const auto &pa = leaf[static_cast<std::size_t>(a)].second, &pb = leaf[static_cast<std::size_t>(b)].second;
            std::size_t k = 0;
            // Nodes are compared by address. Both paths begin at the root, so k ends at 1 or more
            // and pa[k - 1] is the lowest common ancestor. For a equal to b the whole path is
            // shared, which gives a distance of zero.
            while (k < pa.size() && k < pb.size() && pa[k] == pb[k])
                ++k;
            // depth of the common ancestor pa[k-1]: walk the lengths down pa.
            double h = 0;
            // Starts at 1 because the root has no branch above it; each step takes the length on
            // the side where the next node of the path hangs.
            for (std::size_t s = 1; s < k; ++s)
                h += pa[s - 1]->left.get() == pa[s] ? pa[s - 1]->lbranchlength : pa[s - 1]->rbranchlength;
            // In the tree of three rows worked below, rows 2 and 1 lie at depths 2.75 and 1.75 and
            // their common node at 1.25: 2.75 + 1.75 - 2.5 = 2, the distance given for that pair.
            p[a][b] = leaf[static_cast<std::size_t>(a)].first + leaf[static_cast<std::size_t>(b)].first - 2 * h;
        }
    return p;
}

// The unrooted splits of a tree as the sides without row 1, as the R script
// writes them.
std::set<std::vector<int>> splitsof(const Tnjnode &root, int n) {
    // A set, because the two branches at the root are halves of one unrooted branch and yield the
    // same split twice. Dropping the repeat makes the result independent of where the tree is
    // rooted.
    std::set<std::vector<int>> out;
    std::vector<std::pair<double, std::vector<const Tnjnode *>>> leaf;
    depths(root, 0, {}, leaf);
    std::vector<const Tnjnode *> stack{&root};
    while (!stack.empty()) {
        const Tnjnode *x = stack.back();
        stack.pop_back();
        if (x->isleaf())
            continue;
        stack.push_back(x->left.get());
        stack.push_back(x->right.get());
        std::vector<int> below, other;
        // Row a lies below x exactly when x is on its path from the root. Going through the rows
        // in ascending order leaves both sides sorted, as the expected lists are.
        for (int a = 1; a <= n; ++a) {
            const auto &path = leaf[static_cast<std::size_t>(a)].second;
            (std::find(path.begin(), path.end(), x) != path.end() ? below : other).push_back(a);
        }
        // Every split has two sides; taking the one without row 1 gives both descriptions of a
        // branch the same form.
        std::vector<int> s = std::find(below.begin(), below.end(), 1) != below.end() ? other : below;
        // Sides of one row, or of all rows but one, occur in every tree and say nothing about its
        // shape. The lower bound also drops the root, where all rows are below and the other side
        // is empty.
        if (s.size() >= 2 && static_cast<int>(s.size()) <= n - 2)
            out.insert(s);
    }
    return out;
}

TEST(NeighbourJoining, ThreeRowsJoinTheFirstPairOfTheScanOnTheTie) {
    // Q is -(sum of the three distances) for every pair of three rows: a tie,
    // so (2, 1) joins, row 2 on the left: 2/2 + (6 - 5)/2 = 1.5 and 0.5; then
    // row 3 at (4 + 3 - 2)/2 = 2.5 from the node, the root in the middle.
    auto root = join({{0, 2, 3}, {2, 0, 4}, {3, 4, 0}});
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "root");
    // The expected value is the number of leaves under the node: 3 at the root here, and 2 at the
    // inner node in the rerooting test.
    EXPECT_EQ(root->nodesabove, 3);
    // The joined node goes to the end of the list, so of the last two nodes row 3 comes first and
    // hangs on the left.
    EXPECT_EQ(root->left->index, 3);
    EXPECT_DOUBLE_EQ(root->lbranchlength, 1.25);
    EXPECT_DOUBLE_EQ(root->rbranchlength, 1.25);
    const Tnjnode &u = *root->right;
    EXPECT_EQ(u.name, "internal");
    EXPECT_EQ(u.left->index, 2);
    EXPECT_EQ(u.right->index, 1);
    EXPECT_DOUBLE_EQ(u.lbranchlength, 1.5);
    EXPECT_DOUBLE_EQ(u.rbranchlength, 0.5);
}

// All row sums are 3, so Q is 1 - 6/2 = -2 for every pair, and the first pair scanned wins. The
// new node then lies 0.5 from rows 3 and 4, and with three nodes left Q is again -2 for each pair:
// 1 - 3 for (4, 3), 0.5 - 2.5 for the others.
TEST(NeighbourJoining, FourEqualDistancesJoinTwoAndOneFirst) {
    auto root = join({{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}});
    ASSERT_TRUE(root);
    // (2, 1) first, appended after 3 and 4; then (4, 3) wins the next tie.
    ASSERT_FALSE(root->left->isleaf());
    // Within a join the node later in the list becomes the left child, hence 2 before 1 and 4
    // before 3. The last two nodes are hung in list order instead, so the older join is on the
    // left.
    EXPECT_EQ(root->left->left->index, 2);
    EXPECT_EQ(root->left->right->index, 1);
    EXPECT_EQ(root->right->left->index, 4);
    EXPECT_EQ(root->right->right->index, 3);
}

// The distance between rows 1 and 2, and the lengths expected for them after correction: left
// belongs to row 2, right to row 1.
struct Tnegcase {
    double d12;
    double left, right;
};
class NegativeLength : public ::testing::TestWithParam<Tnegcase> {};

TEST_P(NegativeLength, MovesToTheSisterThenClamps) {
    // Rows 1 and 2 join (the tie rule); row 2's length d12/2 + (r2 - r1)/2
    // is negative.
    const Tnegcase c = GetParam();
    // The distance of 10 against 1 makes the row sums very unequal. With d12 = 1 they are 11 and
    // 2, so row 2 gets 0.5 - 4.5 = -4 and row 1 gets 5; moving the -4 over leaves 0 and 1. With
    // d12 = -1 the raw lengths are -5 and 4, the move leaves 0 and -1, and the clamp makes both 0.
    auto root = join({{0, c.d12, 10}, {c.d12, 0, 1}, {10, 1, 0}});
    ASSERT_TRUE(root);
    const Tnjnode &u = *root->right;
    EXPECT_EQ(u.left->index, 2);
    EXPECT_DOUBLE_EQ(u.lbranchlength, c.left);
    EXPECT_DOUBLE_EQ(u.rbranchlength, c.right);
}
// Left becomes 0 and right D[i][j]; with D[i][j] < 0 both are 0.
INSTANTIATE_TEST_SUITE_P(Cases, NegativeLength, ::testing::Values(Tnegcase{1, 0, 1}, Tnegcase{-1, 0, 0}));

// With two rows no pair is searched for, since Q would divide by n - 2 = 0. The rows are hung
// under the root in their list order, so row 1 is on the left, unlike in a join.
TEST(NeighbourJoining, TwoRowsHangAtHalfTheirDistance) {
    auto root = join({{0, 3}, {3, 0}});
    ASSERT_TRUE(root);
    EXPECT_EQ(root->left->index, 1);
    EXPECT_EQ(root->right->index, 2);
    EXPECT_DOUBLE_EQ(root->lbranchlength, 1.5);
    EXPECT_DOUBLE_EQ(root->rbranchlength, 1.5);
    EXPECT_EQ(root->nodesabove, 2);
}

// Row 3 hangs directly under the root even without an outgroup, so asking for it must give the
// same sides, lengths and leaf counts as the tree of the first test.
TEST(NeighbourJoining, ReroutingOnAChildOfTheRootKeepsTheShape) {
    auto root = join({{0, 2, 3}, {2, 0, 4}, {3, 4, 0}}, 3);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "root");
    EXPECT_EQ(root->left->index, 3);
    EXPECT_DOUBLE_EQ(root->lbranchlength, 1.25);
    EXPECT_DOUBLE_EQ(root->rbranchlength, 1.25);
    const Tnjnode &u = *root->right;
    EXPECT_EQ(u.left->index, 2);
    EXPECT_EQ(u.right->index, 1);
    EXPECT_DOUBLE_EQ(u.lbranchlength, 1.5);
    EXPECT_DOUBLE_EQ(u.rbranchlength, 0.5);
    EXPECT_EQ(root->nodesabove, 3);
    EXPECT_EQ(u.nodesabove, 2);
}

// The joining as the steps read, with the matrix rebuilt at every join:
// the check of the fast path (slots, screening, threads) on a large matrix.
struct Tplain {
    // Join numbers start at 1, so that a negative value cannot be confused with a row and -k
    // refers to element k - 1 of the list of joins.
    int left = 0, right = 0; // > 0: row; < 0: -(join number)
    double lb = 0, rb = 0;
};
// Takes the matrix by value because it is replaced after each join. At least two rows are needed:
// the closing step reads two ids. The joins come back in the order made, with the root as the last
// one.
std::vector<Tplain> plainjoin(std::vector<std::vector<double>> D) {
    std::vector<int> id;
    for (int i = 1; i <= static_cast<int>(D.size()); ++i)
        id.push_back(i);
    std::vector<Tplain> joins;
    // Stops at two nodes, where the n - 2 in Q and in the branch lengths would become zero.
    while (D.size() > 2) {
        const std::size_t n = D.size();
        std::vector<double> r(n, 0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                r[i] += D[i][j];
        double best = std::numeric_limits<double>::infinity();
        std::size_t bi = 0, bj = 0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < i; ++j) {
                // The form of this expression matters as well as its value: on matrices full of
                // ties, a different order of operations may round differently and let another pair
                // win.
                const double q = D[i][j] - (r[i] + r[j]) / static_cast<double>(n - 2);
                // Strictly less, so the first pair scanned keeps a tie. As j stays below i, bi is
                // the later node of the two and becomes the left child.
                if (q < best) {
                    best = q;
                    bi = i;
                    bj = j;
                }
            }
        Tplain p{id[bi], id[bj], 0, 0};
        // Half the distance, shifted by how much farther the left node lies from the rest than the
        // right one; the right node gets the remainder, so the two lengths add up to the distance.
        p.lb = D[bi][bj] / 2 + (r[bi] - r[bj]) / (2 * static_cast<double>(n - 2));
        p.rb = D[bi][bj] - p.lb;
        // A negative length is set to zero and the same amount taken from the sister, which keeps
        // their sum.
        if (p.lb < 0) {
            p.rb += p.lb;
            p.lb = 0;
        } else if (p.rb < 0) {
            p.lb += p.rb;
            p.rb = 0;
        }
        // Only when the distance itself is negative is a length still below zero after that move.
        p.lb = std::max(p.lb, 0.0);
        p.rb = std::max(p.rb, 0.0);
        joins.push_back(p);
        std::vector<double> du;
        std::vector<std::vector<double>> E;
        std::vector<int> keep;
        for (std::size_t k = 0; k < n; ++k)
            if (k != bi && k != bj) {
                keep.push_back(static_cast<int>(k));
                // Distance from the new node to node k: the mean of its distances to the two
                // joined nodes, less half the distance between them.
                du.push_back((D[bi][k] + D[bj][k] - D[bi][bj]) / 2);
            }
        // The remaining nodes keep their order and the new one goes last, for example 1, 2, 3, 4
        // becomes 3, 4, new after joining 2 and 1. This order decides later ties, so it is part of
        // the rule under test.
        for (std::size_t a = 0; a < keep.size(); ++a) {
            std::vector<double> row;
            for (std::size_t b = 0; b < keep.size(); ++b)
                row.push_back(D[static_cast<std::size_t>(keep[a])][static_cast<std::size_t>(keep[b])]);
            row.push_back(du[a]);
            E.push_back(row);
        }
        // The new node's distance to itself, completing the last row.
        du.push_back(0);
        E.push_back(du);
        std::vector<int> nid;
        for (int k : keep)
            nid.push_back(id[static_cast<std::size_t>(k)]);
        // The join was already stored, so the size of the list is its 1-based number.
        nid.push_back(-static_cast<int>(joins.size()));
        D = std::move(E);
        id = std::move(nid);
    }
    // The root: the last distance is split evenly, and here the earlier node is on the left.
    joins.push_back({id[0], id[1], D[0][1] / 2, D[0][1] / 2});
    return joins;
}

TEST(NeighbourJoining, LargeMatricesWithTiesJoinAsTheStepsRead) {
    // 450 rows (the threaded path) of small whole distances: many exact ties.
    const int n = 450;
    std::vector<std::vector<double>> D(n, std::vector<double>(n, 0));
    // A fixed start value makes the matrix the same in every run. The unsigned arithmetic wraps by
    // definition, and the shift uses the high bits because the low bits of such a generator repeat
    // quickly. The distances are whole numbers from 1 to 7.
    uint64_t s = 12345;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            D[i][j] = D[j][i] = static_cast<double>(1 + (s >> 33) % 7);
        }
    const std::vector<Tplain> want = plainjoin(D);
    auto root = join(D);
    ASSERT_TRUE(root);
    // Every join of the reference appears as a node with the same children
    // and lengths: map each inner node to the join of its two children.
    std::map<std::pair<int, int>, const Tplain *> byleaves;
    // Element 0 is unused, to match join numbers that start at 1.
    std::vector<int> smallest(want.size() + 1, 0); // smallest row below each join
    for (std::size_t k = 0; k < want.size(); ++k) {
        // A joined child always has a smaller number than the join that uses it, so its entry is
        // filled before it is read.
        auto low = [&](int c) { return c > 0 ? c : smallest[static_cast<std::size_t>(-c)]; };
        smallest[k + 1] = std::min(low(want[k].left), low(want[k].right));
        // The two smallest rows identify a join: the larger of them is never again the smallest of
        // a group, so no key comes twice. Keeping left and right in order means that swapped
        // children are not found.
        byleaves[{low(want[k].left), low(want[k].right)}] = &want[k];
    }
    std::vector<const Tnjnode *> stack{root.get()};
    std::size_t inner = 0;
    // Held in a std::function because the lambda must call itself by name.
    std::function<int(const Tnjnode &)> low = [&](const Tnjnode &x) -> int {
        return x.isleaf() ? x.index : std::min(low(*x.left), low(*x.right));
    };
    while (!stack.empty()) {
        const Tnjnode *x = stack.back();
        stack.pop_back();
        if (x->isleaf())
            continue;
        ++inner;
        auto it = byleaves.find({low(*x->left), low(*x->right)});
        ASSERT_NE(it, byleaves.end()) << inner;
        // Exact equality, not a tolerance: the joining has to round as the plain steps do, so
        // reordering its arithmetic can fail here even if the tree stays right.
        EXPECT_EQ(x->lbranchlength, it->second->lb);
        EXPECT_EQ(x->rbranchlength, it->second->rb);
        stack.push_back(x->left.get());
        stack.push_back(x->right.get());
    }
    // 450 rows give 448 joins in the loop and the root, 449 inner nodes.
    EXPECT_EQ(inner, want.size());
}

TEST(NeighbourJoining, TopologyAgreesWithApe) {
    for (const auto *c : {&nj8_x, &nj15_x}) {
        const auto &x = *c;
        // The expected splits are picked by the address of the data set, so a third set in the
        // loop needs its own branch here.
        const std::vector<std::vector<int>> &want = c == &nj8_x ? nj8_splits : nj15_splits;
        Tmyarray a = clusterselection(x);
        const int n = a.numrows;
        TarrayDD d;
        int32_t error = 0;
        // Index 0 is the Euclidean distance, which is also what R's dist() uses by default.
        distanceindex(0, a.arr, d, n, a.numcolumns, error);
        ASSERT_EQ(error, 0);
        // Rerooting moves the root only. The unrooted splits must therefore be the same for no
        // outgroup, for an inner row and for the last row.
        for (int outgroup : {0, 2, n}) {
            // A copy for each outgroup, so that every joining starts from the unchanged distances.
            TarrayDD dd = d;
            auto root = neighjoin(njleaves(a), dd, n, outgroup);
            ASSERT_TRUE(root);
            EXPECT_EQ(splitsof(*root, n), std::set<std::vector<int>>(want.begin(), want.end()))
                << n << " rows, outgroup " << outgroup;
        }
    }
}

// Neighbour joining recovers the tree behind an additive matrix, so path lengths in the result
// must equal the input. An outgroup only divides one branch in two and leaves all these sums as
// they were.
TEST(NeighbourJoining, AdditiveMatricesComeBackAsPatristicDistances) {
    const int n = static_cast<int>(additive12.size());
    for (int outgroup : {0, 1, 5, 12}) {
        auto root = join(additive12, outgroup);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->nodesabove, n);
        const TarrayDD p = patristic(*root, n);
        for (int a = 1; a <= n; ++a)
            for (int b = 1; b <= n; ++b)
                EXPECT_NEAR(p[a][b], additive12[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b - 1)], 1e-10)
                    << a << "," << b << " outgroup " << outgroup;
    }
}

TEST(NeighbourJoining, IllConditionedMatricesAreRefusedLargeFiniteOnesJoin) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // 1e308 is itself finite, but the sum of two row sums that Q needs would be about 2e308,
    // beyond the largest double of about 1.8e308.
    for (double bad : {nan, inf, 1e308}) {
        TarrayDD d = matrixof({{0, 1, bad}, {1, 0, 2}, {bad, 2, 0}});
        EXPECT_FALSE(njconditioned(d, 3)) << bad;
    }
    // Above the 2147483647 that a Q once had to beat.
    const double big = 3e9;
    TarrayDD d = matrixof({{0, big, 2 * big, big}, {big, 0, big, 2 * big}, {2 * big, big, 0, big}, {big, 2 * big, big, 0}});
    EXPECT_TRUE(njconditioned(d, 4));
    EXPECT_TRUE(neighjoin(plainleaves(4), d, 4, 0));
}

TEST(NeighbourJoiningBootstrap, RefusalsInTheirOrder) {
    struct Tcase {
        int bootn, M, index;
        const char *message; // null: the bootstrap runs
    };
    // The cases fix the order of the checks. A count of 0 or less passes whatever the rows and
    // measure, and the row limit is reported before the measure: 4096 rows in mixed mode give the
    // message about rows.
    for (const Tcase c : {Tcase{1, 4095, 0, nullptr}, Tcase{1, 4096, 0, "Maximum 4095 rows in bootstrap mode"},
                          Tcase{1, 4096, DISTINDEX_MIXED, "Maximum 4095 rows in bootstrap mode"},
                          Tcase{5, 10, DISTINDEX_USERSIM, "Cannot bootstrap a user-defined distance matrix"},
                          Tcase{5, 10, DISTINDEX_USERDIST, "Cannot bootstrap a user-defined distance matrix"},
                          Tcase{5, 10, DISTINDEX_MIXED, "Cannot bootstrap in mixed-distance mode"},
                          Tcase{0, 5000, DISTINDEX_MIXED, nullptr}, Tcase{-1, 10, DISTINDEX_USERSIM, nullptr},
                          Tcase{100, 10, 21, nullptr}}) {
        // Null means no refusal. It is turned into a dash on both sides, since a std::string must
        // not be built from a null pointer.
        const char *got = njbootrefusal(c.bootn, c.M, c.index);
        EXPECT_EQ(std::string(got ? got : "-"), std::string(c.message ? c.message : "-")) << c.M << " " << c.index;
    }
}

// A source of column draws from a list; then the first column.
Trunhooks fixeddraws(std::vector<int32_t> draws, std::vector<int> *progress = nullptr) {
    Trunhooks h;
    // The position and the list are shared pointers so that copies of the hooks draw from one
    // sequence instead of each starting again.
    auto pos = std::make_shared<std::size_t>(0);
    auto list = std::make_shared<std::vector<int32_t>>(std::move(draws));
    // Draws are 0-based columns and the range passed in is ignored, so the lists must stay below
    // the number of columns of the data.
    h.randomindex = [pos, list](int32_t) { return *pos < list->size() ? (*list)[(*pos)++] : 0; };
    // The vector belongs to the caller and must outlive the hooks. Without it neither progress nor
    // clock is set here.
    if (progress) {
        h.progress = [progress](int p) {
            progress->push_back(p);
            return true;
        };
        h.clock = steppingclock();
    }
    return h;
}

// Collects the inner nodes with the root first, left before right. The pointers do not own the
// nodes and hold only as long as the tree does.
void inner(Tnjnode &n, std::vector<Tnjnode *> &out) {
    if (n.isleaf())
        return;
    out.push_back(&n);
    inner(*n.left, out);
    inner(*n.right, out);
}

TEST(NeighbourJoiningBootstrap, IdenticalColumnsGiveOneHundredEverywhere) {
    std::vector<std::vector<double>> x;
    // Three copies of one column: whatever columns are drawn, the resampled data are the same, so
    // each replicate gives the main tree. The result does not depend on the random numbers, and
    // std::rand needs no seed.
    for (double v : {1.0, 1.5, 4.0, 4.2, 9.0, 11.0})
        x.push_back({v, v, v});
    Tmyarray a = clusterselection(x);
    TarrayDD d;
    int32_t error = 0;
    distanceindex(0, a.arr, d, 6, 3, error);
    auto root = neighjoin(njleaves(a), d, 6, 2);
    ASSERT_TRUE(root);
    Trunhooks h;
    h.randomindex = [](int32_t range) { return static_cast<int32_t>(std::rand() % range); };
    // The arguments after the data are rows, columns, measure, outgroup and replicates; the result
    // is the number completed. The outgroup is the one the main tree was rooted on, so that both
    // have the same groups.
    EXPECT_EQ(njbootstrap(*root, a.arr, 6, 3, 0, 2, 30, h), 30);
    std::vector<Tnjnode *> nodes;
    inner(*root, nodes);
    for (Tnjnode *n : nodes)
        EXPECT_EQ(bootpercent(n->numrep, 30), 100);
}

TEST(NeighbourJoiningBootstrap, OneReplicateGivesNoughtOrOneHundred) {
    Tmyarray a = clusterselection(nj8_x);
    TarrayDD d;
    int32_t error = 0;
    distanceindex(0, a.arr, d, 8, 5, error);
    auto root = neighjoin(njleaves(a), d, 8, 0);
    // One draw per column: the fifth twice, the first once and the second twice, while the third
    // and fourth drop out.
    EXPECT_EQ(njbootstrap(*root, a.arr, 8, 5, 0, 0, 1, fixeddraws({4, 4, 0, 1, 1})), 1);
    std::vector<Tnjnode *> nodes;
    inner(*root, nodes);
    bool somezero = false;
    for (Tnjnode *n : nodes) {
        const int p = bootpercent(n->numrep, 1);
        EXPECT_TRUE(p == 0 || p == 100);
        somezero = somezero || p == 0;
    }
    EXPECT_TRUE(somezero); // these draws break at least one group
    // The root's group is all rows, which any replicate contains.
    EXPECT_EQ(bootpercent(root->numrep, 1), 100);
}

TEST(NeighbourJoiningBootstrap, AFailedReplicateEndsTheRunCountsStayOverTheCompleted) {
    // Column 2 holds 1.3e307 in row 1: twelve times the data's largest
    // distance, which bounds the sums the joining forms, is still a double,
    // but a replicate that draws the column twice has distances sqrt(2)
    // times as large, and their sums are not.
    Tmyarray a = clusterselection({{1, 1.3e307}, {2, 0}, {4, 0}, {8, 0}});
    TarrayDD d;
    int32_t error = 0;
    distanceindex(0, a.arr, d, 4, 2, error);
    // The main matrix must pass, so that the failure below can only come from a replicate.
    ASSERT_TRUE(njconditioned(d, 4));
    auto root = neighjoin(njleaves(a), d, 4, 0);
    Tdialogrecorder dialogs;
    // Two draws make a replicate: the first two take both columns and succeed, the third takes
    // column 2 twice and fails. Two of the five are completed.
    EXPECT_EQ(njbootstrap(*root, a.arr, 4, 2, 0, 0, 5, fixeddraws({0, 1, 0, 1, 1, 1})), 2);
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Ill conditioned replicate, cannot cluster"});
    EXPECT_EQ(root->numrep, 2);
    // The percentage is taken over the 2 completed replicates, not over the 5 asked for.
    EXPECT_EQ(bootpercent(root->numrep, 2), 100);
}

// A replicate whose measure fails (column 2 alone leaves pairs of rows
// without a common value) ends the run with the measure's message only: the
// replicate is not ill conditioned.
TEST(NeighbourJoiningBootstrap, AFailedMeasureEndsTheRunWithItsOwnMessageOnly) {
    const double m = MISSING;
    Tmyarray a = clusterselection({{1, 5}, {2, m}, {4, m}, {8, m}});
    TarrayDD d;
    int32_t error = 0;
    distanceindex(0, a.arr, d, 4, 2, error);
    // Column 1 is known in every row, so each pair has a common value in the full data.
    ASSERT_EQ(error, 0);
    auto root = neighjoin(njleaves(a), d, 4, 0);
    ASSERT_TRUE(root);
    Tdialogrecorder dialogs;
    // The first two replicates contain column 1; the third draws column 2 twice, where rows 2 to 4
    // are all missing.
    EXPECT_EQ(njbootstrap(*root, a.arr, 4, 2, 0, 0, 10, fixeddraws({0, 1, 0, 0, 1, 1})), 2);
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Matrix contains pairs of rows with no common known values"});
    EXPECT_EQ(root->numrep, 2);
}

// A stop is heard inside the joining of a large replicate, not only between
// replicates (the joining of 4000 rows takes minutes): the replicate under
// way is not counted, and nothing is said of it.
TEST(NeighbourJoiningBootstrap, AStopInsideAReplicateLeavesItUncounted) {
    std::vector<std::vector<double>> x;
    for (int i = 0; i < 300; ++i)
        x.push_back({static_cast<double>(i), static_cast<double>((i * i) % 101)});
    Tmyarray a = clusterselection(x);
    TarrayDD d;
    int32_t error = 0;
    distanceindex(0, a.arr, d, 300, 2, error);
    auto root = neighjoin(njleaves(a), d, 300, 0);
    ASSERT_TRUE(root);
    Trunhooks h = fixeddraws({});
    // Set by hand, because fixeddraws gives a clock only together with a progress list.
    h.clock = steppingclock();
    int calls = 0;
    // Agrees to the first question and refuses the second. The 300 rows matter: with fewer than
    // 256 nodes the joining would not ask at all.
    h.progress = [&calls](int) { return ++calls < 2; };
    Tdialogrecorder dialogs;
    EXPECT_EQ(njbootstrap(*root, a.arr, 300, 2, 0, 0, 5, h), 0);
    // No further question may follow the refusal.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(dialogs.errors().empty()) << dialogs.lasttext();
    EXPECT_EQ(root->numrep, 0);
}

// The joining of the main tree reports the share of its work done: from 0
// before the first step, rising, short of 100 at the last step asked (the
// joining asks while 256 or more nodes remain: 300 - 256 + 1 steps); as the
// steps cost the square of the nodes left, 45 of 298 steps are a good part
// of the work.
TEST(NeighbourJoining, TheJoiningReportsTheShareOfItsWorkDone) {
    std::vector<std::vector<double>> x;
    for (int i = 0; i < 300; ++i)
        x.push_back({static_cast<double>(i), static_cast<double>((i * i) % 101)});
    Tmyarray a = clusterselection(x);
    TarrayDD d;
    int32_t error = 0;
    distanceindex(0, a.arr, d, 300, 2, error);
    Trunhooks h;
    h.clock = steppingclock();
    std::vector<int> percents;
    h.progress = [&percents](int p) {
        percents.push_back(p);
        return true;
    };
    Tpacer pacer(h);
    ASSERT_TRUE(neighjoin(njleaves(a), d, 300, 0, &pacer, njworkpercent));
    // One question per join while the nodes go from 300 down to njaskfrom, 45 in all.
    ASSERT_EQ(percents.size(), 300u - njaskfrom + 1);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.front(), 0);
    // 1 - (256/300)^3 = 0.379
    EXPECT_EQ(percents.back(), 37);
}

// A replicate's matrix of 100 rows and 250 columns hears the stop within
// it: the first question is the bootstrap's before replicate 1, the second
// the matrix's first row; the replicate stopped there is not counted.
TEST(NeighbourJoiningBootstrap, AStopInAReplicatesDistancesIsHeardThere) {
    const Tmyarray a = variedselection(100, 250);
    TarrayDD d;
    int32_t error = 0;
    distanceindex(0, a.arr, d, 100, 250, error);
    ASSERT_EQ(error, 0);
    auto root = neighjoin(njleaves(a), d, 100, 0);
    ASSERT_TRUE(root);
    const Tonecore onecore;
    // Stops at two different questions inside the matrix. With 100 nodes the joining asks nothing,
    // so it cannot be the one that hears the stop.
    for (int stopat : {2, 5}) {
        SCOPED_TRACE(stopat);
        int asked = 0;
        EXPECT_EQ(njbootstrap(*root, a.arr, 100, 250, 0, 0, 10, stopathooks(stopat, asked)), 0);
        // Equality shows that the run neither ended earlier nor asked again after the refusal.
        EXPECT_EQ(asked, stopat);
    }
}

// Asked by time: with a clock that moves at every reading, before every
// replicate.
TEST(NeighbourJoiningBootstrap, ProgressIsAskedByTime) {
    Tmyarray a = clusterselection({{1, 2}, {2, 3}, {5, 1}});
    TarrayDD d;
    int32_t error = 0;
    distanceindex(0, a.arr, d, 3, 2, error);
    auto root = neighjoin(njleaves(a), d, 3, 0);
    std::vector<int> progress;
    EXPECT_EQ(njbootstrap(*root, a.arr, 3, 2, 0, 0, 250, fixeddraws({}, &progress)), 250);
    // One question per replicate: three rows are too few for the joining to add its own.
    ASSERT_EQ(progress.size(), 250u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 99); // Trunc(100 (r - 1) / 250) at r = 250
}

} // namespace
