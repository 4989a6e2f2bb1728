// Multivariate > Tests > "Two-way ANOSIM" and "Two-way ANOSIM without
// replication" as the user reaches them: two group columns and the data
// selected, the menu command, the report after the task, Recompute and Close
// disabled while it runs, and the runs the windows refuse. Numbers from
// tests/multivariate/gen_twowayanosim_reference.R.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <string>
#include <vector>

#include "multivariate/twowayanosimNorepUnit.h"
#include "multivariate/twowayanosimUnit.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "support/analysiswindowfixture.h"
#include "taskwindowchecks.h"

namespace {

using Cells = std::vector<std::vector<const char *>>;

// The without-replication design of the script: A, B, three columns.
const Cells knorep = {{"1", "1", "1.15", "-0.34", "-1.64"}, {"2", "1", "2.08", "0.11", "-0.45"},
                      {"3", "1", "2.73", "1.29", "2.08"},   {"4", "1", "3.39", "1.23", "0.22"},
                      {"1", "2", "1.56", "-0.34", "-1.31"}, {"2", "2", "0.61", "-0.02", "-0.52"},
                      {"3", "2", "3.27", "-0.42", "-1.36"}, {"4", "2", "2.68", "0.27", "-1.20"},
                      {"1", "3", "0.38", "-0.14", "1.01"},  {"2", "3", "1.46", "-0.55", "0.31"},
                      {"3", "3", "3.67", "1.40", "-0.45"},  {"4", "3", "5.34", "1.31", "-0.35"},
                      {"1", "4", "2.11", "-1.10", "-1.23"}, {"2", "4", "2.19", "1.22", "1.49"},
                      {"3", "4", "1.62", "1.00", "0.21"},   {"4", "4", "2.77", "1.41", "-1.93"}};

template <class W> class TwowayWindowTest : public AnalysisWindowFixture<W> {
  protected:
    explicit TwowayWindowTest(const char *item) : AnalysisWindowFixture<W>(item) {}
    // Group columns 4 ("Site") and 5 ("Year"), data from column 6.
    void filldata(const Cells &rows) {
        Ttestdraft d(*this->form);
        Tsheet &s = *d;
        for (int c : {4, 5})
            s.setcell(c, typerow, "Group");
        s.setcell(4, colnamerow, "Site");
        s.setcell(5, colnamerow, "Year");
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = 0; j < rows[i].size(); ++j)
                s.setcell(4 + static_cast<int>(j), firstdatarow + static_cast<int>(i), rows[i][j]);
        d.commit();
        this->selectcells(4, firstdatarow, 3 + static_cast<int>(rows[0].size()),
                          firstdatarow + static_cast<int>(rows.size()) - 1);
    }
};

class NorepWindowTest : public TwowayWindowTest<TtwowayanosimNorepForm> {
  protected:
    NorepWindowTest() : TwowayWindowTest("MenuItemtwowayANOSIMnorep") {}
};

class CrossedWindowTest : public TwowayWindowTest<TtwowayanosimForm> {
  protected:
    CrossedWindowTest() : TwowayWindowTest("MenuItemTwoANOSIM") {}
};

TEST_F(NorepWindowTest, TheRoadAndItsRefusals) {
    Tdialogrecorder rec;
    filldata(knorep);
    TtwowayanosimNorepForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Two-way ANOSIM without replication");
    EXPECT_EQ(w->corrCombo->count(), 25);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    const std::string report = w->TMSFMXHTMLText1->text();
    EXPECT_EQ(report.rfind("<b>Two-way ANOSIM without replicates</b><br><br>"
                           "<b>Similarity index:</b><ind x=\"150\">Euclidean<br>"
                           "<b>Permutation <i>N</i>:</b><ind x=\"150\">9999<br><br>"
                           "<b>Factor Site</b><br><b><i>R</i>:</b><ind x=\"150\">0.07619<br>",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find("<b>Factor Year</b><br><b><i>R</i>:</b><ind x=\"150\">-0.17143<br>"), std::string::npos);
    EXPECT_NEAR(w->result.factor[0].p, 0.3188, 4 * std::sqrt(2 * 0.3188 * 0.6812 / 9999));

    w->NEdit->setText(QStringLiteral("200000"));
    expectbusywhilerunning(*w, *w->recomputeButton);

    // The count is checked before anything is locked.
    for (const char *text : {"x", "-1"}) {
        rec.clear();
        w->NEdit->setText(QString::fromLatin1(text));
        w->recomputeButton->click();
        EXPECT_FALSE(w->processing);
        EXPECT_EQ(rec.errors().size(), 1u);
    }
    // A duplicated combination is refused and the earlier selection kept.
    rec.clear();
    Cells duplicated = knorep;
    duplicated[15] = {"1", "4", "1", "1", "1"};
    filldata(duplicated);
    run();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"There must be one row for each group combination"});
    w->NEdit->setText(QStringLiteral("0"));
    w->recomputeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->result.M, 16);
    EXPECT_EQ(w->result.factor[0].p, 1.0);
}

TEST_F(CrossedWindowTest, TheRoadAndItsRefusals) {
    Tdialogrecorder rec;
    // 2 x 2 levels, two replicates; level B = 2 holds one A level only.
    filldata({{"1", "1", "0"}, {"1", "1", "1"}, {"2", "1", "5"}, {"2", "1", "6"},
              {"1", "2", "0"}, {"1", "2", "2"}, {"1", "2", "5"}, {"2", "1", "7"}});
    TtwowayanosimForm *w = run();
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Insufficient group level combinations"});

    rec.clear();
    filldata({{"1", "1", "0"}, {"1", "1", "1"}, {"2", "1", "5"}, {"2", "1", "6"},
              {"1", "2", "0"}, {"1", "2", "2"}, {"2", "2", "5"}, {"2", "2", "7"}});
    w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Two-way ANOSIM");
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    // Within each level of B the A groups are apart: R_A = 1.
    EXPECT_EQ(w->result.factor[0].R, 1.0);
    const std::string report = w->TMSFMXHTMLText1->text();
    EXPECT_EQ(report.rfind("<b>Two-way ANOSIM</b><br><br><b>Similarity index:</b><ind x=\"150\">Euclidean<br>"
                           "<b>Permutation <i>N</i>:</b><ind x=\"150\">9999<br><br>"
                           "<b>Factor Site</b><br><b><i>R</i>:</b><ind x=\"150\">1<br>",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find("<b>Factor Year</b><br>"), std::string::npos);

    // A new selection with a one-row level is refused; the report stays.
    rec.clear();
    filldata({{"1", "1", "0"}, {"2", "1", "1"}, {"1", "2", "2"}});
    run();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Factor B contains level(s) with only one row"});
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), report);
    w->recomputeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->result.M, 8);
}

// The report names the index its results were computed with (it named
// none, so the old index's numbers stood under a new choice as if they were
// its): a new choice in the combo box shows beside the old results until
// Recompute, as in the other permutation windows, and Copy takes the name
// with them. Both windows, one check.
template <class W> void expectreportnamesitsindex(W &w) {
    const auto named = [&w](const char *index) {
        return w.TMSFMXHTMLText1->plaintext().find(std::string("Similarity index:\t") + index + "\r\n") !=
               std::string::npos;
    };
    EXPECT_TRUE(named("Euclidean")) << w.TMSFMXHTMLText1->plaintext();
    const std::string before = w.TMSFMXHTMLText1->text();
    w.corrCombo->setCurrentIndex(w.corrCombo->findText(QStringLiteral("Manhattan")));
    EXPECT_EQ(w.TMSFMXHTMLText1->text(), before) << "the shown results are still the Euclidean ones";
    w.recomputeButton->click();
    ASSERT_TRUE(waitidle(w));
    EXPECT_TRUE(named("Manhattan")) << w.TMSFMXHTMLText1->plaintext();
    EXPECT_FALSE(named("Euclidean"));
    QApplication::clipboard()->clear();
    w.copyButton->click();
    EXPECT_NE(QApplication::clipboard()->text().toStdString().find("Similarity index:\tManhattan"),
              std::string::npos);
}

TEST_F(NorepWindowTest, TheReportNamesTheIndexOfItsResults) {
    Tdialogrecorder rec;
    filldata(knorep);
    TtwowayanosimNorepForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    w->NEdit->setText(QStringLiteral("99"));
    expectreportnamesitsindex(*w);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

TEST_F(CrossedWindowTest, TheReportNamesTheIndexOfItsResults) {
    Tdialogrecorder rec;
    filldata({{"1", "1", "0"}, {"1", "1", "1"}, {"2", "1", "5"}, {"2", "1", "6"},
              {"1", "2", "0"}, {"1", "2", "2"}, {"2", "2", "5"}, {"2", "2", "7"}});
    TtwowayanosimForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    w->NEdit->setText(QStringLiteral("99"));
    expectreportnamesitsindex(*w);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// Group column names holding the markup's own characters are shown as
// typed in the factors' headings.
TEST_F(CrossedWindowTest, GroupNamesWithMarkupCharactersAreShownAsTyped) {
    filldata({{"1", "1", "0"}, {"1", "1", "1"}, {"2", "1", "5"}, {"2", "1", "6"},
              {"1", "2", "0"}, {"1", "2", "2"}, {"2", "2", "5"}, {"2", "2", "7"}});
    draftof(*form)->setcell(4, colnamerow, "Si<t>e & co");
    draftof(*form)->setcell(5, colnamerow, "<Year>");
    TtwowayanosimForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    const std::string text = w->TMSFMXHTMLText1->toPlainText().toStdString();
    EXPECT_NE(text.find("Factor Si<t>e & co\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Factor <Year>\n"), std::string::npos) << text;
}

} // namespace
