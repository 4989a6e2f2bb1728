// Multivariate > Ordination > "Non-metric MDS" as the user reaches it: the
// menu command shows the window without computing, Compute in 2-D and in 3-D
// with environmental columns, the four tabs and their Copy, the plots'
// objects, the refused inputs that leave the last computation on show, and
// Close while computing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QElapsedTimer>
#include <QTimer>

#include <string>
#include <vector>

#include "ordination/nmdsUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"

namespace {

// Two clusters along a gradient (tests/ordination/gen_nmds_reference.R),
// with two environmental columns before them.
const std::vector<std::vector<const char *>> kRows = {
    {"0", "1", "1", "2", "0", "3"},   {"1", "1", "2", "1", "1", "3"},     {"2", "2", "3", "4", "0", "2"},
    {"3", "2", "4", "3", "1", "2"},   {"4", "3", "5", "6", "0", "1"},     {"0", "3", "6", "5", "1", "1"},
    {"1", "6", "11", "12", "5", "9"}, {"2", "6", "12", "11", "6", "9"},   {"3", "7", "13", "14", "5", "8"},
    {"4", "7", "14", "13", "6", "8"}, {"0", "8", "15", "16", "5", "7"},   {"1", "8", "16", "15", "6", "7"}};

class NmdsWindowTest : public AnalysisWindowFixture<TnmdsForm> {
  protected:
    NmdsWindowTest() : AnalysisWindowFixture("MenuItemNMDS") {}

    // Group column 4 ("Site"), environmental columns 5-6 ("e1", "e2"), data
    // columns 7-10; rows named r1..r12; all selected.
    void filldata(int rows = 12) {
        for (int i = 0; i < rows; ++i) {
            const int row = firstdatarow + i;
            draftof(*form)->setcell(namecol, row, "r" + std::to_string(i + 1));
            draftof(*form)->setcell(4, row, i < 6 ? "wet" : "dry");
            for (int j = 0; j < 6; ++j)
                draftof(*form)->setcell(5 + j, row, kRows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
        }
        draftof(*form)->setcell(4, typerow, "Group");
        draftof(*form)->setcell(4, colnamerow, "Site");
        const char *names[] = {"e1", "e2", "v1", "v2", "v3", "v4"};
        for (int j = 0; j < 6; ++j)
            draftof(*form)->setcell(5 + j, colnamerow, names[j]);
        selectcells(4, firstdatarow, 10, firstdatarow + rows - 1);
    }
};

} // namespace

TEST_F(NmdsWindowTest, ComputeTabsCopyAndPlots) {
    filldata();
    Tdialogrecorder rec;
    TnmdsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Non-metric Multidimensional Scaling");
    EXPECT_EQ(w->corrCombo->count(), 25);
    EXPECT_EQ(w->corrCombo->currentText(), "Euclidean");
    EXPECT_EQ(w->envirEdit->text(), "0");
    EXPECT_TRUE(w->dim2DRadio->isChecked());
    // Shown, not computed: no results, nothing on the score plot, the
    // Shepard plot empty with zero labels and no "Axis 3:".
    EXPECT_FALSE(w->computed);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 0);
    ASSERT_TRUE(w->plot1.grc);
    EXPECT_TRUE(w->plot1.grc->grobjects.empty());
    ASSERT_TRUE(w->plot2.grc);
    EXPECT_TRUE(w->plot2.grc->grobjects.empty());
    EXPECT_EQ(w->stressLabel->text(), "0");
    EXPECT_TRUE(w->axis3Caption->isHidden());
    EXPECT_EQ(w->plot2.grc->xlabeltext, "Target rank");
    EXPECT_EQ(w->plot2.grc->ylabeltext, "Obtained rank");

    // 2-D with two environmental columns.
    w->envirEdit->setText("2");
    w->ax23Radio->setChecked(true);
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_TRUE(w->computed);
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->ax12Radio->isChecked());
    EXPECT_FALSE(w->GroupBox2->isEnabled());
    EXPECT_TRUE(w->dataCombo->isEnabled());
    const Tresultgrid &g1 = *w->TMSFMXGrid1;
    ASSERT_EQ(g1.rowcount(), 13);
    ASSERT_EQ(g1.colcount(), 3);
    EXPECT_EQ(g1.cells(0, 0), "Name");
    EXPECT_EQ(g1.cells(1, 0), "Axis 1");
    EXPECT_EQ(g1.cells(2, 0), "Axis 2");
    EXPECT_EQ(g1.cells(0, 12), "r12");
    EXPECT_EQ(g1.cells(1, 1), resulttext(w->result.vec1[1], 5));
    w->dataCombo->setCurrentIndex(1);
    ASSERT_EQ(g1.rowcount(), 3);
    EXPECT_EQ(g1.cells(0, 1), "e1");
    EXPECT_EQ(g1.cells(0, 2), "e2");
    EXPECT_EQ(g1.cells(2, 2), resulttext(w->result.envcorr2[2], 5));
    // Variance: one column per group, as many rows as the largest has.
    const Tresultgrid &g2 = *w->TMSFMXGrid2;
    ASSERT_EQ(g2.colcount(), 2);
    ASSERT_EQ(g2.rowcount(), 7);
    EXPECT_EQ(g2.cells(0, 0), "wet");
    EXPECT_EQ(g2.cells(1, 0), "dry");
    // The score plot: symbols first, the green environmental vectors last,
    // each a line from the origin and its column's name at the tip.
    const auto &objs = w->plot1.grc->grobjects;
    ASSERT_GE(objs.size(), 16u);
    for (int j = 0; j < 2; ++j) {
        const grobject &line = objs[objs.size() - 4 + 2 * static_cast<std::size_t>(j)];
        const grobject &text = objs[objs.size() - 3 + 2 * static_cast<std::size_t>(j)];
        EXPECT_EQ(line.otyp, otype::Line);
        EXPECT_EQ(line.Color, 0xFF008000u);
        EXPECT_EQ(line.x1, 0.0);
        EXPECT_EQ(line.y1, 0.0);
        EXPECT_EQ(text.otyp, otype::Txt);
        EXPECT_EQ(text.Color, 0xFF008000u);
        EXPECT_EQ(text.text, j == 0 ? "e1" : "e2");
    }
    EXPECT_EQ(w->plot1.grc->xlabeltext, "Coordinate 1");
    // The Shepard plot: one dot per pair, stress and R² with 4 digits.
    EXPECT_EQ(w->plot2.grc->grobjects.size(), 66u);
    EXPECT_EQ(w->stressLabel->text().toStdString(), floattostrg(w->result.beststress, 4));
    EXPECT_EQ(w->R2Label1->text().toStdString(), floattostrg(w->result.ax1r2, 4));
    EXPECT_TRUE(w->axis3Caption->isHidden());

    // 3-D, then the axes 2+3.
    w->dim3DRadio->setChecked(true);
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->GroupBox2->isEnabled());
    EXPECT_FALSE(w->axis3Caption->isHidden());
    EXPECT_FALSE(w->R2Label3->isHidden());
    ASSERT_EQ(g1.colcount(), 4);
    EXPECT_EQ(g1.cells(3, 0), "Axis 3");
    w->ax23Radio->setChecked(true);
    EXPECT_EQ(w->plot1.grc->xlabeltext, "Coordinate 2");
    EXPECT_EQ(w->plot1.grc->ylabeltext, "Coordinate 3");
    const grobject &last = w->plot1.grc->grobjects.back();
    EXPECT_EQ(last.text, "e2");
    for (QCheckBox *c : {w->ellipseCheck, w->convexCheck, w->mstCheck, w->labelsCheck, w->grouplabelsCheck})
        c->setChecked(true);
    EXPECT_EQ(w->plot1.grc->grobjects.back().text, "e2");

    // Copy takes the tab on show.
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    for (int tab : {0, 1, 2, 3}) {
        clipboard->clear();
        w->TabControl1->setCurrentIndex(tab);
        w->copyButton->click();
        if (tab == 1)
            EXPECT_EQ(clipboard->text().toStdString(), gridtotext(*w->TMSFMXGrid1));
        else if (tab == 3)
            EXPECT_EQ(clipboard->text().toStdString(), gridtotext(*w->TMSFMXGrid2));
        else
            EXPECT_EQ(clipboard->image().size(), (tab == 0 ? w->plot1 : w->plot2).bitmap.size());
    }

    Tmanualfolder manual({"nmds.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("nmds.html"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Refused inputs leave the last computation on show.
TEST_F(NmdsWindowTest, RefusedInputsKeepTheLastComputation) {
    filldata();
    Tdialogrecorder rec;
    TnmdsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    clickidle(*w, *w->recomputeButton);
    ASSERT_TRUE(w->computed);
    const std::string stress = w->stressLabel->text().toStdString();
    const std::string scores = gridtotext(*w->TMSFMXGrid1);
    struct Tcase {
        const char *text;
        const char *message;
    };
    const Tcase cases[] = {
        {"-1", "Number of environmental variables must be 0 or more"},
        {"x", "'x' is not a valid integer value"},
        {"5", "At least 2 rows and 7 columns required"},
    };
    for (const Tcase &c : cases) {
        rec.clear();
        w->envirEdit->setText(c.text);
        clickidle(*w, *w->recomputeButton);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_TRUE(w->computed);
        EXPECT_EQ(w->stressLabel->text().toStdString(), stress);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), scores);
        EXPECT_TRUE(w->recomputeButton->isEnabled());
    }

    // One row at the menu command: refused, the selection and results kept.
    rec.clear();
    selectcells(4, firstdatarow, 10, firstdatarow);
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 2 rows and 2 columns required"});
    EXPECT_EQ(w->arr->numrows, 12);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), scores);

    // A new selection without Compute: the last result with its own names.
    rec.clear();
    draftof(*form)->setcell(namecol, firstdatarow, "renamed");
    selectcells(4, firstdatarow, 10, firstdatarow + 4);
    runidle();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_FALSE(w->computed);
    EXPECT_EQ(w->arr->numrows, 5);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), scores);
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 1), "r1");
    EXPECT_EQ(w->stressLabel->text().toStdString(), stress);
}

// Rows that all coincide have no configuration: Compute says so once and
// leaves the last computation on show, nothing of the new selection.
TEST_F(NmdsWindowTest, CoincidingRowsKeepTheLastComputation) {
    filldata();
    Tdialogrecorder rec;
    TnmdsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    clickidle(*w, *w->recomputeButton);
    ASSERT_TRUE(w->computed);
    const std::string stress = w->stressLabel->text().toStdString();
    const std::string scores = gridtotext(*w->TMSFMXGrid1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            draftof(*form)->setcell(12 + j, firstdatarow + i, "2.5");
    selectcells(12, firstdatarow, 14, firstdatarow + 3);
    runidle();
    w->envirEdit->setText("0");
    rec.clear();
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"All points coincide"});
    EXPECT_FALSE(w->computed);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), scores);
    EXPECT_EQ(w->stressLabel->text().toStdString(), stress);
    EXPECT_TRUE(w->recomputeButton->isEnabled());
}

// Close while the computation runs (the window processes events before
// each run) works: Compute is disabled meanwhile, Close is not; the window
// hides at once and is freed once its computation has let go of it, with no
// message. Before, closing was refused.
TEST_F(NmdsWindowTest, CloseWhileComputingHidesTheWindowAndFreesItAfterwards) {
    filldata();
    Tdialogrecorder rec;
    TnmdsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    QPointer<TnmdsForm> alive(w);
    bool tried = false, closed = false, closeathand = false, computeoff = false, hidden = false, computing = false;
    QTimer::singleShot(0, w, [&] {
        tried = true;
        computing = w->processing;
        closeathand = w->closeButton->isEnabled();
        computeoff = !w->recomputeButton->isEnabled();
        closed = w->close();
        hidden = !w->isVisible();
    });
    w->recomputeButton->click();
    // The computation runs as a task; the close comes while it runs.
    QElapsedTimer t;
    t.start();
    while (alive && alive->processing && t.elapsed() < 300000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(tried);
    EXPECT_TRUE(computing);
    EXPECT_TRUE(closeathand);
    EXPECT_TRUE(computeoff);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(!alive || !alive->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "freed once the computation has let go of it";
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}
