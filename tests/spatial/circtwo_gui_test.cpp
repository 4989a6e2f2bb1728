// Geometry > Directional analysis > "Circular, two samples" and "Circular
// correlation" as the user reaches them: the reports against R (see
// gen_circular_reference.R: watson.wheeler.test, cor.circular, and a script
// of the Watson-Williams F), the axial check box, the refusals with their
// messages that keep the earlier results, a sample without spread, Copy and
// Help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "spatial/circcorrUnit.h"
#include "spatial/circtwoUnit.h"
#include "support/analysiswindowfixture.h"

namespace {

// Drives a window that analyses two columns: open types the samples into neighbouring columns,
// selects both and runs the menu command, and the tests then search the report text for expected
// pieces. The two-sample and correlation tests share it and differ in the menu item they pass on
// and in reporttext, which fetches the report from each form's own label. A refusal is tested in a
// fixed order: copy the report of a good run, change the selection, then call expectrefused, which
// runs the command again and compares. Inherited helpers need "this->" because the base class
// depends on W.
template <class W> class CircWindowTest : public AnalysisWindowFixture<W> {
  protected:
    explicit CircWindowTest(const char *item) : AnalysisWindowFixture<W>(item) {}
    void SetUp() override {
        AnalysisWindowFixture<W>::SetUp();
        // The expected pieces are written with a decimal point, so the separator is set after the
        // base set-up, whatever that leaves in place.
        setdecimalseparator('.');
    }
    // Two columns a and b from the first data row, both selected.
    W *open(const std::vector<const char *> &a, const std::vector<const char *> &b, int rows = 0) {
        this->column(firstdatacol, "a", a);
        this->column(firstdatacol + 1, "b", b);
        // 0 takes the longer column, so that no value falls outside the selection: 10 and 11
        // values select 11 rows, the last being firstdatarow + 10. Cells further down, such as
        // those of an earlier and longer sample, stay unselected.
        if (rows == 0)
            rows = static_cast<int>(std::max(a.size(), b.size()));
        this->selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + rows - 1);
        return this->runidle();
    }
    // Each piece is looked for anywhere in the text, so their order is not tested. A piece that
    // ends in "<" pins the whole number, while one cut short, such as "14.32" for 14.3278, leaves
    // room for the error of the kappa bisection.
    static void expectpieces(const std::string &t, std::initializer_list<const char *> pieces) {
        for (const char *p : pieces)
            EXPECT_NE(t.find(p), std::string::npos) << p << "\n" << t;
    }
    // The message of a refused selection, and the window's report unchanged.
    void expectrefused(W *w, const std::string &report, const char *message) {
        // A recorder of its own, created before the run, so that the count of one below covers
        // this refusal alone.
        Tdialogrecorder rec;
        this->runidle();
        // Guards the [0] below. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, message);
        if (w) {
            EXPECT_EQ(report, this->reporttext(*w));
        }
    }
    // Pure virtual because the report label is a differently named member in each form.
    virtual std::string reporttext(W &w) = 0;
};

// 10 and 11 angles without ties, the same data as the case "apart" in circular_test.cpp, so a
// wrong number can be traced to either the calculation or the window.
const std::vector<const char *> y1 = {"35", "45", "50", "55", "60", "70", "85", "95", "105", "120"};
const std::vector<const char *> y2 = {"75", "80", "90", "100", "110", "130", "135", "140", "150", "160", "165"};

class CirctwoWindowTest : public CircWindowTest<TcirctwoForm> {
  protected:
    CirctwoWindowTest() : CircWindowTest("MenuItemCircTwo") {}
    std::string reporttext(TcirctwoForm &w) override { return w.circtwo_HTMLText->text(); }
};

TEST_F(CirctwoWindowTest, TheRoadToTheReport) {
    Tdialogrecorder rec;
    TcirctwoForm *w = open(y1, y2);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Circular analysis, two samples");
    // R: means 71.6024200684211, 121.561690658005; resultants
    // 8.95356072481945, 9.4968073177269; kappa 3.26001307743635, R
    // 16.7260559844294, F 14.327770207712, p 0.0012513218017432 (script);
    // W 3.86218353768 (watson.wheeler.test x 21/20), p 0.14498981667723.
    expectpieces(w->circtwo_HTMLText->text(),
                 {"<i><b>a</b></i><ind x=\"200\"><i><b>b</b></i><br><br>",
                  "<b><i>N</i>:</b><ind x=\"100\">10<ind x=\"200\"><b><i>N</i> :</b><ind x=\"310\">11<br>",
                  "<b>Mean:</b><ind x=\"100\">71.602<ind x=\"200\"><b>Mean:</b><ind x=\"310\">121.56<br>",
                  "<b>Rayleigh´s <i>R</i>:</b><ind x=\"100\">8.9536<ind x=\"200\"><b>Rayleigh´s <i>R</i> "
                  ":</b><ind x=\"310\">9.4968<br><br>",
                  "<b>Watson-Williams test for equal means</b><br>",
                  "<b>Overall <i>kappa</i> :</b><ind x=\"100\">3.26",
                  "<b>Overall <i>R</i> :</b><ind x=\"100\">16.726<br>",
                  "<b><i>U</i> :</b><ind x=\"100\">14.32", "<b><i>p</i> (same mean):</b><ind x=\"310\">0.00125",
                  "<b>Mardia-Watson-Wheeler test for equal distributions</b><br>",
                  "<b><i>W</i> :</b><ind x=\"100\">3.8622<ind x=\"200\"><b><i>p</i> (same):</b><ind "
                  "x=\"310\">0.14499<br>"});
    // Axial: 10 and 190 are one orientation.
    const std::string directions = w->circtwo_HTMLText->text();
    w->axialCheck->setChecked(true);
    // Ticking the box starts a new calculation; the report may be read only once the window is
    // idle again.
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NE(w->circtwo_HTMLText->text(), directions);
    // Emptied first, so that text left from an earlier copy cannot satisfy the comparison.
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->circtwo_HTMLText->plaintext());
    expecthelp(*w, "circ-twosample.html");
}

TEST_F(CirctwoWindowTest, RefusalsAndTheirMessages) {
    TcirctwoForm *w = open(y1, y2);
    ASSERT_NE(w, nullptr);
    // A copy, since the label's own text changes with the next accepted run.
    const std::string report = w->circtwo_HTMLText->text();
    // One column.
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 5);
    expectrefused(w, report, "Two columns must be selected");
    // A sample of one value.
    column(firstdatacol + 2, "c", {"10"});
    // Three rows are selected for both columns, but c fills only the first, so the refusal is
    // about the number of values and not of columns.
    column(firstdatacol + 3, "d", {"10", "20", "30"});
    selectcells(firstdatacol + 2, firstdatarow, firstdatacol + 3, firstdatarow + 2);
    expectrefused(w, report, "More than one value must be given");
    // Still the size of y1: the refused sample of one value has not replaced the window's data
    // either.
    EXPECT_EQ(w->n1, 10);
    // Identical samples: F 0, p 1.
    TcirctwoForm *same = open({"10", "40", "70", "20"}, {"10", "40", "70", "20"});
    // A second run reuses the open window, so w remains valid for the checks that follow.
    ASSERT_EQ(same, w);
    expectpieces(w->circtwo_HTMLText->text(), {"<b><i>U</i> :</b><ind x=\"100\">0<",
                                               "<b><i>p</i> (same mean):</b><ind x=\"310\">1<"});
    // Two samples of two values each are accepted.
    Tdialogrecorder rec;
    // Each sample has resultant 2, so R1 + R2 equals N = 4 and no spread is left within the
    // samples, while the combined resultant vanishes. F grows without bound and p is shown as 0.
    open({"0", "0"}, {"180", "180"});
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_NE(w->circtwo_HTMLText->text().find("(same mean):</b><ind x=\"310\">0<"), std::string::npos);
}

// Twelve pairs, also used by CircularCorrelation.AgreesWithR in circular_test.cpp.
const std::vector<const char *> cx = {"10", "50", "80", "120", "150", "200", "230", "260", "300", "340", "20", "95"};
const std::vector<const char *> cy = {"30", "60", "70", "140", "170", "190", "250", "240", "330", "350", "50", "80"};

class CirccorrWindowTest : public CircWindowTest<TcirccorrForm> {
  protected:
    CirccorrWindowTest() : CircWindowTest("MenuItemCircCorr") {}
    std::string reporttext(TcirccorrForm &w) override { return w.circcorr_HTMLText->text(); }
};

TEST_F(CirccorrWindowTest, TheRoadToTheReport) {
    Tdialogrecorder rec;
    TcirccorrForm *w = open(cx, cy);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Circular correlation");
    // R: cor.circular 0.908171586642535, T 2.45894228463508, p
    // 0.013934701749901; means 53.8140548322643, 70.2368335172297; axial
    // (doubled angles) r 0.314195934310889, T 1.19648625599883, p
    // 0.231506858843688.
    expectpieces(w->circcorr_HTMLText->text(),
                 {"<i><b>a</b></i><ind x=\"200\"><i><b>b</b></i><br><br>", "<b><i>N</i>:</b><ind x=\"100\">12<br>",
                  "<b>Mean:</b><ind x=\"100\">53.814<ind x=\"200\"><b>Mean:</b><ind x=\"310\">70.237<br><br>",
                  "<b>Circular correlation coefficient <i>R</i> :</b><ind x=\"250\">0.90817<br><br>",
                  "<b>Jammalamadaka-Sengupta test for circular correlation</b><br>",
                  "<b><i>T</i> :</b><ind x=\"100\">2.4589<ind x=\"200\"><b><i>p</i> (uncorr):</b><ind "
                  "x=\"310\">0.013935<br>"});
    w->axialCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    // Numbers show five significant digits without trailing zeros: 0.314195934 rounds to 0.31420
    // and appears as 0.3142.
    expectpieces(w->circcorr_HTMLText->text(),
                 {"<ind x=\"250\">0.3142<br>", "<ind x=\"100\">1.1965<", "<ind x=\"310\">0.23151<br>"});
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->circcorr_HTMLText->plaintext());
    expecthelp(*w, "circ-corr.html");
}

TEST_F(CirccorrWindowTest, PairsRefusalsAndNoSpread) {
    // A missing value drops its pair: 11 pairs.
    std::vector<const char *> gap = cy;
    // The gap replaces 140 in the fourth row, inside the column. Both columns still span 12 rows,
    // so the test for equal spans passes and only the pair with 120 is lost.
    gap[3] = "";
    TcirccorrForm *w = open(cx, gap);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->N, 11);
    const std::string report = w->circcorr_HTMLText->text();
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 5);
    expectrefused(w, report, "Two columns must be selected");
    // Unequal spans are refused, even with as many values.
    column(firstdatacol + 2, "c", {"10", "", "30"});
    // Both columns hold two numbers, but c reaches down to the third row and d only to the second.
    column(firstdatacol + 3, "d", {"10", "20"});
    selectcells(firstdatacol + 2, firstdatarow, firstdatacol + 3, firstdatarow + 2);
    expectrefused(w, report, "Equal number of values in the two columns required");
    // A "?" is a filled cell without a value.
    column(firstdatacol + 4, "e", {"10", "", "30"});
    // The question marks keep the span at three rows, equal to that of e, so the pair count is
    // what refuses: e has values in rows 1 and 3, f only in row 2, which leaves no complete pair.
    column(firstdatacol + 5, "f", {"?", "10", "?"});
    selectcells(firstdatacol + 4, firstdatarow, firstdatacol + 5, firstdatarow + 2);
    expectrefused(w, report, "More than one value pair must be given");
    // Identical columns: r 1; two pairs are accepted; no spread: N/A.
    open({"10", "80", "200"}, {"10", "80", "200"});
    expectpieces(w->circcorr_HTMLText->text(), {"<ind x=\"250\">1<br>"});
    Tdialogrecorder rec;
    // Two pairs are the smallest accepted input, one more than the refusal message above names.
    open({"10", "80"}, {"20", "100"});
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->N, 2);
    // Column a does not vary about its mean, so the coefficient's denominator is zero; r, T and p
    // are all shown as N/A instead of a number.
    open({"30", "30", "30"}, {"10", "80", "200"});
    expectpieces(w->circcorr_HTMLText->text(),
                 {"<ind x=\"250\">N/A<br>", "<ind x=\"100\">N/A<", "(uncorr):</b><ind x=\"310\">N/A<br>"});
}

} // namespace
