// Multivariate > Calibration > "Modern Analog Technique" as the user reaches
// it: the road through the five tabs, the refusals of a selection (the
// earlier results stay), the edits that do not convert, a change of the
// measure, and the semivariogram's controls. With ZORV_SCREENSHOTS set to a
// folder, the window's pictures are kept there (run under Xvfb to see them
// as the desktop draws them).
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

#include <algorithm>
#include <string>
#include <vector>

#include "multivariate/matUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"

namespace {

// Sheet columns: 4 group, 5 environmental variable, 6..9 taxa.
constexpr int groupcol = 4, envcol = 5, lasttaxon = 9;

// Fixture for the window's tests. sample() writes a sheet whose layout the whole suite relies on,
// selectrows() marks the part to analyse, and the remaining helpers read back what the window
// shows, as grid text or as counted pixels.
class MatWindowTest : public AnalysisWindowFixture<TmatForm> {
  protected:
    MatWindowTest() : AnalysisWindowFixture("MenuItemMAT") {}

    // nmod modern rows with a temperature, npal downcore rows without one.
    void sample(int nmod, int npal) {
        // The modern/downcore split rests on the Temp column alone: a filled cell makes a modern
        // row, a blank one a downcore row. The group column only needs its type set.
        draftof(*form)->setcell(groupcol, colnamerow, "Site");
        draftof(*form)->setcell(groupcol, typerow, "Group");
        draftof(*form)->setcell(envcol, colnamerow, "Temp");
        for (int t = 6; t <= lasttaxon; ++t)
            draftof(*form)->setcell(t, colnamerow, "Taxon" + std::to_string(t - 5));
        for (int i = 1; i <= nmod + npal; ++i) {
            // Samples count from 1 but sheet rows from firstdatarow, so sample 1 lies in
            // firstdatarow itself. Rows below nmod + npal are not cleared: a smaller sample
            // written over a larger one leaves the old rows there, and the selection has to leave
            // them out.
            const int row = firstdatarow + i - 1;
            // The number runs on from modern to downcore, so after 20 modern rows the first
            // downcore row is d21, not d1.
            draftof(*form)->setcell(namecol, row, (i <= nmod ? "m" : "d") + std::to_string(i));
            // Three interleaved groups: of 20 modern rows, a gets 6 and b and c get 7 each.
            draftof(*form)->setcell(groupcol, row, i % 3 == 0 ? "a" : i % 3 == 1 ? "b" : "c");
            draftof(*form)->setcell(envcol, row, i <= nmod ? floattostr(2 + 1.3 * i + (i % 4) * 0.7) : "");
            // Sample 1 gives 13, 68, 8, 8 and sample 30 gives 100, 10, 2, 11. The second count
            // falls by 2 a row and reaches 0 at sample 35, so more rows than 34 would bring zeros
            // and then negative counts, which the analysis refuses.
            const int counts[4] = {10 + 3 * i, 70 - 2 * i, (7 * i) % 11 + 1, 5 + (i % 4) * 3};
            for (int t = 0; t < 4; ++t)
                draftof(*form)->setcell(6 + t, row, std::to_string(counts[t]));
        }
    }
    // Both corners belong to the selection, hence the - 1: 30 rows end at firstdatarow + 29.
    void selectrows(int rows) { selectcells(groupcol, firstdatarow, lasttaxon, firstdatarow + rows - 1); }

    static std::vector<std::string> gridrow(const Tresultgrid &g, int row) {
        std::vector<std::string> cells;
        for (int c = 0; c < g.colcount(); ++c)
            cells.push_back(g.cells(c, row));
        return cells;
    }
    // Pixels of the picture that are mostly red, or mostly blue.
    static int pixels(const QImage &image, bool red) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // lo is the stronger of the two other channels, so white (255 - 255 = 0) and the
                // greys never count, while a pure red of 255, 0, 0 passes with a difference of
                // 255. Pixels smoothed far towards the background drop out, which is why the tests
                // ask for minimum counts and not exact ones.
                const int hi = red ? c.red() : c.blue(), lo = std::max(c.green(), red ? c.blue() : c.red());
                n += hi > 150 && hi - lo > 100;
            }
        return n;
    }
    static int nonwhite(const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != 0xFFFFFFFFu;
        // Compares alpha as well as colour, so only an opaque white pixel is left out of the
        // count.
        return n;
    }
    static void keep(QWidget &w, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        // Without the variable nothing is grabbed or written, so an ordinary run leaves no files.
        // The result of save() is not checked: a folder that cannot be written does not fail the
        // test.
        if (!dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }
};

TEST_F(MatWindowTest, TheRoadThroughTheFiveTabs) {
    sample(20, 10);
    selectrows(30);
    Tdialogrecorder rec;
    TmatForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Modern Analog Technique");
    ASSERT_EQ(w->TabControl1->count(), 5);
    const char *tabs[] = {"Plot", "Dissimilarities", "Semivariogram", "Reconstructions", "Cross validation"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w->TabControl1->tabText(i).toStdString(), tabs[i]);
    EXPECT_EQ(w->corrCombo->currentText().toStdString(), "Squared chord");
    EXPECT_EQ(w->data.nmod, 20);
    EXPECT_EQ(w->data.npal, 10);
    // The 19th smallest of the 190 pairs, shown with 4 digits.
    EXPECT_EQ(w->distEdit->text().toStdString(), floattostrg(w->dist.moddist_vec[19], 4, 2));
    // The label holds its own name until an R2 is written into it, so any other text shows that
    // the statistic was reached.
    EXPECT_NE(w->r2Label->text().toStdString(), "r2Label");
    EXPECT_EQ(w->rmsepLabel->text().toStdString(),
              floattostrg(matrmsep(w->data.env, w->modreconenv, 20), 4, 4));

    const Tresultgrid &g1 = *w->TMSFMXGrid1, &g2 = *w->TMSFMXGrid2;
    // A heading row and the 10 downcore samples. Data therefore start at grid row 1, the same
    // index that palreconenv uses.
    ASSERT_EQ(g1.rowcount(), 11);
    EXPECT_EQ(gridrow(g1, 0), (std::vector<std::string>{"Sample", "Temp"}));
    EXPECT_EQ(g1.cells(0, 1), "d21");
    EXPECT_EQ(g1.cells(1, 10), floattostrg(w->palreconenv[10], 4, 2));
    ASSERT_EQ(g2.rowcount(), 21);
    ASSERT_EQ(g2.colcount(), 4);
    EXPECT_EQ(gridrow(g2, 0), (std::vector<std::string>{"", "Temp", "Reconstructed", "Residual"}));
    EXPECT_EQ(g2.cells(0, 20), "m20");
    // The residual is reconstructed minus observed. Turning it round would change the sign in the
    // grid.
    EXPECT_EQ(g2.cells(3, 5), floattostrg(w->modreconenv[5] - w->data.env[5], 5, 2));

    // Copy: the graphs as pictures, each grid as text.
    for (int tab = 0; tab < 5; ++tab) {
        // Cleared before each click, so that a button that copies nothing cannot pass on the
        // content left by the tab before.
        QApplication::clipboard()->clear();
        w->TabControl1->setCurrentIndex(tab);
        w->copyButton->click();
        if (tab < 3)
            EXPECT_FALSE(QApplication::clipboard()->image().isNull()) << tab;
        else
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(tab == 3 ? g1 : g2)) << tab;
    }

    // The plot: the red 1:1 line; the overlays redraw it at once.
    w->TabControl1->setCurrentIndex(0);
    // Counted before the overlays are switched on, as the base for the comparison below. The
    // margin of 500 pixels asks for visibly more drawing than a few changed dots.
    const int plain = nonwhite(w->plot1.bitmap);
    EXPECT_GT(pixels(w->plot1.bitmap, true), 20);
    w->labelsCheck->setChecked(true);
    w->ellipseCheck->setChecked(true);
    w->convexCheck->setChecked(true);
    EXPECT_GT(nonwhite(w->plot1.bitmap), plain + 500);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // The histogram's blue bars.
    EXPECT_GT(pixels(w->plot2.bitmap, false), 1000);
    keep(*w, "mat_plot_hulls.png");
    w->TabControl1->setCurrentIndex(1);
    keep(*w, "mat_dissimilarities.png");

    // Semivariogram: the defaults, Optimize, the ignored texts and Bins.
    w->TabControl1->setCurrentIndex(2);
    EXPECT_EQ(w->binsEdit->text().toStdString(), "10");
    EXPECT_EQ(w->nuggetEdit->text().toStdString(), "0");
    // The range edit starts at 0.8 of bins.maxx, with 4 decimals. After Optimize the same edit is
    // written with 2, so the two expectations need different formats.
    EXPECT_EQ(w->rangeEdit->text().toStdString(), floattostrg(0.8 * w->bins.maxx, 5, 4));
    EXPECT_EQ(w->r2matLabel->text().toStdString(), floattostrg(semisserror(w->bins, w->semi), 5, 2));
    w->optimButton->click();
    // The same search run directly on the window's bins. It needs the ten default bins still in
    // place, so it comes before the bin edits below.
    const Tsemivarparams best = semioptimize(w->bins);
    EXPECT_EQ(w->modelCombo->currentIndex(), best.model);
    EXPECT_EQ(w->rangeEdit->text().toStdString(), floattostrg(best.range, 6, 2));
    EXPECT_EQ(w->nuggetEdit->text().toStdString(), floattostrg(best.nugget, 6, 2));
    EXPECT_EQ(w->scaleEdit->text().toStdString(), floattostrg(best.scale, 6, 2));
    keep(*w, "mat_semivariogram.png");
    // The red model curve and the blue bin means.
    EXPECT_GT(pixels(w->plot3.bitmap, true), 100);
    EXPECT_GT(pixels(w->plot3.bitmap, false), 20);
    // Remembered as a number because the edit's text is about to be overwritten: the check is that
    // the model keeps its range although the edit shows 0.
    const double range = w->semi.range;
    w->rangeEdit->setText("0");
    // setText() does not emit textEdited, which Qt keeps for typing by the user, so the test emits
    // it by hand. The same holds for editingFinished below.
    emit w->rangeEdit->textEdited("0");
    EXPECT_EQ(w->semi.range, range);
    w->binsEdit->setText("x");
    emit w->binsEdit->editingFinished();
    EXPECT_EQ(w->numbins, 10);
    w->binsEdit->setText("25");
    emit w->binsEdit->editingFinished();
    EXPECT_EQ(w->numbins, 25);
    EXPECT_EQ(w->bins.numbins, 25);
    w->countRadio->setChecked(true);
    EXPECT_EQ(w->plot3.grc->ylabeltext, "Number of point pairs");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // Unlike the range of 0 and the bins text x, which are passed over in silence, an empty nugget
    // is reported. The recorder was empty until here, so exactly one message is expected.
    w->nuggetEdit->setText("");
    emit w->nuggetEdit->textEdited("");
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"'' is not a valid floating point value"});
    // Recompute restores the ten bins and writes them into the edit.
    clickidle(*w, *w->computeButton);
    EXPECT_EQ(w->numbins, 10);
    EXPECT_EQ(w->binsEdit->text().toStdString(), "10");
}

TEST_F(MatWindowTest, AMeasureChangeRewritesOnlyTheThreshold) {
    sample(20, 10);
    selectrows(30);
    Tdialogrecorder rec;
    TmatForm *w = runidle();
    ASSERT_NE(w, nullptr);
    // Text from the first run with Squared chord, to be compared after the change of measure and
    // again after Compute.
    const std::string threshold = w->distEdit->text().toStdString(), rmsep = w->rmsepLabel->text().toStdString();
    // Row 3 under the heading, which is sample d23.
    const std::vector<std::string> recon = gridrow(*w->TMSFMXGrid1, 3);
    w->corrCombo->setCurrentIndex(0); // Manhattan
    // The new distances have to be finished before dist and the threshold edit are read.
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(w->distEdit->text().toStdString(), floattostrg(w->dist.moddist_vec[19], 4, 2));
    EXPECT_NE(w->distEdit->text().toStdString(), threshold);
    // Reconstructions and RMSEP still belong to the old measure at this point. They follow only
    // when Compute is pressed, as the last check shows.
    EXPECT_EQ(w->rmsepLabel->text().toStdString(), rmsep);
    EXPECT_EQ(gridrow(*w->TMSFMXGrid1, 3), recon);
    clickidle(*w, *w->computeButton);
    EXPECT_NE(w->rmsepLabel->text().toStdString(), rmsep);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(MatWindowTest, EditsThatDoNotConvertChangeNothing) {
    sample(20, 10);
    selectrows(30);
    TmatForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string rmsep = w->rmsepLabel->text().toStdString();
    struct Case {
        QLineEdit *edit;
        const char *text;
        const char *message;
    };
    // With 20 modern samples the analog count may go up to 19, since a sample is not its own
    // analog in cross validation. 0 and 20 test both sides of that range, and the other texts fail
    // at conversion.
    const Case cases[] = {
        {w->NanaEdit, "x", "'x' is not a valid integer value"},
        {w->NanaEdit, "0", "N analogs: must be a whole number from 1 to 19"},
        {w->NanaEdit, "20", "N analogs: must be a whole number from 1 to 19"},
        {w->jumpEdit, "1..5", "'1..5' is not a valid floating point value"},
        {w->distEdit, "", "'' is not a valid floating point value"},
    };
    for (const Case &c : cases) {
        const QString before = c.edit->text();
        c.edit->setText(QString::fromUtf8(c.text));
        // Another weighting is chosen as well, so that a computation that went ahead despite the
        // bad edit could show up in the RMSEP. With the old weighting an unchanged figure would
        // prove little.
        w->weightCombo->setCurrentIndex(2);
        Tdialogrecorder rec;
        clickidle(*w, *w->computeButton);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->rmsepLabel->text().toStdString(), rmsep);
        // Both controls go back to their valid state, so the next case fails by its own text
        // alone.
        c.edit->setText(before);
        w->weightCombo->setCurrentIndex(0);
    }
    // At a new selection the analog count is checked against it.
    w->NanaEdit->setText("5");
    sample(5, 2);
    selectrows(7);
    Tdialogrecorder rec;
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"N analogs: must be a whole number from 1 to 4"});
    EXPECT_EQ(w->data.nmod, 20);
    EXPECT_EQ(w->rmsepLabel->text().toStdString(), rmsep);
}

TEST_F(MatWindowTest, RefusedSelectionsKeepTheResults) {
    sample(20, 10);
    selectrows(30);
    TmatForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->NanaEdit->setText("2");
    clickidle(*w, *w->computeButton);
    const std::string rmsep = w->rmsepLabel->text().toStdString();
    struct Case {
        std::vector<std::vector<const char *>> rows; // Temp, taxon 1, taxon 2
        const char *message;
    };
    // A blank temperature marks a downcore row and a question mark a missing count. Each table
    // breaks one rule: in the third, for example, a modern row follows the downcore one.
    const Case cases[] = {
        {{{"", "1", "2"}, {"3", "1", "1"}}, "No modern samples specified"},
        {{{"1", "1", "2"}, {"3", "1", "1"}, {"4", "2", "2"}}, "No downcore samples specified"},
        {{{"1", "1", "2"}, {"3", "1", "1"}, {"", "2", "2"}, {"4", "1", "1"}},
         "Modern and downcore samples must be in contiguous rows"},
        {{{"1", "1", "2"}, {"", "1", "1"}}, "At least two modern samples required"},
        {{{"1", "1", "2"}, {"3", "1", "1"}, {"", "0", "0"}}, "Row r3 has sum zero - please remove"},
        {{{"1", "1", "2"}, {"3", "?", "1"}, {"", "2", "2"}}, "Missing values not allowed (row r2)"},
    };
    for (const Case &c : cases) {
        // Blanks the area sample() filled, so no cell of it or of a longer earlier case remains
        // below the new rows.
        for (int col = groupcol; col <= lasttaxon; ++col)
            for (int row = firstdatarow; row < firstdatarow + 30; ++row)
                draftof(*form)->setcell(col, row, "");
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            // The names r1, r2 and so on are the ones quoted in the expected messages.
            draftof(*form)->setcell(namecol, row, "r" + std::to_string(i + 1));
            for (int j = 0; j < 3; ++j)
                draftof(*form)->setcell(envcol + j, row, c.rows[i][static_cast<std::size_t>(j)]);
        }
        // Starts at the temperature and takes two taxa, so the group column stays outside the
        // selection here.
        selectcells(envcol, firstdatarow, envcol + 2, firstdatarow + static_cast<int>(c.rows.size()) - 1);
        Tdialogrecorder rec;
        // The same window comes back after a refusal, still visible and still holding the 20
        // modern samples and their grid of 21 rows.
        EXPECT_EQ(runidle(), w);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->data.nmod, 20);
        EXPECT_EQ(w->rmsepLabel->text().toStdString(), rmsep);
        EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 21);
    }
}

TEST_F(MatWindowTest, ZeroVarianceLeavesThePlotEmpty) {
    // Equal temperatures: "Zero variance on X" on the first run, R2 keeps its
    // placeholder and the grids are filled.
    column(envcol, "Temp", {"5", "5", "5", "5", "5", "5", ""});
    column(envcol + 1, "A", {"9", "7", "3", "5", "1", "2", "4"});
    column(envcol + 2, "B", {"1", "3", "7", "5", "9", "6", "4"});
    selectcells(envcol, firstdatarow, envcol + 2, firstdatarow + 6);
    Tdialogrecorder rec;
    TmatForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero variance on X"});
    EXPECT_EQ(w->r2Label->text().toStdString(), "r2Label");
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 2);
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 7);
    // Samples 1 and 2 are each other's nearest, 3 takes 2: every
    // reconstruction is 5 while the temperatures are not all equal.
    column(envcol, "Temp", {"5", "5", "7", ""});
    column(envcol + 1, "A", {"9", "7", "3", "4"});
    column(envcol + 2, "B", {"1", "3", "7", "4"});
    selectcells(envcol, firstdatarow, envcol + 2, firstdatarow + 3);
    // Three modern samples allow at most 2 analogs. A larger count would be refused before the
    // plot is reached.
    w->NanaEdit->setText("2");
    // Drops the message of the first run, so the list below holds only what the second one
    // reports.
    rec.clear();
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero variance on Y"});
    // Column 2 is the reconstruction: sample 3 has a temperature of 7 but gets 5 from sample 2.
    // Had sample 1 averaged 2 and 3, it would give (5 + 7) / 2 = 6 and Y would vary.
    EXPECT_EQ(w->TMSFMXGrid2->cells(2, 3), "5");
}

} // namespace
