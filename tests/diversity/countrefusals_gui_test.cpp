// Every window that reads its selection as counts refuses a negative cell
// with one message naming the row, opens no results, and keeps an open
// window's earlier selection and results. One table of cases, each run from
// its menu item as the user runs it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "platform/dialogs.h"
#include "sheet/negativecounts.h"
#include "support/analysiswindowfixture.h"

namespace {

struct Tcountcase {
    const char *name;
    const char *menuitem;
    std::vector<std::vector<const char *>> rows; // rows r1, r2, ..
    const char *message;
};

void PrintTo(const Tcountcase &k, std::ostream *os) { *os << k.name; }

class CountRefusal : public AnalysisWindowFixture<Tanalysisframe>, public testing::WithParamInterface<Tcountcase> {
  protected:
    CountRefusal() : AnalysisWindowFixture(GetParam().menuitem) {}
    // The windows of the table open hidden until their first results show.
    Tanalysisframe *shownwindow() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<Tanalysisframe *>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
};

// Three samples (columns) of four taxa, the third taxon with a negative
// count, for the windows that take any number of samples.
const std::vector<std::vector<const char *>> kThree = {{"5", "3", "2"}, {"2", "4", "1"}, {"1", "-2", "3"}, {"4", "1", "6"}};
const std::vector<std::vector<const char *>> kTwo = {{"5", "3"}, {"2", "4"}, {"1", "-2"}, {"4", "1"}};
const char *const kRow3 = "Negative values not allowed (row r3)";

TEST_P(CountRefusal, NamesTheRowAndShowsNoResults) {
    const Tcountcase &k = GetParam();
    table(k.rows);
    Tdialogrecorder rec;
    run();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<Tanalysisframe *>(w))
            waitidle(*f);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{k.message});
    EXPECT_EQ(shownwindow(), nullptr);
}

// An open window with results keeps its selection when the next one holds
// a negative count: the same table with the count made positive first.
TEST_P(CountRefusal, OpenWindowKeepsItsSelection) {
    const Tcountcase &k = GetParam();
    std::vector<std::vector<const char *>> positive = k.rows;
    for (auto &row : positive)
        for (const char *&cell : row)
            if (cell[0] == '-')
                ++cell;
    table(positive);
    Tdialogrecorder rec;
    run();
    Tanalysisframe *w = shownwindow();
    ASSERT_NE(w, nullptr) << rec.lasttext();
    ASSERT_TRUE(waitidle(*w));
    rec.clear();
    table(k.rows);
    run();
    waitidle(*w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{k.message});
    EXPECT_EQ(shownwindow(), w);
    EXPECT_EQ(w->arr ? negativecountrefusal(*w->arr) : negativecountrefusal(*w->columns), "");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CountRefusal,
    testing::Values(Tcountcase{"DiversityIndices", "MenuItemDivind", kThree, kRow3},
                    Tcountcase{"QuadratRichness", "MenuItemQuadrat", kThree, kRow3},
                    Tcountcase{"BetaDiversity", "MenuItemBeta", kThree, kRow3},
                    Tcountcase{"IndividualRarefaction", "MenuItemRarefactInd", kThree, kRow3},
                    Tcountcase{"SampleRarefaction", "MenuItemMaotau", kThree, kRow3},
                    Tcountcase{"She", "MenuItemSHE", kThree, kRow3},
                    Tcountcase{"DiversityPermutation", "MenuItemComparediv", kTwo, kRow3},
                    Tcountcase{"DiversityT", "MenuItemDiversityT", kTwo, kRow3},
                    Tcountcase{"DiversityProfiles", "MenuItemDivprofiles", kThree, kRow3},
                    Tcountcase{"ContingencyTable", "MenuItemContingency", kThree, kRow3},
                    // An observed count below zero, against expected counts.
                    Tcountcase{"GoodnessOfFitSample", "MenuItemContingency", {{"4", "5"}, {"-6", "5"}}, "Negative values not allowed (row r2)"},
                    Tcountcase{"QuadratCounts", "MenuItemQuadratcounts", {{"3"}, {"0"}, {"5"}, {"-1"}, {"2"}},
                               "Negative values not allowed (row r4)"}),
    [](const testing::TestParamInfo<Tcountcase> &info) { return std::string(info.param.name); });

} // namespace
