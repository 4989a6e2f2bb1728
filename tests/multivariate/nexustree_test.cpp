// The Nexus tree file's text: the number format in both decimal separators,
// the quoting of names (checked against DendroPy, nexustree_reference.py),
// and the two windows' Newick forms on trees built by the real routines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "multivariate/clusterselection.h"
#include "multivariate/clustertree.h"
#include "multivariate/nexustree.h"
#include "numlib/distanceindex.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"

namespace {

struct Tlengthcase {
    double x;
    const char *text;
};
class NexusLength : public ::testing::TestWithParam<Tlengthcase> {};

TEST_P(NexusLength, FourDigitsAndAPointInEveryLocale) {
    for (char sep : {'.', ','}) {
        setdecimalseparator(sep);
        EXPECT_EQ(nexuslength(GetParam().x), GetParam().text) << sep;
    }
    setdecimalseparator('.');
}
INSTANTIATE_TEST_SUITE_P(Cases, NexusLength,
                         ::testing::Values(Tlengthcase{0.000001, "1E-06"}, Tlengthcase{0.00002, "0.00002"},
                                           Tlengthcase{12345.6, "1.235E04"}, Tlengthcase{1234.5, "1235"},
                                           Tlengthcase{0.5, "0.5"}, Tlengthcase{-0.25, "-0.25"},
                                           Tlengthcase{0, "0"}, Tlengthcase{3.14159, "3.142"}));

TEST(NexusName, QuotedWhenANewickReaderWouldSplitIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Homo sapiens", "'Homo sapiens'"}, {"it's (x)", "'it''s (x)'"}, {"plain_name", "plain_name"},
        {"a:b", "'a:b'"},                   {"x=1;", "'x=1;'"},           {"tab\there", "'tab\there'"},
        {"[c]", "'[c]'"},                   {"p,q", "'p,q'"},             {"Åland", "Åland"}};
    for (const auto &[name, written] : cases)
        EXPECT_EQ(nexusname(name), written) << name;
}

// Rows A, B, C with the user-supplied similarities A-B 0.9, and 0.5 to C.
Tmyarray abc() {
    return clusterselection({{1, 0.9, 0.5}, {0.9, 1, 0.5}, {0.5, 0.5, 1}}, {}, {"A", "B", "C"});
}

TEST(NexusFile, ClusteringTreeByteForByteWithAndWithoutPercentages) {
    Tmyarray a = abc();
    Tclusteroptions o;
    o.index = DISTINDEX_USERSIM;
    Tdialogrecorder rec;
    Tclusterresult r = clusterrun(a, o, nullptr);
    ASSERT_TRUE(r.root) << rec.lasttext();
    for (char sep : {'.', ','}) {
        setdecimalseparator(sep);
        EXPECT_EQ(nexustreefile(clusternewick(*r.root, 0)),
                  "#NEXUS\r\nbegin trees;\r\n\r\nutree ZORV_cluster=\r\n(C:0.5,(B:0.1,A:0.1):0.4):0;\r\n\r\nend;\r\n");
        r.root->numrep = 100;
        r.root->right->numrep = 100;
        EXPECT_EQ(clusternewick(*r.root, 100), "(C:0.5,(B:0.1,A:0.1)100:0.4)100:0");
        // After a failed replicate the percentages follow the completed ones.
        r.root->numrep = 40;
        r.root->right->numrep = 30;
        EXPECT_EQ(clusternewick(*r.root, 40), "(C:0.5,(B:0.1,A:0.1)75:0.4)100:0");
    }
    setdecimalseparator('.');
}

TEST(NexusFile, NeighbourJoiningTreeWithQuotedNames) {
    // Three rows, lengths worked in neighjoin_test: (2, 1) at 1.5 and 0.5,
    // row 3 and the node at 1.25 from the root.
    Tmyarray a = clusterselection({{0, 2, 3}, {2, 0, 4}, {3, 4, 0}}, {}, {"Homo sapiens", "it's (x)", "c"});
    TarrayDD d = a.arr;
    auto root = neighjoin(njleaves(a), d, 3, 0);
    ASSERT_TRUE(root);
    root->numrep = 7; // never written
    EXPECT_EQ(njnewick(*root), "(c:1.25,('it''s (x)':1.5,'Homo sapiens':0.5):1.25):0");
}

} // namespace
