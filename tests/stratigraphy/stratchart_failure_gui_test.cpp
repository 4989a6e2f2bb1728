// The chart set-up of a data file taken whole or not at all, with the K-th
// allocation failing, for every K.
//
// File > Open of a file with a chart, from a window holding another file
// with a chart: afterwards the window holds the old sheet with the old
// chart's set-up or the new sheet with the new one's, never a mix (part of
// the file's panels, or the old panels over the new sheet), and the same
// Open then succeeds. As in the main window's own sweep, the views' refresh
// after the swap runs unarmed (Qt's item views are not safe for an
// exception); the chart's own refresh is swept on its own: whatever fails in
// it, the set-up stays whole (Save writes all of it), and the strips come
// back with the next command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <sstream>
#include <string>
#include <vector>

#include "app/mainUnit.h"
#include "app/windowregistry.h"
#include "platform/dialogs.h"
#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "stratigraphy/stratchartUnit.h"
#include "support/failingalloc.h"
#include "support/filefixture.h"

namespace {

// The sheet's cells in short, the file name and the chart's set-up as Save
// would write it.
struct Tchartdoc {
    std::string cells;
    std::string path;
    Tstratchartstate chart;
    bool operator==(const Tchartdoc &) const = default;
};

std::ostream &operator<<(std::ostream &o, const Tchartdoc &d) {
    o << d.path << " " << d.cells << " panels " << d.chart.panels.size() << ":";
    for (const Tstratpanelstate &p : d.chart.panels)
        o << " " << p.depthname << "/" << p.dataname << "-" << p.data2name << "@" << p.width;
    return o;
}

class StratchartFailure : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        createstartupwindows();
        setdialogs(&rec);
        // Two files of their own columns, each with its own chart.
        writechartfile("old.dat", {"Depth", "A", "B"}, {{0, 1, 1, "150"}, {0, 2, 2, "90"}});
        writechartfile("new.dat", {"Age", "X", "Y", "Z"}, {{0, 3, 3, "100"}, {0, 1, 2, "120"}, {0, 2, 2, "80"}});
    }
    void TearDown() override {
        failalloc::disarm();
        setdialogs(nullptr);
        form->documentswapped = nullptr;
        destroystartupwindows();
        FileFixture::TearDown();
    }
    struct Tpanel {
        int level, first, last;
        const char *width;
    };
    void writechartfile(const char *name, const std::vector<const char *> &columns, const std::vector<Tpanel> &panels) {
        Tdocument doc;
        initializesheet(doc.sheet);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const int col = firstdatacol + static_cast<int>(c);
            doc.sheet.setcell(col, colnamerow, columns[c]);
            for (int r = 0; r < 5; ++r)
                doc.sheet.setcell(col, firstdatarow + r, std::to_string((r + 1) * (static_cast<int>(c) + 1)));
        }
        doc.chart.present = true;
        doc.chart.height = "300";
        doc.chart.bottomlevel = "0";
        doc.chart.toplevel = "25";
        for (const Tpanel &p : panels) {
            Tstratpanelstate s;
            s.depthindex = p.level;
            s.dataindex = p.first;
            s.data2index = p.last;
            s.depthname = columns[static_cast<std::size_t>(p.level)];
            s.dataname = columns[static_cast<std::size_t>(p.first)];
            s.data2name = columns[static_cast<std::size_t>(p.last)];
            s.width = p.width;
            doc.chart.panels.push_back(s);
        }
        writebytes(path(name), writezorvtext(doc));
    }
    TstratchartForm *chart() const { return qobject_cast<TstratchartForm *>(startupwindow(Tstartupwindow::stratchart)); }
    Tchartdoc state() const {
        std::ostringstream cells;
        for (int c = firstdatacol; c < form->sheet.colcount(); ++c)
            cells << form->sheet.cell(c, colnamerow) << ",";
        return {cells.str(), form->pathname(), chart()->takestate(form->sheet)};
    }
    // The window holding old.dat and its chart.
    void witholdfile() {
        form->documentswapped = nullptr;
        marksaved(*form);
        ASSERT_TRUE(form->openfile(path("old.dat")));
        form->documentswapped = [] { failalloc::disarm(); };
    }
    // Every strip shows its panel of the set-up.
    void expectstripsinstep() {
        TstratchartForm &w = *chart();
        ASSERT_EQ(w.graphs.size(), w.setup.panels.size());
        for (std::size_t i = 0; i < w.graphs.size(); ++i) {
            EXPECT_EQ(w.graphs[i]->index, static_cast<int>(i));
            EXPECT_EQ(w.graphs[i]->dataCombo->currentIndex(), w.setup.panels[i].dataindex);
        }
    }

    Trecordingdialogs rec;
};

TEST_F(StratchartFailure, OpenTakesTheOldChartOrTheNewOneWhole) {
    witholdfile();
    const Tchartdoc before = state();
    ASSERT_EQ(before.chart.panels.size(), 2u);
    ASSERT_TRUE(form->openfile(path("new.dat")));
    const Tchartdoc after = state();
    ASSERT_EQ(after.chart.panels.size(), 3u);
    ASSERT_NE(before, after);
    witholdfile();
    int failures = 0;
    const long done = failalloc::sweep([&] { form->openfile(path("new.dat")); },
                                       [&](long k) {
                                           ++failures;
                                           const Tchartdoc now = state();
                                           EXPECT_TRUE(now == before || now == after)
                                               << "K=" << k << "\n now:    " << now << "\n before: " << before
                                               << "\n after:  " << after;
                                           if (now == before) {
                                               marksaved(*form);
                                               EXPECT_TRUE(form->openfile(path("new.dat"))) << "K=" << k;
                                               EXPECT_EQ(state(), after) << "K=" << k;
                                           }
                                           expectstripsinstep();
                                           witholdfile();
                                       });
    EXPECT_GT(failures, 10);
    EXPECT_GT(done, 1);
    EXPECT_EQ(state(), after);
    expectstripsinstep();
}

// The chart set-up made aside and taken, with the K-th allocation failing,
// for every K: the set-up is the old one or the file's, whole.
TEST_F(StratchartFailure, TheSetUpIsMadeAsideAndTakenWhole) {
    witholdfile();
    form->documentswapped = nullptr;
    ASSERT_TRUE(form->openfile(path("new.dat")));
    const Tstratchartstate newchart = state().chart;
    TstratchartForm &w = *chart();
    Tdocument doc;
    std::string message;
    ASSERT_EQ(readzorvfile(readbytes(path("new.dat")), doc, message), 0);
    // The old file's chart over the sheet of new.dat, put in place as a
    // document swap does before the chart's turn.
    const auto reset = [&] {
        witholdfile();
        form->documentswapped = nullptr;
        *draftof(*form) = doc.sheet;
    };
    reset();
    const Tchartdoc oldchart = state();
    ASSERT_NE(oldchart.chart, newchart);
    int failures = 0, old = 0;
    const long done = failalloc::sweep(
        [&] {
            // Made on the document's sheet before it is in place, as Open
            // does: the grid hears nothing of it.
            Tsheet aside = doc.sheet;
            Tpreparedchart next = w.preparestate(doc.chart, aside);
            w.takeprepared(next);
        },
        [&](long k) {
            ++failures;
            const Tchartdoc now = state();
            EXPECT_TRUE(now == oldchart || now.chart == newchart) << "K=" << k << "\n now: " << now;
            old += now == oldchart;
            reset();
        });
    EXPECT_GT(failures, 10);
    EXPECT_GT(old, 10);
    EXPECT_GT(done, 1);
    w.showsetup();
    EXPECT_EQ(state().chart, newchart);
    expectstripsinstep();
}

// The chart's refresh cut short, once or twice in a row, before its first
// strip or after its second: the set-up taken is whole, so Save writes every
// panel of the file, and the next command brings the strips back. Before,
// the set-up was rebuilt in place, the panels deleted and then added back
// one by one: two failures left only those made so far, and the next Save
// wrote only those.
TEST_F(StratchartFailure, TheChartsRefreshCutShortLeavesTheSetUpWhole) {
    witholdfile();
    form->documentswapped = nullptr;
    ASSERT_TRUE(form->openfile(path("new.dat")));
    const Tchartdoc whole = state();
    ASSERT_EQ(whole.chart.panels.size(), 3u);
    TstratchartForm &w = *chart();
    Tdocument doc;
    std::string message;
    ASSERT_EQ(readzorvfile(readbytes(path("new.dat")), doc, message), 0);
    for (const std::size_t cut : {std::size_t{0}, std::size_t{2}})
        for (const int times : {1, 2}) {
            SCOPED_TRACE(std::to_string(cut) + " strips, " + std::to_string(times) + " times");
            Tsheet aside = form->sheet;
            Tpreparedchart next = w.preparestate(doc.chart, aside);
            w.takeprepared(next);
            w.makingstrip = [cut](std::size_t made) {
                if (made >= cut)
                    throw std::bad_alloc();
            };
            for (int t = 0; t < times; ++t)
                EXPECT_THROW(w.showsetup(), std::bad_alloc);
            w.makingstrip = nullptr;
            EXPECT_EQ(state(), whole);
            nameas(*form, path("saved.dat"));
            form->MenuSaveClick();
            const std::string saved = readbytes(path("saved.dat"));
            std::size_t panels = 0;
            for (std::size_t p = saved.find("<stratpanel "); p != std::string::npos; p = saved.find("<stratpanel ", p + 1))
                ++panels;
            EXPECT_EQ(panels, 3u);
            nameas(*form, path("new.dat"));
            // The next command brings the strips back: a panel added.
            w.addgraphButton->click();
            expectstripsinstep();
            EXPECT_EQ(w.graphs.size(), 4u);
        }
}

} // namespace
