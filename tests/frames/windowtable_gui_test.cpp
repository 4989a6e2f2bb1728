// The configuration of the Diversity and Timeseries windows: the 31 rows of
// the table as the design lists them, each entry in the main menu, and the
// frame built from every row (caption, pages in tab order, paint boxes and
// bitmaps, grids, progress display, button bar, close query, Copy per page
// kind, resizing before the first plot); a task's per cent done reaching the
// bar without the task waiting.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "frames/windowtable.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/mainformfixture.h"

namespace {

// The table of the design, one line per window: class|unit|menu|entry|
// caption|help page|outputs in tab order|bitmap|P/Q|progress|bar|grids.
// Transcribed from the design, not from the program's table.
const char *const expectedrows = R"rows(
TdiversityForm|diversityUnit|Diversity|Diversity indices|Alpha diversity indices|diversity.html|Numbers: grid divGrid; Plot: graph|378x336|yes/yes|percent|40|shown
TquadratForm|quadratUnit|Diversity|Quadrat richness|Quadrat richness|quadratrichness.html|report|none|no/no|none|40|shown
TbetadivForm|betadivUnit|Diversity|Beta diversity|Beta diversity|betadiversity.html|Summary: report; Pairwise comparisons: grid|none|no/no|none|40|shown
TdistinctForm|distinctUnit|Diversity|Taxonomic distinctness|Taxonomic distinctness with pooled 95% conf.|distinctness.html|grid distinctGrid|none|no/no|none|40|shown
TrarefactForm|rarefactUnit|Diversity|Individual rarefaction|Individual rarefaction|rarefaction.html|Plot: graph; Numbers: grid|381x345|no/no|none|40|shown
TsamprarefactForm|samprarefactUnit|Diversity|Sample rarefaction (Mao's tau)|Sample rarefaction|samprarefact.html|Plot: graph; Numbers: grid|381x345|no/no|none|40|shown
TsheForm|sheUnit|Diversity|SHE analysis|SHE analysis|she.html|Plot: graph; Numbers: grid|381x345|no/no|none|40|shown
TdivcompareForm|divcompareUnit|Diversity|Diversity permutation test|Diversity permutation test|diversityperm.html|grid divpermGrid|none|yes/yes|percent|78|shown
TdivttestForm|divttestUnit|Diversity|Diversity t test|Diversity t tests|diversityttest.html|report|none|no/no|none|40|shown
TdivfamilyForm|divfamilyUnit|Diversity|Diversity profiles|Diversity profiles|diversityprofiles.html|Plot: graph; Numbers: grid|381x345|no/no|none|40|shown
TspectralForm|spectralUnit|Spectral analysis|Simple periodogram|Lomb periodogram|periodogram.html|Plot: graph; Numbers: grid|419x380|yes/yes|percent|40|shown
TredfitForm|redfitUnit|Spectral analysis|REDFIT|REDFIT spectral analysis|redfit.html|Plot: graph; Numbers: grid|419x380 white|yes/yes|percent|40|shown
TmultitaperForm|multitaperUnit|Spectral analysis|Multitaper|Multitaper spectral analysis|multitaper.html|Plot: graph; Numbers: grid|419x380|no/no|none|40|shown
TwalshForm|walshUnit|Spectral analysis|Walsh transform|Walsh-Hadamard transform|walsh.html|Plot: graph; Numbers: grid|419x380|no/no|none|40|shown
TstftForm|stftUnit|Spectral analysis|Short-time Fourier|Short-time Fourier transform|stft.html|Plot: graph; Numbers: grid|419x380|yes/yes|percent|40|shown
TwaveletForm|waveletUnit|Spectral analysis|Wavelet transform|Continuous wavelet transform|wavelet.html|Plot: graph; Numbers: grid; Filter: graph|419x380|no/no|none|40|shown
TwaveletUnequalForm|waveletUnequalUnit|Spectral analysis|Wavelets for unequal spacing|Wavelets for unequally spaced data|wavelet-unequal.html|Plot: graph; Numbers: grid|419x380|yes/yes|percent|40|shown
TpointspectrumForm|pointspectrumUnit|Spectral analysis|Point events spectrum|Point events spectrum|pointspectrum.html|Plot: graph; Numbers: grid|419x380|yes/yes|plain|40|shown
TautocorrForm|autocorrUnit|Correlation|Autocorrelation|Autocorrelation|autocorr.html|Plot: graph; Numbers: grid|419x380|no/no|none|40|shown
TautoassocForm|autoassocUnit|Correlation|Autoassociation|Autoassociation|autoassoc.html|Plot: graph; Numbers: grid|419x380|yes/yes|busy|40|shown
TcrosscorrForm|crosscorrUnit|Correlation|Cross correlation|Cross correlation|crosscorr.html|Plot: graph; Numbers: grid|419x380|no/no|none|40|shown
TmantelcorrForm|mantelcorrUnit|Correlation|Mantel correlogram|Mantel correlogram|mantelcorr.html|Plot: graph; Numbers: grid; Spectrum: graph; Numbers: grid; Scalogram: graph|419x380|no/no|none|40|shown
TrunsForm|runsUnit|Timeseries|Runs test|Runs test|runstest.html|report|none|no/no|none|40|shown
TmannkendallForm|mannkendallUnit|Timeseries|Mann-Kendall trend test|Mann-Kendall trend test|mannkendall.html|report|none|no/no|none|40|shown
TpointeventsForm|pointeventsUnit|Timeseries|Point events|Point events|pointevents.html|report|none|no/no|none|40|shown
TmarkovForm|markovUnit|Timeseries|Markov chain|Markov chain|markov.html|grid|none|no/no|none|40|shown
TarmaForm|armaUnit|Timeseries|ARMA|ARMA models|arma.html|Plot: graph; Residuals: grid; Coefficients: grid; Optimization: grid|448x416|no/no|none|40|editable
TsmoothForm|smoothUnit|Timeseries|Simple smoothers|Simple smoothers|smooth.html|Plot: graph; Numbers: grid|381x345|no/no|none|40|shown
TfilterForm|filterUnit|Timeseries|FIR filter|FIR filter|firfilter.html|Plot: graph; Numbers: grid|448x416|no/no|none|40|shown
TinsolationForm|insolationUnit|Timeseries|Insolation|Insolation|insolation.html|Control: options; Output: grid|none|no/no|none|40|editable
TtimetransForm|timetransUnit|Timeseries|Date/time conversion|Time transformation|datetime.html|grid timeGrid|none|no/no|none|40|editable
)rows";

std::string rowtext(const Twindowrow &r) {
    static const char *const kinds[] = {"grid", "report", "graph", "options"};
    static const char *const progress[] = {"none", "percent", "plain", "busy"};
    std::ostringstream s;
    s << r.classname << '|' << r.unit << '|' << r.submenu << '|' << r.menuentry << '|' << r.caption << '|'
      << r.helppage << '|';
    const char *sep = "";
    for (const Toutput &o : r.pages()) {
        s << sep;
        if (o.tab)
            s << o.tab << ": ";
        s << kinds[static_cast<int>(o.kind)];
        if (o.name)
            s << ' ' << o.name;
        sep = "; ";
    }
    s << '|';
    if (r.graphs() == 0)
        s << "none";
    else
        s << r.bitmapwidth << 'x' << r.bitmapheight << (r.whitebitmap ? " white" : "");
    s << '|' << (r.processing ? "yes" : "no") << '/' << (r.closequery ? "yes" : "no") << '|'
      << progress[static_cast<int>(r.progress)] << '|' << r.barheight << '|'
      << (r.editablegrids ? "editable" : "shown");
    return s.str();
}

TEST(WindowTable, TheRowsOfTheDesign) {
    std::string all = "\n";
    for (const Twindowrow &r : divtimewindows())
        all += rowtext(r) + "\n";
    EXPECT_EQ(all, expectedrows);
    EXPECT_EQ(divtimewindows().size(), 31u);
    EXPECT_STREQ(divtimewindow("TspectralForm").caption, "Lomb periodogram");
}

// Every row's entry is an item of its menu (the first ten in "Diversity",
// the others under "Timeseries"), in the table's order.
class WindowTableMenu : public MainFormFixture {};

TEST_F(WindowTableMenu, EachEntryIsInItsMenu) {
    std::vector<std::string> found;
    for (QMenu *menu : form->findChildren<QMenu *>()) {
        const std::string title = menu->title().toStdString();
        for (QAction *a : menu->actions())
            if (!a->menu())
                found.push_back(title + "|" + a->text().toStdString());
    }
    int previous = -1;
    std::string submenu;
    for (const Twindowrow &r : divtimewindows()) {
        const std::string want = std::string(r.submenu) + "|" + r.menuentry;
        const auto at = std::find(found.begin(), found.end(), want);
        ASSERT_NE(at, found.end()) << want;
        // Within a menu the entries come in the table's order.
        const int index = static_cast<int>(at - found.begin());
        if (r.submenu == submenu) {
            EXPECT_GT(index, previous) << want;
        }
        submenu = r.submenu;
        previous = index;
    }
}

// A window built from a row, with nothing of its own; its compute starts a
// task that reports per cent done until the test releases it.
class Trowform : public Tanalysisframe {
  public:
    Trowform(const Twindowrow &row, std::atomic<bool> *release = nullptr)
        : Tanalysisframe(nullptr, row, Tanalysisdata::none), release_(release) {}
    using Tanalysisframe::setbusy;
    std::vector<int> progressheard;

  protected:
    bool computeresults() override {
        if (!release_)
            return true;
        starttask<int>(
            [release = release_](const Trunhooks &hooks) {
                // Per cent done up to 60, then wait for the release without
                // anyone waiting for this thread.
                for (int p = 0; p <= 60; p += 20)
                    hooks.goon(p);
                while (!*release && hooks.goon(60))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return 1;
            },
            [](int &) {});
        return true;
    }

  private:
    std::atomic<bool> *release_;
};

const char *indicatorname(Tprogressdisplay p) {
    switch (p) {
    case Tprogressdisplay::percentbar: return "TMSFMXProgressBar1";
    case Tprogressdisplay::plainbar: return "ProgressBar1";
    default: return "AniIndicator1";
    }
}

class WindowTableFrame : public ::testing::TestWithParam<int> {};

TEST_P(WindowTableFrame, TheFrameOfTheRow) {
    const Twindowrow &row = divtimewindows()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(row.classname);
    Tdialogrecorder rec;
    Trowform w(row);
    w.show();
    EXPECT_EQ(w.windowTitle().toStdString(), row.caption);
    EXPECT_EQ(w.objectName().toStdString(), std::string(row.classname + 1));
    EXPECT_EQ(w.AniIndicator1->objectName().toStdString(), indicatorname(row.progress));
    EXPECT_FALSE(w.AniIndicator1->isVisible());
    EXPECT_EQ(w.Panel1->height(), row.barheight);

    // The pages in tab order, or the one output filling the window.
    if (row.tabbed()) {
        ASSERT_NE(w.TabControl1, nullptr);
        ASSERT_EQ(w.TabControl1->count(), row.noutputs);
        for (int i = 0; i < row.noutputs; ++i)
            EXPECT_EQ(w.TabControl1->tabText(i).toStdString(), row.outputs[i].tab);
    } else {
        EXPECT_EQ(w.TabControl1, nullptr);
    }
    int grids = 0, reports = 0, graphs = 0;
    for (const Toutput &o : row.pages()) {
        if (o.kind == Toutputkind::grid) {
            Tresultgrid *g = w.grid(grids++);
            if (o.name) {
                EXPECT_EQ(g->objectName().toStdString(), o.name);
            }
            EXPECT_EQ(g->selectionMode() == QAbstractItemView::NoSelection, !row.editablegrids);
            EXPECT_EQ(g->editTriggers() == QAbstractItemView::NoEditTriggers, !row.editablegrids);
        } else if (o.kind == Toutputkind::report) {
            w.report(reports++);
        } else if (o.kind == Toutputkind::graph) {
            Tplotpage &p = w.plot(graphs);
            const std::string k = graphs == 0 ? "" : std::to_string(graphs + 1);
            EXPECT_EQ(p.paintbox->objectName().toStdString(), "PaintBox" + std::to_string(graphs + 1));
            EXPECT_EQ(p.bitmap.size(), QSize(row.bitmapwidth, row.bitmapheight));
            EXPECT_EQ(p.bitmap.pixel(0, 0), row.whitebitmap ? 0xFFFFFFFFu : 0u);
            EXPECT_EQ(w.graphsetbutton(graphs)->objectName().toStdString(), "graphsetButton" + k);
            EXPECT_EQ(w.graphsetbutton(graphs)->text(), "Graph settings");
            // Before the first plot: no context, settings show nothing and
            // resizing (also to zero height) changes nothing.
            EXPECT_EQ(p.grc, nullptr);
            w.graphsetbutton(graphs)->click();
            p.paintbox->resize(200, 150);
            p.paintbox->resize(200, 0);
            EXPECT_EQ(p.bitmap.size(), QSize(row.bitmapwidth, row.bitmapheight));
            ++graphs;
        }
    }
    EXPECT_EQ(graphs, row.graphs());

    // Copy takes what the page on show holds.
    for (int i = 0; i < row.noutputs; ++i) {
        if (row.tabbed())
            w.TabControl1->setCurrentIndex(i);
        QApplication::clipboard()->setText("before");
        w.copyButton->click();
        switch (row.outputs[i].kind) {
        case Toutputkind::options:
            EXPECT_EQ(QApplication::clipboard()->text(), "before") << "page " << i;
            break;
        case Toutputkind::graph:
            EXPECT_FALSE(QApplication::clipboard()->image().isNull()) << "page " << i;
            break;
        default:
            EXPECT_NE(QApplication::clipboard()->text(), "before") << "page " << i;
        }
    }

    // Close while the window computes, whether or not the row has a close
    // query: the window goes at once.
    w.setbusy(true);
    EXPECT_TRUE(w.closeButton->isEnabled());
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    w.setbusy(false);
    EXPECT_TRUE(rec.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(All, WindowTableFrame, ::testing::Range(0, 31), [](const auto &info) {
    return std::string(divtimewindows()[static_cast<std::size_t>(info.param)].classname);
});

// Copy of a grid page is its text with TAB and CR LF, of a report page its
// plain text with CR LF line breaks.
TEST(WindowTableCopy, GridAndReportText) {
    Tdialogrecorder rec;
    Trowform w(divtimewindow("TbetadivForm"));
    w.report(0)->settext("Whittaker<br>2.5");
    w.grid(0)->setcolcount(2);
    w.grid(0)->setrowcount(2);
    w.grid(0)->setcells(0, 0, "a");
    w.grid(0)->setcells(1, 1, "1.5");
    w.TabControl1->setCurrentIndex(0);
    w.copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Whittaker\r\n2.5");
    w.TabControl1->setCurrentIndex(1);
    w.copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "a\t\r\n\t1.5\r\n");
}

// A window showing per cent done has its bar follow the task; one with a
// busy indicator has it pulse by itself, a few steps a second, rather than
// the style's animation of a bar with no end, which kept the user-interface
// thread busy.
TEST(WindowTableProgress, TheTaskMovesThePercentBar) {
    for (const char *cls : {"TspectralForm", "TpointspectrumForm", "TautoassocForm"}) {
        SCOPED_TRACE(cls);
        const Twindowrow &row = divtimewindow(cls);
        std::atomic<bool> release{false};
        Tdialogrecorder rec;
        Trowform w(row, &release);
        std::vector<int> values;
        QObject::connect(w.AniIndicator1, &QProgressBar::valueChanged, [&](int v) { values.push_back(v); });
        w.execute();
        ASSERT_TRUE(w.processing);
        EXPECT_TRUE(w.AniIndicator1->isVisible());
        const bool percent = row.progress != Tprogressdisplay::busy;
        EXPECT_EQ(w.AniIndicator1->maximum(), 100);
        QElapsedTimer t;
        t.start();
        while (w.AniIndicator1->value() != (percent ? 60 : 10) && t.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (percent) {
            EXPECT_EQ(w.AniIndicator1->value(), 60);
            EXPECT_NE(std::find(values.begin(), values.end(), 40), values.end());
        } else {
            EXPECT_EQ(w.AniIndicator1->value(), 10) << "the first step of the pulse";
        }
        release = true;
        ASSERT_TRUE(waitidle(w));
        EXPECT_FALSE(w.AniIndicator1->isVisible());
    }
}

} // namespace
