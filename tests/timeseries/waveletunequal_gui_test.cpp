// Timeseries > Spectral analysis > "Wavelets for unequal spacing" as the
// user reaches it: the menu command computes as the window's task (closing
// refused), the image with the cone of influence and the x axis titled by
// the time column, the table, the cone box redrawing, Copy and Help, and
// the refusals that keep the earlier result.
// With ZORV_SCREENSHOTS set to a folder, the image with its cone is saved
// there as the desktop draws it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "timeseries/waveletUnequalUnit.h"

namespace {

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

class WaveletUnequalWindowTest : public AnalysisWindowFixture<TwaveletUnequalForm> {
  protected:
    WaveletUnequalWindowTest() : AnalysisWindowFixture("MenuItemWaveletUnequal") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
};

TEST_F(WaveletUnequalWindowTest, TheRoad) {
    Tdialogrecorder rec;
    // A period of 12 in the first half, 5 in the second, at uneven times.
    std::vector<std::string> ts, xs;
    for (int i = 1; i <= 120; ++i) {
        const double t = i + 0.3 * std::sin(1.7 * i);
        ts.push_back(floattostrg(t, 17));
        xs.push_back(floattostrg(std::sin(2 * std::numbers::pi * t / (i <= 60 ? 12.0 : 5.0)), 17));
    }
    std::vector<const char *> tc, xc;
    for (int i = 0; i < 120; ++i) {
        tc.push_back(ts[static_cast<std::size_t>(i)].c_str());
        xc.push_back(xs[static_cast<std::size_t>(i)].c_str());
    }
    if (form->sheet.rowcount() < firstdatarow + 120)
        draftof(*form)->setrowcount(firstdatarow + 120);
    column(firstdatacol, "age", tc);
    column(firstdatacol + 1, "d18O", xc);
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 119);
    TwaveletUnequalForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Wavelets for unequally spaced data");
    ASSERT_TRUE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    const Twwz &r = w->shown;
    EXPECT_EQ(r.nfreq, 1001);
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 1002);
    ASSERT_EQ(g.colcount(), r.ntau + 1);
    EXPECT_EQ(g.cells(0, 0), "Freq\\time");
    EXPECT_EQ(g.cells(0, 3), floattostrg(r.freq[3], 6));
    EXPECT_EQ(g.cells(7, 30), floattostrg(r.all[7][30], 5));
    const grcontext &c = *w->plot(0).grc;
    EXPECT_EQ(c.xlabeltext, "age");
    EXPECT_EQ(c.ylabeltext, "Frequency");
    EXPECT_EQ(objectcount(c, otype::Polyline), 1);
    w->TabControl1->setCurrentIndex(0);
    keep(*w, "waveletunequal_image.png");
    w->coiCheck->setChecked(false);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 0);
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "wavelet-unequal.html");

    const std::string table = gridtotext(g);
    const int col = firstdatacol + 3;
    struct Tcase {
        int columns, rows;
        const char *message;
    };
    const Tcase cases[] = {
        {1, 40, "Two columns must be selected"},
        {2, 31, "At least 32 values must be given"},
    };
    for (const Tcase &k : cases) {
        for (int i = 0; i < k.rows; ++i) {
            draftof(*form)->setcell(col, firstdatarow + i, std::to_string(i));
            draftof(*form)->setcell(col + 1, firstdatarow + i, std::to_string(i % 7));
        }
        selectcells(col, firstdatarow, col + k.columns - 1, firstdatarow + k.rows - 1);
        rec.clear();
        EXPECT_EQ(run(), w);
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        EXPECT_FALSE(w->processing);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), table);
    }
}

} // namespace
