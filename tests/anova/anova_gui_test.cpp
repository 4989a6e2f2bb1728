// Univariate > "ANOVA etc. (several samples)" > "Several-sample tests (ANOVA,
// Kruskal-Wallis)" as the user reaches it: columns or groups selected, the
// menu command, the six pages with Copy on each, the grid views, the
// residual plot options, and the selections and samples the ANOVA refuses.
// The numbers are textbook values for 1, 2, 3 / 4, 5, 6 / 7, 8, 9: SSB 54,
// SSW 6, F 27 on (2, 6) df, p = 0.001 (R: summary(aov(y ~ g))); H 7.2, p
// exp(-3.6); Dunn z 3 / sqrt 5 and 6 / sqrt 5.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>

#include <string>
#include <vector>

#include "anova/ANOVAUnit.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/helpUnit.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"

namespace {

bool contains(const Treporttext *r, const std::string &s) { return r->text().find(s) != std::string::npos; }

class AnovaWindowTest : public AnalysisWindowFixture<TANOVAForm> {
  protected:
    AnovaWindowTest() : AnalysisWindowFixture("MenuItemANOVAs") {}

    // The menu command, and its task handed back.
    TANOVAForm *computed() {
        TANOVAForm *w = run();
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
        return w;
    }

    TANOVAForm *onetonine() {
        column(4, "A", {"1", "2", "3"});
        column(5, "B", {"4", "5", "6"});
        column(6, "C", {"7", "8", "9"});
        selectcells(4, firstdatarow, 6, firstdatarow + 2);
        return computed();
    }
};

TEST_F(AnovaWindowTest, FromTheMenuThroughEveryPage) {
    Tdialogrecorder rec;
    TANOVAForm *w = onetonine();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Several-sample tests");
    ASSERT_EQ(w->TabControl1->count(), 6);
    const char *const tabs[] = {"One-way ANOVA",  "Residuals",             "Tukey's pairwise",
                                "Kruskal-Wallis", "Mann-Whitney pairwise", "Dunn's post hoc"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w->TabControl1->tabText(i).toStdString(), tabs[i]);

    const Treporttext *a = w->anova_HTMLText;
    EXPECT_TRUE(contains(a, "<b>Between groups:</b><ind x=\"100\">54<ind x=\"200\">2<ind x=\"250\">27<ind "
                            "x=\"350\">27<ind x=\"450\">0.001<br>"))
        << a->text();
    EXPECT_TRUE(contains(a, "<b>Within groups:</b><ind x=\"100\">6<ind x=\"200\">6<ind x=\"250\">1<ind x=\"450\">"));
    // Levene: the samples' deviations are the same in each, so F = 0, p = 1.
    EXPECT_TRUE(contains(a, "from means</b><ind x=\"350\"><b><i>p</i> (same):</b><ind x=\"450\">1<br>"));

    const Treporttext *k = w->kruskal_HTMLText;
    EXPECT_TRUE(contains(k, "<ind x=\"150\">7.2<br>"));
    EXPECT_TRUE(contains(k, "<ind x=\"150\">0.02732<br><br>There is a significant difference between sample medians<br>"))
        << k->text();

    // Dunn: raw p 0.1797, 0.00729; sequential Bonferroni marks 1-3 only.
    Tresultgrid &d = *w->TMSFMXGrid3;
    EXPECT_EQ(d.cells(1, 0), "A");
    EXPECT_EQ(d.cells(0, 3), "C");
    EXPECT_EQ(d.cells(2, 1), "0.1797");
    EXPECT_EQ(d.cells(3, 1), "0.00729");
    w->dunnsCombo->setCurrentIndex(1);
    EXPECT_EQ(d.cellcolor(3, 1), significantcolor);
    EXPECT_EQ(d.cellcolor(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(d.cellcolor(3, 2), 0xFFFFFFFFu);
    w->dunnsCombo->setCurrentIndex(2);
    EXPECT_EQ(d.cells(3, 1), "0.02187");
    w->dunnsCombo->setCurrentIndex(3);
    EXPECT_EQ(d.cells(2, 1), "1.342");
    EXPECT_EQ(d.cells(3, 1), "2.683");
    // Mann-Whitney of A and B: U 0, p 0.08086.
    Tresultgrid &m = *w->TMSFMXGrid2;
    EXPECT_EQ(m.cells(2, 1), "0.08086");
    w->mannwhitCombo->setCurrentIndex(3);
    EXPECT_EQ(m.cells(2, 1), "0");

    // Tukey: Q below the diagonal; switching the algorithm changes only the p cells.
    Tresultgrid &t = *w->TMSFMXGrid1;
    const std::string q = t.cells(1, 2), p = t.cells(2, 1);
    EXPECT_FALSE(q.empty());
    w->ComboBox2->setCurrentIndex(0);
    EXPECT_EQ(t.cells(1, 2), q);
    EXPECT_NE(t.cells(2, 1), p);

    // Residuals: 9 values, the Shapiro-Wilk labels filled.
    EXPECT_NE(w->WLabel->text(), "N/A");
    EXPECT_NE(w->pLabel->text(), "N/A");

    for (int i = 0; i < 6; ++i) {
        w->TabControl1->setCurrentIndex(i);
        QApplication::clipboard()->clear();
        w->copyButton->click();
        if (i == 1)
            EXPECT_FALSE(QApplication::clipboard()->image().isNull());
        else
            EXPECT_FALSE(QApplication::clipboard()->text().isEmpty()) << i;
    }
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(*w->TMSFMXGrid3));
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(AnovaWindowTest, PlotTypesEnableTheHistogramControls) {
    TANOVAForm *w = onetonine();
    ASSERT_NE(w, nullptr);
    const std::vector<QWidget *> controls = {w->startEdit, w->endEdit, w->binsSpin, w->kernelCheck, w->normalCheck};
    for (int type : {2, 0, 2, 1}) {
        w->ComboBox1->setCurrentIndex(type);
        for (QWidget *c : controls)
            EXPECT_EQ(c->isEnabled(), type == 2) << type;
    }
    EXPECT_EQ(w->startEdit->text().toStdString(), "-1");
    EXPECT_EQ(w->endEdit->text().toStdString(), "1");
}

TEST_F(AnovaWindowTest, RefusalsAndFailedAnova) {
    column(4, "A", {"1", "2", "3"});
    column(5, "B", {"4", "", ""});
    column(6, "C", {"7", "8", "9"});
    column(7, "K", {"2", "2", "2"});
    column(8, "E", {"", "", ""});
    struct Tcase {
        int c0, c1;
        const char *message;
        bool shown;
    };
    const Tcase cases[] = {
        {4, 4, "Need at least two columns or groups for ANOVA", false},
        {4, 5, "More than one value must be given in each sample", true},
        {6, 7, "Sample contains all equal values (no variance)", true},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.message);
        selectcells(c.c0, firstdatarow, c.c1, firstdatarow + 2);
        Tdialogrecorder rec;
        TANOVAForm *w = computed();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, c.message);
        if (!c.shown)
            continue;
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->anova_HTMLText->text(), "ANOVA failed");
        EXPECT_EQ(w->WLabel->text(), "N/A");
        EXPECT_EQ(w->pLabel->text(), "N/A");
        EXPECT_FALSE(w->binsSpin->isEnabled());
        // The rank tests are computed all the same.
        EXPECT_TRUE(contains(w->kruskal_HTMLText, "Kruskal-Wallis test for equal medians"));
    }
}

// When the rank tests have nothing to say either, the ANOVA's refusal is
// the run's: no window beside the message (one row opened the window with
// "ANOVA failed" and H 2, p 0.37, the same for any data; three equal
// constant columns with H 0, Hc "NA", p 1). An open window keeps its results.
TEST_F(AnovaWindowTest, NoWindowWhenTheRankTestsHaveNothingToSayEither) {
    column(4, "A", {"1", "2", "3"});
    column(5, "B", {"4", "5", "6"});
    column(6, "C", {"7", "8", "9"});
    column(7, "K", {"2", "2", "2"});
    column(8, "L", {"2", "2", "2"});
    column(9, "M", {"2", "2", "2"});
    struct Tcase {
        int c0, c1, rows;
        const char *message;
    };
    const Tcase cases[] = {
        {4, 6, 1, "More than one value must be given in each sample"},
        {7, 9, 3, "Sample contains all equal values (no variance)"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.message);
        deletewindows([](QWidget *x) { return dynamic_cast<TANOVAForm *>(x) != nullptr; });
        selectcells(c.c0, firstdatarow, c.c1, firstdatarow + c.rows - 1);
        Tdialogrecorder rec;
        TANOVAForm *w = computed();
        EXPECT_TRUE(!w || !w->isVisible());
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});

        // After a run on 1..9 the window keeps it.
        w = onetonine();
        ASSERT_NE(w, nullptr);
        const std::string anova = w->anova_HTMLText->text(), kruskal = w->kruskal_HTMLText->text();
        selectcells(c.c0, firstdatarow, c.c1, firstdatarow + c.rows - 1);
        rec.clear();
        EXPECT_EQ(computed(), w);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->anova_HTMLText->text(), anova);
        EXPECT_EQ(w->kruskal_HTMLText->text(), kruskal);
    }
}

TEST_F(AnovaWindowTest, EqualDistancesFromTheCentreShowNoLevene) {
    // 1, 3 and 5, 7: every |x - mean| and |x - median| is 1, the Levene
    // within mean squares are 0.
    column(4, "A", {"1", "3"});
    column(5, "B", {"5", "7"});
    selectcells(4, firstdatarow, 5, firstdatarow + 1);
    Tdialogrecorder rec;
    TANOVAForm *w = computed();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(contains(w->anova_HTMLText, "from means</b><ind x=\"350\"><b><i>p</i> (same):</b><ind x=\"450\">N/A<br>"));
    EXPECT_TRUE(contains(w->anova_HTMLText, "from medians</b><ind x=\"350\"><b><i>p</i> (same):</b><ind x=\"450\">N/A<br>"));
    EXPECT_TRUE(contains(w->anova_HTMLText, "<b>Between groups:</b><ind x=\"100\">16<ind x=\"200\">1<ind x=\"250\">16<ind x=\"350\">8<ind x=\"450\">"));
}

TEST_F(AnovaWindowTest, HighlightsClearedOnRerun) {
    TANOVAForm *w = onetonine();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TMSFMXGrid1->cellcolor(3, 1), significantcolor);
    column(4, "A", {"1", "5", "9"});
    column(5, "B", {"4", "2", "8"});
    column(6, "C", {"7", "3", "6"});
    EXPECT_EQ(computed(), w);
    EXPECT_EQ(w->TMSFMXGrid1->cellcolor(3, 1), 0xFFFFFFFFu);
    EXPECT_EQ(w->TMSFMXGrid3->cellcolor(3, 1), 0xFFFFFFFFu);
}

// Values near 1e200 have sums of squares beyond the largest double: the
// window shows the F, p and Tukey's Q of the plain values, "NA" for the sums
// of squares it cannot represent, and no numerical routine's error text.
TEST_F(AnovaWindowTest, HugeValuesGiveThePlainFAndNoInternalError) {
    Tdialogrecorder rec;
    TANOVAForm *w = onetonine();
    ASSERT_NE(w, nullptr);
    const std::string q = w->TMSFMXGrid1->cells(2, 1), p = w->TMSFMXGrid1->cells(1, 2);
    column(4, "A", {"1e200", "2e200", "3e200"});
    column(5, "B", {"4e200", "5e200", "6e200"});
    column(6, "C", {"7e200", "8e200", "9e200"});
    rec.clear();
    EXPECT_EQ(computed(), w);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const Treporttext *a = w->anova_HTMLText;
    EXPECT_TRUE(contains(a, "<b>Between groups:</b><ind x=\"100\">NA<ind x=\"200\">2<ind x=\"250\">NA<ind "
                            "x=\"350\">27<ind x=\"450\">0.001<br>"))
        << a->text();
    EXPECT_EQ(w->TMSFMXGrid1->cells(2, 1), q);
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 2), p);
}

// The permutations (99,999 relabellings) are the window's task: the menu
// command returns at once with the window busy, its per cent done on the
// bar and a Stop, and the results come when the main loop has turned. Stop
// drops the run: the window shows the earlier results, with no message.
TEST_F(AnovaWindowTest, ThePermutationsRunAsATaskThatStops) {
    Tdialogrecorder rec;
    column(4, "A", {"1", "2", "3"});
    column(5, "B", {"4", "5", "6"});
    column(6, "C", {"7", "8", "9"});
    selectcells(4, firstdatarow, 6, firstdatarow + 2);
    TANOVAForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->processing);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->anova_HTMLText->text(), "Computing ...");
    EXPECT_FALSE(w->AniIndicator1->isHidden());
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");
    EXPECT_FALSE(w->taskstopButton->isHidden());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->taskstopButton->isHidden());
    EXPECT_TRUE(contains(w->anova_HTMLText, "<ind x=\"350\">27<ind x=\"450\">0.001<br>"));
    const std::string anova = w->anova_HTMLText->text(), kruskal = w->kruskal_HTMLText->text();
    const std::string dunn = gridtotext(*w->TMSFMXGrid3);

    column(6, "C", {"2", "9", "4"});
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(w->processing);
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->anova_HTMLText->text(), anova);
    EXPECT_EQ(w->kruskal_HTMLText->text(), kruskal);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid3), dunn);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(AnovaWindowTest, HelpShowsTheWindowsManualPage) {
    Tdialogrecorder rec;
    Tmanualfolder manual({"anova.html"});
    TANOVAForm *w = onetonine();
    ASSERT_NE(w, nullptr);
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("anova.html"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
