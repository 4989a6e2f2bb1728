// Multivariate > Ordination > "Discriminant analysis (LDA)" as the user
// reaches it: cells in the sheet, the selection, the menu command, the five
// tabs with Copy, the plots of two and of more groups, the failures of the
// classification and the refused selections. Expected numbers come from
// MASS::lda (tests/ordination/gen_discriminant_reference.R).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ordination/discriminantUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/framedsymbols.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// The messages from the analysis's own refusal on: whatever a numerical
// routine said before it is not the analysis's to pin. Empty when the
// analysis did not refuse with `own`.
std::vector<std::string> fromown(const std::vector<std::string> &errors, const std::string &own) {
    // Two iterators in braces pick the range constructor, so the result is the tail from the first
    // exact match of `own` on, later messages included. When nothing matches, find returns end()
    // and the range is empty, which fails the callers' comparison instead of reading past the
    // list.
    return {std::find(errors.begin(), errors.end(), own), errors.end()};
}

const std::string classfail = "Classification failed, singular within-groups covar matrix";
const std::string crossfail = "Cross-validation failed, singular within-groups covar matrix";

// One reference analysis. Scores are indexed [row][axis], scaling and wcovc [variable][axis], from
// 0, while the grids count from 1 after a header row and a name column. A 0 in groups is a row
// without a group; classified still has an entry for such a row, as every row gets a class.
struct Tldacase {
    Rows x;
    std::vector<int> groups;
    int G;
    std::vector<double> eigen;
    std::vector<double> percent;
    Rows scaling;
    Rows scores;
    Rows wcovc;
    std::vector<int> classified;
    std::vector<int> jackknifed;
};

#include "discriminant_reference.inc"

double discriminantguinumber(const std::string &cell) {
    bool ok = false;
    const double v = QString::fromStdString(cell).replace(',', '.').toDouble(&ok);
    EXPECT_TRUE(ok) << "'" << cell << "'";
    return v;
}

// Used both to fill the sheet and to build the expected cells, so the two agree: 0 gives "?", 2
// gives "g2".
std::string groupname(int g) { return g == 0 ? "?" : "g" + std::to_string(g); }

// Puts a table and its groups into the sheet and selects them; each test then starts the analysis
// with runidle() and reads the window's labels, grids and plot objects. The selection is part of
// filling, so a test can run directly after filldata.
class DiscrimWindowTest : public AnalysisWindowFixture<TdiscrimForm> {
  protected:
    DiscrimWindowTest() : AnalysisWindowFixture("MenuItemDiscrim") {}

    // Group column 4 ("Species", "?" for group 0) unless groups is empty,
    // rows named r1.., data from column 5, all selected.
    void filldata(const Rows &x, const std::vector<int> &groups) {
        // The row count is only ever raised. A shorter table filled in after a longer one leaves
        // the old rows below it, and the selection at the end of this method is what keeps them
        // out of the run.
        draftof(*form)->setrowcount(std::max(form->sheet.rowcount(), firstdatarow + 1 + static_cast<int>(x.size())));
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draftof(*form)->setcell(namecol, row, "r" + std::to_string(i + 1));
            if (!groups.empty())
                draftof(*form)->setcell(4, row, groupname(groups[i]));
            for (std::size_t j = 0; j < x[i].size(); ++j) {
                char buf[64];
                // Seventeen significant digits bring any double back unchanged from text, so the
                // analysis gets the same bits as the reference. The longest such text, with sign
                // and exponent, is well within 64 characters.
                std::snprintf(buf, sizeof buf, "%.17g", x[i][j]);
                draftof(*form)->setcell(5 + static_cast<int>(j), row, buf);
            }
        }
        // Without groups column 4 is not touched and the selection starts at column 5, so the run
        // sees data columns only.
        if (!groups.empty()) {
            draftof(*form)->setcell(4, typerow, "Group");
            draftof(*form)->setcell(4, colnamerow, "Species");
        }
        for (std::size_t j = 0; j < x[0].size(); ++j)
            draftof(*form)->setcell(5 + static_cast<int>(j), colnamerow, "v" + std::to_string(j + 1));
        // With four variables and groups the selection is columns 4 to 8: the group column and 5
        // to 8. The last column is 4 plus the number of variables in both cases, since the data
        // always begin in column 5.
        selectcells(groups.empty() ? 5 : 4, firstdatarow, 4 + static_cast<int>(x[0].size()),
                    firstdatarow + static_cast<int>(x.size()) - 1);
    }
};

// iris: eigenvalues, scores, loadings, classifications and the confusion
// matrix against MASS, then Copy of every tab and Help.
TEST_F(DiscrimWindowTest, IrisTablesCopyAndHelp) {
    filldata(iris.x, iris.groups);
    // The recorder is made before the run so that messages raised during it are caught; the last
    // line of the test checks it again, which covers the copying and the help as well.
    Tdialogrecorder rec;
    TdiscrimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Discriminant analysis");
    // A number rounded to five significant digits is off by at most 5e-5 of itself (1.00005
    // against 1.0000), and one rounded to four by 5e-4. The tolerances here follow that: five
    // digits for eigenvalues, four for percentages.
    EXPECT_NEAR(discriminantguinumber(w->e1Label->text().toStdString()), iris.eigen[0], 5e-5 * iris.eigen[0]);
    EXPECT_NEAR(discriminantguinumber(w->e2Label->text().toStdString()), iris.eigen[1], 5e-5 * iris.eigen[1]);
    EXPECT_NEAR(discriminantguinumber(w->p1Label->text().toStdString()), iris.percent[0], 5e-4 * iris.percent[0]);
    EXPECT_NEAR(discriminantguinumber(w->p2Label->text().toStdString()), iris.percent[1], 5e-4 * iris.percent[1]);
    // Three groups give at most two discriminant axes, so the third and later labels are hidden
    // and each combo offers two axes.
    EXPECT_TRUE(w->e2Label->isVisibleTo(w));
    EXPECT_FALSE(w->e3Label->isVisibleTo(w));
    EXPECT_FALSE(w->Label9->isVisibleTo(w));
    EXPECT_EQ(w->pc1Combo->count(), 2);
    EXPECT_EQ(w->pc2Combo->currentIndex(), 1);
    EXPECT_FALSE(w->binsSpin->isVisibleTo(w));
    EXPECT_TRUE(w->biplotCheck->isVisibleTo(w));

    const Tresultgrid &scores = *w->TMSFMXGrid1;
    // 151 is the header and 150 samples; 3 is the name column and two axes. Cells are addressed
    // column first, then row.
    ASSERT_EQ(scores.rowcount(), 151);
    ASSERT_EQ(scores.colcount(), 3);
    EXPECT_EQ(scores.cells(1, 0), "Axis 1");
    EXPECT_EQ(scores.cells(0, 150), "r150");
    for (int k = 1; k <= 2; ++k) {
        const auto K = static_cast<std::size_t>(k - 1);
        // The direction of a discriminant axis is arbitrary, so the whole axis is flipped to match
        // the reference by the sign of its first score. Every other row must then agree under that
        // one flip.
        const double sign = discriminantguinumber(scores.cells(k, 1)) * iris.scores[0][K] < 0 ? -1.0 : 1.0;
        for (int i = 1; i <= 150; ++i) {
            const double exact = iris.scores[static_cast<std::size_t>(i - 1)][K];
            // The added 1e-9 is for scores close to 0, where a purely relative tolerance would
            // shrink to nothing.
            EXPECT_NEAR(sign * discriminantguinumber(scores.cells(k, i)), exact, 5e-5 * std::fabs(exact) + 1e-9) << i;
        }
        // The loadings get their own sign from the first variable. The within-groups covariances
        // further down reuse it, so they must turn together with the loadings of the same axis.
        const double lsign = discriminantguinumber(w->TMSFMXGrid2->cells(k, 1)) * iris.scaling[0][K] < 0 ? -1.0 : 1.0;
        for (int j = 1; j <= 4; ++j)
            EXPECT_NEAR(lsign * discriminantguinumber(w->TMSFMXGrid2->cells(k, j)),
                        iris.scaling[static_cast<std::size_t>(j - 1)][K],
                        5e-5 * std::fabs(iris.scaling[static_cast<std::size_t>(j - 1)][K]));
        // The radio buttons refill the same grid: first the loadings, now the within-groups
        // covariances. The choice is set back at the end of the round, as the next axis starts by
        // reading loadings again.
        w->matWCRadio->setChecked(true);
        for (int j = 1; j <= 4; ++j)
            EXPECT_NEAR(lsign * discriminantguinumber(w->TMSFMXGrid2->cells(k, j)),
                        iris.wcovc[static_cast<std::size_t>(j - 1)][K],
                        5e-5 * std::fabs(iris.wcovc[static_cast<std::size_t>(j - 1)][K]));
        w->matCRadio->setChecked(true);
    }
    EXPECT_EQ(w->TMSFMXGrid2->cells(0, 4), "v4");

    const Tresultgrid &cls = *w->TMSFMXGrid3;
    EXPECT_EQ(cls.cells(0, 0), "Point");
    EXPECT_EQ(cls.cells(1, 0), "Given group");
    EXPECT_EQ(cls.cells(2, 0), "Classification");
    EXPECT_EQ(cls.cells(3, 0), "Jackknifed");
    // Each comparison adds 1 or 0, which gives the counts behind the two percentages: one for the
    // plain classification, shown first, and one for the jackknifed, shown once the box is ticked.
    int correct = 0, jcorrect = 0;
    for (int i = 1; i <= 150; ++i) {
        const auto I = static_cast<std::size_t>(i - 1);
        EXPECT_EQ(cls.cells(1, i), groupname(iris.groups[I]));
        EXPECT_EQ(cls.cells(2, i), groupname(iris.classified[I])) << i;
        EXPECT_EQ(cls.cells(3, i), groupname(iris.jackknifed[I])) << i;
        correct += iris.classified[I] == iris.groups[I];
        jcorrect += iris.jackknifed[I] == iris.groups[I];
    }
    const Tresultgrid &conf = *w->TMSFMXGrid4;
    // Five rows are the header, three groups and the total. Column 4 of row 1 is the total of the
    // first group, 50 of the 150.
    ASSERT_EQ(conf.rowcount(), 5);
    EXPECT_EQ(conf.cells(4, 0), "Total");
    EXPECT_EQ(conf.cells(0, 4), "Total");
    EXPECT_EQ(conf.cells(4, 4), "150");
    EXPECT_EQ(conf.cells(4, 1), "50");
    EXPECT_NEAR(discriminantguinumber(w->percLabel->text().toStdString()), 100.0 * correct / 150, 1e-9);
    w->jackCheck->setChecked(true);
    EXPECT_NEAR(discriminantguinumber(w->percLabel->text().toStdString()), 100.0 * jcorrect / 150, 1e-9);

    // Biplot: the longest coordinate is 0.7 of the vertical range, in blue.
    w->biplotCheck->setChecked(true);
    const grcontext &g = *w->plot1.grc;
    EXPECT_EQ(g.xlabeltext, "Axis 1");
    EXPECT_EQ(g.ylabeltext, "Axis 2");
    EXPECT_TRUE(g.centerAx);
    EXPECT_FALSE(g.frame);
    // The plot's objects come in a fixed order that the indices rely on: the 150 points first,
    // then a line and its label for each of the four variables, at 150 to 157. The step of 2
    // visits the lines.
    double lo = 1e300, hi = -1e300, longest = 0;
    for (std::size_t i = 0; i < 150; ++i) {
        lo = std::min(lo, g.grobjects[i].y1);
        hi = std::max(hi, g.grobjects[i].y1);
    }
    for (std::size_t o = 150; o < 158; o += 2) {
        EXPECT_EQ(g.grobjects[o].otyp, otype::Line);
        EXPECT_EQ(g.grobjects[o].Color, 0xFF0000FFu);
        EXPECT_EQ(g.grobjects[o + 1].Color, 0xFF0000FFu);
        longest = std::max({longest, std::fabs(g.grobjects[o].x2), std::fabs(g.grobjects[o].y2)});
    }
    // The expected length comes from the vertical spread of the points alone, though the longest
    // coordinate may be a horizontal one.
    EXPECT_NEAR(longest, 0.7 * (hi - lo), 1e-9 * (hi - lo));

    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    // The array is indexed by tab number, so its order must be that of the tabs. Tab 0 holds the
    // plot, which is copied as a picture, and has no grid.
    const Tresultgrid *grids[] = {nullptr, w->TMSFMXGrid1, w->TMSFMXGrid2, w->TMSFMXGrid3, w->TMSFMXGrid4};
    for (int tab = 0; tab < 5; ++tab) {
        // Emptied before each click, so a button that copied nothing could not pass on what the
        // previous tab left there.
        clipboard->clear();
        w->TabControl1->setCurrentIndex(tab);
        w->copyButton->click();
        if (tab == 0)
            EXPECT_EQ(clipboard->image().size(), w->plot1.bitmap.size());
        else
            EXPECT_EQ(clipboard->text().toStdString(), gridtotext(*grids[tab]));
    }
    Tmanualfolder manual({"discriminant.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("discriminant.html"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// "?" rows are listed and scored, with an empty Jackknifed cell, and left
// out of the confusion matrix.
// iris's scores about the origin: on the axes through it, the points hid
// the tick labels that stood among them. The axes still cross at the
// origin; no point lies over a tick label, at the window's size and larger.
TEST_F(DiscrimWindowTest, IrisTickLabelsClearOfThePoints) {
    filldata(iris.x, iris.groups);
    Tdialogrecorder rec;
    TdiscrimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    // The plot's tab is found by asking which page contains the paint box, so the test does not
    // depend on the order of the tabs. It must be in front for the plot to be laid out and
    // photographed.
    for (int i = 0; i < w->TabControl1->count(); ++i)
        if (w->TabControl1->widget(i)->isAncestorOf(w->plot1.paintbox))
            w->TabControl1->setCurrentIndex(i);
    // The empty size stands for leaving the window as it opened; isEmpty() tells the two rounds
    // apart.
    for (const QSize size : {QSize(0, 0), QSize(1000, 760)}) {
        SCOPED_TRACE(size.isEmpty() ? "at the window's size" : "larger");
        if (!size.isEmpty())
            w->resize(size);
        // Resizing and repainting are delivered as events, so they are worked off before the
        // labels and points are read from the plot.
        QApplication::processEvents();
        grcontext &g = *w->plot1.grc;
        EXPECT_TRUE(g.centerAx);
        EXPECT_EQ(ticklabelcoverfault(g), "");
        keepscreenshot(*w, size.isEmpty() ? "discriminant-iris-ticks.png" : "discriminant-iris-ticks-large.png");
    }
}

// The table has 30 rows, the last two without a group. The classification and score grids
// therefore have 31 rows with the header, while the grand total of the confusion matrix is 28.
TEST_F(DiscrimWindowTest, UnassignedRowsAreScoredNotCounted) {
    filldata(unbalanced.x, unbalanced.groups);
    Tdialogrecorder rec;
    TdiscrimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const Tresultgrid &cls = *w->TMSFMXGrid3;
    ASSERT_EQ(cls.rowcount(), 31);
    for (int i = 29; i <= 30; ++i) {
        EXPECT_EQ(cls.cells(1, i), "?");
        EXPECT_EQ(cls.cells(2, i), groupname(unbalanced.classified[static_cast<std::size_t>(i - 1)]));
        EXPECT_EQ(cls.cells(3, i), "");
    }
    EXPECT_EQ(w->TMSFMXGrid4->cells(4, 4), "28");
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 31);
}

// Two groups: the histograms of the scores on the run's bins.
TEST_F(DiscrimWindowTest, TwoGroupHistograms) {
    Rows x;
    std::vector<int> groups;
    // Off a line within each group: without row 11 the odd rows would lie on
    // one, and the pooled matrix of that leave-one-out step would be singular.
    for (int i = 0; i < 12; ++i) {
        // Even i go to group 1 and odd i to group 2. Row i = 1 is (0.37 + 2, 1.7 + 0.2) = (2.37,
        // 1.9) and i = 2 is (0.74, 0.3 + 0.4) = (0.74, 0.7).
        x.push_back({i * 0.37 + (i % 2) * 2.0, std::fmod(i * 1.7, 3.1) + 0.2 * (i % 3)});
        groups.push_back(1 + i % 2);
    }
    filldata(x, groups);
    Tdialogrecorder rec;
    TdiscrimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // Two groups have a single axis, which carries all of the between-groups variation: no second
    // combo, no biplot, and 100 per cent.
    EXPECT_EQ(w->pc1Combo->count(), 1);
    EXPECT_EQ(w->pc1Combo->itemText(0), "Axis 1");
    EXPECT_FALSE(w->pc2Combo->isVisibleTo(w));
    EXPECT_FALSE(w->biplotCheck->isVisibleTo(w));
    EXPECT_TRUE(w->grouplabelsCheck->isVisibleTo(w));
    EXPECT_TRUE(w->binsSpin->isVisibleTo(w));
    EXPECT_FALSE(w->e2Label->isVisibleTo(w));
    EXPECT_EQ(w->p1Label->text(), "100");
    // Twelve scores: the default bin count is below 10, so 10.
    EXPECT_EQ(w->numbins, 10);
    EXPECT_EQ(w->binsSpin->value(), 10);
    const grcontext &g = *w->plot1.grc;
    EXPECT_EQ(g.xlabeltext, "Discriminant");
    EXPECT_EQ(g.ylabeltext, "Frequency");
    EXPECT_FALSE(g.centerAx);
    EXPECT_TRUE(g.frame);

    // Splits the bars into two series by colour, the first bar's colour against any other, and
    // measures how far the second series is set off. It returns void because ASSERT macros leave
    // the function with a plain return.
    auto bars = [&](TAlphaColor &first, TAlphaColor &second, double &shift) {
        std::vector<const grobject *> a, b;
        for (const grobject &o : g.grobjects)
            if (o.otyp == otype::Rec)
                (a.empty() || o.Color == a[0]->Color ? a : b).push_back(&o);
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        first = a[0]->Color;
        second = b[0]->Color;
        double lowest = 1e300, lowestb = 1e300;
        for (const grobject *o : a)
            lowest = std::min({lowest, o->x1, o->x2});
        for (const grobject *o : b)
            lowestb = std::min({lowestb, o->x1, o->x2});
        shift = lowestb - lowest;
        double width = std::fabs(a[0]->x2 - a[0]->x1);
        // The two series may begin in different bins, so whole bin widths are taken out first:
        // with width 1 and left edges at 2 and 4.1 the shift is 2.1 and the remainder 0.1. As fmod
        // keeps the sign, the data must have the second series begin to the right of the first.
        EXPECT_NEAR(std::fmod(shift, width), 0.1 * width, 1e-9 * width);
    };
    TAlphaColor c1 = 0, c2 = 0;
    double shift = 0;
    bars(c1, c2, shift);
    EXPECT_NE(c1, c2);
    // The range of the bins belongs to the scores and not to the bin count, so it is kept here and
    // must be the same after the change to 25 bins.
    const double start = w->startbin, end = w->endbin;
    w->binsSpin->setValue(25);
    EXPECT_EQ(w->numbins, 25);
    EXPECT_EQ(w->startbin, start);
    EXPECT_EQ(w->endbin, end);
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Rec) {
            EXPECT_NEAR(std::fabs(o.x2 - o.x1), (end - start) / 25, 1e-9 * (end - start));
            // Only the left edge is held to the range, because the second series stands a tenth of
            // a bin to the right and may reach past the end.
            EXPECT_GE(std::min(o.x1, o.x2), start - 1e-9);
        }
    bars(c1, c2, shift);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Rows equal within each group: W is zero, every direction is dropped, all
// scores are 0, and each series says "No spread in data" on every redraw.
TEST_F(DiscrimWindowTest, NoSpreadInScores) {
    filldata({{1, 2}, {1, 2}, {3, 1}, {3, 1}, {3, 1}}, {1, 1, 2, 2, 2});
    Tdialogrecorder rec;
    TdiscrimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->startbin, w->endbin);
    // One message for each of the two groups' histograms.
    const std::vector<std::string> nospread(2, "No spread in data");
    EXPECT_EQ(fromown(rec.errors(), classfail),
              (std::vector<std::string>{classfail, "No spread in data", "No spread in data"}));
    EXPECT_EQ(w->p1Label->text(), "NA");
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 1), "0");
    // Cleared so that the comparison sees the messages of the redraw alone, which must not repeat
    // the classification failure.
    rec.clear();
    w->binsSpin->setValue(12);
    EXPECT_EQ(rec.errors(), nospread);
}

// Six groups on two variables: two axes; eight groups on six variables:
// six axes in the tables and four in the combos.
TEST_F(DiscrimWindowTest, AxesOfManyGroups) {
    // The number of axes is the smaller of groups less one and variables: min(5, 2) = 2 and min(7,
    // 6) = 6.
    struct Tcase {
        int groups, vars, axes, offered;
    };
    for (const Tcase c : {Tcase{6, 2, 2, 2}, Tcase{8, 6, 6, 4}}) {
        Rows x;
        std::vector<int> g;
        for (int i = 0; i < 40; ++i) {
            std::vector<double> row;
            // The remainder scatters the rows within a group and the second term moves the group
            // means apart. With six groups, i = 9 and j = 0 give 11.7 mod 5.7 = 0.3, plus 3 * 0.3,
            // so 1.2, in group 4.
            for (int j = 0; j < c.vars; ++j)
                row.push_back(std::fmod(i * (1.3 + j) + j * j, 5.7) + (i % c.groups) * (j + 1) * 0.3);
            x.push_back(row);
            g.push_back(1 + i % c.groups);
        }
        filldata(x, g);
        Tdialogrecorder rec;
        TdiscrimForm *w = runidle();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_EQ(w->pc1Combo->count(), c.offered);
        EXPECT_EQ(w->pc2Combo->count(), c.offered);
        EXPECT_EQ(w->TMSFMXGrid1->colcount(), c.axes + 1);
        EXPECT_EQ(w->TMSFMXGrid2->colcount(), c.axes + 1);
        EXPECT_EQ(w->e3Label->isVisibleTo(w), c.axes >= 3);
        EXPECT_EQ(w->e4Label->isVisibleTo(w), c.axes >= 4);
        // The window is closed and its events worked off between the tables, because a run started
        // while it is open reuses it, as the test of the huge column shows.
        w->close();
        QApplication::processEvents();
    }
}

// A constant variable: the classification is refused with its message; the
// ordination is on show, the Classifier and Confusion tabs keep the
// earlier run's. A variable varying through one row: an empty Jackknifed
// column.
TEST_F(DiscrimWindowTest, ClassificationFailures) {
    filldata(iris.x, iris.groups);
    Tdialogrecorder rec;
    TdiscrimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    // Kept as text from a run that succeeds, so the later checks can tell a table left alone from
    // one that was emptied or refilled.
    const std::string classifier = gridtotext(*w->TMSFMXGrid3), confusion = gridtotext(*w->TMSFMXGrid4);
    const QString perc = w->percLabel->text();

    Rows x;
    std::vector<int> g;
    for (int i = 0; i < 12; ++i) {
        x.push_back({i * 0.37 + (i % 3) * 2.0, std::fmod(i * 1.7, 3.1), 4.0});
        g.push_back(1 + i % 3);
    }
    filldata(x, g);
    selectcells(4, firstdatarow, 7, firstdatarow + 11);
    runidle();
    EXPECT_EQ(fromown(rec.errors(), classfail), std::vector<std::string>{classfail});
    // Thirteen rows are the header and 12 samples, four are the header and 3 variables: both
    // tables are of the new run although its classification failed.
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 13);
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 4);
    ASSERT_NE(w->plot1.grc, nullptr);
    EXPECT_GE(w->plot1.grc->grobjects.size(), 12u);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid3), classifier);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid4), confusion);
    // Switching between plain and jackknifed counts normally rebuilds the confusion table. After a
    // failed classification it must not do so from the new run's data.
    w->jackCheck->setChecked(!w->jackCheck->isChecked());
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid4), confusion);
    EXPECT_EQ(w->percLabel->text(), perc);

    rec.clear();
    // The third variable is 4 except in the last row, which is in group 3. That group has 4, 4, 4,
    // 5, a sum of squares of 0.75 about its mean, so the full fit works. Leaving the last row out
    // makes the variable constant and that step singular.
    for (int i = 0; i < 12; ++i)
        x[static_cast<std::size_t>(i)][2] = i == 11 ? 5.0 : 4.0;
    filldata(x, g);
    selectcells(4, firstdatarow, 7, firstdatarow + 11);
    runidle();
    EXPECT_EQ(fromown(rec.errors(), crossfail), std::vector<std::string>{crossfail});
    const Tresultgrid &cls = *w->TMSFMXGrid3;
    ASSERT_EQ(cls.rowcount(), 13);
    // One singular step empties the whole Jackknifed column, not just the cell of its row, while
    // the Classification column is filled.
    for (int i = 1; i <= 12; ++i) {
        EXPECT_NE(cls.cells(2, i), "");
        EXPECT_EQ(cls.cells(3, i), "");
    }
    // The confusion table is still that of the first run, even though the classes beside it are
    // new.
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid4), confusion);
}

// Values near 1e200 in one column and near 1 in the other are analysed
// as the plain data: the scores, classes and percentages shown are those
// of the columns at the scale of the other.
TEST_F(DiscrimWindowTest, HugeColumnBesideAPlainOneGivesThePlainAnalysis) {
    const Rows plain = {{1, 2}, {3, 1}, {2, 4}, {7, 5}, {9, 3}, {8, 7}};
    Rows huge = plain;
    // Multiplying by a power of two changes only the exponent, so the digits stay those of the
    // plain column. The squares would be near 2^1330, beyond the largest double, just under
    // 2^1024.
    for (auto &row : huge)
        row[0] = std::ldexp(row[0], 665); // about 1e200
    const std::vector<int> groups{1, 1, 1, 2, 2, 2};
    filldata(plain, groups);
    Tdialogrecorder rec;
    TdiscrimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string scores = gridtotext(*w->TMSFMXGrid1), classifier = gridtotext(*w->TMSFMXGrid3),
                      confusion = gridtotext(*w->TMSFMXGrid4);
    const QString perc = w->percLabel->text();
    filldata(huge, groups);
    selectcells(4, firstdatarow, 6, firstdatarow + 5);
    // The second run answers with the same window, which is why the first run's tables were copied
    // as text beforehand.
    EXPECT_EQ(runidle(), w);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // Scores and classes do not depend on the unit of a variable. The loadings do, as they scale
    // inversely with their column, and are not compared.
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), scores);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid3), classifier);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid4), confusion);
    EXPECT_EQ(w->percLabel->text(), perc);
}

// All rows classified correctly shows "100".
TEST_F(DiscrimWindowTest, AllCorrect) {
    // The groups lie 8 apart in the first variable and spread over 1 within it, so leaving any
    // single row out still puts it in its own group.
    filldata({{0, 0}, {1, 0}, {0, 1}, {1, 1.5}, {9, 0}, {10, 0.5}, {9, 1}, {10, 1}}, {1, 1, 1, 1, 2, 2, 2, 2});
    Tdialogrecorder rec;
    TdiscrimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->percLabel->text(), "100");
    w->jackCheck->setChecked(true);
    EXPECT_EQ(w->percLabel->text(), "100");
}

// A selection that must be refused and the one message expected. Empty groups mean that no group
// column is filled or selected.
struct Trefusal {
    const char *name;
    Rows x;
    std::vector<int> groups;
    const char *message;
};

// The fixture already descends from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DiscrimRefusalTest : public DiscrimWindowTest, public ::testing::WithParamInterface<Trefusal> {};

TEST_P(DiscrimRefusalTest, RefusedWithItsMessage) {
    const Trefusal &c = GetParam();
    filldata(c.x, c.groups);
    Tdialogrecorder rec;
    TdiscrimForm *w = runidle();
    // The whole list is compared, so a refusal must stop at its first message and not go on to a
    // second one.
    EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    // A refused run may return no window or one that was made but never shown; both are accepted.
    if (w) {
        EXPECT_FALSE(w->isVisible());
    }
}

// Five rows on five variables: equal numbers are already refused, so the rows must strictly
// outnumber the variables.
const Rows fivebyfive = {{1, 2, 3, 4, 5}, {2, 1, 3, 5, 4}, {3, 3, 1, 2, 2}, {5, 4, 2, 1, 3}, {4, 5, 5, 3, 1}};

// Each table breaks one condition and meets the others, so the message shows which check refused
// it. Three rows of two variables, for instance, still have two groups and more cases than
// variables.
INSTANTIATE_TEST_SUITE_P(
    Selections, DiscrimRefusalTest,
    ::testing::Values(Trefusal{"threerows", {{1, 2}, {2, 3}, {4, 1}}, {1, 1, 2}, "Must have at least 4 rows and 2 columns"},
                      Trefusal{"onevariable", {{1}, {2}, {4}, {5}, {7}}, {1, 1, 2, 2, 2},
                               "Must have at least 4 rows and 2 columns"},
                      Trefusal{"fivebyfive", fivebyfive, {1, 1, 2, 2, 2}, "Need more cases than variables"},
                      Trefusal{"onegroup", {{1, 2}, {2, 3}, {4, 1}, {5, 5}, {6, 2}}, {1, 1, 1, 1, 1},
                               "Must have at least two groups"},
                      Trefusal{"nogroupcolumn", {{1, 2}, {2, 3}, {4, 1}, {5, 5}, {6, 2}}, {},
                               "Must have at least two groups"}),
    [](const auto &info) { return std::string(info.param.name); });

// One grouped row per group and the rest "?": the pooled matrix is zero
// (no direction kept), the inversion fails with its messages.
TEST_F(DiscrimWindowTest, OneGroupedRowPerGroup) {
    filldata({{1, 2}, {3, 1}, {0, 4}, {2, 2}, {5, 1}}, {1, 2, 0, 0, 0});
    Tdialogrecorder rec;
    TdiscrimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fromown(rec.errors(), classfail),
              (std::vector<std::string>{classfail, "No spread in data", "No spread in data"}));
    // Row 3 is the first one without a group: with no direction kept, its score is 0 like that of
    // the grouped rows.
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 3), "0");
    EXPECT_EQ(w->p1Label->text(), "NA");
}

} // namespace
