// Multivariate > Tests > "SIMPER" as the user reaches it: samples with a
// group column selected, the ranked taxa of groups 1 and 2, the pooled
// table after "Recompute", the same group twice, a refused new selection,
// Copy and Help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <string>
#include <vector>

#include "multivariate/simperUnit.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"

namespace {

class SimperWindowTest : public AnalysisWindowFixture<TsimperForm> {
  protected:
    SimperWindowTest() : AnalysisWindowFixture("MenuItemSimper") {}

    // Group column first, then the taxa c1..c4; all selected.
    void samples(const std::vector<const char *> &groups, const std::vector<std::vector<const char *>> &rows) {
        column(firstdatacol, "Site", groups, "Group");
        table(rows, firstdatacol + 1);
        selectcells(firstdatacol, firstdatarow, firstdatacol + static_cast<int>(rows[0].size()),
                    firstdatarow + static_cast<int>(rows.size()) - 1);
    }

    // tests/multivariate/gen_simper_reference.R
    void fixture() {
        samples({"a", "a", "b", "b", "b", "c", "c", "c", "c"},
                {{"5", "0", "3", "1"}, {"4", "1", "2", "0"}, {"0", "6", "1", "2"}, {"1", "5", "0", "3"},
                 {"2", "7", "1", "1"}, {"3", "3", "3", "3"}, {"0", "0", "0", "0"}, {"6", "1", "0", "4"},
                 {"2", "2", "8", "1"}});
    }
};

// Groups a and b under Bray-Curtis: 100 * simper(x, g, permutations = 0)$a_b
// $average is 19.98, 30.95, 10.35, 8.912 for c1..c4, $overall 0.7019, $ava
// and $avb the means.
TEST_F(SimperWindowTest, RanksTheTaxaOfTwoGroupsThenPooled) {
    Tdialogrecorder rec;
    fixture();
    TsimperForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "SIMPER");
    EXPECT_EQ(w->groupCombo1->count(), 3);
    EXPECT_EQ(w->groupCombo1->currentText(), "a");
    EXPECT_EQ(w->groupCombo2->currentText(), "b");
    EXPECT_EQ(w->distCombo->currentText(), "Bray-Curtis");
    Tresultgrid &g = *w->simperGrid;
    ASSERT_EQ(g.colcount(), 6);
    ASSERT_EQ(g.rowcount(), 5);
    const std::vector<std::vector<std::string>> expected{
        {"Taxon", "Av. dissim", "Contrib. %", "Cumulative %", "Mean a", "Mean b"},
        {"c2", "30.95", "44.1", "44.1", "0.5", "6"},
        {"c1", "19.98", "28.46", "72.56", "4.5", "1"},
        {"c3", "10.35", "14.74", "87.3", "2.5", "0.667"},
        {"c4", "8.912", "12.7", "100", "0.5", "2"},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(g.cells(c, r), expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) << c << "," << r;
    EXPECT_EQ(w->deltaLabel->text(), "70.19");
    expectcopyandhelp(*w, g, "simper.html");

    // Pooled: 26 pairs, a mean column per group.
    w->poolCheck->setChecked(true);
    w->distCombo->setCurrentIndex(1);
    EXPECT_EQ(g.colcount(), 6); // nothing happens before "Recompute"
    clickidle(*w, *w->recomputeButton);
    ASSERT_EQ(g.colcount(), 7);
    EXPECT_EQ(g.cells(6, 0), "Mean c");
    EXPECT_EQ(g.cells(0, 1), "c2");
    EXPECT_EQ(g.cells(1, 1), "18.19"); // pooled Euclidean: mean squared difference
    EXPECT_EQ(g.cells(3, 4), "100");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // The same group twice leaves the table.
    const std::string before = gridtotext(g);
    w->poolCheck->setChecked(false);
    w->groupCombo2->setCurrentIndex(0);
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Please select two different groups"});
    EXPECT_EQ(gridtotext(g), before);
    EXPECT_EQ(w->deltaLabel->text(), "42.62");
}

// A refused new selection keeps the table and the kept samples, which
// "Recompute" then works on.
TEST_F(SimperWindowTest, ARefusedSelectionKeepsTheTableAndRecompute) {
    Tdialogrecorder rec;
    fixture();
    TsimperForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string before = gridtotext(*w->simperGrid);

    samples({"a", "a", "b", "b"}, {{"1", "2"}, {"3", "?"}, {"5", "6"}, {"7", "8"}});
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Missing values not allowed (row r2)"});
    EXPECT_EQ(gridtotext(*w->simperGrid), before);
    EXPECT_EQ(w->groupCombo1->count(), 3);
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(gridtotext(*w->simperGrid), before);
    EXPECT_EQ(rec.errors().size(), 1u);
}

struct Trefusal {
    const char *name;
    std::vector<const char *> groups;
    const char *message;
};

TEST_F(SimperWindowTest, RefusedSelectionsOpenNoWindow) {
    const Trefusal cases[] = {
        {"one group", {"a", "a", "a", "a"}, "Must have at least two groups"},
        {"a \"?\" group", {"a", "?", "b", "b"}, "Group column can not contain unknown values"},
    };
    for (const Trefusal &c : cases) {
        Tdialogrecorder rec;
        samples(c.groups, {{"1", "2"}, {"3", "4"}, {"5", "6"}, {"7", "8"}});
        const TsimperForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << c.name;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.name;
    }
}

} // namespace
