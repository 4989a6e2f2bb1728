// Multivariate > Ordination > "Seriation" as the user reaches it: a
// presence-absence block selected, the menu command, the seriated grid with
// its black and white cells, the criterion and the Monte Carlo labels in
// both modes, Copy, Help, and "Save as SVG" with its failure.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <optional>
#include <string>
#include <vector>

#include "ordination/seriationUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/helpUnit.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/darktheme.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"

namespace {

using Cells = std::vector<std::vector<const char *>>;

std::string readall(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

class SeriationWindowTest : public AnalysisWindowFixture<TseriationForm> {
  protected:
    SeriationWindowTest() : AnalysisWindowFixture("MenuItemSeriation") {}

    void table(const Cells &rows) {
        for (std::size_t j = 0; j < rows[0].size(); ++j) {
            std::vector<const char *> cells;
            for (const auto &r : rows)
                cells.push_back(r[j]);
            column(firstdatacol + static_cast<int>(j), ("c" + std::to_string(j + 1)).c_str(), cells);
        }
        for (std::size_t i = 0; i < rows.size(); ++i)
            draftof(*form)->setcell(namecol, firstdatarow + static_cast<int>(i), ("r" + std::to_string(i + 1)).c_str());
        selectcells(firstdatacol, firstdatarow, firstdatacol - 1 + static_cast<int>(rows[0].size()),
                    firstdatarow + static_cast<int>(rows.size()) - 1);
    }
    // Seriated (constrained): r2, r1, r3, r4, every run unbroken. 0.5 is a
    // presence; "?" is an absence.
    void sample() {
        table({{"0", "1", "0.5", "0", "0"}, {"1", "1", "0", "0", "0"}, {"0", "0", "1", "3", "1"},
               {"0", "0", "0", "?", "1"}});
    }
};

// The colour at the centre of a cell as the grid paints it.
QRgb cellpixel(Tresultgrid &g, int col, int row) {
    const QImage image = g.viewport()->grab().toImage();
    const QRect r = g.visualRect(g.model()->index(row, col));
    return image.pixel(image.width() * r.center().x() / g.viewport()->width(),
                       image.height() * r.center().y() / g.viewport()->height());
}

TEST_F(SeriationWindowTest, FromTheMenuInBothModes) {
    Tdialogrecorder rec;
    sample();
    TseriationForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(w->windowTitle(), "Seriation");
    EXPECT_TRUE(w->constrainedRadio->isChecked());

    Tresultgrid &g = *w->seriGrid;
    ASSERT_EQ(g.colcount(), 6);
    ASSERT_EQ(g.rowcount(), 5);
    const std::vector<std::string> rows = {"r2", "r1", "r3", "r4"};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(g.cells(0, i), rows[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(g.cells(1, 0), "c1");
    EXPECT_EQ(g.cells(1, 1), "1");
    EXPECT_EQ(g.cells(3, 2), "0.5");
    EXPECT_EQ(g.cells(4, 3), "3");
    EXPECT_EQ(g.cells(4, 4), "0"); // "?"
    EXPECT_EQ(g.columnWidth(0), 64);
    EXPECT_EQ(g.columnWidth(1), 20);
    EXPECT_EQ(g.rowHeight(0), 64);
    EXPECT_EQ(g.rowHeight(1), 20);
    EXPECT_EQ(qRgb(0, 0, 0), (cellpixel(g, 1, 1) & 0xFFFFFF) | 0xFF000000u);
    EXPECT_EQ(qRgb(0, 0, 0), cellpixel(g, 3, 2) | 0xFF000000u);
    EXPECT_EQ(qRgb(0, 0, 0), cellpixel(g, 4, 3) | 0xFF000000u);
    EXPECT_EQ(qRgb(255, 255, 255), cellpixel(g, 4, 4) | 0xFF000000u);

    EXPECT_EQ(w->critLabel->text(), "1");
    for (QLabel *l : {w->meanLabel, w->stdLabel, w->zLabel, w->pLabel}) {
        EXPECT_TRUE(l->isVisible());
        EXPECT_FALSE(l->text().isEmpty());
        EXPECT_NE(l->text(), "NA");
    }

    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));

    // Unconstrained: the columns move too and the comparison is hidden.
    w->unconstrainedRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->meanLabel->isVisible());
    EXPECT_FALSE(w->pLabel->isVisible());
    EXPECT_FALSE(w->result.montecarlo);
    EXPECT_EQ(w->critLabel->text(), "1");
    w->constrainedRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->meanLabel->isVisible());
    EXPECT_EQ(g.cells(1, 0), "c1");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The grid shows each value, also beyond the int range: 1e300 is not shown
// as 2147483647 (the missing value's number) nor -1e300 as -2147483648;
// empty and "?" cells are absences and show 0. Rows by their
// mean presence: r1 (1), r2 (1.5), r3 (none).
TEST_F(SeriationWindowTest, HugeValuesAndMissingCellsShowWhatTheyAre) {
    Tdialogrecorder rec;
    table({{"1e300", ""}, {"2.5e9", "5"}, {"-1e300", "?"}});
    TseriationForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    Tresultgrid &g = *w->seriGrid;
    ASSERT_EQ(g.rowcount(), 4);
    const char *const want[3][2] = {{"1E300", "0"}, {"2500000000", "5"}, {"-1E300", "0"}};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(g.cells(0, i), "r" + std::to_string(i));
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(g.cells(j, i), want[i - 1][j - 1]) << i << "," << j;
    }
    EXPECT_EQ(qRgb(0, 0, 0), cellpixel(g, 1, 1) | 0xFF000000u);
    EXPECT_EQ(qRgb(255, 255, 255), cellpixel(g, 1, 3) | 0xFF000000u);
    EXPECT_EQ(qRgb(255, 255, 255), cellpixel(g, 2, 3) | 0xFF000000u);
    const std::string copied = gridtotext(g);
    EXPECT_EQ(copied.find("2147483647"), std::string::npos) << copied;
    EXPECT_EQ(copied.find("2147483648"), std::string::npos) << copied;
}

// Fractions are presences wherever the matrix is shown: 4 x 4 with eight
// presences, four of them 0.5 or 0.25. Rows already in increasing order of
// mean position (1.5, 2, 3, 3.5), so constrained they stay; by hand the
// ranges are 2 + 3 + 3 + 2 = 10 with 1 + 1 embedded absences, criterion
// 1 - 2/10 = 0.8. The grid reads the fractions, paints all eight cells
// black and the rest white, and the drawing has eight squares (before,
// the fractions read 0 and were white, with four squares).
TEST_F(SeriationWindowTest, FractionsAreShownDrawnAndSavedAsPresences) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    QTemporaryDir dir;
    const Cells cells = {{"1", "0.5", "0", "0"}, {"0.25", "0", "1", "0"}, {"0", "0.5", "0", "1"}, {"0", "0", "0.5", "1"}};
    table(cells);
    TseriationForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->critLabel->text(), "0.8");
    Tresultgrid &g = *w->seriGrid;
    int black = 0;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(g.cells(0, i), "r" + std::to_string(i));
        for (int j = 1; j <= 4; ++j) {
            const std::string v = cells[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            EXPECT_EQ(g.cells(j, i), v) << i << "," << j;
            const bool present = v != "0";
            EXPECT_EQ(cellpixel(g, j, i) | 0xFF000000u, present ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << i << "," << j;
            black += present;
        }
    }
    EXPECT_EQ(black, 8);
    keepscreenshot(*w, "seriation_fractions.png");
    const QString path = dir.filePath(QStringLiteral("fractions.svg"));
    files.queue(Tfilechoice{path.toStdString(), 1});
    w->saveButton->click();
    const std::string svg = readall(path);
    std::size_t squares = 0;
    for (std::size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1))
        ++squares;
    EXPECT_EQ(squares, 8u);
    EXPECT_NE(svg.find("<rect x=\"232\" y=\"102\""), std::string::npos); // row 1, column 2: 0.5
    EXPECT_NE(svg.find("<rect x=\"212\" y=\"122\""), std::string::npos); // row 2, column 1: 0.25
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Under a dark desktop theme the grid keeps its reading: a presence in the
// palette's text colour, an absence in its background (under a light theme
// black and white), never the other way round, so that present cells stand
// out from the dark grid.
TEST_F(SeriationWindowTest, UnderADarkThemePresencesStandOutFromTheBackground) {
    const Tdarktheme theme;
    const QRgb text = theme.dark.color(QPalette::Text).rgb(), base = theme.dark.color(QPalette::Base).rgb();
    const Cells cells = {{"1", "0.5", "0", "0"}, {"0.25", "0", "1", "0"}, {"0", "0.5", "0", "1"}, {"0", "0", "0.5", "1"}};
    table(cells);
    TseriationForm *w = runidle();
    ASSERT_NE(w, nullptr);
    Tresultgrid &g = *w->seriGrid;
    int present = 0, absent = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            const bool presence = std::string(cells[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]) != "0";
            EXPECT_EQ(cellpixel(g, j, i) | 0xFF000000u, presence ? text : base) << i << "," << j;
            ++(presence ? present : absent);
        }
    EXPECT_EQ(present, 8);
    EXPECT_EQ(absent, 8);
    keepscreenshot(*w, "seriation_dark.png");
}

TEST_F(SeriationWindowTest, TooSmallASelectionIsRefused) {
    Tdialogrecorder rec;
    table({{"1"}, {"0"}, {"1"}});
    const TseriationForm *w = runidle();
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 2 rows and 2 columns required"});
}

TEST_F(SeriationWindowTest, HelpShowsTheWindowsManualPage) {
    Tdialogrecorder rec;
    Tmanualfolder manual({"seriation.html"});
    sample();
    TseriationForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("seriation.html"));
}

TEST_F(SeriationWindowTest, SaveAsSvgWritesTheSeriatedMatrix) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seriated"));
    table({{"0", "1", "1"}, {"1", "1", "0"}, {"0", "0", "1"}});
    draftof(*form)->setcell(firstdatacol, colnamerow, "<&>");
    draftof(*form)->setcell(namecol, firstdatarow, "\xC3\x96lund");
    TseriationForm *w = runidle();
    ASSERT_NE(w, nullptr);
    files.queue(std::nullopt); // Cancel writes nothing
    w->saveButton->click();
    EXPECT_FALSE(QFile::exists(path));
    files.queue(Tfilechoice{path.toStdString(), 1});
    w->saveButton->click();
    ASSERT_EQ(files.asked().size(), 2u);
    EXPECT_TRUE(files.asked()[1].save);
    ASSERT_EQ(files.asked()[1].request.filters.size(), 1u);
    EXPECT_EQ(files.asked()[1].request.filters[0].description, "SVG (*.svg)");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Name as typed, no extension added; the grid's names in seriated order.
    const std::string svg = readall(path);
    Tstrings cols, rows;
    for (int j = 1; j <= 3; ++j)
        cols.push_back(w->seriGrid->cells(j, 0));
    for (int i = 1; i <= 3; ++i)
        rows.push_back(w->seriGrid->cells(0, i));
    EXPECT_EQ(rows, (Tstrings{"r2", "\xC3\x96lund", "r3"}));
    EXPECT_EQ(svg, seriationsvg(cols, rows, w->result.data, 3, 3));
    EXPECT_NE(svg.find(">&lt;&amp;&gt;</text>"), std::string::npos);
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    // A failing write leaves the earlier file and says why.
    setsavefault([](const std::string &) { return std::optional<std::string>("No space left on device"); });
    files.queue(Tfilechoice{path.toStdString(), 1});
    w->saveButton->click();
    setsavefault({});
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Cannot create file \"" + path.toStdString() + "\". No space left on device"});
    EXPECT_EQ(readall(path), svg);
}

// Six identical full rows: every shuffle is the same matrix, so the random
// criteria have no spread and z = (mean - crit)/sd is 0/0. Z and p(random)
// are shown as not available, not as 0 and 1.
TEST_F(SeriationWindowTest, IdenticalRowsShowZAndPAsNotAvailable) {
    Tdialogrecorder rec;
    table({{"1", "1", "1"}, {"1", "1", "1"}, {"1", "1", "1"}, {"1", "1", "1"}, {"1", "1", "1"}, {"1", "1", "1"}});
    TseriationForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->stdLabel->text(), "0");
    EXPECT_EQ(w->zLabel->text(), "NA");
    EXPECT_EQ(w->pLabel->text(), "NA");
}

} // namespace
