// Multivariate > Calibration > "WA-PLS" as the user reaches it: modern and
// downcore samples selected, the menu command, the labels and grids against
// the R transcription (gen_wapls_reference.R), a change of components and
// back, the check boxes, Copy on each tab, the refusals and the failures.
// With ZORV_SCREENSHOTS set, the plot with labels, hull and ellipse is kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "multivariate/waPLSUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"

namespace {

#include "wapls_reference.inc"

std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

double shown(const QLabel *l) { return std::stod(l->text().replace(',', '.').toStdString()); }
double shown(const Tresultgrid &g, int col, int row) {
    std::string s = g.cells(col, row);
    for (char &c : s)
        if (c == ',')
            c = '.';
    return std::stod(s);
}

class WaplsWindowTest : public AnalysisWindowFixture<TwaPLSForm> {
  protected:
    WaplsWindowTest() : AnalysisWindowFixture("MenuItemWAPLS") {}

    // The reference fixture: "Temp" then the taxa, modern rows first.
    void filldata() {
        const int rows = kFixMod + kFixPal;
        draftof(*form)->setcell(firstdatacol, colnamerow, "Temp");
        for (int k = 1; k <= kFixTax; ++k)
            draftof(*form)->setcell(firstdatacol + k, colnamerow, "t" + std::to_string(k));
        for (int i = 1; i <= rows; ++i) {
            const int row = firstdatarow + i - 1;
            draftof(*form)->setcell(namecol, row, "s" + std::to_string(i));
            draftof(*form)->setcell(firstdatacol, row, i <= kFixMod ? number(kFixX[i - 1]) : "?");
            for (int k = 1; k <= kFixTax; ++k)
                draftof(*form)->setcell(firstdatacol + k, row, number(kFixY[(i - 1) * kFixTax + (k - 1)]));
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + kFixTax, firstdatarow + rows - 1);
    }

    TwaPLSForm *runidle() {
        TwaPLSForm *w = run();
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
        return w;
    }
};

TEST_F(WaplsWindowTest, RoadThroughTheTabsAndAChangeOfComponents) {
    Tdialogrecorder rec;
    filldata();
    TwaPLSForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "WA-PLS");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // Labels in 5 significant digits.
    EXPECT_NEAR(shown(w->rmseLabel), kFixRmse1, 5e-5 * kFixRmse1);
    EXPECT_NEAR(shown(w->rmsepLabel), kFixRmsep1, 5e-5 * kFixRmsep1);
    EXPECT_FALSE(w->r2Label->text().isEmpty());

    const Tresultgrid &recon = *w->TMSFMXGrid1;
    ASSERT_EQ(recon.rowcount(), kFixPal + 1);
    EXPECT_EQ(recon.cells(0, 0), "Sample");
    EXPECT_EQ(recon.cells(1, 0), "Temp");
    for (int p = 1; p <= kFixPal; ++p) {
        EXPECT_EQ(recon.cells(0, p), "s" + std::to_string(kFixMod + p));
        EXPECT_NEAR(shown(recon, 1, p), kFixPal1[p - 1], 5e-4 * std::fabs(kFixPal1[p - 1])) << p;
    }
    const Tresultgrid &cv = *w->TMSFMXGrid2;
    ASSERT_EQ(cv.rowcount(), kFixMod + 1);
    EXPECT_EQ(cv.cells(1, 0), "Temp");
    EXPECT_EQ(cv.cells(2, 0), "Reconstructed");
    EXPECT_EQ(cv.cells(3, 0), "Residual");
    for (int r = 1; r <= kFixMod; ++r) {
        EXPECT_NEAR(shown(cv, 2, r), kFixCv1[r - 1], 5e-5 * std::fabs(kFixCv1[r - 1])) << r;
        EXPECT_NEAR(shown(cv, 3, r), kFixCv1[r - 1] - kFixX[r - 1], 5e-4) << r;
    }

    // Two components, then one again: the first results come back.
    const QString first = w->rmsepLabel->text();
    w->ncompSpin->setValue(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(shown(w->rmseLabel), kFixRmse2, 5e-5 * kFixRmse2);
    EXPECT_NEAR(shown(w->rmsepLabel), kFixRmsep2, 5e-5 * kFixRmsep2);
    EXPECT_NEAR(shown(recon, 1, 1), kFixPal2[0], 5e-4 * kFixPal2[0]);
    w->ncompSpin->setValue(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->rmsepLabel->text(), first);

    // The check boxes only redraw.
    for (QCheckBox *c : {w->labelsCheck, w->ellipseCheck, w->convexCheck}) {
        c->setChecked(true);
        EXPECT_FALSE(w->processing);
    }
    EXPECT_EQ(w->rmsepLabel->text(), first);

    // Copy: the picture on "Plot", the grid's text on the others.
    QApplication::clipboard()->clear();
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    for (int tab : {1, 2}) {
        w->TabControl1->setCurrentIndex(tab);
        QApplication::clipboard()->clear();
        w->copyButton->click();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(tab == 1 ? recon : cv)) << tab;
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Observed against fitted with the row labels, the hull and the ellipse on:
// without a group column every modern sample is in one group, so one hull
// and one ellipse; the downcore samples have no point and no label. Under
// xvfb the window is kept as wapls_plot.png.
TEST_F(WaplsWindowTest, PlotWithLabelsHullAndEllipse) {
    Tdialogrecorder rec;
    filldata();
    TwaPLSForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(0);
    w->labelsCheck->setChecked(true);
    w->convexCheck->setChecked(true);
    w->ellipseCheck->setChecked(true);
    EXPECT_FALSE(w->processing);
    const grcontext &g = *w->plot.grc;
    int labels = 0;
    for (const grobject &o : g.grobjects)
        labels += o.otyp == otype::Txt && o.visible;
    EXPECT_EQ(labels, kFixMod);
    EXPECT_EQ(objectcount(g, otype::Polygon), 1);
    EXPECT_EQ(objectcount(g, otype::Ellipse), 1);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    keepscreenshot(*w, "wapls_plot.png");
}

TEST_F(WaplsWindowTest, TooManyComponentsShowTheSolversMessageOnceAndNothingHalfFitted) {
    Tdialogrecorder rec;
    filldata();
    TwaPLSForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->ncompSpin->setValue(12); // more than six taxa can carry
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.errors()[0], "WA-PLS failed - the components are collinear (too many components for the data?)");
    EXPECT_EQ(w->rmseLabel->text(), "NA");
    EXPECT_EQ(w->rmsepLabel->text(), "NA");
    EXPECT_EQ(w->r2Label->text(), "NA");
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 1);
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 1);
    // Another number of components computes again.
    rec.clear();
    w->ncompSpin->setValue(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(shown(w->rmseLabel), kFixRmse1, 5e-5 * kFixRmse1);
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(WaplsWindowTest, ZeroVarianceOnXLeavesTheGraphEmptyAndFillsTheGrids) {
    Tdialogrecorder rec;
    filldata();
    for (int i = 0; i < kFixMod; ++i)
        draftof(*form)->setcell(firstdatacol, firstdatarow + i, "10");
    TwaPLSForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero variance on X"});
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), kFixPal + 1);
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), kFixMod + 1);
}

// Each refusal in the checks' order; a new window stays hidden and an open
// one keeps its selection and results.
TEST_F(WaplsWindowTest, RefusedSelections) {
    struct Case {
        std::vector<std::vector<const char *>> rows; // Temp, a, b
        const char *message;
    };
    const Case cases[] = {
        {{{"?", "1", "2"}, {"3", "1", "1"}, {"?", "2", "2"}}, "No modern samples specified"},
        {{{"1", "1", "2"}, {"3", "1", "1"}}, "No downcore samples specified"},
        {{{"1", "1", "2"}, {"?", "1", "1"}, {"4", "2", "2"}}, "Modern and downcore samples must be in contiguous rows"},
        {{{"1", "1", "?"}, {"2", "1", "1"}, {"?", "2", "2"}}, "Missing values not allowed (row r1)"},
        {{{"1", "1", "2"}, {"2", "0", "0"}, {"?", "2", "2"}}, "Row r2 has zero total"},
        {{{"1", "1", "0"}, {"2", "3", "0"}, {"?", "2", "2"}}, "Column b has zero total"},
    };
    for (const Case &c : cases) {
        Tdialogrecorder rec;
        for (int j = 0; j < 3; ++j) {
            std::vector<const char *> cells;
            for (const auto &r : c.rows)
                cells.push_back(r[static_cast<std::size_t>(j)]);
            column(firstdatacol + j, j == 0 ? "Temp" : j == 1 ? "a" : "b", cells);
        }
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            draftof(*form)->setcell(namecol, firstdatarow + static_cast<int>(i), "r" + std::to_string(i + 1));
        selectcells(firstdatacol, firstdatarow, firstdatacol + 2, firstdatarow + static_cast<int>(c.rows.size()) - 1);
        const TwaPLSForm *w = run();
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << c.message;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        for (int r = 0; r < 4; ++r)
            for (int j = 0; j < 3; ++j)
                draftof(*form)->setcell(firstdatacol + j, firstdatarow + r, "");
    }

    // An open window keeps what it shows.
    Tdialogrecorder rec;
    filldata();
    TwaPLSForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const QString before = w->rmsepLabel->text();
    selectcells(firstdatacol, firstdatarow + kFixMod, firstdatacol + kFixTax, firstdatarow + kFixMod + 1);
    run();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"No modern samples specified"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->rmsepLabel->text(), before);
    w->ncompSpin->setValue(2); // recomputes on the kept selection
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(shown(w->rmsepLabel), kFixRmsep2, 5e-5 * kFixRmsep2);
}

TEST_F(WaplsWindowTest, HelpShowsTheWindowsManualPage) {
    Tdialogrecorder rec;
    filldata();
    TwaPLSForm *w = runidle();
    ASSERT_NE(w, nullptr);
    expecthelp(*w, "wapls.html");
}

} // namespace
