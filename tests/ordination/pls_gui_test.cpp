// Multivariate > Ordination > "Partial Least Squares (PLS)" as the user
// reaches it: the prompt, the five tabs, Recompute with the other matrix and
// no test, the plots' controls, Copy, Help and the refused runs. Expected
// numbers come from R (tests/ordination/gen_pls_reference.R).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ordination/plsUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"

namespace {

using Rows = std::vector<std::vector<double>>;

#include "pls_reference.inc"

double plsguinumber(const std::string &cell) {
    bool ok = false;
    const double v = QString::fromStdString(cell).replace(',', '.').toDouble(&ok);
    EXPECT_TRUE(ok) << "'" << cell << "'";
    return v;
}

class PlsWindowTest : public AnalysisWindowFixture<TplsForm> {
  protected:
    PlsWindowTest() : AnalysisWindowFixture("MenuItemPLS") {}

    // Row i of x goes to sheet row firstdatarow + i and column j to sheet column 4 + j. x must
    // have at least one row, since x[0] gives the number of columns. Cells outside x keep what
    // they held, so a smaller matrix does not erase a larger one.
    void filldata(const Rows &x) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draftof(*form)->setcell(namecol, row, "r" + std::to_string(i + 1));
            for (std::size_t j = 0; j < x[i].size(); ++j) {
                char buf[64];
                // 17 significant digits bring back the same double when the cell is parsed, so the
                // input does not drift from R's.
                std::snprintf(buf, sizeof buf, "%.17g", x[i][j]);
                draftof(*form)->setcell(4 + static_cast<int>(j), row, buf);
            }
        }
        for (std::size_t j = 0; j < x[0].size(); ++j)
            draftof(*form)->setcell(4 + static_cast<int>(j), colnamerow, "v" + std::to_string(j + 1));
        // Both corners belong to the selection: five rows of three columns select columns 4 to 6
        // and rows firstdatarow to firstdatarow + 4.
        selectcells(4, firstdatarow, 4 + static_cast<int>(x[0].size()) - 1, firstdatarow + static_cast<int>(x.size()) - 1);
    }
};

TEST_F(PlsWindowTest, MenuTabsRecomputePlotsCopyAndHelp) {
    filldata(kData);
    Tdialogrecorder rec;
    // The answer has to be queued before the run that prompts for it. With 2, v1 and v2 form the
    // first block and v3 onwards the second.
    rec.queueinput("2");
    TplsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Two-block Partial Least Squares");

    const Tresultgrid &s = *w->summaryGrid;
    ASSERT_EQ(s.colcount(), 4);
    ASSERT_EQ(s.rowcount(), 3);
    EXPECT_EQ(s.cells(3, 0), "Perm.p");
    // The tolerance is relative: a singular value of 20 may be off by 0.001.
    EXPECT_NEAR(plsguinumber(s.cells(1, 1)), kCovD[0], 5e-5 * kCovD[0]); // svd(cov(X1, X2))$d
    EXPECT_NEAR(plsguinumber(s.cells(1, 2)), kCovD[1], 5e-5 * kCovD[1]);
    const double p = plsguinumber(s.cells(3, 1));
    // Only the step of the p-value is checked: 0.37 gives 37 and passes, 0.375 gives 37.5 and
    // fails.
    EXPECT_NEAR(p * 100, std::round(p * 100), 1e-6); // a multiple of 1/100
    EXPECT_EQ(w->xaxisCombo->count(), 2);
    EXPECT_EQ(w->axisCombo->itemText(1), "2");

    // Scores and loadings.
    const Tresultgrid &g = *w->TMSFMXGrid1;
    EXPECT_EQ(g.cells(3, 0), "B2:Axis 1");
    const Tresultgrid &l = *w->TMSFMXGrid2;
    ASSERT_EQ(l.rowcount(), 6);
    EXPECT_EQ(l.cells(0, 3), "v3");
    // A pair of singular vectors is fixed only up to a common sign. The sign is taken from v1 in
    // block 1 and applied to v3 in block 2, so flipping one block without the other fails.
    const double sign = plsguinumber(l.cells(1, 1)) * kCovU[0][0] < 0 ? -1.0 : 1.0;
    EXPECT_NEAR(sign * plsguinumber(l.cells(1, 3)), kCovV[0][0], 5e-4);

    // Correlation without a test: three columns, R's svd(cor(X1, X2)).
    w->matrixCombo->setCurrentIndex(1);
    w->permutEdit->setText("0");
    clickidle(*w, *w->recomputeButton);
    ASSERT_EQ(s.colcount(), 3);
    EXPECT_NEAR(plsguinumber(s.cells(1, 1)), kCorD[0], 5e-5 * kCorD[0]);
    EXPECT_NEAR(plsguinumber(s.cells(2, 1)) + plsguinumber(s.cells(2, 2)), 100.0, 0.01);

    // A count that is not a whole number: its message, nothing recomputed.
    w->permutEdit->setText("x");
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.lasttext(), "'x' is not a valid integer value");
    EXPECT_NEAR(plsguinumber(s.cells(1, 1)), kCorD[0], 5e-5 * kCorD[0]);

    // One redraw per switch of the loadings block.
    const int before = w->redraws2;
    // Checking one button of an exclusive pair also unchecks its partner; redrawing on both
    // changes would raise the count by two.
    w->block2Radio->setChecked(true);
    EXPECT_EQ(w->redraws2, before + 1);

    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    for (int tab = 0; tab < 5; ++tab) {
        // Without clearing, text or an image left by the previous tab could pass for this tab's
        // copy.
        clipboard->clear();
        w->TabControl1->setCurrentIndex(tab);
        w->copyButton->click();
        if (tab == 1)
            EXPECT_EQ(clipboard->image().size(), w->plot1.bitmap.size());
        else if (tab == 3)
            EXPECT_EQ(clipboard->image().size(), w->plot2.bitmap.size());
        else
            EXPECT_EQ(clipboard->text().toStdString(),
                      gridtotext(tab == 0 ? s : tab == 2 ? g : l));
    }

    Tmanualfolder manual({"pls.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("pls.html"));
}

TEST_F(PlsWindowTest, RefusedRuns) {
    struct Case {
        Rows data;
        std::optional<std::string> answer;
        std::string message;
    };
    // Three columns with the answer 2 leave a single variable for the second block, as the answer
    // 1 does for the first; threerows keeps every column but has too few rows. All three cases
    // share one message.
    Rows three = {{1, 2, 3}, {2, 1, 4}, {3, 5, 1}, {4, 4, 4}, {5, 2, 2}};
    Rows threerows(kData.begin(), kData.begin() + 3);
    const std::vector<Case> cases = {
        {kData, std::nullopt, ""},
        {kData, "", ""},
        {kData, "x", "'x' is not a valid integer value"},
        {kData, "1", PLS_MSG_SIZE},
        {three, "2", PLS_MSG_SIZE},
        {threerows, "2", PLS_MSG_SIZE},
    };
    for (const Case &c : cases) {
        // filldata overwrites only its own cells, so the block is emptied first, or kData would
        // remain around the smaller matrices.
        for (int row = firstdatarow; row < firstdatarow + 12; ++row)
            for (int col = 4; col < 10; ++col)
                draftof(*form)->setcell(col, row, "");
        filldata(c.data);
        // A fresh recorder for each case keeps an earlier case's error from being taken for this
        // one's.
        Tdialogrecorder rec;
        rec.queueinput(c.answer);
        TplsForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        EXPECT_EQ(rec.errors().empty() ? std::string() : rec.errors().back(), c.message);
    }
    // A constant column under Correlation.
    filldata(kData);
    Tdialogrecorder rec;
    rec.queueinput("2");
    TplsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    // Column 7 holds v4, a variable of the second block. The selection made by filldata still
    // stands, so the second run reads the changed cells.
    for (int row = firstdatarow; row < firstdatarow + 10; ++row)
        draftof(*form)->setcell(7, row, "5");
    w->matrixCombo->setCurrentIndex(1);
    rec.queueinput("2");
    runidle();
    EXPECT_EQ(rec.lasttext(), PLS_MSG_ZEROVAR);
    EXPECT_TRUE(w->isVisible()); // the earlier results stay
}

// A constant block under Variance-covariance has no covariance to share out:
// refused, and the window keeps its selection and results.
TEST_F(PlsWindowTest, ConstantBlockKeepsTheEarlierResults) {
    filldata(kData);
    Tdialogrecorder rec;
    rec.queueinput("2");
    TplsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    const std::string sqcovar = w->sqcovarLabel->text().toStdString();
    const int rows = w->arr->numrows;
    // Columns 4 and 5 are the whole first block under the answer 2. Since 0.1 has no exact binary
    // form, the mean of six such values may miss it by a rounding error, which must still count as
    // zero variance.
    for (int row = firstdatarow; row < firstdatarow + 6; ++row) {
        draftof(*form)->setcell(4, row, "0.1");
        draftof(*form)->setcell(5, row, "3");
    }
    // With six rows selected, numrows tells the refused selection from the earlier one whenever
    // kData has more rows than that.
    selectcells(4, firstdatarow, 8, firstdatarow + 5);
    rec.queueinput("2");
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero variance in block 1"});
    EXPECT_EQ(w->arr->numrows, rows);
    EXPECT_EQ(w->sqcovarLabel->text().toStdString(), sqcovar);
}

} // namespace
