// Timeseries > Spectral analysis > "Point events spectrum" as the user
// reaches it: the menu command computes as the window's task (closing
// refused, the bar moving), the graph of R with its 95% level or of the
// phases, the table, a new gamma shape computing again, Copy and Help, and
// the refusals that keep the earlier result.
// With ZORV_SCREENSHOTS set to a folder, R with its 95% curve is saved there
// as the desktop draws it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>
#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "timeseries/pointspectrumUnit.h"

namespace {

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

class PointSpectrumWindowTest : public AnalysisWindowFixture<TpointspectrumForm> {
  protected:
    PointSpectrumWindowTest() : AnalysisWindowFixture("MenuItemPointSpectrum") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    static int curves(const TpointspectrumForm &w) {
        const grcontext *g = w.plot(0).grc.get();
        return g ? objectcount(*g, otype::Polyline) : 0;
    }
};

TEST_F(PointSpectrumWindowTest, TheRoad) {
    Tdialogrecorder rec;
    // Bursts of three events every 20 time units, with a jitter.
    std::vector<std::string> cells;
    for (int i = 0; i < 120; ++i)
        cells.push_back(floattostrg(20.0 * (i / 3) + 1.5 * (i % 3) + 0.5 * std::sin(2.3 * i * i), 17));
    std::vector<const char *> c;
    for (const auto &s : cells)
        c.push_back(s.c_str());
    if (form->sheet.rowcount() < firstdatarow + 120)
        draftof(*form)->setrowcount(firstdatarow + 120);
    column(firstdatacol, "t", c);
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 119);
    TpointspectrumForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Point events spectrum");
    ASSERT_TRUE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_EQ(w->AniIndicator1->objectName(), "ProgressBar1");
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->N, 120);

    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 501);
    EXPECT_EQ(g.cells(2, 0), "95% level");
    EXPECT_EQ(g.cells(1, 7), floattostrg(w->shown.Rvec[7], 6));
    // The strongest R lies at the period 20 (periods step by about 0.5).
    int best = 1;
    for (int i = 1; i <= 500; ++i)
        if (w->shown.Rvec[i] > w->shown.Rvec[best])
            best = i;
    EXPECT_NEAR(w->shown.periodvec[best], 20, 0.6);
    EXPECT_GT(w->shown.Rvec[best], w->shown.sigvec[best]);
    const grcontext &gc = *w->plot(0).grc;
    EXPECT_EQ(gc.xlabeltext, "Period");
    EXPECT_EQ(gc.ylabeltext, "R");
    EXPECT_EQ(curves(*w), 2);
    w->TabControl1->setCurrentIndex(0);
    keep(*w, "pointspectrum_R.png");
    w->phaseCheck->setChecked(true);
    EXPECT_EQ(curves(*w), 1);
    EXPECT_EQ(w->plot(0).grc->ylabeltext, "Phase");
    w->phaseCheck->setChecked(false);

    // Another shape computes again.
    w->gamma3Radio->setChecked(true);
    EXPECT_TRUE(w->processing);
    ASSERT_TRUE(waitidle(*w));
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, *w->TMSFMXGrid1, "pointspectrum.html");

    const std::string table = gridtotext(*w->TMSFMXGrid1);
    const int col = firstdatacol + 2;
    struct Tcase {
        std::vector<const char *> cells;
        int columns;
        const char *message;
    };
    const Tcase cases[] = {
        {{"1", "2", "3", "4"}, 2, "One column of event times must be selected"},
        {{"1", "2", "?", "4"}, 1, "At least 4 event times required"},
        {{"3", "3", "3", "3"}, 1, "Event times must not all be equal"},
    };
    for (const Tcase &k : cases) {
        column(col, "a", k.cells);
        column(col + 1, "b", k.cells);
        selectcells(col, firstdatarow, col + k.columns - 1, firstdatarow + 3);
        rec.clear();
        EXPECT_EQ(run(), w);
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        EXPECT_FALSE(w->processing);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), table);
    }
}

} // namespace
