// Model > "Mixture analysis" as the user reaches it: one column with a
// missing cell, the three families and one to eight groups, each fit as the
// window's task, the curves and both tables, the refusals, a fit that fails,
// "Flip axes", the bin controls, Copy and Help; a window closed or destroyed
// while it fits. With ZORV_SCREENSHOTS set to a folder, the two-component
// normal mixture over its histogram is kept there (run under Xvfb to see it
// as the desktop draws it).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <string>
#include <vector>

#include "fitting/mixtureUnit.h"
#include "graph/graphUnit.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/rtlrandom.h"
#include "support/analysiswindowfixture.h"

namespace {

std::string text(const QLabel *l) { return l->text().toStdString(); }

class MixtureWindowTest : public AnalysisWindowFixture<TmixtureForm> {
  protected:
    MixtureWindowTest() : AnalysisWindowFixture("MenuItemMixture") {}

    // The cells of one column from the first data row, rows named r1, r2, ..,
    // selected.
    void values(const std::vector<const char *> &cells) {
        column(firstdatacol, "x", cells);
        for (std::size_t i = 0; i < cells.size(); ++i)
            draftof(*form)->setcell(namecol, firstdatarow + static_cast<int>(i), "r" + std::to_string(i + 1));
        selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + static_cast<int>(cells.size()) - 1);
    }

    // The menu command, then the fit's hand-back.
    TmixtureForm *fitted() {
        TmixtureForm *w = run();
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
        return w;
    }

    static void keepscreenshot(QWidget &w, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }
};

// Two clusters near 10 and 30, the fourth cell missing.
const std::vector<const char *> kCells = {"9",  "10", "11", "?",  "8",  "12", "10", "9",  "11", "10", "10",
                                          "29", "31", "30", "28", "32", "30", "29", "31", "30", "27", "33"};

TEST_F(MixtureWindowTest, TheRoadThroughFamiliesAndGroups) {
    Tdialogrecorder rec;
    setrandseed(75);
    values(kCells);
    TmixtureForm *w = run();
    ASSERT_NE(w, nullptr);
    // The fit runs as the window's task: the family and groups wait for it.
    EXPECT_TRUE(w->processing);
    EXPECT_FALSE(w->modelCombo->isEnabled());
    EXPECT_FALSE(w->groupSpin->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->modelCombo->isEnabled());
    EXPECT_TRUE(w->groupSpin->isEnabled());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Mixture analysis");
    EXPECT_EQ(w->vecorg.size(), 21u);
    ASSERT_FALSE(w->fit.failed);
    EXPECT_EQ(w->modelCombo->currentText(), "Normal");
    EXPECT_EQ(w->groupSpin->value(), 2);
    EXPECT_NE(text(w->lhoodLabel), "-");
    EXPECT_NE(text(w->akaLabel), "NA");
    // Two red curves over the bars.
    EXPECT_EQ(objectcount(*w->plot.grc, otype::Polyline), 2);
    EXPECT_EQ(w->plot.grc->ylabeltext, "Frequency");
    keepscreenshot(*w, "mixture_normal2.png");

    // Parameters: one row per component under "Prob", "Mean", "Stdev"; the
    // means near the clusters' means (10, 30) and the proportions 10/21, 11/21.
    const Tresultgrid &p = *w->TMSFMXGrid1;
    ASSERT_EQ(p.colcount(), 4);
    ASSERT_EQ(p.rowcount(), 3);
    EXPECT_EQ(p.cells(1, 0), "Prob");
    EXPECT_EQ(p.cells(3, 0), "Stdev");
    const int low = cellnumber(p, 2, 1) < cellnumber(p, 2, 2) ? 1 : 2;
    EXPECT_NEAR(cellnumber(p, 2, low), 10, 1e-3);
    EXPECT_NEAR(cellnumber(p, 2, 3 - low), 30, 1e-3);
    EXPECT_NEAR(cellnumber(p, 1, low), 10.0 / 21, 1e-4);

    // Assignments: the missing cell skipped, the row names kept.
    const Tresultgrid &a = *w->TMSFMXGrid2;
    ASSERT_EQ(a.rowcount(), 22);
    ASSERT_EQ(a.colcount(), 4);
    EXPECT_EQ(a.cells(1, 0), "Group 1");
    EXPECT_EQ(a.cells(3, 0), "Max group");
    EXPECT_EQ(a.cells(0, 3), "r3");
    EXPECT_EQ(a.cells(0, 4), "r5");
    EXPECT_EQ(a.cells(3, 1), std::to_string(low));
    EXPECT_EQ(a.cells(3, 21), std::to_string(3 - low));

    // The bin controls only re-plot: the fit stays, no task starts.
    const std::string lhood = text(w->lhoodLabel);
    w->binsSpin->setValue(7);
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(w->numbins, 7);
    w->startEdit->setText("0");
    EXPECT_EQ(w->startbin, 0);
    w->endEdit->setText("x");
    EXPECT_EQ(text(w->lhoodLabel), lhood);

    // "Flip axes": the frequency on the x axis, still two curves.
    w->flipCheck->setChecked(true);
    EXPECT_EQ(w->plot.grc->xlabeltext, "Frequency");
    EXPECT_EQ(objectcount(*w->plot.grc, otype::Polyline), 2);
    w->flipCheck->setChecked(false);

    // The other families: two columns; every number of groups.
    for (int family : {1, 2, 0}) {
        w->modelCombo->setCurrentIndex(family);
        ASSERT_TRUE(waitidle(*w));
        for (int groups = 1; groups <= 8; ++groups) {
            w->groupSpin->setValue(groups);
            ASSERT_TRUE(waitidle(*w));
            EXPECT_EQ(static_cast<int>(w->family), family + 1);
            if (w->fit.failed) {
                EXPECT_EQ(text(w->lhoodLabel), "-");
                EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 0);
            } else {
                EXPECT_EQ(w->TMSFMXGrid1->rowcount(), groups + 1);
                EXPECT_EQ(w->TMSFMXGrid1->colcount(), family == 0 ? 4 : 3);
                EXPECT_EQ(objectcount(*w->plot.grc, otype::Polyline), groups);
            }
        }
    }
    // A failed fit shows only the failure message.
    for (const std::string &e : rec.errors())
        EXPECT_EQ(e, "Mixture analysis failed - distribution is too far from model");

    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, *w->TMSFMXGrid1, "mixture.html");
}

TEST_F(MixtureWindowTest, AllValuesEqualFailForTheNormalFamily) {
    Tdialogrecorder rec;
    values({"4", "4", "4", "4", "4", "4"});
    TmixtureForm *w = fitted();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->fit.failed);
    // The fit's failure, then the histogram's own note on the equal values.
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Mixture analysis failed - distribution is too far from model",
                                                      "No spread in data"}));
    EXPECT_EQ(text(w->lhoodLabel), "-");
    EXPECT_EQ(text(w->akaLabel), "-");
    EXPECT_EQ(objectcount(*w->plot.grc, otype::Polyline), 0);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 1);
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 0);
    // The Poisson family runs on them.
    w->groupSpin->setValue(1);
    ASSERT_TRUE(waitidle(*w));
    w->modelCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->fit.failed);
    EXPECT_EQ(objectcount(*w->plot.grc, otype::Polyline), 1);
}

TEST_F(MixtureWindowTest, Refusals) {
    struct Tcase {
        std::vector<std::vector<const char *>> rows;
        const char *message;
    } cases[] = {
        {{{"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "5"}, {"5", "6"}}, "One column must be selected"},
        {{{"1"}, {"2"}, {"?"}, {"3"}, {"4"}}, "More than 4 values must be given"},
    };
    for (const Tcase &c : cases) {
        Tdialogrecorder rec;
        table(c.rows);
        TmixtureForm *w = fitted();
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        if (w) {
            EXPECT_FALSE(w->isVisible());
        }
    }
}

TEST_F(MixtureWindowTest, NegativeValuesRefusedForExponential) {
    Tdialogrecorder rec;
    values({"-1", "0", "2", "3", "5", "6"});
    TmixtureForm *w = fitted();
    ASSERT_NE(w, nullptr);
    w->modelCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->fit.failed);
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), "Negative values not allowed for the exponential and Poisson models");
    EXPECT_EQ(text(w->lhoodLabel), "-");
}

// While the fit runs, Close stays at hand and a new selection only brings
// the window to the front; a window destroyed mid-run is never written to
// (the work is told to stop, its hand-back dropped).
TEST_F(MixtureWindowTest, ClosedOrDestroyedWhileFitting) {
    Tdialogrecorder rec;
    values(kCells);
    TmixtureForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->processing);
    // Stop is offered.
    EXPECT_FALSE(w->taskstopButton->isHidden());
    EXPECT_TRUE(w->closeButton->isEnabled());
    values({"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->vecorg.size(), 21u);
    EXPECT_FALSE(w->fit.failed);

    w->groupSpin->setValue(3);
    ASSERT_TRUE(w->processing);
    delete w;
    // Whatever the work still hands to this thread finds no window.
    QApplication::processEvents();
    EXPECT_TRUE(rec.errors().empty());
}

} // namespace
