// The Unitary Associations window's pages about taxa, clique statistics, the
// graphs and the UA table, driven from the menu through Compute: the grids as
// worked by hand, every check box and selector redrawing its graph, "Graph
// settings" waiting for the first drawing, the UA table's options, "Save as
// SVG" (valid XML, atomic, a golden file), Copy on every page and Print.
//
// The data: taxa A..D in five sections, youngest sample first,
//   S1: a1 A, a2 C   S2: b1 D, b2 B   S3: c1 A B   S4: d1 C D   S5: e1 D, e2 A
// A and B co-occur only in S3, C and D only in S4; C lies below A (S1), B
// below D (S2) and A below D (S5), so C, A, D run upwards while C and D
// co-occur; no pair is seen in both orders. The two
// cliques {A, B} and {C, D} contradict each other with 1 and 2 pairs, a
// weight of 1^2/2 = 0.5 for each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "stratigraphy/unitaryUnit.h"
#include "stratigraphy/unitarypagesUnit.h"
#include "stratigraphy/unitarytable.h"
#include "support/analysiswindowfixture.h"
#include "support/menusweep.h"
#include "support/screenshot.h"
#include "unitaryfixture.h"

namespace {

std::string readfile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The exit code of a tool on a file, or -1 when the tool is missing.
int tool(const QString &program, const QStringList &args) {
    if (QStandardPaths::findExecutable(program).isEmpty())
        return -1;
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return p.exitCode();
}

std::size_t objects(const Tplotpage &p) { return p.grc ? p.grc->grobjects.size() : 0; }

class UnitaryTaxaWindowTest : public UnitaryFiveSectionsFixture {};

TEST_F(UnitaryTaxaWindowTest, TaxaGridsStatisticsAndGraphsAfterCompute) {
    Tdialogrecorder rec;
    TunitaryForm *w = openfive();
    ASSERT_NE(w, nullptr);
    Tuaresultpages &p = *w->uapages;
    // Before the first run no graph exists: settings wait, a resize draws
    // nothing.
    for (QPushButton *b : {p.graphsetButton1, p.graphsetButton2, p.graphsetButton3, p.graphsetButton4})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(p.uasaveButton->isEnabled());
    w->resize(700, 560);
    QApplication::processEvents();
    EXPECT_EQ(p.plot1.grc, nullptr);

    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    for (QPushButton *b : {p.graphsetButton1, p.graphsetButton2, p.graphsetButton3, p.graphsetButton4})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(p.uasaveButton->isEnabled());

    EXPECT_EQ(gridrows(*p.cooccurGrid),
              (Trows{{"Taxon 1", "Taxon 2", "Cooccurrences", "Superpositions", "Ratio", "FAD tax 1 (sol)"},
                     {"B", "A", "1", "1", "1", "c1"},
                     {"D", "C", "1", "1", "1", "d1"}}));
    EXPECT_EQ(gridrows(*p.virtualedgesGrid), (Trows{{"Taxon 1", "Taxon 2", "Frequency"}}));
    EXPECT_EQ(gridrows(*p.taxfreqGrid),
              (Trows{{"Taxon", "Localities"}, {"A", "3"}, {"B", "2"}, {"C", "2"}, {"D", "3"}}));
    const Trows stats = gridrows(*p.statsGrid);
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0], (std::vector<std::string>{"Clique", "Z", "Zfrac", "D", "Dfrac", "V", "Vfrac", "C", "Cfrac"}));
    for (int r : {1, 2}) {
        EXPECT_EQ(stats[static_cast<std::size_t>(r)][1], "0");
        EXPECT_EQ(stats[static_cast<std::size_t>(r)][5], "0");
        EXPECT_EQ(stats[static_cast<std::size_t>(r)][7], "0.5");
        EXPECT_EQ(stats[static_cast<std::size_t>(r)][8], "0.25");
    }
    // Distribution: the spin box up to N, the label naming the taxon.
    EXPECT_EQ(p.taxdistribSpin->maximum(), 4);
    EXPECT_EQ(p.taxLabel2->text().toStdString(), "A");
    p.taxdistribSpin->setValue(3);
    EXPECT_EQ(p.taxLabel2->text().toStdString(), "C");
    EXPECT_EQ(p.taxLabel3->text().toStdString(), "");
    const int u = static_cast<int>(w->uadata.BGI.size());
    EXPECT_EQ(p.distributionGrid->rowcount(), u + 1);
    EXPECT_EQ(p.distributionGrid->colcount(), 6);
    EXPECT_EQ(gridrows(*p.diachronGrid).size(), 5u);

    // The biostratigraphic graph: 4 labels and the two co-occurrences;
    // superpositions C-A, B-D, A-D add two halves each.
    EXPECT_EQ(objects(p.plot3), 6u);
    p.biostratarcCheck->setChecked(true);
    EXPECT_EQ(objects(p.plot3), 12u);
    p.biostratCombo->setCurrentIndex(1); // A: B-A, and the halves of C-A and A-D
    EXPECT_EQ(objects(p.plot3), 9u);
    p.biostratCombo->setCurrentIndex(0);
    EXPECT_EQ(objects(p.plot3), 12u);
    p.biostratedgeCheck->setChecked(false);
    p.biostratarcCheck->setChecked(false);
    EXPECT_EQ(objects(p.plot3), 4u);
    p.biostratcycleCheck->setChecked(true); // no cycle
    EXPECT_EQ(objects(p.plot3), 4u);
    // C below A below D while C and D co-occur: the line D-C and the halves
    // of C-A and A-D in purple.
    p.biostrats3Check->setChecked(true);
    EXPECT_EQ(objects(p.plot3), 9u);
    EXPECT_EQ(p.plot3.grc->grobjects[4].Color, 0xFF800080u);
    p.biostratlabelCheck->setChecked(true);
    EXPECT_EQ(p.plot3.grc->grobjects[0].text, "A");

    // The graph of cliques: two labels and the contradicted superposition.
    EXPECT_GT(objects(p.plot1), 2u);
    p.contraCheck->setChecked(false);
    EXPECT_EQ(objects(p.plot1), 2u);
    p.contraCheck->setChecked(true);
    const std::size_t all = objects(p.plot1);
    p.maxcliqCombo->setCurrentIndex(2);
    EXPECT_EQ(objects(p.plot1), all);
    EXPECT_EQ(p.maxcliqCombo->count(), 3);
    for (QCheckBox *c : {p.hardCheck, p.noncontraCheck, p.cycleCheck})
        c->toggle();
    EXPECT_GE(objects(p.plot1), all);

    // Reproducibility: one label per UA without the lines.
    p.reprosuperCheck->setChecked(false);
    p.repromergeCheck->setChecked(false);
    EXPECT_EQ(objects(p.plot2), static_cast<std::size_t>(u));
    p.reprosuperCheck->setChecked(true);
    p.repromergeCheck->setChecked(true);
    EXPECT_GE(objects(p.plot2), static_cast<std::size_t>(u));
    // Cumulative: a dot per UA, its axes titled.
    EXPECT_EQ(objects(p.plot4), static_cast<std::size_t>(u));
    EXPECT_EQ(p.plot4.grc->xlabeltext, "Cumulated FADs");
    EXPECT_EQ(p.plot4.grc->ylabeltext, "Cumulated LADs");

    for (auto [main, page, name] :
         {std::tuple{TunitaryForm::taxamain, w->taxa_biostratPage, "unitary_biostrat_graph.png"},
          {TunitaryForm::cliquesgraphmain, w->cliquesgraph_graphPage, "unitary_cliques_graph.png"},
          {TunitaryForm::uasmain, w->uas_reprographPage, "unitary_repro_graph.png"},
          {TunitaryForm::uasmain, w->uas_cumulPage, "unitary_cumulative.png"},
          {TunitaryForm::uasmain, w->uas_tablePage, "unitary_ua_table.png"}}) {
        show(*w, main, page);
        keepscreenshot(*w, name);
    }
    // The graphs hold more than white.
    for (Tplotpage *plot : {&p.plot1, &p.plot2, &p.plot3, &p.plot4}) {
        const QImage img = plot->bitmap.convertToFormat(QImage::Format_RGB32);
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        EXPECT_GT(dark, 20);
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(UnitaryTaxaWindowTest, UATableOptionsSaveCopyAndPrint) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    TunitaryForm *w = openfive();
    ASSERT_NE(w, nullptr);
    Tuaresultpages &p = *w->uapages;
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    const int u = static_cast<int>(w->uadata.BGI.size());
    ASSERT_GE(u, 1);
    ASSERT_EQ(p.uaGrid->rowcount(), u + 1);
    ASSERT_EQ(p.uaGrid->colcount(), 7);
    EXPECT_EQ(p.uaGrid->cells(0, 0), "UA");
    EXPECT_EQ(p.uaGrid->cells(1, 0), "N");
    EXPECT_EQ(p.uaGrid->cells(2, 0), "D");
    EXPECT_EQ(p.uaGrid->cells(0, u), "1");
    EXPECT_EQ(p.uaGrid->cells(2, u), "");
    // No dictionary: "Dictionary names" off and disabled.
    EXPECT_FALSE(p.dictCheck->isEnabled());
    // "Sort taxa" off: the selection's order; on again and off again.
    p.sortCheck->setChecked(false);
    std::vector<std::string> titles;
    for (int c = 3; c < 7; ++c)
        titles.push_back(p.uaGrid->cells(c, 0));
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "B", "C", "D"}));
    const std::string unsorted = gridtotext(*p.uaGrid);
    p.sortCheck->setChecked(true);
    p.sortCheck->setChecked(false);
    EXPECT_EQ(gridtotext(*p.uaGrid), unsorted);
    // "Discontinuities" and "Transpose" change no text.
    p.observedCheck->setChecked(true);
    p.transposeCheck->setChecked(true);
    EXPECT_EQ(gridtotext(*p.uaGrid), unsorted);
    // A code-3 cell (UA 1, taxon A, bottom row): white with a cross under
    // "Discontinuities", black without; counted in N either way.
    show(*w, TunitaryForm::uasmain, w->uas_tablePage);
    w->uadata.uar2[1][1] = 3;
    p.drawUAtable();
    QApplication::processEvents();
    const QRect cell = p.uaGrid->visualRect(p.uaGrid->model()->index(u, 3));
    auto pixel = [&](int dx, int dy) {
        const QImage img = p.uaGrid->viewport()->grab().toImage();
        return qGray(img.pixel(cell.left() + dx, cell.top() + dy));
    };
    EXPECT_GT(pixel(cell.width() / 2 + 3, cell.height() / 2 - 5), 200);
    EXPECT_LT(pixel(cell.width() / 2, cell.height() / 2), 100);
    EXPECT_EQ(p.uaGrid->cells(1, u), "3");
    p.observedCheck->setChecked(false);
    QApplication::processEvents();
    EXPECT_LT(pixel(cell.width() / 2 + 3, cell.height() / 2 - 5), 100);
    EXPECT_EQ(gridtotext(*p.uaGrid), unsorted);
    // With a dictionary: "Dictionary names" enabled, the names in the
    // titles, the title row 128 high.
    EXPECT_EQ(p.uaGrid->rowHeight(0), 80);
    w->dictionary = {{"B", "Bolivina"}};
    p.drawUAtable();
    ASSERT_TRUE(p.dictCheck->isEnabled());
    p.dictCheck->setChecked(true);
    EXPECT_EQ(p.uaGrid->rowHeight(0), 128);
    EXPECT_EQ(p.uaGrid->cells(4, 0), "Bolivina");
    p.dictCheck->setChecked(false);

    // Save as SVG: valid XML; a failed save keeps the old file and says why.
    QTemporaryDir dir;
    const std::string svg = dir.filePath("table.svg").toStdString();
    files.queue(Tfilechoice{svg});
    p.uasaveButton->click();
    ASSERT_EQ(files.asked().size(), 1u);
    EXPECT_TRUE(files.asked()[0].save);
    EXPECT_EQ(files.asked()[0].request.filters[0].description, "SVG (*.svg)");
    const std::string written = readfile(svg);
    EXPECT_EQ(written, uatablesvg(p.uatable, false));
    EXPECT_EQ(written.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\"", 0), 0u);
    if (const int rc = tool("xmllint", {"--noout", QString::fromStdString(svg)}); rc >= 0) {
        EXPECT_EQ(rc, 0);
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    files.queue(Tfilechoice{dir.filePath("missing/table.svg").toStdString()});
    p.uasaveButton->click();
    EXPECT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(readfile(svg), written);
    files.queue(std::nullopt);
    p.uasaveButton->click();
    EXPECT_EQ(readfile(svg), written);

    // Copy: a grid as its text, a graph as its bitmap, "Run" nothing.
    struct Tcase {
        TunitaryForm::Tmaintab main;
        QWidget *page;
        Tresultgrid *grid;
        Tplotpage *plot;
    };
    const Tcase cases[] = {{TunitaryForm::taxamain, w->taxa_biostratPage, nullptr, &p.plot3},
                           {TunitaryForm::taxamain, w->taxa_cooccurPage, p.cooccurGrid, nullptr},
                           {TunitaryForm::taxamain, w->taxa_virtualedgesPage, p.virtualedgesGrid, nullptr},
                           {TunitaryForm::taxamain, w->taxa_frequencyPage, p.taxfreqGrid, nullptr},
                           {TunitaryForm::taxamain, w->taxa_distributionPage, p.distributionGrid, nullptr},
                           {TunitaryForm::taxamain, w->taxa_diachronPage, p.diachronGrid, nullptr},
                           {TunitaryForm::cliquesmain, w->cliques_statsPage, p.statsGrid, nullptr},
                           {TunitaryForm::cliquesgraphmain, w->cliquesgraph_graphPage, nullptr, &p.plot1},
                           {TunitaryForm::uasmain, w->uas_tablePage, p.uaGrid, nullptr},
                           {TunitaryForm::uasmain, w->uas_reprographPage, nullptr, &p.plot2},
                           {TunitaryForm::uasmain, w->uas_cumulPage, nullptr, &p.plot4}};
    for (const Tcase &c : cases) {
        show(*w, c.main, c.page);
        QApplication::clipboard()->clear();
        w->copyButton->click();
        if (c.grid)
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(*c.grid));
        else
            EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                      c.plot->bitmap.convertToFormat(QImage::Format_RGB32));
    }
    w->maintabs()->setCurrentIndex(TunitaryForm::controlmain);
    w->controlTabs->setCurrentIndex(0);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    // Print: the whole window on a PDF page.
    show(*w, TunitaryForm::uasmain, w->uas_tablePage);
    const QString pdf = dir.filePath("page.pdf");
    {
        Tprinttopdf printer(pdf.toStdString());
        w->printButton->click();
        EXPECT_EQ(printer.asked, 1);
    }
    ASSERT_TRUE(QFile::exists(pdf));
    if (const int rc = tool("qpdf", {"--check", pdf}); rc >= 0) {
        EXPECT_EQ(rc, 0);
    }
}

// The UA table's D column, 40 pixels wide, shows its dissimilarities whole:
// a value of four digits (0.6667) rounded to the digits that fit, never cut
// off with an ellipsis, as are all its numbers.
TEST_F(UnitaryTaxaWindowTest, TheUATableShowsItsNumbersWhole) {
    TunitaryForm *w = openfive();
    ASSERT_NE(w, nullptr);
    Tuaresultpages &p = *w->uapages;
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    show(*w, TunitaryForm::uasmain, w->uas_tablePage);
    EXPECT_EQ(cutnumber(*p.uaGrid), "");
    // A D value as the table writes it (4 significant digits) where the run
    // gave one: the grid keeps the text and shows as many digits as fit.
    ASSERT_GE(p.uaGrid->rowcount(), 3);
    p.uaGrid->setcells(2, 1, "0.6667");
    EXPECT_EQ(p.uaGrid->cells(2, 1), "0.6667");
    EXPECT_EQ(cutnumber(*p.uaGrid), "");
    const std::string shown = p.uaGrid->shown(2, 1);
    EXPECT_EQ(shown.find('#'), std::string::npos) << shown;
    EXPECT_EQ(shown.rfind("0.6", 0), 0u) << shown;
    keepscreenshot(*w, "unitary_ua_table_d.png");
}

// A dark desktop theme on the application for a test: the dark palette in
// force until the scope ends, the earlier one back then.
class Tdarktheme {
  public:
    Tdarktheme() : earlier_(QApplication::palette()) {
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Window, QColor(45, 45, 45));
        dark.setColor(QPalette::Button, QColor(50, 50, 50));
        dark.setColor(QPalette::Text, QColor(235, 235, 235));
        dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
        dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
        QApplication::setPalette(dark);
    }
    ~Tdarktheme() { QApplication::setPalette(earlier_); }
    Tdarktheme(const Tdarktheme &) = delete;
    Tdarktheme &operator=(const Tdarktheme &) = delete;
    QPalette dark;

  private:
    QPalette earlier_;
};

// The colour at the middle of a grid cell as the grid shows it.
QColor cellcolour(const Tresultgrid &g, const QImage &shown, int col, int row) {
    return shown.pixelColor(g.visualRect(g.model()->index(row, col)).center());
}

// Under a dark desktop theme the UA table and the distribution grid keep
// their reading: a taxon present in the palette's text colour, an absent
// one in its background (under a light theme black and white), never the
// other way round, with the table's numbers in the text colour beside them.
TEST_F(UnitaryTaxaWindowTest, UnderADarkThemePresentTaxaStandOutFromTheBackground) {
    const Tdarktheme theme;
    const QColor text = theme.dark.color(QPalette::Text), base = theme.dark.color(QPalette::Base);
    TunitaryForm *w = openfive();
    ASSERT_NE(w, nullptr);
    Tuaresultpages &p = *w->uapages;
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    show(*w, TunitaryForm::uasmain, w->uas_tablePage);
    Tresultgrid &g = *p.uaGrid;
    const QImage shown = g.viewport()->grab().toImage();
    int present = 0, absent = 0;
    for (int row = 1; row < g.rowcount(); ++row)
        for (int col = 3; col < g.colcount(); ++col) {
            const int32_t code = uatablecode(p.uatable, col, row);
            if (code < 0 || !g.viewport()->rect().contains(g.visualRect(g.model()->index(row, col))))
                continue;
            const QColor c = cellcolour(g, shown, col, row);
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row) + " code " + std::to_string(code));
            if (code >= 2) {
                EXPECT_EQ(c, text);
                ++present;
            } else if (code == 0) {
                EXPECT_EQ(c, base);
                ++absent;
            }
        }
    EXPECT_GT(present, 0);
    EXPECT_GT(absent, 0);
    keepscreenshot(*w, "unitary_ua_table_dark.png");

    // The distribution grid, painted by its codes.
    show(*w, TunitaryForm::taxamain, w->taxa_distributionPage);
    Tresultgrid &d = *p.distributionGrid;
    const QImage distribution = d.viewport()->grab().toImage();
    int painted = 0;
    for (int row = 1; row < d.rowcount(); ++row)
        for (int col = 1; col < d.colcount(); ++col) {
            const TAlphaColor code = d.codecolor(col, row);
            if ((code != 0xFF000000u && code != 0xFFFFFFFFu) ||
                !d.viewport()->rect().contains(d.visualRect(d.model()->index(row, col))))
                continue;
            EXPECT_EQ(cellcolour(d, distribution, col, row), code == 0xFF000000u ? text : base) << col << "," << row;
            ++painted;
        }
    EXPECT_GT(painted, 0);
}

// The window reused from the menu after it was minimised: restored and
// shown, and every page emptied of the run on the earlier selection (the
// result lists went with it), until the next "Compute".
TEST_F(UnitaryTaxaWindowTest, AReusedWindowIsRestoredAndShowsNoOldRun) {
    Tdialogrecorder rec;
    TunitaryForm *w = openfive();
    ASSERT_NE(w, nullptr);
    Tuaresultpages &p = *w->uapages;
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_GT(p.uaGrid->rowcount(), 1);
    ASSERT_GT(objects(p.plot3), 0u);
    w->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(w->isMinimized());

    EXPECT_EQ(run(), w);
    QApplication::processEvents();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());
    for (Tresultgrid *g : {p.uaGrid, p.cooccurGrid, p.virtualedgesGrid, p.taxfreqGrid, p.distributionGrid,
                           p.diachronGrid, p.statsGrid, w->maxcliqGrid, w->contrasGrid, w->longestGrid,
                           w->corrGrid, w->reproGrid})
        EXPECT_LE(g->rowcount(), 0) << g->objectName().toStdString();
    EXPECT_FALSE(p.uasaveButton->isEnabled());
    for (auto [main, page, plot] :
         {std::tuple{TunitaryForm::taxamain, w->taxa_biostratPage, &p.plot3},
          {TunitaryForm::cliquesgraphmain, w->cliquesgraph_graphPage, &p.plot1},
          {TunitaryForm::uasmain, w->uas_reprographPage, &p.plot2},
          {TunitaryForm::uasmain, w->uas_cumulPage, &p.plot4}}) {
        show(*w, main, page);
        EXPECT_EQ(objects(*plot), 0u);
        const QImage img = plot->bitmap.convertToFormat(QImage::Format_RGB32);
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 200;
        EXPECT_EQ(dark, 0) << "the picture of the old run is gone";
    }
    // The next run fills them again.
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_GT(p.uaGrid->rowcount(), 1);
    EXPECT_GT(objects(p.plot3), 0u);
}

// ---------------------------------------------------------------- the SVG file

// A table of the codes given, taxon x titled titles[x-1], unsorted.
Tuatable tableof(const std::vector<std::vector<int32_t>> &codes, const std::vector<std::string> &titles) {
    Tunitarydata d;
    d.uaM = static_cast<int32_t>(codes.size());
    d.uaN = static_cast<int32_t>(codes[0].size());
    d.uar2 = TarrayII(d.uaM + 1, d.uaN + 1);
    for (int32_t u = 1; u <= d.uaM; ++u)
        for (int32_t x = 1; x <= d.uaN; ++x)
            d.uar2[u][x] = codes[static_cast<std::size_t>(u - 1)][static_cast<std::size_t>(x - 1)];
    Tuatableoptions o;
    o.sort = false;
    return drawuatable(d, titles, {}, o);
}

// The texts of the file's table rows, row by row (by their y), left to
// right: what a reader of the drawing sees of each row's UA, N and D.
std::vector<std::vector<std::string>> svgrowtexts(const std::string &svg, int rows) {
    std::vector<std::vector<std::string>> out(static_cast<std::size_t>(rows + 1));
    for (std::size_t p = svg.find("<text x=\""); p != std::string::npos; p = svg.find("<text x=\"", p + 1)) {
        const std::size_t close = svg.find('>', p);
        const std::size_t ya = svg.find(" y=\"", p) + 4;
        const int y = std::stoi(svg.substr(ya, svg.find('"', ya) - ya));
        const int r = y == 96 ? 0 : (y - 95) / 20; // titles at 96, row r at 20 r + 95
        if (r >= 0 && r <= rows)
            out[static_cast<std::size_t>(r)].push_back(svg.substr(close + 1, svg.find("</text>", close) - close - 1));
    }
    return out;
}

// Three UAs of four taxa: the window shows the columns UA, N and D beside
// the taxa; the SVG left N and D out. Each row of the drawing carries the
// window's UA, N and D, titled as there (UA 1 without D).
TEST(UnitaryTableSvg, TheColumnsOfTheWindow) {
    const Tuatable t = tableof({{2, 2, 0, 0}, {2, 2, 3, 0}, {0, 0, 2, 2}}, {"a", "b", "c", "d"});
    ASSERT_EQ(t.grid.rowcount(), 4);
    const auto rows = svgrowtexts(uatablesvg(t, false), 3);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"UA", "N", "D"}));
    for (int r = 1; r <= 3; ++r) {
        std::vector<std::string> shown;
        for (int c = 0; c < 3; ++c)
            if (!t.grid.cell(c, r).empty())
                shown.push_back(t.grid.cell(c, r));
        EXPECT_EQ(rows[static_cast<std::size_t>(r)], shown) << "row " << r;
    }
    // By hand: UA 3 (top row) has c and d, UA 2 below it a, b and c (c as a
    // discontinuity): D = 1/2 (d) + 2/3 (a, b) = 1.167; UA 2 against UA 1
    // (a, b): D = 1/3 (c) + 0 = 0.3333.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"3", "2", "1.167"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "3", "0.3333"}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"1", "2"}));
}

TEST(UnitaryTableSvg, LayoutGoldenFileAndEscapedNames) {
    // 3 taxa, 2 UAs: W = 20*3 + 210 = 270, H = 20*3 + 80 = 140; taxon 1 in
    // the top row (UA 2) at x = 20 + 192, y = 20 + 82.
    const Tuatable t = tableof({{2, 1, 3}, {2, 0, 3}}, {"a<b", "c&d", "\xC3\xA9t\xC3\xA9"});
    const std::string plain = uatablesvg(t, false), crossed = uatablesvg(t, true);
    EXPECT_NE(plain.find("viewBox=\"0 0 270 140\""), std::string::npos);
    EXPECT_NE(plain.find("<rect x=\"212\" y=\"102\" width=\"16\" height=\"16\" fill=\"black\" stroke=\"none\" />\r\n"),
              std::string::npos);
    EXPECT_NE(plain.find("fill=\"gray\""), std::string::npos);
    EXPECT_NE(crossed.find("<line x1=\"252\" y1=\"102\" x2=\"268\" y2=\"118\" stroke-width=\"1\" stroke=\"black\" />"),
              std::string::npos);
    EXPECT_NE(plain.find(">a&#60;b</text>"), std::string::npos);
    EXPECT_NE(plain.find(">c&#38;d</text>"), std::string::npos);

    const std::filesystem::path golden = std::filesystem::path(ZORV_UNITARY_GOLDEN_DIR) / "uatable.svg";
    if (qEnvironmentVariableIsSet("ZORV_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << crossed;
    }
    const std::string expected = readfile(golden.string());
    ASSERT_FALSE(expected.empty()) << "missing golden file " << golden;
    EXPECT_EQ(crossed, expected);

    QTemporaryDir dir;
    for (const std::string &text : {plain, crossed}) {
        const std::string path = dir.filePath("t.svg").toStdString();
        std::ofstream(path, std::ios::binary) << text;
        if (const int rc = tool("xmllint", {"--noout", QString::fromStdString(path)}); rc >= 0) {
            EXPECT_EQ(rc, 0);
        }
    }
}

} // namespace
