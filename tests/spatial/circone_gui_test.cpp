// Geometry > Directional analysis > "Circular, one sample" as the user
// reaches it: the report of a column of directions (values from R, see
// gen_circular_reference.R), the refusals that keep the earlier results, the
// sample without a mean direction, the plot's controls (rose bins, grids,
// mean, arrows in row colours, axial and geographic, bins typed), Copy of
// both pages and Help.
// With ZORV_SCREENSHOTS set to a folder, a rose with fine grid, mean and
// kernel curve, and an axial arrow plot in the geographic convention, are
// saved there as the desktop draws them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "spatial/circoneUnit.h"
#include "support/analysiswindowfixture.h"

namespace {

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

const std::vector<const char *> x12 = {"43", "45", "52", "61", "75", "88", "88", "279", "357", "12", "30", "66"};

class CirconeWindowTest : public AnalysisWindowFixture<TcirconeForm> {
  protected:
    CirconeWindowTest() : AnalysisWindowFixture("MenuItemCircOne") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    TcirconeForm *open(const std::vector<const char *> &cells, const char *name = "dir") {
        column(firstdatacol, name, cells);
        selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + static_cast<int>(cells.size()) - 1);
        TcirconeForm *w = run();
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
        return w;
    }
    static int count(const grcontext &g, otype kind, TAlphaColor colour) {
        int n = 0;
        for (const auto &o : g.grobjects)
            n += o.otyp == kind && o.Color == colour;
        return n;
    }
};

// Domain codes typed as letters are read as nucleotides, 1 to 4 (the
// sheet's rule for sequences, kept): twenty "A" codes are twenty angles of
// 1 degree. The window says so over its results (it said nothing, and the
// Rayleigh p of 8.6E-09 read as a finding); a column of numbers has no such
// line.
TEST_F(CirconeWindowTest, LettersReadAsNucleotidesAreSaid) {
    Tdialogrecorder rec;
    TcirconeForm *w = open({"A", "A", "C", "A", "G", "A", "T", "A", "A", "A"}, "Domain");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->lettersLabel->isVisible());
    EXPECT_EQ(w->lettersLabel->text().toStdString(),
              "the letters A, C, G, T, U in column Domain were read as 1\u2013" "4 (A 1, T and U 2, C 3, G 4)");
    w = open(x12);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->lettersLabel->isVisible());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

TEST_F(CirconeWindowTest, TheRoadToTheReport) {
    Tdialogrecorder rec;
    TcirconeForm *w = open(x12);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Circular analysis, one sample");
    EXPECT_EQ(w->TabControl1->tabText(0), "Statistics");
    EXPECT_EQ(w->TabControl1->tabText(1), "Plot");

    // R: mean.circular 46.4435188085116; interval 24.9170188845603,
    // 67.9700187324628; rho.circular 0.758695247828261; rayleigh.test p
    // 0.000331845400057795; rao.spacing.test 209; chi2 22.6666666666667 with
    // 3 df, p 4.73868506654374e-05.
    const std::string &t = w->circone_HTMLText->text();
    for (const char *piece :
         {"<b>Circular mean:</b><ind x=\"130\">46.444<br>", "<b>95% confidence:</b><ind x=\"130\">(24.92, 67.97)<br>",
          "<b>Bootstrapped 95%:</b><ind x=\"130\">(", "<b>kappa:</b><ind x=\"130\">1.869",
          "<b>Watson´s <i>U</i><sup>2</sup> test for von Mises distribution</b><br>",
          "<b><i>p</i> (von Mises):</b><ind x=\"250\">",
          "<b>Tests for preferred direction</b><br>",
          "<b>Rayleigh´s <i>R</i>:</b><ind x=\"90\">0.7587<ind x=\"160\"><b><i>p</i> (uniform):</b><ind "
          "x=\"250\">0.00033185<br>",
          "<b>Rao´s <i>U</i>:</b><ind x=\"90\">209<ind x=\"160\"><b><i>p</i> (uniform):</b><ind x=\"250\">",
          "<b><i>chi</i><sup>2</sup> (df=3):</b><ind x=\"90\">22.67<ind x=\"160\"><b><i>p</i> (uniform):</b><ind "
          "x=\"250\">4.7387E-05<br>"})
        EXPECT_NE(t.find(piece), std::string::npos) << piece << "\n" << t;

    // Copy on the report: plain text, tabs and CR LF; "&gt;"-style texts
    // stay escaped, "&lt;" turns into "<".
    w->TabControl1->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_NE(copied.find("Circular mean:\t46.444\r\n"), std::string::npos) << copied;
    EXPECT_EQ(copied, w->circone_HTMLText->plaintext());
    // Copy on the plot: its bitmap.
    w->TabControl1->setCurrentIndex(1);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    expecthelp(*w, "circ-onesample.html");
}

TEST_F(CirconeWindowTest, RefusalsKeepTheEarlierResults) {
    TcirconeForm *w = open(x12);
    ASSERT_NE(w, nullptr);
    const std::string before = w->circone_HTMLText->text();
    Tdialogrecorder rec;
    column(firstdatacol + 1, "other", {"1", "2"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 3);
    run();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Please select one column");
    EXPECT_EQ(w->circone_HTMLText->text(), before);
    EXPECT_EQ(w->columns->columnlist[0]->n, 12);
    // Recompute (a change of convention) still works on the kept column.
    w->geoCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->shown.n, 12);
}

TEST_F(CirconeWindowTest, NoMeanDirectionShowsNA) {
    Tdialogrecorder rec;
    TcirconeForm *w = open({"0", "180"});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    const std::string &t = w->circone_HTMLText->text();
    EXPECT_NE(t.find("<b>Circular mean:</b><ind x=\"130\">N/A<br>"), std::string::npos) << t;
    EXPECT_NE(t.find("(N/A, N/A)"), std::string::npos) << t;
    EXPECT_NE(t.find("Rayleigh´s"), std::string::npos);
    // No mean line is drawn.
    w->meanCheck->setChecked(true);
    EXPECT_EQ(count(*w->plot1.grc, otype::Line, 0xFFFF0000u), 0);
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Arc), 0);
}

TEST_F(CirconeWindowTest, PlotControls) {
    TcirconeForm *w = open(x12);
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    const grcontext &g = *w->plot1.grc;
    EXPECT_FALSE(g.axes);
    EXPECT_TRUE(g.polargrid);
    EXPECT_FALSE(g.frame);
    EXPECT_EQ(g.title, "dir");
    // Rose in 10 bins: 36-72 holds 43, 45, 52, 61 and 66, the largest, so
    // M = 5. Fine grid: 12 spokes, 12 labels and 4 circles, the outermost of
    // radius M; view to 1.25 M.
    EXPECT_EQ(objectcount(g, otype::Sector), 10);
    EXPECT_EQ(count(g, otype::Line, 0xFF808080u), 12);
    EXPECT_EQ(objectcount(g, otype::Ellipse), 4);
    EXPECT_DOUBLE_EQ(g.xscaleend, 1.25 * 5);
    EXPECT_DOUBLE_EQ(g.yscalestart, -1.25 * 5);
    // Bins typed: emptied or not a whole number keeps the plot; 1 bin is a
    // full circle of radius n.
    w->binsEdit->setText("");
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Sector), 10);
    w->binsEdit->setText("x");
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Sector), 10);
    w->binsEdit->setText("1");
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Sector), 1);
    EXPECT_DOUBLE_EQ(w->plot1.grc->xscaleend, 1.25 * 12);
    // Equal area: radii square roots.
    w->equalareaCheck->setChecked(true);
    EXPECT_DOUBLE_EQ(w->plot1.grc->xscaleend, 1.25 * std::sqrt(12.0));
    w->equalareaCheck->setChecked(false);
    w->binsEdit->setText("10");
    // Coarse grid: two circles, two axes, two labels.
    w->coarseRadio->setChecked(true);
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Ellipse), 2);
    EXPECT_EQ(count(*w->plot1.grc, otype::Line, 0xFF808080u), 2);
    // Mean: a red line and the bootstrap arc.
    w->meanCheck->setChecked(true);
    EXPECT_EQ(count(*w->plot1.grc, otype::Line, 0xFFFF0000u), 1);
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Arc), 1);
    // Arrows: one line per angle in its row's colour; coarse grid only the
    // outer circle.
    w->arrowRadio->setChecked(true);
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Sector), 0);
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Ellipse), 1);
    EXPECT_EQ(count(*w->plot1.grc, otype::Line, 0xFF000000u), 12);
}

TEST_F(CirconeWindowTest, CopyShowsGreaterThanAsTheReportDoes) {
    // A spread sample: U^2 0.0090 (R script) lies below every critical
    // value, "&gt;0.5" in the report's markup, shown as ">0.5" and copied so.
    TcirconeForm *w = open({"10", "40", "85", "95", "120", "135", "170", "200", "210", "250", "260", "280", "300",
                            "310", "330", "340", "355", "15", "55", "190"});
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->circone_HTMLText->text().find("<ind x=\"250\">&gt;0.5<br>"), std::string::npos);
    EXPECT_NE(w->circone_HTMLText->document()->toPlainText().toStdString().find(">0.5"), std::string::npos);
    w->TabControl1->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_NE(copied.find("p (von Mises):\t>0.5\r\n"), std::string::npos) << copied;
    EXPECT_EQ(copied.find("&gt;"), std::string::npos) << copied;
}

// Too few angles for a test: one angle is refused (the earlier results
// kept); two or three get Rayleigh's and Watson's tests, while Rao's table
// starts at four angles and the chi-square test's four classes would expect
// less than one angle each: their p values say why they are missing. Rao's
// p below the table's three decimals reads "< 0.001", not "0" (twenty
// angles 10, 11, .. 29: U 323, R's rao.spacing.test prints "P-value <
// 0.001").
TEST_F(CirconeWindowTest, TestsOnTooFewAnglesShowNoPValue) {
    std::vector<std::string> texts;
    for (int a = 10; a <= 29; ++a)
        texts.push_back(std::to_string(a));
    std::vector<const char *> narrow;
    for (const std::string &t : texts)
        narrow.push_back(t.c_str());
    TcirconeForm *w = open(narrow);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->circone_HTMLText->text().find("<b>Rao´s <i>U</i>:</b><ind x=\"90\">323<ind x=\"160\"><b><i>p</i> "
                                               "(uniform):</b><ind x=\"250\">&lt; 0.001<br>"),
              std::string::npos)
        << w->circone_HTMLText->text();
    const std::string before = w->circone_HTMLText->text();
    {
        Tdialogrecorder rec;
        open({"123"});
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"More than one angle must be given"});
        EXPECT_EQ(w->circone_HTMLText->text(), before);
    }
    for (const std::vector<const char *> &angles : {std::vector<const char *>{"20", "30"}, {"20", "30", "50"}}) {
        Tdialogrecorder rec;
        ASSERT_EQ(open(angles), w);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        const std::string &t = w->circone_HTMLText->text();
        EXPECT_EQ(t.find("N/A (fewer than 2 angles)"), std::string::npos) << t;
        EXPECT_NE(t.find("<b>Rao´s <i>U</i>:</b>"), std::string::npos) << t;
        const std::string na = "<b><i>p</i> (uniform):</b><ind x=\"250\">N/A (fewer than 4 angles)<br>";
        const std::size_t rao = t.find("Rao´s"), chi = t.find("<i>chi</i>");
        EXPECT_EQ(t.find(na, rao), t.find("<ind x=\"160\">", rao) + 13) << t;
        EXPECT_EQ(t.find(na, chi), t.find("<ind x=\"160\">", chi) + 13) << t;
        EXPECT_EQ(t.find(na), t.find(na, rao)) << "Rayleigh's p is given: " << t;
    }
}

TEST_F(CirconeWindowTest, BusyWhileTheBootstrapRuns) {
    // Enough angles that the bootstrap outlasts the checks below.
    std::vector<std::string> cells;
    for (int i = 0; i < 4000; ++i)
        cells.push_back(std::to_string((i * 37) % 360));
    std::vector<const char *> ptrs;
    for (const auto &c : cells)
        ptrs.push_back(c.c_str());
    draftof(*form)->setrowcount(firstdatarow + 4001);
    column(firstdatacol, "many", ptrs);
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 3999);
    TcirconeForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->processing);
    EXPECT_FALSE(w->axialCheck->isEnabled());
    EXPECT_FALSE(w->geoCheck->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled()); // closing would stop the task
    run();                                    // the menu command only brings it to the front
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->axialCheck->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_EQ(w->shown.n, 4000);
}

TEST_F(CirconeWindowTest, TheRoadToARose) {
    TcirconeForm *w = open(x12);
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    w->meanCheck->setChecked(true);
    w->kernelCheck->setChecked(true);
    w->countsCheck->setChecked(true);
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Polyline), 1); // the kernel curve
    w->resize(700, 560);
    QApplication::processEvents();
    keep(*w, "circone_rose.png");
}

TEST_F(CirconeWindowTest, TheRoadToAnAxialArrowPlot) {
    const std::vector<const char *> xa = {"10", "15", "170", "175", "20", "5", "160", "178", "2", "30", "150", "12"};
    TcirconeForm *w = open(xa, "strike");
    ASSERT_NE(w, nullptr);
    // Colour two rows: their arrows take it.
    draftof(*form)->setcell(colorcol, firstdatarow, "Red");
    draftof(*form)->setcell(colorcol, firstdatarow + 1, "Blue");
    run();
    ASSERT_TRUE(waitidle(*w));
    w->TabControl1->setCurrentIndex(1);
    w->arrowRadio->setChecked(true);
    w->meanCheck->setChecked(true);
    w->axialCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    w->geoCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const grcontext &g = *w->plot1.grc;
    // Geographic: the first angle 10 is drawn at 90 - 10 = 80 degrees, both
    // ends of the axis.
    bool found = false;
    for (const auto &o : g.grobjects)
        if (o.otyp == otype::Line && o.Color == 0xFFFF0000u && o.tag == 1)
            found = true;
    EXPECT_TRUE(found);
    // The mean: one line through the origin and two arcs.
    EXPECT_EQ(objectcount(g, otype::Arc), 2);
    EXPECT_NEAR(w->shown.vec[1], 80, 1e-12);
    w->resize(700, 560);
    QApplication::processEvents();
    keep(*w, "circone_axial_arrows.png");
}

} // namespace
