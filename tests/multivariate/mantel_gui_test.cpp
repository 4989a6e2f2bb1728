// Multivariate > Tests > "Mantel test" as the user reaches it: two or three
// row blocks and a group column selected, the menu command (which only
// prepares), "Compute" as a task, the report, and the runs the window
// refuses. Numbers from tests/multivariate/gen_mantel_reference.R (vegan).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <string>
#include <vector>

#include "multivariate/mantelUnit.h"
#include "mvwindowfixture.h"
#include "platform/reporttext.h"
#include "taskwindowchecks.h"

namespace {

// The first six objects of x1 and the first three columns of x2 of the
// script; the Euclidean index for both.
const Rows kblock1 = {{-1.862, 0.074, 0.463}, {1.140, 0.118, 1.224}, {0.318, -0.111, -0.130},
                      {1.400, 0.648, 1.063},  {2.238, -0.883, -0.509}, {-0.570, -1.406, 0.183}};
const Rows kblock2 = {{-2.881, -2.838, 0.693}, {1.923, -0.949, 0.779}, {-0.802, -2.917, 0.272},
                      {1.723, 3.032, 0.639},   {3.476, -0.155, 0.526}, {-1.337, -2.729, 0.659}};

class MantelWindowTest : public MvWindowTest<TmantelForm> {
  protected:
    MantelWindowTest() : MvWindowTest("MenuItemMantel") {}
    void blocks(const std::vector<Rows> &b) {
        Rows rows;
        std::vector<int> groups;
        for (std::size_t k = 0; k < b.size(); ++k)
            for (const auto &r : b[k]) {
                rows.push_back(r);
                groups.push_back(static_cast<int>(k) + 1);
            }
        filldata(rows, groups);
    }
};

TEST_F(MantelWindowTest, PreparesThenComputesAsATask) {
    Tdialogrecorder rec;
    blocks({kblock1, kblock2});
    TmantelForm *w = run();
    ASSERT_NE(w, nullptr);
    expectshown(*w, rec, "Mantel test");
    EXPECT_EQ(w->corrCombo1->count(), 26);
    EXPECT_EQ(w->corrCombo3->count(), 25);
    EXPECT_EQ(w->corrCombo3->itemText(21), "Geographical distance");
    EXPECT_FALSE(w->corrCombo3->isEnabled());
    EXPECT_EQ(w->recomputeButton->text(), "Compute");
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), "");
    EXPECT_FALSE(w->computed);

    w->NEdit->setText(QStringLiteral("300000"));
    expectbusywhilerunning(*w, *w->recomputeButton);
    // mantel(dist(x1[1:6, ]), dist(x2[1:6, 1:3]))$statistic
    EXPECT_NEAR(w->result.r, 0.56786634138965186, 1e-12);
    const std::string report = w->TMSFMXHTMLText1->text();
    EXPECT_EQ(report.rfind("<b>Mantel test</b><br><br><b>Permutation <i>N</i>:</b><ind x=\"200\">300000<br>"
                           "<b>Correlation <i>R</i>:</b><ind x=\"200\">0.5679<br>"
                           "<b><i>p</i> (uncorr; onetailed):</b><ind x=\"200\">",
                           0),
              0u)
        << report;
    expectcopies(*w, w->TMSFMXHTMLText1->plaintext());
    expecthelp(*w, "manteltest.html");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // A third block: the partial label; back to two: the plain label again.
    blocks({kblock1, kblock2, kblock1});
    run();
    EXPECT_TRUE(w->corrCombo3->isEnabled());
    w->NEdit->setText(QStringLiteral("99"));
    w->recomputeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NE(w->TMSFMXHTMLText1->text().find("Partial correlation <i>R</i>:"), std::string::npos);
    EXPECT_EQ(w->result.p, 1.0); // block 3 is block 1
    blocks({kblock1, kblock2});
    run();
    EXPECT_FALSE(w->corrCombo3->isEnabled());
    w->recomputeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NE(w->TMSFMXHTMLText1->text().find("<b>Correlation <i>R</i>:"), std::string::npos);
}

TEST_F(MantelWindowTest, RefusalsKeepTheBlocksAndTheReport) {
    Tdialogrecorder rec;
    blocks({kblock1, kblock2});
    TmantelForm *w = run();
    ASSERT_NE(w, nullptr);
    w->NEdit->setText(QStringLiteral("99"));
    w->recomputeButton->click();
    ASSERT_TRUE(waitidle(*w));
    const std::string report = w->TMSFMXHTMLText1->text();

    struct Tcount {
        const char *text, *message;
    };
    for (const Tcount &c : {Tcount{"x", "'x' is not a valid integer value"},
                            Tcount{"-1", "Permutation N: must be a whole number from 0 to 10000000"}}) {
        rec.clear();
        w->NEdit->setText(QString::fromLatin1(c.text));
        w->recomputeButton->click();
        EXPECT_FALSE(w->processing);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->TMSFMXHTMLText1->text(), report);
    }

    // Blocks of 4, 4 and 3 rows are refused; Compute keeps the earlier blocks.
    rec.clear();
    Rows three(kblock1.begin(), kblock1.begin() + 3);
    Rows four(kblock1.begin(), kblock1.begin() + 4);
    blocks({four, four, three});
    run();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"The groups must have equal numbers of rows"});
    EXPECT_EQ(w->blocks.n, 6);
    w->NEdit->setText(QStringLiteral("0"));
    w->recomputeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->result.n, 6);
    EXPECT_EQ(w->result.p, 1.0);

    // A block whose distances are all equal, a block with no known value.
    rec.clear();
    blocks({kblock1, Rows(6, std::vector<double>{1.0, 1.0, 1.0})});
    run();
    const std::string before = w->TMSFMXHTMLText1->text();
    // The matrices are the task's: their refusal comes at its hand-back.
    w->recomputeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"All distances of matrix 2 are equal"});
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), before);
}

// A block whose measure refuses a pair (Kimura's distance is undefined for
// sequences that differ by four transitions and a transversion in eight
// sites: P 1/2, Q 1/8, 1 - 2P - Q < 0; ape's dist.dna(model = "K80") gives
// none) is refused with the measure's message alone, naming the block's
// rows as the sheet does, and the report stays.
TEST_F(MantelWindowTest, AMeasureThatRefusesAPairSaysSoOnce) {
    Tdialogrecorder rec;
    blocks({kblock1, kblock2});
    TmantelForm *w = run();
    ASSERT_NE(w, nullptr);
    w->NEdit->setText(QStringLiteral("99"));
    w->recomputeButton->click();
    ASSERT_TRUE(waitidle(*w));

    const std::vector<double> same{1, 1, 1, 1, 3, 3, 2, 2}, saturated{4, 4, 4, 4, 3, 3, 2, 1};
    Rows sequences(6, same);
    sequences[2][7] = 1;
    sequences[4] = saturated;
    blocks({sequences, sequences});
    run();
    const std::string before = w->TMSFMXHTMLText1->text();
    const int kimura = w->corrCombo1->findText(QStringLiteral("Kimura"));
    ASSERT_GE(kimura, 0);
    w->corrCombo1->setCurrentIndex(kimura);
    rec.clear();
    w->recomputeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows r1 and r5"});
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), before);
}

} // namespace
