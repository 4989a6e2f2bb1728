// The principal components window as the user reaches it: a data file opened
// in the main window, cells selected, the menu command, and the window's
// tables, plots, buttons and messages. Expected numbers come from R.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sheet/document.h"
#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "graph/graphexport.h"
#include "ordination/pcaUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/windowhelpers.h"
#include "platform/resultgrid.h"
#include "platform/rtlrandom.h"
#include "support/analysiswindowfixture.h"
#include "support/mainformfixture.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"
#include "support/svglabels.h"

namespace {

using Table = std::vector<std::vector<double>>;

// Eight objects, three variables and a group column "Site" of two groups; "?"
// (NaN here) marks a missing cell.
// Reference, R 4.x:
//   x <- matrix(c(2.1,3.4,1.0, 3.5,2.9,2.2, 4.0,5.1,2.9, 5.2,4.4,3.7, 6.1,6.8,4.0,
//                 7.3,6.0,5.5, 8.0,8.2,5.1, 9.4,7.7,6.6), ncol=3, byrow=TRUE)
//   p <- prcomp(x); p$sdev^2; 100*p$sdev^2/sum(p$sdev^2); p$rotation; p$x; cor(x, p$x)
// Every rotation column already has a non-negative sum, so no sign changes.
const Table data8 = {{2.1, 3.4, 1.0}, {3.5, 2.9, 2.2}, {4.0, 5.1, 2.9}, {5.2, 4.4, 3.7},
                     {6.1, 6.8, 4.0}, {7.3, 6.0, 5.5}, {8.0, 8.2, 5.1}, {9.4, 7.7, 6.6}};
const std::vector<double> eigen8 = {12.5766482819178762, 0.6524414057360933, 0.0357317409174525};
const std::vector<double> percent8 = {94.81204364220635, 4.91858416073950, 0.26937219705415};
const Table rotation8 = {{0.691747436901228, -0.297782080063777, -0.657883968746368},
                         {0.514815279211235, 0.842220128101342, 0.160095234506268},
                         {0.506409628493810, -0.449434187188569, 0.735906379612863}};
const Table scores8 = {{-5.059506496058422, 0.542837749377580, -0.0935544985198642},
                       {-3.740776169809747, -0.834488251388661, -0.2115520164824765},
                       {-1.907822097148749, 0.554901059370404, 0.3268499807871340},
                       {-1.032968165520092, -0.751538876127922, 0.0140476578273960},
                       {0.977084086346121, 0.866955303101329, 0.0269525626545682},
                       {2.154943229999322, -0.838310576239130, 0.2132751819732074},
                       {3.569196198697374, 0.985899924414605, -0.1893966320806056},
                       {5.039849413494192, -0.526256332508205, -0.0866222361593594}};
const Table correlation8 = {{0.993963504081718, -0.0974562595077975, -0.0503868041886062},
                            {0.936948304367606, 0.3491227241449772, 0.0155305643251563},
                            {0.977362403642287, -0.1975641220975111, 0.0757043565880548}};
const char *const names8[] = {"a", "b", "c", "d", "e", "f", "g", "h"};

double number(const std::string &cell) {
    bool ok = false;
    const double v = QString::fromStdString(cell).replace(',', '.').toDouble(&ok);
    EXPECT_TRUE(ok) << "'" << cell << "'";
    return v;
}

// A grid cell written with p significant digits against the exact value.
void expectcell(const Tresultgrid &g, int col, int row, double exact, int digits) {
    const double shown = number(g.cells(col, row));
    EXPECT_NEAR(shown, exact, 0.5 * std::pow(10.0, 1 - digits) * std::fabs(exact) + 1e-12)
        << "cell (" << col << ", " << row << ")";
}

void expecttable(const Tresultgrid &g, const Table &exact, int digits) {
    ASSERT_EQ(g.rowcount(), static_cast<int>(exact.size()) + 1);
    ASSERT_EQ(g.colcount(), static_cast<int>(exact[0].size()) + 1);
    for (std::size_t r = 0; r < exact.size(); ++r)
        for (std::size_t c = 0; c < exact[r].size(); ++c)
            expectcell(g, static_cast<int>(c) + 1, static_cast<int>(r) + 1, exact[r][c], digits);
}

class PcaWindowTest : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // Group column 4 ("Site": left for the first half of the rows, right for
    // the rest), numeric columns from 5, rows from 3 named a, b, ...
    static void filldata(Tsheet &s, const Table &x, const std::vector<std::string> &colnames) {
        if (s.colcount() < 6 + static_cast<int>(colnames.size()))
            s.setcolcount(6 + static_cast<int>(colnames.size()));
        s.setcell(4, typerow, "Group");
        s.setcell(4, colnamerow, "Site");
        for (std::size_t j = 0; j < colnames.size(); ++j)
            s.setcell(5 + static_cast<int>(j), colnamerow, colnames[j]);
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            const bool left = 2 * i < x.size();
            s.setcell(namecol, row, std::string(1, static_cast<char>('a' + i)));
            s.setcell(colorcol, row, left ? "Red" : "Blue");
            s.setcell(symbolcol, row, left ? "Square" : "O");
            s.setcell(4, row, left ? "left" : "right");
            for (std::size_t j = 0; j < x[i].size(); ++j)
                s.setcell(5 + static_cast<int>(j), row,
                          std::isnan(x[i][j]) ? "?" : floattostrg(x[i][j], 15));
        }
    }

    // The whole road: a native data file, File > Open, the cells selected in
    // the view, the menu command.
    TpcaForm *openandrun(const Table &x, const std::vector<std::string> &colnames = {"Length", "Width", "Depth"}) {
        Tdocument doc;
        initializesheet(doc.sheet);
        filldata(doc.sheet, x, colnames);
        const std::string path = dir.filePath(QStringLiteral("pca.dat")).toStdString();
        {
            const std::string bytes = writezorvtext(doc);
            QFile f(QString::fromStdString(path));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        EXPECT_TRUE(form->openfile(path));
        selectcells(4, firstdatarow, 4 + static_cast<int>(colnames.size()),
                    firstdatarow + static_cast<int>(x.size()) - 1);
        return runmenu();
    }

    TpcaForm *runmenu() {
        auto *action = form->findChild<QAction *>(QStringLiteral("MenuItemPCA"));
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action && action->isEnabled());
        if (action)
            action->trigger();
        // The computation runs as a task: its results come at the hand-back.
        if (TpcaForm *w = window()) {
            EXPECT_TRUE(waitidle(*w));
        }
        return window();
    }

    // The window the form finder would give, without making one.
    static TpcaForm *window() {
        TpcaForm *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = dynamic_cast<TpcaForm *>(w))
                found = t;
        return found;
    }

    // The window before the first run, so its options can be set.
    TpcaForm *newwindow() { return openform<TpcaForm>(form.get()); }

    QTemporaryDir dir;
};

TEST_F(PcaWindowTest, FromTheDataFileThroughTheMenuToTheThreeTables) {
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun(data8);
    ASSERT_NE(pca, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(pca->isVisible());
    EXPECT_EQ(pca->windowTitle(), "Principal components analysis");
    EXPECT_FALSE(pca->missingCombo->isEnabled()) << "nothing missing";
    EXPECT_TRUE(pca->groupsCombo->isEnabled()) << "two groups";

    const Tresultgrid &summary = *pca->summaryGrid;
    ASSERT_EQ(summary.colcount(), 3);
    ASSERT_EQ(summary.rowcount(), 4);
    EXPECT_EQ(summary.cells(0, 0), "PC");
    EXPECT_EQ(summary.cells(1, 0), "Eigenvalue");
    EXPECT_EQ(summary.cells(2, 0), "% variance");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(summary.cells(0, i), std::to_string(i));
        expectcell(summary, 1, i, eigen8[static_cast<std::size_t>(i - 1)], 6);
        expectcell(summary, 2, i, percent8[static_cast<std::size_t>(i - 1)], 5);
    }

    const Tresultgrid &scores = *pca->TMSFMXGrid1;
    expecttable(scores, scores8, 5);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(scores.cells(0, i), names8[i - 1]);
    EXPECT_EQ(scores.cells(1, 0), "PC 1");
    EXPECT_EQ(scores.cells(3, 0), "PC 3");

    const Tresultgrid &loadings = *pca->TMSFMXGrid2;
    expecttable(loadings, rotation8, 5);
    EXPECT_EQ(loadings.cells(0, 1), "Length");
    EXPECT_EQ(loadings.cells(0, 3), "Depth");

    // Axis lists and their first choices.
    EXPECT_EQ(pca->pc1Combo->count(), 3);
    EXPECT_EQ(pca->pc1Combo->itemText(2), "PC 3");
    EXPECT_EQ(pca->pc1Combo->currentIndex(), 0);
    EXPECT_EQ(pca->pc2Combo->currentIndex(), 1);
    EXPECT_EQ(pca->compoCombo->currentIndex(), 0);

    // "Correlations" refills the table with the correlations of variables and
    // scores; another component changes the plot but not the table.
    pca->corrRadio->setChecked(true);
    expecttable(loadings, correlation8, 5);
    const std::string before = gridtotext(loadings);
    pca->compoCombo->setCurrentIndex(1);
    EXPECT_EQ(gridtotext(loadings), before);
    EXPECT_EQ(pca->plot2.grc->ylabeltext, "Correlation");

    // "Eigenvalue scale" divides each score column by the root of its eigenvalue.
    pca->scaleCheck->setChecked(true);
    expectcell(scores, 2, 1, scores8[0][1] / std::sqrt(eigen8[1]), 5);
}

TEST_F(PcaWindowTest, CopyPutsTheTabOnShowOnTheClipboard) {
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun(data8);
    ASSERT_NE(pca, nullptr);
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    struct Tcase {
        int tab;
        const Tresultgrid *grid;
        const QImage *bitmap;
    };
    const Tcase cases[] = {{0, pca->summaryGrid, nullptr},   {1, nullptr, &pca->plot1.bitmap},
                           {2, pca->TMSFMXGrid1, nullptr},   {3, nullptr, &pca->plot2.bitmap},
                           {4, pca->TMSFMXGrid2, nullptr},   {5, nullptr, &pca->plot3.bitmap}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.tab);
        clipboard->clear();
        pca->PageControl1->setCurrentIndex(c.tab);
        pca->copyButton->click();
        if (c.grid) {
            const std::string text = gridtotext(*c.grid);
            EXPECT_EQ(clipboard->text().toStdString(), text);
            EXPECT_EQ(text.substr(0, 3), c.tab == 0 ? "PC\t" : "\tPC");
            EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        } else {
            EXPECT_EQ(clipboard->image().size(), c.bitmap->size());
        }
    }
}

TEST_F(PcaWindowTest, TheScorePlotShowsTheScoresGridWithBiplotAndOverlays) {
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun(data8);
    ASSERT_NE(pca, nullptr);
    pca->PageControl1->setCurrentIndex(1);
    pca->biplotCheck->setChecked(true);
    pca->convexCheck->setChecked(true);
    pca->ellipseCheck->setChecked(true);
    pca->mstCheck->setChecked(true);
    pca->grouplabelsCheck->setChecked(true);
    pca->pc1Combo->setCurrentIndex(0);
    pca->pc2Combo->setCurrentIndex(2);
    const grcontext &g = *pca->plot1.grc;
    EXPECT_EQ(g.xlabeltext, "Component 1");
    EXPECT_EQ(g.ylabeltext, "Component 3");
    EXPECT_TRUE(g.centerAx);
    EXPECT_FALSE(g.frame);

    // The objects in their order: 8 symbols, 3 biplot lines with their names,
    // 8 row labels, 2 hulls, 2 ellipses, 7 tree edges, 2 group labels.
    ASSERT_EQ(g.grobjects.size(), 8u + 6u + 8u + 2u + 2u + 7u + 2u);
    const Tresultgrid &scores = *pca->TMSFMXGrid1;
    for (int i = 1; i <= 8; ++i) {
        const grobject &o = g.grobjects[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(o.otyp, i <= 4 ? otype::Square : otype::Circle) << i;
        EXPECT_EQ(o.Color, i <= 4 ? 0xFFFF0000u : 0xFF0000FFu);
        EXPECT_NEAR(o.x1, number(scores.cells(1, i)), 1e-4 * std::fabs(o.x1)) << i;
        EXPECT_NEAR(o.y1, number(scores.cells(3, i)), 1e-4 * std::fabs(o.y1)) << i;
    }
    // Biplot: length 0.7 times the range of the vertical scores.
    double lo = scores8[0][2], hi = lo;
    for (const auto &r : scores8) {
        lo = std::min(lo, r[2]);
        hi = std::max(hi, r[2]);
    }
    const double L = 0.7 * (hi - lo);
    for (int j = 0; j < 3; ++j) {
        const grobject &line = g.grobjects[8 + 2 * static_cast<std::size_t>(j)];
        const grobject &name = g.grobjects[9 + 2 * static_cast<std::size_t>(j)];
        EXPECT_EQ(line.otyp, otype::Line);
        EXPECT_EQ(line.Color, 0xFF008000u);
        EXPECT_NEAR(line.x2, L * rotation8[static_cast<std::size_t>(j)][0], 1e-9);
        EXPECT_NEAR(line.y2, L * rotation8[static_cast<std::size_t>(j)][2], 1e-9);
        EXPECT_EQ(name.text, (std::vector<std::string>{"Length", "Width", "Depth"})[static_cast<std::size_t>(j)]);
    }
    EXPECT_EQ(g.grobjects[14].otyp, otype::Txt);
    EXPECT_FALSE(g.grobjects[14].visible) << "row labels exist but are off";
    EXPECT_EQ(g.grobjects[22].otyp, otype::Polygon);
    EXPECT_EQ(g.grobjects[23].otyp, otype::Polygon);
    EXPECT_EQ(g.grobjects[24].otyp, otype::Ellipse);
    EXPECT_EQ(g.grobjects[26].otyp, otype::Line);
    EXPECT_EQ(g.grobjects[33].text, "left");
    EXPECT_EQ(g.grobjects[34].text, "right");

    // SVG export of the plot: a well-formed file with both hulls.
    const std::string svg = dir.filePath(QStringLiteral("scores.svg")).toStdString();
    ASSERT_TRUE(exportgraph(*pca->plot1.grc, svg, Texportkind::svg)) << rec.lasttext();
    QFile f(QString::fromStdString(svg));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QXmlStreamReader xml(bytes);
    int paths = 0, texts = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            paths += xml.name() == QLatin1String("path");
            texts += xml.name() == QLatin1String("text");
        }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GE(paths, 2);
    EXPECT_TRUE(bytes.contains("Depth"));
    EXPECT_TRUE(bytes.contains("right"));
}

// The score plot is drawn when its page opens, with the options chosen
// while another page was on show, and again for a new selection.
TEST_F(PcaWindowTest, TheScorePlotIsDrawnWhenItsPageOpensWithTheLatestOptions) {
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun(data8);
    ASSERT_NE(pca, nullptr);
    ASSERT_EQ(pca->PageControl1->currentIndex(), 0);
    pca->pc2Combo->setCurrentIndex(2);
    pca->scaleCheck->setChecked(true);
    pca->PageControl1->setCurrentIndex(1);
    ASSERT_NE(pca->plot1.grc, nullptr);
    const auto symbols = [pca] {
        std::vector<const grobject *> found;
        for (const grobject &o : pca->plot1.grc->grobjects)
            if (o.otyp == otype::Square || o.otyp == otype::Circle)
                found.push_back(&o);
        return found;
    };
    EXPECT_EQ(pca->plot1.grc->ylabeltext, "Component 3");
    ASSERT_EQ(symbols().size(), 8u);
    EXPECT_NEAR(symbols()[0]->y1, scores8[0][2] / std::sqrt(eigen8[2]), 1e-9);
    EXPECT_FALSE(pca->plot1.bitmap.isNull());

    // A new selection while the plot is on show redraws it at once: the first
    // four rows only.
    selectcells(4, firstdatarow, 7, firstdatarow + 3);
    pca->execute();
    ASSERT_TRUE(waitidle(*pca));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(symbols().size(), 4u);

    // Back on the summary a recompute leaves the plot to the next opening.
    pca->PageControl1->setCurrentIndex(0);
    selectcells(4, firstdatarow, 7, firstdatarow + 7);
    pca->execute();
    ASSERT_TRUE(waitidle(*pca));
    pca->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(symbols().size(), 8u);
}

TEST_F(PcaWindowTest, ScreeAndLoadingsPlotsFollowTheEigenvalueAndLoadingsTables) {
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun(data8);
    ASSERT_NE(pca, nullptr);
    const grcontext &scree = *pca->plot3.grc;
    EXPECT_EQ(scree.xlabeltext, "Component");
    EXPECT_EQ(scree.ylabeltext, "Eigenvalue %");
    EXPECT_EQ(scree.xscalestart, 0);
    EXPECT_EQ(scree.xscaleend, 4);
    EXPECT_EQ(scree.mintick, 5);
    std::vector<double> dots;
    for (const grobject &o : scree.grobjects)
        if (o.otyp == otype::Dot)
            dots.push_back(o.y1);
    ASSERT_EQ(dots.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(dots[k], percent8[k], 1e-9);
    const std::size_t plain = scree.grobjects.size();
    pca->brstickCheck->setChecked(true);
    EXPECT_GT(pca->plot3.grc->grobjects.size(), plain) << "the broken stick is added";

    const grcontext &load = *pca->plot2.grc;
    EXPECT_TRUE(load.xlabels);
    EXPECT_EQ(load.xlabelstringlist, (std::vector<std::string>{"Length", "Width", "Depth"}));
    EXPECT_EQ(load.xscaleend, 4);
    EXPECT_EQ(load.ylabeltext, "Loading");
}

// The vertical bars of a plot as (x, lower, upper), in the order added.
std::vector<std::vector<double>> errorbars(const grcontext &g) {
    std::vector<std::vector<double>> bars;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Vertbarline)
            bars.push_back({o.x1, std::min(o.y1, o.y2), std::max(o.y1, o.y2)});
    return bars;
}

// After a bootstrap the scree plot carries one bar per component spanning
// the interval of the eigenvalue table, and the loadings plot one bar per
// variable spanning the interval of its coefficient on the chosen component;
// "Correlations" has no intervals and shows no bars.
TEST_F(PcaWindowTest, BootstrapIntervalsAreErrorBarsInTheScreeAndLoadingsPlots) {
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun(data8);
    ASSERT_NE(pca, nullptr);
    EXPECT_TRUE(errorbars(*pca->plot3.grc).empty()) << "no bootstrap yet";
    EXPECT_TRUE(errorbars(*pca->plot2.grc).empty()) << "no bootstrap yet";
    pca->bootEdit->setText(QStringLiteral("200"));
    setrandseed(20261212); // the same resamples on every run
    pca->recomputeButton->click();
    ASSERT_TRUE(waitidle(*pca));
    ASSERT_TRUE(pca->result.boot.done);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();

    const Tresultgrid &summary = *pca->summaryGrid;
    const auto scree = errorbars(*pca->plot3.grc);
    ASSERT_EQ(scree.size(), 3u);
    for (int j = 1; j <= 3; ++j) {
        const auto &b = scree[static_cast<std::size_t>(j - 1)];
        EXPECT_EQ(b[0], j);
        EXPECT_NEAR(b[1], number(summary.cells(3, j)), 5e-5 * std::max(1.0, b[1])) << "component " << j;
        EXPECT_NEAR(b[2], number(summary.cells(4, j)), 5e-5 * std::max(1.0, b[2])) << "component " << j;
        EXPECT_LE(b[1], percent8[static_cast<std::size_t>(j - 1)] + 1e-9);
        EXPECT_GE(b[2], percent8[static_cast<std::size_t>(j - 1)] - 1e-9);
    }

    for (int c = 1; c <= 2; ++c) {
        SCOPED_TRACE("component " + std::to_string(c));
        pca->compoCombo->setCurrentIndex(c - 1);
        const auto load = errorbars(*pca->plot2.grc);
        ASSERT_EQ(load.size(), 3u);
        for (int k = 1; k <= 3; ++k) {
            const auto &b = load[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(b[0], k);
            EXPECT_EQ(b[1], pca->result.boot.bootloadlo[k][c]);
            EXPECT_EQ(b[2], pca->result.boot.bootloadhi[k][c]);
            EXPECT_LE(b[1], b[2]);
        }
    }
    // The size axis: every coefficient's interval holds its full-data value.
    pca->compoCombo->setCurrentIndex(0);
    for (const auto &b : errorbars(*pca->plot2.grc)) {
        EXPECT_LE(b[1], rotation8[static_cast<std::size_t>(b[0]) - 1][0] + 1e-12);
        EXPECT_GE(b[2], rotation8[static_cast<std::size_t>(b[0]) - 1][0] - 1e-12);
    }

    pca->corrRadio->setChecked(true);
    EXPECT_EQ(pca->plot2.grc->ylabeltext, "Correlation");
    EXPECT_TRUE(errorbars(*pca->plot2.grc).empty());
    pca->coeffRadio->setChecked(true);
    EXPECT_EQ(errorbars(*pca->plot2.grc).size(), 3u);
}

// Numbers below 0.0001 are written with a two-digit exponent, as in every
// result grid: the data of data8 in units 1e4 times larger.
TEST_F(PcaWindowTest, SmallNumbersInTheGridsHaveTwoDigitExponents) {
    Tdialogrecorder rec;
    Table small = data8;
    for (auto &row : small)
        for (double &v : row)
            v *= 1e-4;
    TpcaForm *pca = openandrun(small);
    ASSERT_NE(pca, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const Tresultgrid &summary = *pca->summaryGrid;
    EXPECT_EQ(summary.cells(1, 1), "1" + std::string(1, decimalseparator()) + "25766E-07"); // 12.5766... 1e-8
    EXPECT_EQ(summary.cells(1, 3), "3" + std::string(1, decimalseparator()) + "57317E-10"); // 0.0357317... 1e-8
    EXPECT_EQ(summary.cells(2, 1), "94" + std::string(1, decimalseparator()) + "812");
    EXPECT_EQ(pca->TMSFMXGrid1->cells(3, 1), "-9" + std::string(1, decimalseparator()) + "3554E-06"); // -0.0935545 1e-4
}

TEST_F(PcaWindowTest, TwoRowsGiveOneComponentOnBothAxes) {
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun({{1, 2, 3}, {2, 5, 4}});
    ASSERT_NE(pca, nullptr);
    EXPECT_EQ(pca->pc1Combo->count(), 1);
    EXPECT_EQ(pca->pc2Combo->currentIndex(), 0);
    EXPECT_EQ(pca->summaryGrid->rowcount(), 2);
    EXPECT_EQ(pca->summaryGrid->cells(2, 1), "100");
}

// Messages of the window, each with whether the window opens.
struct MessageCase {
    const char *name;
    Table data;
    std::function<void(TpcaForm &)> options;
    const char *message;
    bool shown;
    int lastcol = 3; // selected numeric columns
};

class PcaMessages : public PcaWindowTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(PcaMessages, AreShownExactly) {
    const MessageCase &c = GetParam();
    Tdialogrecorder rec;
    TpcaForm *fresh = newwindow();
    if (c.options)
        c.options(*fresh);
    std::vector<std::string> names{"Length", "Width", "Depth"};
    names.resize(static_cast<std::size_t>(c.lastcol));
    TpcaForm *pca = openandrun(c.data, names);
    ASSERT_EQ(pca, fresh);
    ASSERT_EQ(rec.errors().size(), 1u) << rec.lasttext();
    EXPECT_EQ(rec.errors()[0], c.message);
    EXPECT_EQ(pca->isVisible(), c.shown);
    EXPECT_EQ(pca->orgarr != nullptr, c.shown) << "a refused selection is released";
}

const double NaN = std::nan("");

INSTANTIATE_TEST_SUITE_P(
    Cases, PcaMessages,
    testing::Values(
        MessageCase{"onerow", {{1, 2, 3}}, {}, "At least 2 rows and 2 columns required", false},
        MessageCase{"onecolumn", {{1}, {2}, {4}}, {}, "At least 2 rows and 2 columns required", false, 1},
        MessageCase{"allconstant", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {}, "Total variance is zero", false},
        // Identical rows whose means do not come out exact (three times 0.1
        // sums to 0.30000000000000004, and so on): no component of rounding
        // noise, and no column of it scaled up to unit variance.
        MessageCase{"identicalrows",
                    {{0.1, 123456.78, 9.1e-7}, {0.1, 123456.78, 9.1e-7}, {0.1, 123456.78, 9.1e-7}},
                    {},
                    "Total variance is zero",
                    false},
        MessageCase{"identicalrowscorrelation",
                    {{0.1, 123456.78, 9.1e-7}, {0.1, 123456.78, 9.1e-7}, {0.1, 123456.78, 9.1e-7}},
                    [](TpcaForm &w) { w.matrixCombo->setCurrentIndex(1); },
                    "Zero variance in column",
                    true},
        MessageCase{"constantcorrelation",
                    {{1, 2, 3}, {2, 2, 5}, {4, 2, 4}},
                    [](TpcaForm &w) { w.matrixCombo->setCurrentIndex(1); },
                    "Zero variance in column",
                    true},
        MessageCase{"emptycolumn", {{1, NaN, 3}, {2, NaN, 5}, {4, NaN, 4}}, {}, "No values for variable Width", true},
        MessageCase{"badbootcount",
                    {{1, 2, 3}, {2, 3, 5}, {4, 2, 4}},
                    [](TpcaForm &w) { w.bootEdit->setText(QStringLiteral("abc")); },
                    "'abc' is not a valid integer value",
                    true},
        MessageCase{"bootwithingroups",
                    {{1, 2, 3}, {2, 3, 5}, {4, 2, 4}, {5, 7, 1}},
                    [](TpcaForm &w) {
                        w.groupsCombo->setCurrentIndex(1);
                        w.bootEdit->setText(QStringLiteral("100"));
                    },
                    "Bootstrapping not yet supported for within- or between-group PCA",
                    true}),
    [](const testing::TestParamInfo<MessageCase> &i) { return std::string(i.param.name); });

TEST_F(PcaWindowTest, BootstrapRefusedInAGroupModeLeavesTwoEmptyColumnsAndResetsTheCount) {
    Tdialogrecorder rec;
    TpcaForm *fresh = newwindow();
    fresh->groupsCombo->setCurrentIndex(1);
    fresh->bootEdit->setText(QStringLiteral("100"));
    TpcaForm *pca = openandrun(data8);
    EXPECT_EQ(pca->bootEdit->text(), "0");
    ASSERT_EQ(pca->summaryGrid->colcount(), 5);
    for (int row = 0; row < pca->summaryGrid->rowcount(); ++row) {
        EXPECT_EQ(pca->summaryGrid->cells(3, row), "");
        EXPECT_EQ(pca->summaryGrid->cells(4, row), "");
    }
}

// The score table makes its texts when they are shown, from the run that
// filled it: a refused selection leaves the earlier rows on show, and the
// next run shows its own rows only.
TEST_F(PcaWindowTest, TheScoreTableShowsTheRowsOfTheLastAcceptedRun) {
    // The first five rows of data8. Reference, R 4.x: prcomp(x[1:5, ]) with x
    // as above; PC3's rotation sums to -0.18, so its scores are negated to
    // follow the non-negative sum of coefficients.
    const Table scores5 = {{-2.855275433476912, -0.721051444605645, -0.0767268741403060},
                           {-1.670113918018536, 0.777401624363059, -0.0822570074732215},
                           {0.298194599794338, -0.484500782680384, 0.2544385431407547},
                           {1.040730023097287, 0.922883185879300, 0.0597297601300628},
                           {3.186464728603825, -0.494732582956331, -0.1551844216572915}};
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun(data8);
    ASSERT_NE(pca, nullptr);
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    const Tresultgrid &scores = *pca->TMSFMXGrid1;

    // The group column alone holds no numbers.
    selectcells(4, firstdatarow, 4, firstdatarow + 7);
    runmenu();
    EXPECT_EQ(rec.errors().size(), 1u);
    expecttable(scores, scores8, 5);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(scores.cells(0, i), names8[i - 1]);

    selectcells(4, firstdatarow, 7, firstdatarow + 4);
    runmenu();
    EXPECT_EQ(rec.errors().size(), 1u) << rec.lasttext();
    expecttable(scores, scores5, 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(scores.cells(0, i), names8[i - 1]);
    EXPECT_EQ(scores.cells(0, 0), "");
    EXPECT_EQ(scores.cells(2, 0), "PC 2");
    const std::string text = gridtotext(scores);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
}

TEST_F(PcaWindowTest, RecomputeWorksAgainAfterAFailure) {
    // Each group's rows are equal: the within-group residuals have no
    // variance at all, while the whole sample has.
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun({{1, 2, 3}, {1, 2, 3}, {4, 6, 5}, {4, 6, 5}});
    ASSERT_NE(pca, nullptr);
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    const std::string shown = gridtotext(*pca->summaryGrid);

    pca->groupsCombo->setCurrentIndex(1);
    pca->recomputeButton->click();
    ASSERT_TRUE(waitidle(*pca));
    ASSERT_EQ(rec.errors(), (std::vector<std::string>{"Total variance is zero"}));
    EXPECT_EQ(pca->err, PCA_FAILED);
    EXPECT_EQ(gridtotext(*pca->summaryGrid), shown) << "the tables stay as they were";
    EXPECT_TRUE(pca->isVisible());

    pca->groupsCombo->setCurrentIndex(0);
    pca->matrixCombo->setCurrentIndex(1);
    pca->recomputeButton->click();
    ASSERT_TRUE(waitidle(*pca));
    EXPECT_EQ(rec.errors().size(), 1u) << rec.lasttext();
    EXPECT_EQ(pca->err, PCA_OK);
    EXPECT_NE(gridtotext(*pca->summaryGrid), shown) << "the correlation matrix was analysed";
}

TEST_F(PcaWindowTest, TheBootstrapKeepsTheWindowBusyUntilItEnds) {
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun(data8);
    ASSERT_NE(pca, nullptr);
    pca->bootEdit->setText(QStringLiteral("300"));
    struct {
        bool ran = false, processing = false, closeenabled = false, recomputeenabled = true, progress = false;
    } seen;
    // Runs while the bootstrap computes.
    QTimer::singleShot(0, pca, [&] {
        seen.ran = true;
        seen.processing = pca->processing;
        seen.closeenabled = pca->closeButton->isEnabled();
        seen.recomputeenabled = pca->recomputeButton->isEnabled();
        seen.progress = pca->TMSFMXProgressBar1->isVisible();
        form->findChild<QAction *>(QStringLiteral("MenuItemPCA"))->trigger(); // ignored meanwhile
    });
    pca->recomputeButton->click();
    // The bootstrap runs as a task: the timer fires while it runs.
    ASSERT_TRUE(waitidle(*pca));
    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.processing);
    EXPECT_TRUE(seen.closeenabled) << "Close stays at hand";
    EXPECT_FALSE(seen.recomputeenabled);
    EXPECT_TRUE(seen.progress);
    EXPECT_EQ(window(), pca);
    EXPECT_TRUE(pca->isVisible());

    EXPECT_FALSE(pca->processing);
    EXPECT_TRUE(pca->closeButton->isEnabled());
    EXPECT_TRUE(pca->recomputeButton->isEnabled());
    EXPECT_FALSE(pca->TMSFMXProgressBar1->isVisible());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    const Tresultgrid &summary = *pca->summaryGrid;
    ASSERT_EQ(summary.colcount(), 5);
    EXPECT_EQ(summary.cells(3, 0), "Eig 2.5%");
    EXPECT_EQ(summary.cells(4, 0), "Eig 97.5%");
    for (int i = 1; i <= 3; ++i) {
        const double lo = number(summary.cells(3, i)), hi = number(summary.cells(4, i));
        EXPECT_LE(0.0, lo) << i;
        EXPECT_LE(lo, hi) << i;
        EXPECT_LE(hi, 100.0) << i;
    }
}

TEST_F(PcaWindowTest, HelpShowsThePcaPageOrSaysPlainlyThatItIsMissing) {
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun(data8);
    ASSERT_NE(pca, nullptr);
    {
        Tmanualfolder manual; // without pages
        pca->helpButton->click();
        const auto helps = pca->findChildren<ThelpForm *>();
        ASSERT_EQ(helps.size(), 1);
        EXPECT_TRUE(helps[0]->WebBrowser1->toPlainText().contains("The manual page pca.html is not available."));
        delete helps[0];
    }
    Tmanualfolder manual({"pca.html"});
    pca->helpButton->click();
    const auto helps = pca->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("pca.html"));
    EXPECT_TRUE(rec.shown().empty());
}


// A biplot of sixty variables: the names at the vectors' ends smeared into
// one block. Each name drawn now stands clear of the others, of the
// vectors and of the points, inside the picture, and the names left out
// are counted in the note.
TEST_F(PcaWindowTest, SixtyVectorNamesStandClearOrAreCounted) {
    Table x(20, std::vector<double>(60));
    std::vector<std::string> names;
    for (int j = 0; j < 60; ++j)
        names.push_back("Species " + floattostr(j + 1));
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 60; ++j)
            x[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                10 + std::sin(0.7 * i + 1.3 * j * j) + 0.05 * i * (j % 5);
    Tdialogrecorder rec;
    TpcaForm *pca = openandrun(x, names);
    ASSERT_NE(pca, nullptr);
    pca->PageControl1->setCurrentIndex(1);
    pca->biplotCheck->setChecked(true);
    grcontext &g = *pca->plot1.grc;
    EXPECT_EQ(svglabelfault(g), "");
    const std::string svg = g.svgfile;
    int named = 0;
    for (int j = 1; j <= 60; ++j)
        named += svg.find(">Species " + floattostr(j) + "<") != std::string::npos;
    EXPECT_GT(named, 5);
    EXPECT_GE(svgdroppedcount(svg), 60 - named);
    keepscreenshot(*pca, "pca-biplot-sixty.png");
}

} // namespace
