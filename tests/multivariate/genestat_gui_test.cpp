// Multivariate > "Genetic sequence stats" as the user reaches it: sequences
// typed as letters, one a row, the 14 rows of the table; a single row
// refused; Copy and Help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <string>
#include <vector>

#include "support/screenshot.h"
#include "multivariate/genestatUnit.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "sheet/sequencefile.h"
#include "sheet/sheetdisplay.h"
#include "support/analysiswindowfixture.h"
#include "support/separator.h"

namespace {

class GenestatWindowTest : public AnalysisWindowFixture<TgenestatForm> {
  protected:
    GenestatWindowTest() : AnalysisWindowFixture("MenuItemGenetic") {}

    static std::vector<std::string> values(const TgenestatForm &w) {
        std::vector<std::string> v;
        for (int i = 0; i < w.statGrid->rowcount(); ++i)
            v.push_back(w.statGrid->cells(1, i));
        return v;
    }
};

struct Ttablecase {
    const char *name;
    std::vector<std::vector<const char *>> rows;
    std::vector<std::string> expected;
};

// ACGT against AC?T: a missing base is no state, so site 3 is not
// polymorphic (ape's seg.sites gives 0), and the pair is compared on 3 sites
// with p 0, R 0/0. AAAA against GGGG: p 1, so no Jukes-Cantor distance; four transitions.
// ACGU against TCGA and ACGT: U counts as T; pairs p = 1/2, 0, 1/2 (P 0, Q as
// p); d = -3/4 ln(1/3) for two pairs, averaged over 3.
TEST_F(GenestatWindowTest, TablesOfTheLetters) {
    const Ttablecase cases[] = {
        {"gap", {{"A", "C", "G", "T"}, {"A", "C", "-", "T"}},
         {"4", "0", "0.5", "1", "1", "1", "0.5", "0", "0", "0", "0", "0", "Undefined", "skipped (no state)"}},
        // An unknown base is no gap (it was counted as one).
        {"unknown base", {{"A", "C", "G", "T"}, {"A", "C", "?", "T"}},
         {"4", "0", "0", "1", "1", "1", "0.5", "0", "0", "0", "0", "0", "Undefined", "skipped (no state)"}},
        {"p = 1", {{"A", "A", "A", "A"}, {"G", "G", "G", "G"}},
         {"4", "4", "0", "2", "0", "0", "2", "1", "Undefined", "Undefined", "1", "0", "Undefined",
          "skipped (no state)"}},
        {"U as T", {{"A", "C", "G", "U"}, {"T", "C", "G", "A"}, {"A", "C", "G", "T"}},
         {"4", "2", "0", "1", "1", "1", "1", "0.3333", "0.5493", "0.824", "0", "0.3333", "0", "skipped (no state)"}},
    };
    for (const Ttablecase &c : cases) {
        Tdialogrecorder rec;
        table(c.rows);
        TgenestatForm *w = runidle();
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_TRUE(w->isVisible()) << c.name;
        EXPECT_EQ(values(*w), c.expected) << c.name;
        EXPECT_TRUE(rec.shown().empty()) << c.name << ": " << rec.lasttext();
        EXPECT_FALSE(w->arr) << c.name; // the table is all it keeps
        // Letters are what this window reads: no note that they were read.
        EXPECT_TRUE(w->lettersLabel->isHidden()) << c.name;
    }
}

// A FASTA file with gaps and unknown bases N, opened and summarised:
//   >s1 ACGT-A   one gap
//   >s2 AC-TNA   one gap, one N
//   >s3 ANG--G   two gaps, one N
// Counted by hand: 4 gaps in 3 sequences, 1.333 a sequence (the window said
// 2, counting the N as gaps); A 5, C 2, G 3, T 2. Only site 6 (A, A, G) is
// polymorphic.
TEST_F(GenestatWindowTest, AverageGapCountsTheGapsOfAFastaFileNotItsUnknownBases) {
    Tsheet read;
    initializesheet(read);
    std::string message;
    ASSERT_EQ(readfastafile(">s1\r\nACGT-A\r\n>s2\r\nAC-TNA\r\n>s3\r\nANG--G\r\n", read, message), 0);
    {
        Ttestdraft d(*form);
        for (int r = firstdatarow; r < firstdatarow + 3; ++r) {
            d->setcell(namecol, r, read.cell(namecol, r));
            for (int c = firstdatacol; c < firstdatacol + 6; ++c)
                d->setcell(c, r, read.cell(c, r));
        }
    }
    selectcells(firstdatacol, firstdatarow, firstdatacol + 5, firstdatarow + 2);
    for (char sep : {'.', ','}) {
        SCOPED_TRACE(sep);
        Separator separator(sep);
        Tdialogrecorder rec;
        TgenestatForm *w = runidle();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        keepscreenshot(*w, sep == '.' ? "genestat-gaps.png" : "genestat-gaps-comma.png");
        const Tresultgrid &g = *w->statGrid;
        EXPECT_EQ(g.cells(1, 1), "1");
        const double expected[] = {4.0 / 3, 5.0 / 3, 2.0 / 3, 2.0 / 3, 1.0}; // gap, A, T, C, G
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(cellnumber(g, 1, 2 + k), expected[k], 5e-4) << g.cells(0, 2 + k);
        EXPECT_EQ(g.cells(1, 2), sep == '.' ? "1.333" : "1,333");
    }
}

TEST_F(GenestatWindowTest, LabelsCopyAndHelp) {
    Tdialogrecorder rec;
    table({{"A", "C", "G", "T"}, {"A", "C", "G", "T"}});
    TgenestatForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Genetic sequence statistics");
    const std::vector<std::string> labels{"Total length", "Polymorphic sites", "Average gap", "Average A",
                                          "Average T or U", "Average C", "Average G", "Average p dist",
                                          "Av. Jukes-Cantor d", "Max Jukes-Cantor d", "Av. transitions (P)",
                                          "Av. transversions (Q)", "R=P/Q", "Missing bases"};
    Tresultgrid &g = *w->statGrid;
    ASSERT_EQ(g.rowcount(), 14);
    ASSERT_EQ(g.colcount(), 2);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(g.cells(0, i), labels[static_cast<std::size_t>(i)]);
    expectcopyandhelp(*w, g, "genestat.html");

    // One sequence is refused; the table stays.
    table({{"A", "C", "G", "T"}});
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least two rows required"});
    EXPECT_EQ(g.cells(1, 0), "4");
}

} // namespace
