// Multivariate > Tests > "One-way ANOSIM" as the user reaches it: a group
// column and three data columns selected, the menu command, the report, the
// four views of the pairwise grid, the box plot and its options, Copy of
// each tab, Help, and the runs the window refuses. Numbers from
// tests/multivariate/gen_anosim_reference.R (vegan).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>
#include <string>
#include <vector>

#include "multivariate/anosimUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"

namespace {

// The reference data of anosim_test.cpp: groups a (4 rows), b (5), c (3).
const char *const kcells[12][4] = {
    {"a", "4.4", "2.3", "3.1"}, {"a", "4.7", "0", "0.8"},   {"a", "2.9", "0.5", "0.6"}, {"a", "2.8", "2.1", "0.4"},
    {"b", "3.6", "6", "2.8"},   {"b", "1.6", "3.4", "3.5"}, {"b", "1.5", "3.9", "4.4"}, {"b", "0.5", "1.5", "8.6"},
    {"b", "2.1", "3.1", "0.8"}, {"c", "2.5", "7.2", "2"},   {"c", "1.1", "4.2", "0.1"}, {"c", "2.7", "0.3", "0.3"}};

class AnosimWindowTest : public AnalysisWindowFixture<TanosimForm> {
  protected:
    AnosimWindowTest() : AnalysisWindowFixture("MenuItemOneANOSIM") {}

    // Group column 4 and data columns 5..7 of the given rows, all selected.
    void filldata(const std::vector<std::vector<const char *>> &rows, bool groupcolumn = true) {
        draftof(*form)->setcell(4, typerow, groupcolumn ? "Group" : "");
        draftof(*form)->setcell(4, colnamerow, "Site");
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = 0; j < rows[i].size(); ++j)
                draftof(*form)->setcell(4 + static_cast<int>(j), firstdatarow + static_cast<int>(i), rows[i][j]);
        selectcells(groupcolumn ? 4 : 5, firstdatarow, 3 + static_cast<int>(rows[0].size()),
                    firstdatarow + static_cast<int>(rows.size()) - 1);
    }
    void reference() {
        std::vector<std::vector<const char *>> rows;
        for (const auto &r : kcells)
            rows.push_back({r[0], r[1], r[2], r[3]});
        filldata(rows);
    }
    static const grobject *find(const grcontext &g, otype t, double x) {
        for (const grobject &o : g.grobjects)
            if (o.otyp == t && std::fabs((o.x1 + o.x2) / 2 - x) < 1e-9)
                return &o;
        return nullptr;
    }
    static int count(const grcontext &g, otype t) {
        int n = 0;
        for (const grobject &o : g.grobjects)
            n += o.otyp == t;
        return n;
    }
};

// With ZORV_SCREENSHOTS set, an image kept there under the given name.
void keep(const QImage &image, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + "/" + name);
}

double number(const std::string &cell) { return QString::fromStdString(cell).replace(',', '.').toDouble(); }

TEST_F(AnosimWindowTest, TheRoadFromTheMenuToTheResults) {
    Tdialogrecorder rec;
    reference();
    TanosimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "One-way ANOSIM");
    ASSERT_EQ(w->TabControl1->count(), 3);
    EXPECT_EQ(w->TabControl1->tabText(0), "Summary");
    EXPECT_EQ(w->TabControl1->tabText(1), "Pairwise");
    EXPECT_EQ(w->TabControl1->tabText(2), "Box plot");
    EXPECT_EQ(w->corrCombo->count(), 25);
    EXPECT_EQ(w->corrCombo->currentText(), "Euclidean");
    EXPECT_EQ(w->NEdit->text(), "9999");
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->recomputeButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());

    // The report: vegan's R 0.27435610302351615, rw 27.0526..., rb 36.1063...
    const std::string report = w->TMSFMXHTMLText1->text();
    EXPECT_EQ(report.rfind("<b>ANOSIM</b><br><br><b>Similarity index:</b><ind x=\"150\">Euclidean<br>"
                           "<b>Permutation <i>N</i>:</b><ind x=\"150\">9999<br>"
                           "<b>Mean rank within:</b><ind x=\"150\">27.05<br>"
                           "<b>Mean rank between:</b><ind x=\"150\">36.11<br>"
                           "<b><i>R</i>:</b><ind x=\"150\">0.2744<br>"
                           "<b><i>p</i> (same):</b><ind x=\"150\">",
                           0),
              0u)
        << report;
    // p against the exact permutation p 0.0367, within 4 standard errors.
    EXPECT_NEAR(w->result.p, 0.036724386724386722, 4 * std::sqrt(0.0367 * 0.9633 / 9999));

    // The pairwise grid in its four views.
    const Tresultgrid &g = *w->pairGrid;
    ASSERT_EQ(g.colcount(), 4);
    ASSERT_EQ(g.rowcount(), 4);
    EXPECT_EQ(g.cells(1, 0), "a");
    EXPECT_EQ(g.cells(0, 3), "c");
    const Tanosimresult &r = w->result;
    for (int view = 0; view < 4; ++view) {
        w->pairwiseCombo->setCurrentIndex(view);
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) {
                if (a == b) {
                    EXPECT_EQ(g.cells(a, b), "");
                    continue;
                }
                const double shown = view == 2 ? r.bonfvals[a][b] : view == 3 ? r.rvals[a][b] : r.pvals[a][b];
                EXPECT_EQ(g.cells(a, b), resulttext(shown, 4)) << view;
                const bool marked = view == 0   ? r.pvals[a][b] < 0.05
                                    : view == 1 ? bool(r.seqbonfsig[a][b])
                                    : view == 2 ? r.bonfvals[a][b] < 0.05
                                                : false;
                EXPECT_EQ(g.cellcolor(a, b), marked ? 0xFFFAEBD7u : 0xFFFFFFFFu) << view;
            }
    }
    // R of the pair a-b on its own rows: anosim(dist(x[pair, ]), ...) 0.40625.
    EXPECT_NEAR(number(g.cells(2, 1)), 0.40625, 5e-4);

    // The box plot: "Between", then the groups by the names the pairwise
    // grid gives them (not "Group 1", which was not always the grid's first),
    // tan boxes, x from 0 to ng + 2.
    ASSERT_TRUE(w->plot.grc);
    const grcontext &gc = *w->plot.grc;
    ASSERT_TRUE(gc.xlabelstringlist);
    EXPECT_EQ(*gc.xlabelstringlist, (std::vector<std::string>{"Between", "a", "b", "c"}));
    EXPECT_EQ(gc.M, 4);
    EXPECT_EQ(gc.xscalestart, 0.0);
    EXPECT_EQ(gc.xscaleend, 5.0);
    EXPECT_EQ(gc.ylabeltext, "Ranked distance");
    EXPECT_EQ(count(gc, otype::Rec), 4);
    const grobject *box = find(gc, otype::Rec, 1.0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Color, 0xFFD2B48Cu);
    w->TabControl1->setCurrentIndex(2);
    keep(w->grab().toImage(), "anosim_boxplot.png");

    // Copy by tab: the report as text, the grid, the bitmap.
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    for (int tab : {0, 1, 2}) {
        clipboard->setText(QStringLiteral("before"));
        w->TabControl1->setCurrentIndex(tab);
        w->copyButton->click();
        if (tab < 2)
            keep(w->grab().toImage(), tab == 0 ? "anosim_summary.png" : "anosim_pairwise.png");
        if (tab == 0)
            EXPECT_EQ(clipboard->text().toStdString(), w->TMSFMXHTMLText1->plaintext());
        else if (tab == 1)
            EXPECT_EQ(clipboard->text().toStdString(), gridtotext(g));
        else
            EXPECT_EQ(clipboard->image().size(), w->plot.bitmap.size());
    }

    Tmanualfolder manual({"anosim.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("anosim.html"));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

TEST_F(AnosimWindowTest, TheBoxPlotOfTwoGroupsOfTwo) {
    // Distances 1 within, 4, 5, 5, 6 between: ranks 1.5, 1.5 within and
    // 3, 4.5, 4.5, 6 between. quantile(c(4.5, 3, 6, 4.5), c(.25, .5, .75),
    // type = 6) = 3.375, 4.5, 5.625; rounded positions 1, 2, 4: 3, 4.5, 6.
    Tdialogrecorder rec;
    filldata({{"x", "0"}, {"x", "1"}, {"y", "5"}, {"y", "6"}});
    TanosimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->result.R, 1.0);
    const grcontext &gc = *w->plot.grc;
    EXPECT_EQ(gc.xscaleend, 4.0);
    const grobject *between = find(gc, otype::Rec, 1.0);
    ASSERT_NE(between, nullptr);
    EXPECT_DOUBLE_EQ(std::min(between->y1, between->y2), 3.375);
    EXPECT_DOUBLE_EQ(std::max(between->y1, between->y2), 5.625);
    for (double x : {2.0, 3.0}) {
        const grobject *group = find(gc, otype::Rec, x);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->y1, 1.5);
        EXPECT_EQ(group->y2, 1.5);
    }

    // One drawing per switch of the quartile method, changing the quartiles.
    const int before = w->plotdraws;
    w->roundingRadio->setChecked(true);
    EXPECT_EQ(w->plotdraws, before + 1);
    between = find(*w->plot.grc, otype::Rec, 1.0);
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(std::min(between->y1, between->y2), 3.0);
    EXPECT_EQ(std::max(between->y1, between->y2), 6.0);
    w->interpRadio->setChecked(true);
    EXPECT_EQ(w->plotdraws, before + 2);
    w->outlierCheck->setChecked(true);
    EXPECT_EQ(w->plotdraws, before + 3);
    EXPECT_EQ(count(*w->plot.grc, otype::Rec), 3);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

TEST_F(AnosimWindowTest, TheBoxPlotControlsDoNothingBeforeAPlotExists) {
    TanosimForm w(form.get());
    w.outlierCheck->setChecked(true);
    w.roundingRadio->setChecked(true);
    w.graphsetButton->click();
    EXPECT_EQ(w.plotdraws, 0);
    EXPECT_FALSE(w.plot.grc);
}

// The report names the index its results were computed with: a new choice
// in the combo box shows beside the old results until Recompute, and Copy
// takes the name with them.
TEST_F(AnosimWindowTest, TheReportNamesTheIndexOfItsResults) {
    Tdialogrecorder rec;
    reference();
    TanosimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const auto named = [w](const char *index) {
        return w->TMSFMXHTMLText1->plaintext().find(std::string("Similarity index:\t") + index + "\r\n") !=
               std::string::npos;
    };
    EXPECT_TRUE(named("Euclidean")) << w->TMSFMXHTMLText1->plaintext();
    const std::string before = w->TMSFMXHTMLText1->text();
    w->NEdit->setText(QStringLiteral("99"));
    w->corrCombo->setCurrentIndex(w->corrCombo->findText(QStringLiteral("Bray-Curtis")));
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), before) << "the shown results are still the Euclidean ones";
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(named("Bray-Curtis")) << w->TMSFMXHTMLText1->plaintext();
    EXPECT_FALSE(named("Euclidean"));
    w->TabControl1->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_NE(QApplication::clipboard()->text().toStdString().find("Similarity index:\tBray-Curtis"),
              std::string::npos);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

TEST_F(AnosimWindowTest, RefusedSelectionsAndCounts) {
    Tdialogrecorder rec;
    struct Tcase {
        std::vector<std::vector<const char *>> rows;
        bool groupcolumn;
        const char *message;
    };
    const std::vector<Tcase> cases = {
        {{{"a", "1"}}, true, "At least 2 rows required"},
        {{{"a", "1"}, {"a", "2"}, {"a", "3"}}, true, "At least 2 groups required"},
        {{{"a", "1"}, {"b", "2"}, {"b", "3"}}, false, "At least 2 groups required"},
        {{{"a", "1"}, {"a", "2"}, {"?", "3"}, {"b", "4"}, {"b", "5"}}, true,
         "Group column can not contain unknown values"},
        {{{"a", "1"}, {"a", "2"}, {"b", "3"}}, true, "Each group must contain at least two rows"},
    };
    for (const Tcase &c : cases) {
        rec.clear();
        filldata(c.rows, c.groupcolumn);
        TanosimForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << c.message;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }

    // The count: a text that is no whole number keeps the conversion
    // message; outside 0..10,000,000 the count rule's. The results stay.
    rec.clear();
    reference();
    TanosimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    const std::string report = w->TMSFMXHTMLText1->text();
    const double R = w->result.R;
    struct Tcount {
        const char *text, *message;
    };
    for (const Tcount &c : {Tcount{"x", "'x' is not a valid integer value"},
                            Tcount{"-1", "Permutation N: must be a whole number from 0 to 10000000"},
                            Tcount{"10000001", "Permutation N: must be a whole number from 0 to 10000000"}}) {
        rec.clear();
        w->NEdit->setText(QString::fromLatin1(c.text));
        clickidle(*w, *w->recomputeButton);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->TMSFMXHTMLText1->text(), report);
    }

    // P = 0: p = 1 for the test and every pair.
    rec.clear();
    w->NEdit->setText(QStringLiteral("0"));
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(w->result.p, 1.0);
    EXPECT_EQ(w->pairGrid->cells(2, 1), "1");

    // A refused new selection keeps the earlier one: Recompute still works
    // on it.
    filldata({{"a", "1"}, {"a", "2"}, {"b", "3"}});
    runidle();
    EXPECT_EQ(rec.errors().back(), "Each group must contain at least two rows");
    w->NEdit->setText(QStringLiteral("99"));
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(w->result.M, 12);
    EXPECT_EQ(w->result.R, R);
}

// Kimura's distance is undefined for sequences that differ by four
// transitions and a transversion in eight sites (P 1/2, Q 1/8, 1 - 2P - Q <
// 0; ape's dist.dna(model = "K80") gives none): the run is refused with the
// measure's message alone, which names the pair, and nothing else.
TEST_F(AnosimWindowTest, AMeasureThatRefusesAPairSaysSoOnce) {
    Tdialogrecorder rec;
    const std::vector<std::vector<const char *>> sequences = {
        {"a", "1", "1", "1", "1", "3", "3", "2", "2"}, {"a", "1", "1", "1", "1", "3", "3", "2", "1"},
        {"a", "1", "1", "1", "1", "3", "3", "2", "2"}, {"b", "4", "4", "4", "4", "3", "3", "2", "1"},
        {"b", "1", "1", "1", "1", "3", "3", "2", "2"}, {"b", "1", "1", "1", "1", "3", "3", "2", "2"}};
    filldata(sequences);
    TanosimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const int kimura = w->corrCombo->findText(QStringLiteral("Kimura"));
    ASSERT_GE(kimura, 0);
    w->corrCombo->setCurrentIndex(kimura);
    rec.clear();
    clickidle(*w, *w->recomputeButton);
    ASSERT_EQ(rec.errors().size(), 1u) << rec.lasttext();
    EXPECT_EQ(rec.errors()[0].rfind("Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows ", 0), 0u)
        << rec.errors()[0];
}

} // namespace
