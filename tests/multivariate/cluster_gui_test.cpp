// Multivariate > Clustering > Classical as the user reaches it: rows
// selected, the menu command, the dendrogram with its cophenetic correlation,
// the guards as the window shows them, the two-way display, the scrolling
// picture of many rows, Copy and Help. With ZORV_SCREENSHOTS set, the
// pictures are saved there (a dendrogram with collapsed groups and a two-way
// display), as the window shows them under Xvfb.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <string>
#include <vector>

#include "multivariate/clusterUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/helpUnit.h"
#include "platform/rtlrandom.h"
#include "platform/windowhelpers.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "support/svglabels.h"

namespace {

class ClusterWindowTest : public AnalysisWindowFixture<TclusterForm> {
  protected:
    ClusterWindowTest() : AnalysisWindowFixture("MenuItemClassicCluster") {}

    // Rows r1.. with the given values from column 5 on; a group column 4
    // ("Site") when groups are given; everything selected.
    void table(const std::vector<std::vector<const char *>> &rows, const std::vector<const char *> &groups = {}) {
        const int ncol = static_cast<int>(rows[0].size());
        if (form->sheet.rowcount() < firstdatarow + static_cast<int>(rows.size()) + 1)
            draftof(*form)->setrowcount(firstdatarow + static_cast<int>(rows.size()) + 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draftof(*form)->setcell(namecol, row, "r" + std::to_string(i + 1));
            if (!groups.empty())
                draftof(*form)->setcell(4, row, groups[i]);
            for (int j = 0; j < ncol; ++j)
                draftof(*form)->setcell(5 + j, row, rows[i][static_cast<std::size_t>(j)]);
        }
        draftof(*form)->setcell(4, typerow, "Group");
        draftof(*form)->setcell(4, colnamerow, "Site");
        for (int j = 0; j < ncol; ++j)
            draftof(*form)->setcell(5 + j, colnamerow, "v" + std::to_string(j + 1));
        selectcells(groups.empty() ? 5 : 4, firstdatarow, 4 + ncol, firstdatarow + static_cast<int>(rows.size()) - 1);
    }
    // The six rows of clustertree_reference.R.
    void sixrows() {
        table({{"1.0", "4.2", "2.5"},
               {"1.3", "3.9", "2.2"},
               {"5.1", "0.7", "3.3"},
               {"4.6", "1.4", "3.9"},
               {"2.9", "2.0", "7.4"},
               {"3.8", "2.6", "6.1"}},
              {"a", "a", "b", "b", "c", "c"});
    }
    static void keep(const QImage &image, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + "/" + name);
    }
    static int count(const TclusterForm &w, otype k) {
        int n = 0;
        for (const grobject &o : w.page.grc->grobjects)
            n += o.otyp == k;
        return n;
    }
};

TEST_F(ClusterWindowTest, RoadFromTheMenuToTheDendrogramCopyAndHelp) {
    Tmanualfolder manual({"clustering.html"});
    sixrows();
    Tdialogrecorder rec;
    setrandseed(123);
    TclusterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Hierarchical clustering");
    EXPECT_EQ(w->corrCombo->count(), 25);
    EXPECT_EQ(w->algoCombo->currentText(), "Paired group (UPGMA)");
    EXPECT_FALSE(w->collapseCheck->isEnabled());
    EXPECT_TRUE(w->saveButton->isEnabled());
    EXPECT_EQ(w->errflag, 0);
    EXPECT_EQ(randseed(), 5);
    // cor(cophenetic(hclust(dist(x), "average")), dist(x)) = 0.948469...
    EXPECT_EQ(w->cophLabel2->text().toStdString(), "0.9485");
    EXPECT_EQ(w->page.grc->ylabeltext, "Distance");
    EXPECT_TRUE(w->page.grc->negativey);
    EXPECT_EQ(count(*w, otype::Toplabel), 6);
    EXPECT_EQ(count(*w, otype::Line), 15);

    QApplication::clipboard()->clear();
    w->copyButton->click();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), w->page.size());
    // Print prints the whole picture too.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    {
        Tprinttopdf printer(pdf.toStdString());
        w->printButton->click();
        EXPECT_EQ(printer.asked, 1);
    }
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // Collapsed groups: one triangle per site.
    w->groupRadio->setChecked(true);
    EXPECT_TRUE(w->collapseCheck->isEnabled());
    w->collapseCheck->setChecked(true);
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(count(*w, otype::Polygon), 3);
    keep(w->page.picture(), "cluster_collapsed.png");
    keep(w->grab().toImage(), "cluster_collapsed_window.png");

    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("clustering.html"));
}

TEST_F(ClusterWindowTest, GuardsAsTheWindowShowsThem) {
    sixrows();
    Tdialogrecorder rec;
    TclusterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::size_t drawn = w->page.grc->grobjects.size();

    // A negative Boot N: the message, "0", and the tree is computed.
    w->bootEdit->setText("-5");
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Invalid bootstrap value"});
    EXPECT_EQ(w->bootEdit->text(), "0");
    EXPECT_EQ(w->errflag, 0);
    rec.clear();

    // A valid Boot N: a percentage at each of the five inner nodes.
    w->bootEdit->setText("10");
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(count(*w, otype::Txt), 5);
    EXPECT_EQ(w->bootcompleted, 10);
    EXPECT_EQ(w->root->numrep, 10);
    EXPECT_EQ(w->page.grc->grobjects.size(), drawn + 5);

    // Two-way with Boot N: refused, field reset, the drawing stays.
    w->twowayCheck->setChecked(true);
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Bootstrapping not supported in two-way mode"});
    EXPECT_EQ(w->bootEdit->text(), "0");
    EXPECT_EQ(w->errflag, 1);
    EXPECT_EQ(w->page.grc->grobjects.size(), drawn + 5);
    rec.clear();

    // "Mixed" in two-way: unchecked, and Compute then runs one-way.
    w->corrCombo->setCurrentIndex(22);
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Mixed data not supported in two-way mode"});
    EXPECT_FALSE(w->twowayCheck->isChecked());
    rec.clear();
    w->corrCombo->setCurrentIndex(0);

    // Not a number.
    w->bootEdit->setText("x");
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"'x' is not a valid integer value"});
    w->bootEdit->setText("0");
    rec.clear();

    // Ward's method with "Rho": the list goes to "Euclidean" and stays.
    w->corrCombo->setCurrentIndex(10);
    w->algoCombo->setCurrentIndex(2);
    EXPECT_FALSE(w->corrCombo->isEnabled());
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->corrCombo->currentText(), "Euclidean");
    EXPECT_EQ(w->page.grc->ylabeltext, "Distance");
    EXPECT_EQ(w->leaflevel, 0);

    // Bray-Curtis: leaves at 1, axis "Similarity".
    w->algoCombo->setCurrentIndex(0);
    w->corrCombo->setCurrentIndex(4);
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(w->page.grc->ylabeltext, "Similarity");
    EXPECT_FALSE(w->page.grc->negativey);
    EXPECT_EQ(w->leaflevel, 1.0);
}

TEST_F(ClusterWindowTest, TwoWayHidesTheCopheneticLabelsAndOneWayShowsThemAgain) {
    table({{"1", "20", "3"}, {"1.5", "22", "2.5"}, {"8", "2", "9"}, {"7.25", "3", "?"}, {"0.5", "21", "4"}});
    Tdialogrecorder rec;
    TclusterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->corrCombo->setCurrentIndex(3); // Manhattan skips the missing value
    w->twowayCheck->setChecked(true);
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->cophLabel2->isHidden());
    EXPECT_EQ(count(*w, otype::Txt), 15 + 3);
    EXPECT_GE(w->page.size().height(), 24 * 3 + 100);
    keep(w->page.picture(), "cluster_twoway.png");
    keep(w->grab().toImage(), "cluster_twoway_window.png");

    w->twowayCheck->setChecked(false);
    clickidle(*w, *w->recomputeButton);
    EXPECT_FALSE(w->cophLabel2->isHidden());
}

TEST_F(ClusterWindowTest, RefusalsOfTheSelectionAndOfTheMeasure) {
    Tdialogrecorder rec;
    table({{"1", "2"}});
    const TclusterForm *first = runidle();
    EXPECT_TRUE(first == nullptr || !first->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 2 rows required"});
    rec.clear();

    // Rows 1 and 2 share no column: the measure's message alone; a first run
    // that fails leaves the window hidden.
    table({{"1", "?"}, {"?", "2"}, {"3", "4"}});
    TclusterForm *w = runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Matrix contains pairs of rows with no common known values"});
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->page.grc->grobjects.empty());
}

TEST_F(ClusterWindowTest, ManyRowsMakeAWideScrollingPicture) {
    std::vector<std::string> cells;
    std::vector<std::vector<const char *>> rows;
    cells.reserve(600);
    for (int i = 0; i < 300; ++i) {
        cells.push_back(std::to_string((i * 37) % 101));
        cells.push_back(std::to_string((i * 53) % 89));
    }
    for (int i = 0; i < 300; ++i)
        rows.push_back({cells[static_cast<std::size_t>(2 * i)].c_str(), cells[static_cast<std::size_t>(2 * i + 1)].c_str()});
    table(rows);
    Tdialogrecorder rec;
    TclusterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_GE(w->page.size().width(), 2800);
    // Only the part on show is rendered, and it follows the scroll bar.
    QScrollBar *bar = w->page.scrollbox->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 1000);
    bar->setValue(1000);
    (void)w->page.paintbox->grab();
    keep(w->grab().toImage(), "cluster_scrolled_window.png");
    EXPECT_LE(w->page.bitmap.width(), w->page.scrollbox->viewport()->width());
    EXPECT_EQ(w->page.shown.left(), 1000);
}

TEST_F(ClusterWindowTest, SaveNexusWritesTheRowTreeAndNothingAfterARefusal) {
    table({{"1", "0.9", "0.5"}, {"0.9", "1", "0.5"}, {"0.5", "0.5", "1"}});
    for (int i = 0; i < 3; ++i)
        draftof(*form)->setcell(namecol, firstdatarow + i, std::string(1, static_cast<char>('A' + i)));
    Tdialogrecorder rec;
    TclusterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->corrCombo->setCurrentIndex(23); // "User-supplied similarity"
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    QTemporaryDir dir;
    Tfiledialogrecorder files;
    const QString path = dir.filePath("tree.nex");
    files.queue(Tfilechoice{path.toStdString(), 1});
    w->saveButton->click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(),
              "#NEXUS\r\nbegin trees;\r\n\r\nutree ZORV_cluster=\r\n(C:0.5,(B:0.1,A:0.1):0.4):0;\r\n\r\nend;\r\n");
    f.close();

    // A folder that cannot be written: the reason, the old file untouched.
    files.queue(Tfilechoice{dir.filePath("missing/tree.nex").toStdString(), 1});
    w->saveButton->click();
    EXPECT_EQ(rec.errors().size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/tree.nex")));
    rec.clear();

    // A refused computation: the drawing stays, Save writes nothing.
    w->bootEdit->setText("10");
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Can not bootstrap a user-defined distance matrix"});
    const std::size_t asked = files.asked().size();
    files.queue(Tfilechoice{dir.filePath("again.nex").toStdString(), 1});
    w->saveButton->click();
    EXPECT_EQ(files.asked().size(), asked);
    EXPECT_FALSE(QFile::exists(dir.filePath("again.nex")));
}

// A distance that does not exist is refused, the pair named by the rows'
// names, in one message (the data are not ill conditioned), and no tree is
// built from a made-up value: the plot is left empty, with neither the earlier
// tree's distance axis nor its cophenetic correlation.
TEST_F(ClusterWindowTest, KimuraOnSaturatedSequencesBuildsNoTree) {
    // Rows 1 and 3 differ at every site (P = 1, Q = 0 under Kimura's
    // transitions 1<->3, 2<->4): 1 - 2P - Q < 0, a pair Kimura's model gives
    // no distance (ape's dist.dna(model = "K80") gives NaN or Inf).
    table({{"1", "1", "1", "1", "3", "3", "2", "2"},
           {"1", "1", "1", "1", "3", "3", "2", "1"},
           {"4", "4", "4", "4", "3", "3", "2", "2"}});
    Tdialogrecorder rec;
    TclusterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->root);
    EXPECT_FALSE(w->page.grc->grobjects.empty());
    w->corrCombo->setCurrentIndex(w->corrCombo->findText("Kimura"));
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows r1 and r3"});
    EXPECT_FALSE(w->root);
    EXPECT_TRUE(w->page.grc->grobjects.empty());
    EXPECT_FALSE(w->page.grc->axes);
    EXPECT_TRUE(w->page.grc->ylabeltext.empty());
    EXPECT_TRUE(w->cophLabel2->isHidden());
    EXPECT_TRUE(w->cophLabel2->text().isEmpty());
}


// Fifty sites: their names stood 8.6 pixels apart above the tree, as wide
// as their glyphs are high, and ran into one block. The names are thinned
// so that those drawn stand apart, the count of those left out in the
// note.
TEST_F(ClusterWindowTest, FiftyLeafNamesStandApartOrAreCounted) {
    std::vector<std::string> cells;
    std::vector<std::vector<const char *>> rows;
    cells.reserve(100);
    for (int i = 0; i < 50; ++i) {
        cells.push_back(std::to_string((i * 37) % 101));
        cells.push_back(std::to_string((i * 53) % 89));
    }
    for (int i = 0; i < 50; ++i)
        rows.push_back({cells[static_cast<std::size_t>(2 * i)].c_str(), cells[static_cast<std::size_t>(2 * i + 1)].c_str()});
    table(rows);
    Tdialogrecorder rec;
    TclusterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    grcontext &g = *w->page.grc;
    EXPECT_EQ(svglabelfault(g), "");
    const std::string svg = g.svgfile;
    int named = 0;
    for (int i = 1; i <= 50; ++i)
        named += svg.find(">r" + std::to_string(i) + "<") != std::string::npos;
    EXPECT_GT(named, 10);
    EXPECT_EQ(named + svgdroppedcount(svg), 50);
    keep(w->grab().toImage(), "cluster_fifty_window.png");
}

} // namespace
