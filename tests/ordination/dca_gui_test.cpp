// The detrended correspondence analysis window as the user reaches it: a
// data file opened in the main window, cells selected, the menu command, and
// the window's labels, grids, plot, options and messages. Expected numbers
// come from vegan's decorana (see dca_test.cpp and gen_dca_reference.R).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "ordination/dcaUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "sheet/document.h"
#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "support/framedsymbols.h"
#include "support/analysiswindowfixture.h"
#include "support/mainformfixture.h"
#include "support/screenshot.h"
#include "support/manualfolder.h"

namespace {

#include "dca_reference.inc"

using Table = std::vector<std::vector<double>>;

double dcaguinumber(const std::string &cell) {
    bool ok = false;
    const double v = QString::fromStdString(cell).replace(',', '.').toDouble(&ok);
    EXPECT_TRUE(ok) << "'" << cell << "'";
    return v;
}

// A grid of scores against vegan's: the same up to the sign of each axis and
// within one hundredth (truncation edges); rows listed in `skip` are empty.
void expectgrid(const Tresultgrid &g, const Table &ref, const std::vector<int> &skip = {}) {
    ASSERT_EQ(g.colcount(), 4);
    ASSERT_EQ(g.rowcount(), static_cast<int>(ref.size() + skip.size()) + 1);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(g.cells(k, 0), "Axis " + std::to_string(k));
        double dot = 0;
        std::size_t r = 0;
        std::vector<std::pair<int, std::size_t>> rows;
        for (int row = 1; row < g.rowcount(); ++row) {
            if (std::find(skip.begin(), skip.end(), row) != skip.end()) {
                EXPECT_EQ(g.cells(k, row), "") << "row " << row;
                continue;
            }
            rows.emplace_back(row, r);
            dot += dcaguinumber(g.cells(k, row)) * ref[r++][static_cast<std::size_t>(k - 1)];
        }
        const double sign = dot < 0 ? -1 : 1;
        for (const auto &[row, i] : rows)
            EXPECT_NEAR(dcaguinumber(g.cells(k, row)), sign * ref[i][static_cast<std::size_t>(k - 1)], 1.0)
                << "row " << row << " axis " << k;
    }
}

class DcaWindowTest : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // Group column 4 ("Site": two groups; squares and circles), numeric columns from 5 named
    // sp1, sp2, ..., rows from 3 named r1, r2, ...
    TdetrendForm *openandrun(const Table &x) {
        Tdocument doc;
        initializesheet(doc.sheet);
        Tsheet &s = doc.sheet;
        s.setcolcount(std::max(s.colcount(), 6 + static_cast<int>(x[0].size())));
        s.setrowcount(std::max(s.rowcount(), firstdatarow + 1 + static_cast<int>(x.size())));
        s.setcell(4, typerow, "Group");
        s.setcell(4, colnamerow, "Site");
        for (std::size_t j = 0; j < x[0].size(); ++j)
            s.setcell(5 + static_cast<int>(j), colnamerow, "sp" + std::to_string(j + 1));
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            const bool first = 2 * i < x.size();
            s.setcell(namecol, row, "r" + std::to_string(i + 1));
            s.setcell(colorcol, row, first ? "Red" : "Blue");
            s.setcell(symbolcol, row, first ? "Square" : "O");
            s.setcell(4, row, first ? "north" : "south");
            for (std::size_t j = 0; j < x[i].size(); ++j)
                s.setcell(5 + static_cast<int>(j), row, floattostrg(x[i][j], 15));
        }
        const std::string path = dir.filePath(QStringLiteral("dca.dat")).toStdString();
        {
            const std::string bytes = writezorvtext(doc);
            QFile f(QString::fromStdString(path));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        EXPECT_TRUE(form->openfile(path));
        selectcells(4, firstdatarow, 4 + static_cast<int>(x[0].size()),
                    firstdatarow + static_cast<int>(x.size()) - 1);
        return runmenu();
    }

    TdetrendForm *runmenu() {
        auto *action = form->findChild<QAction *>(QStringLiteral("MenuItemDetrend"));
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action && action->isEnabled());
        if (action)
            action->trigger();
        // The computation runs as a task: its results come at the hand-back.
        if (TdetrendForm *w = window()) {
            EXPECT_TRUE(waitidle(*w));
        }
        return window();
    }

    static TdetrendForm *window() {
        TdetrendForm *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = dynamic_cast<TdetrendForm *>(w))
                found = t;
        return found;
    }

    static void expecteigenvalues(const TdetrendForm &w, const std::vector<double> &eig) {
        const QLabel *labels[] = {w.e1Label, w.e2Label, w.e3Label, w.e4Label};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(labels[k]->text().toStdString(), floattostrg(eig[static_cast<std::size_t>(k)], 4)) << k + 1;
    }

    QTemporaryDir dir;
};

TEST_F(DcaWindowTest, FromTheDataFileThroughTheMenuToEigenvaluesScoresAndPlot) {
    Tdialogrecorder rec;
    TdetrendForm *w = openandrun(random_data);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Detrended correspondence analysis");
    EXPECT_EQ(w->TabControl1->tabText(w->TabControl1->currentIndex()), "Scatter plot");
    EXPECT_EQ(w->MKSpin->value(), 26);
    expecteigenvalues(*w, random_s26_eig);
    expectgrid(*w->TMSFMXGrid1, random_s26_rows);
    expectgrid(*w->TMSFMXGrid2, random_s26_cols);
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 3), "r3");
    EXPECT_EQ(w->TMSFMXGrid2->cells(0, 12), "sp12");

    // The plot: 12 blue species dots, 18 sample symbols, then the labels.
    const grcontext &g = *w->plot.grc;
    EXPECT_EQ(g.xlabeltext, "Axis 1");
    EXPECT_EQ(g.ylabeltext, "Axis 2");
    EXPECT_TRUE(g.axes);
    int dots = 0, bluedots = 0;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Dot) {
            ++dots;
            bluedots += o.Color == 0xFF0000FFu;
        }
    EXPECT_EQ(dots, 12);
    EXPECT_EQ(bluedots, 12);
    std::string text;
    for (const grobject &o : g.grobjects)
        text += o.text + " ";
    EXPECT_NE(text.find("sp12"), std::string::npos);
    EXPECT_NE(text.find("r18"), std::string::npos);

    // A new segment count and detrending off recompute at once.
    w->MKSpin->setValue(2);
    ASSERT_TRUE(waitidle(*w));
    expecteigenvalues(*w, random_s2_eig);
    expectgrid(*w->TMSFMXGrid1, random_s2_rows);
    w->MKSpin->setValue(99);
    ASSERT_TRUE(waitidle(*w));
    expecteigenvalues(*w, random_s99_eig);
    w->detrendCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    expecteigenvalues(*w, random_ra_eig);
    expectgrid(*w->TMSFMXGrid2, random_ra_cols);
    EXPECT_FALSE(w->MKSpin->isEnabled());
    EXPECT_FALSE(w->Label1->isEnabled());
    w->detrendCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->MKSpin->isEnabled());
    expecteigenvalues(*w, random_s99_eig);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

#include "support/plotdata.inc"

// vegan's dune: the species at the ends of the first axis ("Callcusp",
// "Comapalu") were drawn with their names running into the frame, which
// cut them to "Callcus" and "Comapa". Every name and every point is drawn
// whole inside the frame, on axes 1 and 2 and on axes 2 and 3.
TEST_F(DcaWindowTest, SpeciesNamesAtTheFrameAreDrawnWhole) {
    Ttestdraft d(*form);
    Tsheet &s = *d;
    const int n = static_cast<int>(dune_species.size()), m = static_cast<int>(dune_data.size());
    s.setcolcount(std::max(s.colcount(), 5 + n));
    s.setrowcount(std::max(s.rowcount(), firstdatarow + m + 1));
    for (int j = 0; j < n; ++j)
        s.setcell(4 + j, colnamerow, dune_species[static_cast<std::size_t>(j)]);
    for (int i = 0; i < m; ++i) {
        s.setcell(namecol, firstdatarow + i, std::to_string(i + 1));
        for (int j = 0; j < n; ++j)
            s.setcell(4 + j, firstdatarow + i,
                      floattostrg(dune_data[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], 15));
    }
    d.commit();
    selectcells(4, firstdatarow, 3 + n, firstdatarow + m - 1);
    Tdialogrecorder rec;
    TdetrendForm *w = runmenu();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    w->labelsCheck->setChecked(true);
    QApplication::processEvents();
    for (const bool axes23 : {false, true}) {
        SCOPED_TRACE(axes23 ? "axes 2 and 3" : "axes 1 and 2");
        w->axisCheck->setChecked(axes23);
        QApplication::processEvents();
        const grcontext &g = *w->plot.grc;
        EXPECT_EQ(labelframefault(g), "");
        EXPECT_EQ(symbolframefault(g), "");
        if (!axes23)
            keepscreenshot(*w, "dca-dune-labels.png");
    }
}

// The same dune plot: the names the frame pushed back inside ("Callcusp",
// "Comapalu" at the right end of the first axis) were drawn over their own
// dots, and names in the crowd about the centre over each other and over
// dots. Every name drawn stands beside its point, clear of every other name
// and point, at the window's size and larger; names without a free place
// are left out.
TEST_F(DcaWindowTest, DuneNamesBesideTheirDotsAndApart) {
    Ttestdraft sdraft(*form);
    Tsheet &s = *sdraft;
    const int n = static_cast<int>(dune_species.size()), m = static_cast<int>(dune_data.size());
    s.setcolcount(std::max(s.colcount(), 5 + n));
    s.setrowcount(std::max(s.rowcount(), firstdatarow + m + 1));
    for (int j = 0; j < n; ++j)
        s.setcell(4 + j, colnamerow, dune_species[static_cast<std::size_t>(j)]);
    for (int i = 0; i < m; ++i) {
        s.setcell(namecol, firstdatarow + i, std::to_string(i + 1));
        for (int j = 0; j < n; ++j)
            s.setcell(4 + j, firstdatarow + i,
                      floattostrg(dune_data[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], 15));
    }
    sdraft.commit();
    selectcells(4, firstdatarow, 3 + n, firstdatarow + m - 1);
    Tdialogrecorder rec;
    TdetrendForm *w = runmenu();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    w->labelsCheck->setChecked(true);
    for (const QSize size : {QSize(0, 0), QSize(1000, 760)}) {
        SCOPED_TRACE(size.isEmpty() ? "at the window's size" : "larger");
        if (!size.isEmpty())
            w->resize(size);
        QApplication::processEvents();
        const grcontext &g = *w->plot.grc;
        EXPECT_EQ(labelownpointfault(g), "");
        EXPECT_EQ(labelcoverfault(g), "");
        EXPECT_EQ(labelframefault(g), "");
        // Where the plot has room for them, the names at the end of the
        // first axis are drawn (left out at the first size, whose plot area
        // has no free place beside them).
        int ends = 0;
        for (const Tdrawnlabel &l : drawnlabels(g))
            ends += l.text == "Callcusp" || l.text == "Comapalu";
        if (!size.isEmpty()) {
            EXPECT_EQ(ends, 2);
        }
        keepscreenshot(*w, size.isEmpty() ? "dca-dune-names.png" : "dca-dune-names-large.png");
    }
}

// The dune sites are named 1 to 20: names placed edge to edge read as one
// ("10" beside "2" read as "102"). Every two names in a row of text stand
// apart by at least a couple of pixels.
TEST_F(DcaWindowTest, DuneSiteNamesDoNotRunTogether) {
    Ttestdraft sdraft(*form);
    Tsheet &s = *sdraft;
    const int n = static_cast<int>(dune_species.size()), m = static_cast<int>(dune_data.size());
    s.setcolcount(std::max(s.colcount(), 5 + n));
    s.setrowcount(std::max(s.rowcount(), firstdatarow + m + 1));
    for (int j = 0; j < n; ++j)
        s.setcell(4 + j, colnamerow, dune_species[static_cast<std::size_t>(j)]);
    for (int i = 0; i < m; ++i) {
        s.setcell(namecol, firstdatarow + i, std::to_string(i + 1));
        for (int j = 0; j < n; ++j)
            s.setcell(4 + j, firstdatarow + i,
                      floattostrg(dune_data[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], 15));
    }
    sdraft.commit();
    selectcells(4, firstdatarow, 3 + n, firstdatarow + m - 1);
    Tdialogrecorder rec;
    TdetrendForm *w = runmenu();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    w->labelsCheck->setChecked(true);
    QApplication::processEvents();
    const grcontext &g = *w->plot.grc;
    EXPECT_EQ(labelabutfault(g, 2), "");
    EXPECT_EQ(labelcoverfault(g), "");
    keepscreenshot(*w, "dca-dune-sites.png");
}

TEST_F(DcaWindowTest, Axes23ChangeThePlotButNotTheGrids) {
    Tdialogrecorder rec;
    TdetrendForm *w = openandrun(random_data);
    ASSERT_NE(w, nullptr);
    const std::string rows = gridtotext(*w->TMSFMXGrid1), cols = gridtotext(*w->TMSFMXGrid2);
    auto firstdot = [&] {
        for (const grobject &o : w->plot.grc->grobjects)
            if (o.otyp == otype::Dot)
                return std::make_pair(o.x1, o.y1);
        return std::make_pair(0.0, 0.0);
    };
    EXPECT_EQ(firstdot().first, dcaguinumber(w->TMSFMXGrid2->cells(1, 1)));
    w->axisCheck->setChecked(true);
    EXPECT_EQ(w->plot.grc->xlabeltext, "Axis 2");
    EXPECT_EQ(w->plot.grc->ylabeltext, "Axis 3");
    EXPECT_EQ(firstdot().first, dcaguinumber(w->TMSFMXGrid2->cells(2, 1)));
    EXPECT_EQ(firstdot().second, dcaguinumber(w->TMSFMXGrid2->cells(3, 1)));
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), rows);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid2), cols);

    // Without rows and columns nothing is plotted but the axes.
    w->rowsCheck->setChecked(false);
    w->columnsCheck->setChecked(false);
    EXPECT_TRUE(w->plot.grc->grobjects.empty());
    // Rows with their group overlays.
    w->rowsCheck->setChecked(true);
    w->convexCheck->setChecked(true);
    w->ellipseCheck->setChecked(true);
    w->grouplabelsCheck->setChecked(true);
    int polygons = 0, ellipses = 0, grouplabels = 0;
    for (const grobject &o : w->plot.grc->grobjects) {
        polygons += o.otyp == otype::Polygon;
        ellipses += o.otyp == otype::Ellipse;
        grouplabels += o.text == "north" || o.text == "south";
    }
    EXPECT_EQ(polygons, 2);
    EXPECT_EQ(ellipses, 2);
    EXPECT_EQ(grouplabels, 2);
}

TEST_F(DcaWindowTest, CopyPutsTheTabOnShowOnTheClipboard) {
    Tdialogrecorder rec;
    TdetrendForm *w = openandrun(random_data);
    ASSERT_NE(w, nullptr);
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    ASSERT_EQ(w->TabControl1->count(), 3);
    EXPECT_EQ(w->TabControl1->tabText(1), "Row scores");
    EXPECT_EQ(w->TabControl1->tabText(2), "Column scores");
    const Tresultgrid *grids[] = {nullptr, w->TMSFMXGrid1, w->TMSFMXGrid2};
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        clipboard->clear();
        w->TabControl1->setCurrentIndex(tab);
        w->copyButton->click();
        if (grids[tab]) {
            const std::string text = gridtotext(*grids[tab]);
            EXPECT_EQ(clipboard->text().toStdString(), text);
            EXPECT_EQ(text.substr(0, 7), "\tAxis 1");
            EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        } else {
            EXPECT_EQ(clipboard->image().size(), w->plot.bitmap.size());
        }
    }
}

TEST_F(DcaWindowTest, SelectionSizes) {
    struct Case {
        int rows, cols;
        bool accepted;
    };
    for (const Case c : {Case{4, 2, true}, Case{3, 2, false}, Case{4, 1, false}, Case{3, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        deletewindows([](QWidget *w) { return dynamic_cast<TdetrendForm *>(w) != nullptr; });
        Tdialogrecorder rec;
        Table t(static_cast<std::size_t>(c.rows), std::vector<double>(static_cast<std::size_t>(c.cols)));
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < c.cols; ++j)
                t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 1 + (i * 3 + j * 5) % 4;
        TdetrendForm *w = openandrun(t);
        if (c.accepted) {
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(rec.errors().empty() || rec.errors()[0].rfind("Eigenanalysis failed for axis ", 0) == 0);
        } else {
            EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 4 rows and 2 coumns required"});
            EXPECT_TRUE(w == nullptr || !w->isVisible());
        }
    }
}

TEST_F(DcaWindowTest, RowWithoutPositiveValuesHasEmptyCells) {
    Tdialogrecorder rec;
    Table t = random_data;
    t.insert(t.begin() + 4, std::vector<double>(t[0].size(), 0.0));
    TdetrendForm *w = openandrun(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 5), "r5");
    expectgrid(*w->TMSFMXGrid1, random_s26_rows, {5});
    expecteigenvalues(*w, random_s26_eig);
    // Not plotted: 18 sample symbols beside the species dots.
    int symbols = 0;
    for (const grobject &o : w->plot.grc->grobjects)
        symbols += o.otyp != otype::Dot && o.otyp != otype::Txt;
    EXPECT_EQ(symbols, 18);
}

// A negative count is refused as correspondence analysis refuses it, with
// the count windows' one message, and an open window keeps its results.
TEST_F(DcaWindowTest, NegativeCountIsRefused) {
    Tdialogrecorder rec;
    TdetrendForm *w = openandrun(random_data);
    ASSERT_NE(w, nullptr);
    const std::string before = w->TMSFMXGrid1->cells(1, 1);
    Table t = random_data;
    t[4][2] = -3;
    openandrun(t);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Negative values not allowed (row r5)"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 1), before);
}

// Rows of one profile (six identical rows; rows that differ by a factor)
// have no variation to ordinate: one message saying so, not a failed
// eigenanalysis, and no empty window behind it on a first run; an open window
// keeps its results.
TEST_F(DcaWindowTest, RowsOfOneProfileAreRefusedWithOneTrueMessage) {
    const std::vector<std::string> refusal{"All rows have the same proportions: no variation to ordinate"};
    const Table cases[] = {{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
                           {{1, 2, 3}, {2, 4, 6}, {1, 2, 3}, {3, 6, 9}}};
    for (const Table &t : cases) {
        Tdialogrecorder rec;
        const TdetrendForm *w = openandrun(t);
        EXPECT_EQ(rec.errors(), refusal);
        EXPECT_TRUE(w == nullptr || !w->isVisible());
    }
    Tdialogrecorder rec;
    TdetrendForm *w = openandrun(random_data);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string before = w->TMSFMXGrid1->cells(1, 1) + w->e1Label->text().toStdString();
    openandrun(cases[0]);
    EXPECT_EQ(rec.errors(), refusal);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 1) + w->e1Label->text().toStdString(), before);
}

// While a run computes, the options that start one, and Close, are disabled;
// the run lets events through between its steps.
TEST_F(DcaWindowTest, OptionsAreDisabledWhileComputing) {
    Tdialogrecorder rec;
    TdetrendForm *w = openandrun(random_data);
    ASSERT_NE(w, nullptr);
    bool seen = false, spin = true, detrend = true, close = false;
    QTimer::singleShot(0, w, [&] {
        seen = w->processing;
        spin = w->MKSpin->isEnabled();
        detrend = w->detrendCheck->isEnabled();
        close = w->closeButton->isEnabled();
    });
    w->MKSpin->setValue(27);
    // The run is a task: the timer fires while it computes.
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(spin);
    EXPECT_FALSE(detrend);
    EXPECT_TRUE(close) << "Close stays at hand";
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->MKSpin->isEnabled());
    EXPECT_TRUE(w->detrendCheck->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
}

TEST_F(DcaWindowTest, HelpShowsTheDcaPage) {
    Tdialogrecorder rec;
    TdetrendForm *w = openandrun(random_data);
    ASSERT_NE(w, nullptr);
    Tmanualfolder manual({"dca.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("dca.html"));
}

} // namespace
