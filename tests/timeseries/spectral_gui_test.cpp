// Timeseries > Spectral analysis > "Simple periodogram" as the user reaches
// it: one and two columns through the menu, the labels, graph and table
// against SciPy's lombscargle (gen_period_reference.py), Copy on both tabs,
// Help, the refusals that keep the earlier results, the busy window (menu
// command and closing do nothing, the bar follows the run) and quitting the
// program during a run.
// With ZORV_SCREENSHOTS set to a folder, the periodogram with its levels is
// saved there as the desktop draws it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/svgmarks.h"
#include "timeseries/spectralUnit.h"

namespace {

struct Tlombpower {
    int k;
    double f, p;
};
struct Tlombreference {
    int jmax;
    double prob, sig001, sig005, pmax;
    std::vector<Tlombpower> powers;
};

#include "timeseries/period_reference.inc"

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

// The ten uneven points of the reference.
const std::vector<const char *> kT = {"0", "1.3", "2.1", "3.9", "4.4", "6", "7.2", "7.9", "9.5", "11"};
const std::vector<const char *> kY = {"2.1", "3.4", "1.9", "0.7", "2.8", "3.9", "1.2", "0.9", "3.1", "2.6"};

std::string g4(double x) { return floattostrg(x, 4); }

class SpectralWindowTest : public AnalysisWindowFixture<TspectralForm> {
  protected:
    SpectralWindowTest() : AnalysisWindowFixture("MenuItemSimple") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    void select(int cols, int rows) {
        selectcells(firstdatacol, firstdatarow, firstdatacol + cols - 1, firstdatarow + rows - 1);
    }
    // Two columns of n values: times and values.
    void series(int n, const std::function<double(int)> &t, const std::function<double(int)> &y) {
        std::vector<std::string> ts, ys;
        for (int i = 1; i <= n; ++i) {
            ts.push_back(floattostrg(t(i), 17));
            ys.push_back(floattostrg(y(i), 17));
        }
        std::vector<const char *> tc, yc;
        for (int i = 0; i < n; ++i) {
            tc.push_back(ts[static_cast<std::size_t>(i)].c_str());
            yc.push_back(ys[static_cast<std::size_t>(i)].c_str());
        }
        if (form->sheet.rowcount() < firstdatarow + n)
            draftof(*form)->setrowcount(firstdatarow + n);
        column(firstdatacol, "t", tc);
        column(firstdatacol + 1, "y", yc);
        select(2, n);
    }
    static std::vector<std::string> labels(const TspectralForm &w) {
        std::vector<std::string> out;
        for (QLabel *l : {w.fLabel, w.powLabel, w.pLabel, w.Label001, w.Label005})
            out.push_back(l->text().toStdString());
        return out;
    }
};

TEST_F(SpectralWindowTest, TheRoadWithTwoColumns) {
    Tdialogrecorder rec;
    column(firstdatacol, "t", kT);
    column(firstdatacol + 1, "y", kY);
    select(2, 10);
    TspectralForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Lomb periodogram");
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());

    const Tlombreference &ref = uneven10;
    const Tlombpower *peak = nullptr;
    for (const Tlombpower &p : ref.powers)
        if (p.k == ref.jmax)
            peak = &p;
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(labels(*w), (std::vector<std::string>{g4(peak->f), g4(peak->p), g4(ref.prob), "7.601", "5.967"}));

    // The table: the lower half of the 80 frequencies, 41 rows below the
    // titles, 5 digits.
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 42);
    EXPECT_EQ(g.cells(0, 0), "Frequency");
    EXPECT_EQ(g.cells(1, 0), "Power");
    for (int r = 1; r <= 41; ++r) {
        EXPECT_NEAR(cellnumber(g, 0, r), ref.powers[static_cast<std::size_t>(r - 1)].f,
                    5e-5 * ref.powers[static_cast<std::size_t>(r - 1)].f);
        EXPECT_NEAR(cellnumber(g, 1, r), ref.powers[static_cast<std::size_t>(r - 1)].p, 5e-5 * ref.pmax);
    }

    // The graph: the periodogram and the two dashed levels up to half the
    // highest frequency, from 0.
    const grcontext &c = *w->plot(0).grc;
    EXPECT_EQ(objectcount(c, otype::Polyline), 1);
    EXPECT_EQ(objectcount(c, otype::Line), 2);
    EXPECT_EQ(c.xlabeltext, "Frequency");
    EXPECT_EQ(c.ylabeltext, "Power");
    EXPECT_EQ(c.xscalestart, 0);
    EXPECT_LT(c.xscaleend, 0.6 * ref.powers.back().f);
    EXPECT_GT(c.xscaleend, 0.49 * ref.powers.back().f);
    // The curve ends at the table's last frequency, clear of the frame: cut
    // by the frame, its last peak ran along it.
    EXPECT_EQ(svgmarkframefault(*w->plot(0).grc, 2), "");
    keepsvg(*w->plot(0).grc, "spectral_periodogram.png.svg");

    // Copy: the graph on the first tab, the table's text on the second.
    w->TabControl1->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->image(), w->plot(0).bitmap.convertToFormat(QApplication::clipboard()->image().format()));
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "periodogram.html");
    w->TabControl1->setCurrentIndex(0);
    keep(*w, "spectral_periodogram.png");
}

// One column: its positions are the times, a missing cell leaving a gap.
// Ten values with the sixth missing give 9 points, 72 frequencies, 37 rows.
TEST_F(SpectralWindowTest, TheRoadWithOneColumn) {
    Tdialogrecorder rec;
    column(firstdatacol, "y", {"2.1", "3.4", "1.9", "0.7", "2.8", "?", "1.2", "0.9", "3.1", "2.6"});
    select(1, 10);
    TspectralForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->shown.nout, 72);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 38);
    // The times 1..10 without 6: the first frequency 1/(8 * 9).
    EXPECT_NEAR(w->shown.px[1], 1.0 / 72, 1e-15);
    EXPECT_EQ(w->Label001->text().toStdString(), g4(std::log(18.0 / 0.01)));
    w->TabControl1->setCurrentIndex(1);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(*w->TMSFMXGrid1));
}

// Each refusal shows its message; an open window keeps its results.
TEST_F(SpectralWindowTest, RefusalsKeepTheEarlierResults) {
    Tdialogrecorder rec;
    column(firstdatacol, "t", kT);
    column(firstdatacol + 1, "y", kY);
    select(2, 10);
    TspectralForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    const std::vector<std::string> before = labels(*w);
    const std::string table = gridtotext(*w->TMSFMXGrid1);

    struct Tcase {
        std::function<void()> arrange;
        const char *message;
    };
    const int c = firstdatacol + 3; // clear of the kept columns
    const Tcase cases[] = {
        {[&] { selectcells(c, firstdatarow, c + 2, firstdatarow + 2); column(c, "a", {"1", "2", "3"});
               column(c + 1, "b", {"1", "2", "3"}); column(c + 2, "d", {"1", "2", "3"}); },
         "One or two columns must be selected"},
        {[&] { column(c, "a", {"1", "2", "3"}); column(c + 1, "b", {"1", "2"});
               selectcells(c, firstdatarow, c + 1, firstdatarow + 2); },
         "Equal number of values in the two columns required"},
        {[&] { column(c, "a", {"1", "?", "?"}); column(c + 1, "b", {"1", "4", "5"});
               selectcells(c, firstdatarow, c + 1, firstdatarow + 2); },
         "More than one value pair must be given"},
        {[&] { column(c, "a", {"2", "2", "2"}); column(c + 1, "b", {"1", "4", "5"});
               selectcells(c, firstdatarow, c + 1, firstdatarow + 2); },
         "All time values are equal"},
        {[&] { column(c, "a", {"1", "2", "3"}); column(c + 1, "b", {"4", "6", "8"});
               selectcells(c, firstdatarow, c + 1, firstdatarow + 2); },
         "The series has zero variance after removing the trend"},
        {[&] { column(c, "a", {"x", "y", "z"}, "String"); selectcells(c, firstdatarow, c, firstdatarow + 2); },
         "Column \"a\" holds text and cannot be analysed"},
    };
    for (const Tcase &k : cases) {
        for (int col = c; col <= c + 2; ++col)
            for (int r = firstdatarow; r <= firstdatarow + 3; ++r)
                draftof(*form)->setcell(col, r, "");
        draftof(*form)->setcell(c, typerow, "");
        k.arrange();
        rec.clear();
        run();
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        EXPECT_FALSE(w->processing);
        EXPECT_EQ(labels(*w), before) << k.message;
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), table) << k.message;
    }
}

// During a run the menu command only brings the window to the front and
// Close stays at hand; the bar follows the frequency loop; afterwards both
// work again.
TEST_F(SpectralWindowTest, BusyWhileTheTaskRuns) {
    Tdialogrecorder rec;
    series(1500, [](int i) { return i + 0.3 * std::sin(1.7 * i); },
           [](int i) { return std::sin(0.9 * i) + 0.4 * std::sin(7.1 * i * i); });
    TspectralForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->AniIndicator1->isVisible());
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");
    std::vector<int> values;
    QObject::connect(w->AniIndicator1, &QProgressBar::valueChanged, [&](int v) { values.push_back(v); });
    EXPECT_EQ(run(), w);
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_FALSE(values.empty());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_FALSE(w->AniIndicator1->isVisible());
    EXPECT_EQ(w->shown.nout, 12000);
    EXPECT_NE(w->fLabel->text(), "fLabel");
    // A strong peak: both levels lie within the graph.
    keep(*w, "spectral_levels.png");
}

// Quitting the program during a run at n = 10,000: the main window goes with
// its windows, the task is stopped through its hooks and waited for.
TEST_F(SpectralWindowTest, QuittingDuringARun) {
    Tdialogrecorder rec;
    series(10000, [](int i) { return i + 0.3 * std::sin(1.7 * i); },
           [](int i) { return std::sin(0.9 * i) + 0.4 * std::sin(7.1 * i * i); });
    QPointer<TspectralForm> w = run();
    ASSERT_TRUE(w && w->processing);
    form.reset();
    EXPECT_TRUE(w.isNull());
    QApplication::processEvents();
    EXPECT_TRUE(rec.shown().empty());
    form = std::make_unique<TmainForm>(); // for the fixture's tear-down
}

} // namespace
