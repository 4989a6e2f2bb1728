// Every computation that measures distances between the selection's rows and
// refuses a pair with no distance (Kimura's on saturated sequences) names
// that pair by the rows' names, as the sheet shows them, rather than by
// their numbers in the matrix (which, for a block or a level of the
// selection, are not even the sheet's rows). One message, the measure's.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "multivariate/anosim.h"
#include "multivariate/mantel.h"
#include "multivariate/permanova.h"
#include "multivariate/twowayanosim.h"
#include "numlib/distances.h"
#include "ordination/nmdscompute.h"
#include "platform/dialogs.h"
#include "groupselection.h"

namespace {

// Eight sequences (A 1, T 2, C 3, G 4) of eight sites, rows named r1 ..
// r8: r6 differs from r1 (and the rows like it) by four transitions and one
// transversion (P 1/2, Q 1/8, so 1 - 2P - Q < 0: no Kimura distance, as
// ape's dist.dna(model = "K80") gives none); r3 differs from r1 by one
// transversion only. The first such pair of the whole selection is r1 and
// r6; of the rows of level x of factor B (r1 r2 r5 r6) it is their first
// and fourth rows, r1 and r6; of the second Mantel block (r5 .. r8) its
// first and second, r5 and r6. Factor A a a a a b b b b, factor B x x y y
// x x y y.
Tmyarray undefinedpairsequences() {
    const std::vector<double> same{1, 1, 1, 1, 3, 3, 2, 2}, saturated{4, 4, 4, 4, 3, 3, 2, 1};
    std::vector<std::vector<double>> rows(8, same);
    rows[2][7] = 1;
    rows[5] = saturated;
    return selection(rows, {1, 1, 1, 1, 2, 2, 2, 2}, 2, {1, 1, 2, 2, 1, 1, 2, 2}, 2);
}

int undefinedpairmeasure() {
    const auto list = measurelist();
    for (std::size_t k = 0; k < list.size(); ++k)
        if (std::string(list[k].name) == "Kimura")
            return static_cast<int>(k);
    return -1;
}

TEST(UndefinedPair, IsNamedByTheRowsNamesInEveryComputation) {
    const int kimura = entry("Kimura");
    ASSERT_GE(kimura, 0);
    ASSERT_GE(undefinedpairmeasure(), 0);
    const struct {
        const char *name;
        const char *pair;
        std::function<void(const Tmyarray &)> run;
    } cases[] = {
        {"one-way ANOSIM", "r1 and r6", [&](const Tmyarray &a) {
             Tanosimoptions o;
             o.index = kimura;
             o.permutations = 0;
             EXPECT_EQ(anosimcompute(a, o, {}).status, Tanosimstatus::distancefailed);
         }},
        {"one-way PERMANOVA", "r1 and r6", [&](const Tmyarray &a) {
             Tpermanovaoptions o;
             o.index = kimura;
             o.permutations = 0;
             EXPECT_EQ(permanovacompute(a, o, {}).status, Tpermanovastatus::distancefailed);
         }},
        {"two-way PERMANOVA", "r1 and r6", [&](const Tmyarray &a) {
             Ttwowayoptions o;
             o.index = kimura;
             o.permutations = 0;
             EXPECT_EQ(twowaypermanova(a, o, {}).status, Ttwowaystatus::distancefailed);
         }},
        {"two-way ANOSIM, the levels' rows", "r1 and r6", [&](const Tmyarray &a) {
             Ttwowayanosimoptions o;
             o.index = kimura;
             o.permutations = 0;
             EXPECT_NE(twowayprepare(a, o).status, Ttwowayanosimstatus::ok);
         }},
        {"Mantel, the blocks' rows", "r5 and r6", [&](const Tmyarray &a) {
             Tmyarray one = a; // blocks by factor A alone
             one.numgroups = 1;
             Tmantelblocks blocks;
             ASSERT_EQ(mantelblocks(one, blocks), "");
             Tmanteloptions o;
             o.measure[0] = undefinedpairmeasure();
             o.measure[1] = undefinedpairmeasure();
             o.permutations = 0;
             EXPECT_EQ(mantelstatistic(blocks, o).status, Tmantelstatus::distancefailed);
         }},
        {"NMDS", "r1 and r6", [&](const Tmyarray &a) {
             Tnmdsoptions o;
             o.measure = kimura;
             o.threads = 1;
             EXPECT_EQ(nmdscompute(a, o).status, Tnmdsstatus::failed);
         }},
    };
    const Tmyarray a = undefinedpairsequences();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        c.run(a);
        const std::string expected = std::string("Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows ") + c.pair;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{expected});
    }
}

} // namespace
