// Univariate > Two-sample tests > "Two-sample tests (F, t, Mann-Wh, Kolm-Sm
// etc.)" as the user reaches it: two columns or two groups selected, the
// menu command, every page, Copy, Help, Recompute, the count fields and the
// selections the window refuses. The numbers are those of
// gen_twosample_reference.R for 1, 2, 3 against 4, 5, 6 (R: t.test,
// var.test, wilcox.test(exact = FALSE, correct = TRUE), chisq.test).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/reporttext.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "univariate/twosampleUnit.h"

namespace {

bool contains(const Treporttext *r, const std::string &s) { return r->text().find(s) != std::string::npos; }

bool endswith(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

class TwosampleWindowTest : public AnalysisWindowFixture<TtwosampleForm> {
  protected:
    TwosampleWindowTest() : AnalysisWindowFixture("MenuTwosample") {}

    // 1, 2, 3 in A and 4, 5, 6 in B, selected, the window run to the end.
    TtwosampleForm *separated() {
        column(4, "A", {"1", "2", "3"});
        column(5, "B", {"4", "5", "6"});
        selectcells(4, firstdatarow, 5, firstdatarow + 2);
        TtwosampleForm *w = run();
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
        return w;
    }
};

const char *const moodseparated =
    "<b>Mood test for equal medians</b><br><br><i><b>A</b></i><ind x=\"200\"><i><b>B</b></i><br>"
    "<b>N:</b><ind x=\"100\">3<ind x=\"200\"><b>N:</b><ind x=\"310\">3<br><br>"
    "<b>Chi<sup>2</sup>:</b><ind x=\"100\">6<ind x=\"200\"><b><i>p</i> (same med.):</b><ind x=\"310\">0.014306<br>";

TEST_F(TwosampleWindowTest, FromTheMenuToEveryPage) {
    Tdialogrecorder rec;
    TtwosampleForm *w = separated();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Two-sample tests");
    ASSERT_EQ(w->TabControl1->count(), 8);
    const char *const tabs[] = {"t test",       "F test",   "Mann-Whitney",   "Mood median",
                                "Kolm-Smirnov", "Anderson", "Epps-Singleton", "Coeff of variation"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w->TabControl1->tabText(i).toStdString(), tabs[i]);

    EXPECT_EQ(w->mood_HTMLText->text(), moodseparated);
    // t: |t| 3.6742, p 0.021312 on both lines, the difference 3; the
    // exact p 2/20.
    const Treporttext *t = w->t_HTMLText;
    EXPECT_TRUE(contains(t, "<b>t tests for equal means</b><br><br><i><b>A</b></i><ind x=\"220\"><i><b>B</b></i><br>"
                            "<b>N:</b><ind x=\"100\">3<ind x=\"220\"><b>N:</b><ind x=\"320\">3<br>"))
        << t->text();
    EXPECT_TRUE(contains(t, "<b>Mean:</b><ind x=\"100\">2<ind x=\"220\"><b>Mean:</b><ind x=\"320\">5<br>"));
    EXPECT_TRUE(contains(t, "<b>Difference between means:</b><ind x=\"220\">3<br>"));
    EXPECT_TRUE(contains(t, "<b><i>t</i> :</b><ind x=\"100\">3.6742<ind x=\"220\"><b><i>p</i> (same mean)</b>:"
                            "<ind x=\"320\">0.021312<ind x=\"440\">"));
    EXPECT_TRUE(contains(t, "<b>Uneq. var. <i>t</i> :</b><ind x=\"100\">3.6742<ind x=\"220\"><b><i>p</i> (same "
                            "mean)</b>:<ind x=\"320\">0.021312<br>"));
    EXPECT_TRUE(contains(t, "<b>Exact permutation:</b><ind x=\"220\"><b><i>p</i> (same mean)</b>:<ind "
                            "x=\"320\">0.1<br>"));
    // F: 1, p 1, exact 1; critical F qf(0.975, 2, 2) = 39.
    const Treporttext *F = w->F_HTMLText;
    EXPECT_TRUE(contains(F, "<b><i>F</i> :</b><ind x=\"100\">1<ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind "
                            "x=\"310\">1<br><b>Critical <i>F</i> value (p=0.05):</b><ind x=\"200\">39<br>"))
        << F->text();
    EXPECT_TRUE(contains(F, "<b>Exact permutation:</b><ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">1"));
    // Mann-Whitney: U 0, z 4 / sqrt(5.25), p 0.080856, exact 0.1.
    const Treporttext *m = w->mann_HTMLText;
    EXPECT_TRUE(contains(m, "<b>Mean rank:</b><ind x=\"100\">2<ind x=\"200\"><b>Mean rank:</b><ind x=\"310\">5<br><br>"
                            "<b>Mann-Whitn <i>U </i>:</b><ind x=\"100\">0<br><b><i>z</i> :</b><ind x=\"100\">1.7457"
                            "<ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">0.080856<br>"))
        << m->text();
    EXPECT_TRUE(contains(m, "<b>Exact permutation:</b><ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">0.1"));
    for (const Treporttext *empty : {w->ks_HTMLText, w->ad_HTMLText, w->es_HTMLText, w->cvar_HTMLText})
        EXPECT_EQ(empty->text(), "");

    // Copy takes the shown page as plain text.
    for (int i : {0, 1, 2, 3}) {
        w->TabControl1->setCurrentIndex(i);
        w->copyButton->click();
        const Treporttext *pages[] = {w->t_HTMLText, w->F_HTMLText, w->mann_HTMLText, w->mood_HTMLText};
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), pages[i]->plaintext());
    }
    Tmanualfolder manual({"twosample.html"});
    w->helpButton->click();
    EXPECT_TRUE(rec.shown().empty());
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("twosample.html"));
}

TEST_F(TwosampleWindowTest, WhileComputingTheMenuOnlyBringsItToTheFront) {
    column(4, "A", {"1", "2", "3"});
    column(5, "B", {"4", "5", "6"});
    column(6, "C", {"7", "1", "4"});
    selectcells(4, firstdatarow, 5, firstdatarow + 2);
    Tdialogrecorder rec;
    TtwosampleForm *w = run();
    ASSERT_NE(w, nullptr);
    // The hand-back waits for this thread's events: the task is still on.
    ASSERT_TRUE(w->processing);
    EXPECT_FALSE(w->computeButton->isEnabled());
    EXPECT_FALSE(w->closeButton->isEnabled());
    EXPECT_EQ(w->t_HTMLText->text(), "Computing ...");
    selectcells(5, firstdatarow, 6, firstdatarow + 2);
    EXPECT_EQ(run(), w);
    EXPECT_EQ(w->mood_HTMLText->text(), moodseparated);
    EXPECT_EQ(w->name1, "A");
    // Closing waits; Copy of the Mood page works meanwhile.
    w->close();
    EXPECT_TRUE(w->isVisible());
    w->TabControl1->setCurrentIndex(3);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->mood_HTMLText->plaintext());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->computeButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(contains(w->t_HTMLText, "3.6742"));
}

TEST_F(TwosampleWindowTest, EachRecomputeFillsItsOwnPage) {
    TtwosampleForm *w = separated();
    ASSERT_NE(w, nullptr);
    struct Tcase {
        QLineEdit *field;
        QPushButton *button;
        Treporttext *page;
        const char *montecarlo;
    };
    const Tcase cases[] = {
        {w->permEdit, w->computeButton, w->t_HTMLText,
         "<b>Monte Carlo permutation:</b><ind x=\"220\"><b><i>p</i> (same mean)</b>:<ind x=\"320\">1<br>"},
        {w->F_permEdit, w->F_computeButton, w->F_HTMLText,
         "<b>Monte Carlo permutation:</b><ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">1<br>"},
        {w->mann_permEdit, w->mann_computeButton, w->mann_HTMLText,
         "<b>Monte Carlo permutation:</b><ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">1<br>"},
    };
    w->bootEdit->setText("0");
    for (const Tcase &c : cases) {
        std::vector<std::string> before;
        for (const Treporttext *r : {w->t_HTMLText, w->F_HTMLText, w->mann_HTMLText, w->mood_HTMLText})
            before.push_back(r->text());
        // A count of 0: the Monte Carlo p is 1; the other pages are untouched.
        c.field->setText("0");
        Tdialogrecorder rec;
        c.button->click();
        ASSERT_TRUE(waitidle(*w));
        EXPECT_TRUE(rec.shown().empty());
        EXPECT_TRUE(contains(c.page, c.montecarlo)) << c.page->text();
        int k = 0;
        for (const Treporttext *r : {w->t_HTMLText, w->F_HTMLText, w->mann_HTMLText, w->mood_HTMLText}) {
            if (r != c.page) {
                EXPECT_EQ(r->text(), before[static_cast<std::size_t>(k)]);
            }
            ++k;
        }
    }
    // No bootstrap replicates: no interval.
    EXPECT_TRUE(contains(w->t_HTMLText, "<b>95% conf. interval (bootstrap):</b><ind x=\"220\">(NA NA)<br><br>"));
}

TEST_F(TwosampleWindowTest, CountsMustBeWholeNumbersUpToTenMillion) {
    TtwosampleForm *w = separated();
    ASSERT_NE(w, nullptr);
    const std::string t = w->t_HTMLText->text();
    for (const char *bad : {"x", "-1", "100000000", "", "2.5"}) {
        SCOPED_TRACE(bad);
        Tdialogrecorder rec;
        w->permEdit->setText(bad);
        w->computeButton->click();
        EXPECT_FALSE(w->processing);
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, "Permutation N: must be a whole number from 0 to 10000000");
        // The menu command is refused the same way, the pages unchanged.
        EXPECT_EQ(run(), w);
        EXPECT_FALSE(w->processing);
        ASSERT_EQ(rec.shown().size(), 2u);
        EXPECT_EQ(w->t_HTMLText->text(), t);
    }
    w->permEdit->setText("9999");
    Tdialogrecorder rec;
    w->bootEdit->setText("10000001");
    w->computeButton->click();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Bootstrap N: must be a whole number from 0 to 10000000");
}

TEST_F(TwosampleWindowTest, GroupsAndRefusedSelections) {
    column(4, "Site", {"x", "y", "x", "y", "x", "y", "z"}, "Group");
    column(5, "V", {"1", "10", "2", "20", "3", "30", "5"});
    column(6, "W", {"5", "", "", "", "", "", ""});
    column(7, "U", {"1", "4", "2", "8", "3", "9", "5"});
    column(8, "Q", {"4", "3", "2", "", "", "", ""});
    column(9, "K", {"2", "2", "2", "2", "2", "2", "2"});
    // One column and its group column of two groups: samples x and y.
    selectcells(4, firstdatarow, 5, firstdatarow + 5);
    TtwosampleForm *w = nullptr;
    {
        Tdialogrecorder rec;
        w = run();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(waitidle(*w));
        EXPECT_TRUE(rec.shown().empty());
    }
    EXPECT_TRUE(contains(w->mood_HTMLText, "<i><b>x</b></i><ind x=\"200\"><i><b>y</b></i>"));
    EXPECT_EQ(w->N1, 3);
    EXPECT_EQ(w->N2, 3);
    std::string t = w->t_HTMLText->text();
    const std::string mood = w->mood_HTMLText->text();
    struct Tcase {
        int c0, c1, rows;
        const char *message;
    };
    const Tcase cases[] = {
        {12, 13, 7, "No data columns selected"}, // empty cells: the extraction's own message
        {4, 4, 7, "No data selected"},            // a group column alone
        {4, 5, 7, "Two columns or groups must be selected"}, // three groups
        {5, 5, 7, "Two columns or groups must be selected"}, // no group column
        {5, 7, 7, "Two columns or groups must be selected"}, // three columns
        {5, 6, 7, "At least 3 values required for each sample"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.message);
        selectcells(c.c0, firstdatarow, c.c1, firstdatarow + c.rows - 1);
        Tdialogrecorder rec;
        EXPECT_EQ(run(), w);
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, c.message);
        EXPECT_EQ(w->t_HTMLText->text(), t);
        EXPECT_EQ(w->mood_HTMLText->text(), mood);
        // Recompute works on the kept samples.
        w->computeButton->click();
        ASSERT_TRUE(waitidle(*w));
        EXPECT_EQ(w->N1, 3);
        EXPECT_TRUE(contains(w->t_HTMLText, "<i><b>x</b></i>"));
        t = w->t_HTMLText->text();
    }
    // A constant sample: the zero-variance line ends the t and F pages.
    selectcells(8, firstdatarow, 9, firstdatarow + 2);
    Tdialogrecorder rec;
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    const std::string tz = w->t_HTMLText->text(), Fz = w->F_HTMLText->text();
    EXPECT_TRUE(endswith(tz, "<br><br><b>Zero variance, can not perform tests<br>")) << tz;
    EXPECT_TRUE(endswith(Fz, "<br><br><b>Zero variance, can not perform tests</b><br>")) << Fz;
}

} // namespace
