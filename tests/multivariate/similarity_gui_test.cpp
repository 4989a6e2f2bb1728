// Multivariate > "Similarity and distance indices" as the user reaches it:
// rows selected, the menu command, the matrix of the chosen entry against R,
// another entry, a failing measure, a user-supplied matrix, Copy and Help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTextBrowser>

#include <cmath>
#include <string>
#include <vector>

#include "support/screenshot.h"
#include "multivariate/similarityUnit.h"
#include "numlib/distances.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "support/separator.h"

namespace {

class SimilarityWindowTest : public AnalysisWindowFixture<TsimilarityForm> {
  protected:
    SimilarityWindowTest() : AnalysisWindowFixture("MenuItemSimilarity") {}

};

int entry(const char *label) {
    for (int k = 0; k < static_cast<int>(measurelist().size()); ++k)
        if (std::string(measurelist()[static_cast<std::size_t>(k)].name) == label)
            return k;
    return -1;
}

struct Tgridcase {
    const char *entry;
    const char *call; // tests/multivariate/similarity_reference.R
    std::vector<double> expected; // row-major, 4 x 4
};

TEST_F(SimilarityWindowTest, GridMatchesRForEachEntry) {
    Tdialogrecorder rec;
    table({{"1", "5", "3"}, {"2", "1", "0"}, {"6", "2", "2"}, {"0", "4", "1"}});
    TsimilarityForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Similarity and distance indices");
    EXPECT_EQ(w->corrCombo->count(), 26);
    EXPECT_EQ(w->corrCombo->currentText(), "Euclidean");
    const Tgridcase cases[] = {
        {"Euclidean", "dist(x)",
         {0, 5.0990195135927845, 5.9160797830996161, 2.4494897427831779, 5.0990195135927845, 0, 4.5825756949558398,
          3.7416573867739413, 5.9160797830996161, 4.5825756949558398, 0, 6.4031242374328485, 2.4494897427831779,
          3.7416573867739413, 6.4031242374328485, 0}},
        {"Manhattan", "dist(x, \"manhattan\")", {0, 8, 9, 4, 8, 0, 7, 6, 9, 7, 0, 9, 4, 6, 9, 0}},
        {"Bray-Curtis", "1 - as.matrix(vegdist(x, \"bray\"))",
         {1, 0.33333333333333337, 0.52631578947368429, 0.7142857142857143, 0.33333333333333337, 1,
          0.46153846153846156, 0.25, 0.52631578947368429, 0.46153846153846156, 1, 0.40000000000000002,
          0.7142857142857143, 0.25, 0.40000000000000002, 1}},
        {"Morisita", "1 - as.matrix(vegdist(x, \"horn\"))",
         {1, 0.52500000000000002, 0.56058890147225371, 0.91918294849023097, 0.52500000000000002, 1,
          0.93749999999999989, 0.43165467625899279, 0.56058890147225371, 0.93749999999999989, 1,
          0.3571428571428571, 0.91918294849023097, 0.43165467625899279, 0.3571428571428571, 1}},
        {"Jaccard", "1 - as.matrix(vegdist(x, \"jaccard\", binary = TRUE))",
         {1, 0.66666666666666663, 1, 0.66666666666666663, 0.66666666666666663, 1, 0.66666666666666663,
          0.33333333333333337, 1, 0.66666666666666663, 1, 0.66666666666666663, 0.66666666666666663,
          0.33333333333333337, 0.66666666666666663, 1}},
    };
    Tresultgrid &g = *w->simGrid;
    for (const Tgridcase &c : cases) {
        w->corrCombo->setCurrentIndex(entry(c.entry));
        ASSERT_TRUE(waitidle(*w));
        ASSERT_EQ(g.colcount(), 5) << c.entry;
        ASSERT_EQ(g.rowcount(), 5) << c.entry;
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(g.cells(i, 0), "r" + std::to_string(i));
            EXPECT_EQ(g.cells(0, i), "r" + std::to_string(i));
            for (int j = 1; j <= 4; ++j) {
                const double want = c.expected[static_cast<std::size_t>((i - 1) * 4 + (j - 1))];
                const double shown = std::stod(g.cells(i, j));
                EXPECT_NEAR(shown, want, 5e-8 * std::max(1.0, std::fabs(want))) << c.call << " " << i << "," << j;
            }
        }
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // The grid makes its cells as it paints them.
    keepscreenshot(*w, "similarity_jaccard.png");

    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
}

TEST_F(SimilarityWindowTest, ThreeRowsGiveAFourByFourGridWithZeroDiagonal) {
    Tdialogrecorder rec;
    table({{"0", "0"}, {"3", "4"}, {"6", "8"}});
    TsimilarityForm *w = runidle();
    ASSERT_NE(w, nullptr);
    Tresultgrid &g = *w->simGrid;
    ASSERT_EQ(g.colcount(), 4);
    ASSERT_EQ(g.rowcount(), 4);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(g.cells(i, i), "0");
    EXPECT_EQ(g.cells(1, 2), "5");
    EXPECT_EQ(g.cells(3, 1), "10");
}

// A failing measure shows its message and empties every value, keeping the
// names; choosing a working entry again fills the grid.
TEST_F(SimilarityWindowTest, JukesCantorBeyondThreeQuartersEmptiesTheGrid) {
    Tdialogrecorder rec;
    table({{"1", "2", "3", "4"}, {"2", "3", "4", "1"}});
    TsimilarityForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->corrCombo->setCurrentIndex(entry("Jukes-Cantor"));
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Undefined Jukes-Cantor distance (p>0.75)"});
    Tresultgrid &g = *w->simGrid;
    ASSERT_EQ(g.colcount(), 3);
    EXPECT_EQ(g.cells(1, 0), "r1");
    EXPECT_EQ(g.cells(0, 2), "r2");
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(g.cells(i, j), "") << i << "," << j;
    w->corrCombo->setCurrentIndex(entry("Hamming/p-distance"));
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(g.cells(1, 2), "1");
}

// A user-supplied distance that is not symmetric shows transposed; values
// carry 8 significant digits with the locale's separator; a selection that
// is not square is refused with the library's message.
TEST_F(SimilarityWindowTest, UserSuppliedMatrices) {
    Tdialogrecorder rec;
    const Separator comma(',');
    table({{"0", "0,123456789"}, {"2", "0"}});
    TsimilarityForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->corrCombo->setCurrentIndex(entry("User-supplied distance"));
    ASSERT_TRUE(waitidle(*w));
    Tresultgrid &g = *w->simGrid;
    EXPECT_EQ(g.cells(1, 2), "0,12345679"); // element [1][2]: column 1, row 2
    EXPECT_EQ(g.cells(2, 1), "2");
    w->corrCombo->setCurrentIndex(entry("User-supplied similarity"));
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(g.cells(1, 2), "-0,12345679"); // top-left value minus the entry
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // A new selection is computed with the entry still chosen.
    table({{"0", "1", "2"}, {"1", "0", "3"}});
    w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"User-supplied matrix must be square"});
    EXPECT_EQ(g.cells(1, 0), "r1");
    EXPECT_EQ(g.cells(1, 1), "");
}

// Metres between latitude/longitude points, against geosphere's
// distm(p, fun = distVincentyEllipsoid) (tests/multivariate/similarity_reference.R).
TEST_F(SimilarityWindowTest, GeographicalDistanceInMetres) {
    Tdialogrecorder rec;
    table({{"59.91", "10.75"}, {"51.5072", "-0.1276"}, {"-33.8688", "151.2093"}});
    TsimilarityForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->corrCombo->setCurrentIndex(entry("Geographical distance"));
    ASSERT_TRUE(waitidle(*w));
    const double expected[3][3] = {{0, 1155665.513427343, 15939985.414166074},
                                   {1155665.513427343, 0, 16989294.705152478},
                                   {15939985.414166074, 16989294.705152478, 0}};
    Tresultgrid &g = *w->simGrid;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(std::stod(g.cells(i, j)), expected[i - 1][j - 1], 5e-8 * expected[i - 1][j - 1] + 1e-9)
                << i << "," << j;
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(SimilarityWindowTest, OneRowIsRefused) {
    Tdialogrecorder rec;
    table({{"1", "2"}});
    const TsimilarityForm *w = runidle();
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least two rows required"});
}

TEST_F(SimilarityWindowTest, HelpShowsTheWindowsManualPage) {
    Tdialogrecorder rec;
    Tmanualfolder manual({"similarity.html"});
    table({{"1", "2"}, {"3", "4"}});
    TsimilarityForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("similarity.html"));
}

// A distance that does not exist is refused by name: no matrix of made-up
// values, the rows named and their cells empty. The pair is named by the
// rows' names, as the sheet shows them (it was named by row numbers).
TEST_F(SimilarityWindowTest, KimuraOnSaturatedSequencesIsRefused) {
    // Rows 1 and 3 differ at every site (P = 1, Q = 0 under Kimura's
    // transitions 1<->3, 2<->4): 1 - 2P - Q < 0, a pair Kimura's model gives
    // no distance (ape's dist.dna(model = "K80") gives NaN or Inf).
    table({{"1", "1", "1", "1", "3", "3", "2", "2"},
           {"1", "1", "1", "1", "3", "3", "2", "1"},
           {"4", "4", "4", "4", "3", "3", "2", "2"}});
    Tdialogrecorder rec;
    TsimilarityForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->corrCombo->setCurrentIndex(w->corrCombo->findText("Kimura"));
    ASSERT_TRUE(waitidle(*w));
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows r1 and r3"});
    EXPECT_EQ(gridtotext(*w->simGrid), "\tr1\tr2\tr3\r\nr1\t\t\t\r\nr2\t\t\t\r\nr3\t\t\t\r\n");
}

} // namespace
