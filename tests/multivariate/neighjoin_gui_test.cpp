// Multivariate > Clustering > "Neighbour  joining" as the user reaches it:
// rows selected, the menu command, the tree, the outgroup, the bootstrap
// percentages, the refusals as the window shows them, Save Nexus (also to a
// folder that cannot be written), Copy and Help. With ZORV_SCREENSHOTS set,
// the picture of a tree rooted on an outgroup with percentages is saved
// there, as the window shows it under Xvfb.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "multivariate/neighjoinUnit.h"
#include "numlib/distanceindex.h"
#include "numlib/random.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/helpUnit.h"
#include "support/analysiswindowfixture.h"
#include "support/drawntexts.h"
#include "support/manualfolder.h"
#include "support/svgmarks.h"

namespace {

class NeighjoinWindowTest : public AnalysisWindowFixture<TneighjoinForm> {
  protected:
    NeighjoinWindowTest() : AnalysisWindowFixture("MenuItemNeighbourJoin") {}

    // Rows named by names (r1.. when empty) with the given values from
    // column 5 on; everything selected.
    void table(const std::vector<std::vector<const char *>> &rows, const std::vector<std::string> &names = {}) {
        const int ncol = static_cast<int>(rows[0].size());
        if (form->sheet.rowcount() < firstdatarow + static_cast<int>(rows.size()) + 1)
            draftof(*form)->setrowcount(firstdatarow + static_cast<int>(rows.size()) + 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draftof(*form)->setcell(namecol, row, names.empty() ? "r" + std::to_string(i + 1) : names[i]);
            for (int j = 0; j < ncol; ++j)
                draftof(*form)->setcell(5 + j, row, rows[i][static_cast<std::size_t>(j)]);
        }
        for (int j = 0; j < ncol; ++j)
            draftof(*form)->setcell(5 + j, colnamerow, "v" + std::to_string(j + 1));
        selectcells(5, firstdatarow, 4 + ncol, firstdatarow + static_cast<int>(rows.size()) - 1);
    }
    void sixrows() {
        table({{"1.0", "4.2", "2.5", "0.3"},
               {"1.3", "3.9", "2.2", "0.1"},
               {"5.1", "0.7", "3.3", "2.0"},
               {"4.6", "1.4", "3.9", "2.4"},
               {"2.9", "2.0", "7.4", "5.5"},
               {"3.8", "2.6", "6.1", "4.9"}},
              {"Homo sapiens", "r2", "r3", "r4", "r5", "r6"});
    }
    static void keep(const QImage &image, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + "/" + name);
    }
    static int count(const TneighjoinForm &w, otype k) {
        int n = 0;
        for (const grobject &o : w.page.grc->grobjects)
            n += o.otyp == k;
        return n;
    }
    static std::string readfile(const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll().toStdString();
    }
};

TEST_F(NeighjoinWindowTest, RoadFromTheMenuToTheTreePercentagesAndTheFile) {
    Tmanualfolder manual({"neighborjoin.html"});
    sixrows();
    Tdialogrecorder rec;
    TneighjoinForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Neighbour joining clustering");
    EXPECT_EQ(w->corrCombo->count(), 25);
    EXPECT_EQ(w->corrCombo->currentText(), "Euclidean");
    ASSERT_EQ(w->rootCombo->count(), 7);
    EXPECT_EQ(w->rootCombo->itemText(0), "Final branch");
    EXPECT_EQ(w->rootCombo->itemText(1), "Homo sapiens");
    EXPECT_EQ(w->errflag, 0);
    // Five inner nodes, three lines each; six names; no percentages.
    EXPECT_EQ(count(*w, otype::Line), 15);
    EXPECT_EQ(count(*w, otype::TxtRot), 6);
    EXPECT_EQ(count(*w, otype::Txt), 0);

    // Rooted on row 3 with 100 replicates: every inner node labelled.
    w->rootCombo->setCurrentIndex(3);
    w->bootEdit->setText("100");
    setrandomseed(-2);
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->completed, 100);
    EXPECT_EQ(count(*w, otype::Txt), 5);
    ASSERT_TRUE(w->root);
    EXPECT_EQ(w->root->left->index, 3);
    EXPECT_EQ(w->root->numrep, 100);
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->recomputeButton->isEnabled());
    keep(w->page.picture(), "neighjoin_outgroup_bootstrap.png");
    keep(w->grab().toImage(), "neighjoin_outgroup_bootstrap_window.png");

    QTemporaryDir dir;
    Tfiledialogrecorder files;
    const QString path = dir.filePath("tree.nex");
    files.queue(Tfilechoice{path.toStdString(), 1});
    w->saveButton->click();
    const std::string text = readfile(path);
    EXPECT_EQ(text.rfind("#NEXUS\r\nbegin trees;\r\n\r\nutree ZORV_cluster=\r\n(r3:", 0), 0u) << text;
    EXPECT_NE(text.find("'Homo sapiens':"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 14), "):0;\r\n\r\nend;\r\n");

    // A folder that cannot be written: the system's reason, nothing left.
    files.queue(Tfilechoice{dir.filePath("missing/tree.nex").toStdString(), 1});
    w->saveButton->click();
    EXPECT_EQ(rec.errors().size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/tree.nex")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    rec.clear();

    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->image().size(), w->page.size());
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("neighborjoin.html"));
}

// The six rows at a hundredth of their size, as a tree of genetic
// distances comes out (a height of a few hundredths): the plot began at a
// fixed -0.2 below the root and squeezed the tree into its top sixth. The
// tree's lines, as the SVG writes them, fill most of the plot's height and
// lie inside it.
TEST_F(NeighjoinWindowTest, ATreeOfSmallDistancesFillsItsPlot) {
    table({{"0.010", "0.042", "0.025", "0.003"},
           {"0.013", "0.039", "0.022", "0.001"},
           {"0.051", "0.007", "0.033", "0.020"},
           {"0.046", "0.014", "0.039", "0.024"},
           {"0.029", "0.020", "0.074", "0.055"},
           {"0.038", "0.026", "0.061", "0.049"}});
    Tdialogrecorder rec;
    TneighjoinForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    grcontext &g = *w->page.grc;
    const std::vector<std::pair<double, double>> points = svgmarkpoints(rendersvg(g));
    ASSERT_EQ(points.size(), 30u); // 15 lines
    double top = 1e300, bottom = -1e300;
    for (auto [x, y] : points) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // The plot area (the tree has no frame) runs from 70 to H - 70.
    EXPECT_GE((bottom - top) / (graphheight(g) - 140), 0.6) << top << ".." << bottom;
    EXPECT_GE(top, 70);
    EXPECT_LE(bottom, graphheight(g) - 70);
    keep(w->grab().toImage(), "neighjoin_small_distances_window.png");
}

// The tree has no frame: its leaf names reach past the frame's place, as the
// window shows them. The SVG and PDF clipped to that place, so that a name
// at the tree's edge read "No11" for "No1114S": each name now stands whole
// in the file, at the window's size and maximised.
TEST_F(NeighjoinWindowTest, TheFileHoldsEveryLeafNameWhole) {
    table({{"1.0", "4.2", "2.5", "0.3"},
           {"1.3", "3.9", "2.2", "0.1"},
           {"5.1", "0.7", "3.3", "2.0"},
           {"4.6", "1.4", "3.9", "2.4"},
           {"2.9", "2.0", "7.4", "5.5"},
           {"3.8", "2.6", "6.1", "4.9"}},
          {"No1114S", "No1115S", "No1209N", "No1210N", "No1302W", "No1303W"});
    Tdialogrecorder rec;
    TneighjoinForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "at the window's size");
        if (maximised) {
            w->showMaximized();
            QApplication::processEvents();
        }
        grcontext &g = *w->page.grc;
        const std::vector<std::string> texts = drawntexts(g);
        for (const char *name : {"No1114S", "No1115S", "No1209N", "No1210N", "No1302W", "No1303W"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << name;
        EXPECT_EQ(svgclipfault(g), "");
        const char *shot = maximised ? "neighjoin-leaf-names-maximised.png" : "neighjoin-leaf-names.png";
        keep(w->grab().toImage(), shot);
        keepsvg(g, (std::string(shot) + ".svg").c_str());
    }
}

TEST_F(NeighjoinWindowTest, RefusalsAsTheWindowShowsThem) {
    sixrows();
    Tdialogrecorder rec;
    TneighjoinForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::size_t drawn = w->page.grc->grobjects.size();
    struct Tcase {
        int entry;
        const char *message;
    };
    for (const Tcase c : {Tcase{DISTINDEX_MIXED, "Cannot bootstrap in mixed-distance mode"},
                          Tcase{DISTINDEX_USERSIM, "Cannot bootstrap a user-defined distance matrix"},
                          Tcase{DISTINDEX_USERDIST, "Cannot bootstrap a user-defined distance matrix"}}) {
        w->corrCombo->setCurrentIndex(c.entry);
        w->bootEdit->setText("100");
        clickidle(*w, *w->recomputeButton);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->bootEdit->text(), "0");
        EXPECT_EQ(w->page.grc->grobjects.size(), drawn);
        rec.clear();
    }
    w->corrCombo->setCurrentIndex(0);
    w->bootEdit->setText("x");
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"'x' is not a valid integer value"});
    rec.clear();
    // A negative count: no bootstrap, no percentages.
    w->bootEdit->setText("-3");
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(count(*w, otype::Txt), 0);
}

TEST_F(NeighjoinWindowTest, AHugeUserDistanceIsRefusedAndNothingIsSaved) {
    table({{"0", "1", "3"}, {"1", "0", "2"}, {"3", "2", "0"}});
    Tdialogrecorder rec;
    TneighjoinForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // Finite, but its row sums overflow: refused before joining.
    w->corrCombo->setCurrentIndex(DISTINDEX_USERDIST);
    table({{"0", "1", "1e308"}, {"1", "0", "2"}, {"1e308", "2", "0"}});
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Ill conditioned data, cannot cluster"});
    EXPECT_FALSE(w->root);
    QTemporaryDir dir;
    Tfiledialogrecorder files;
    files.queue(Tfilechoice{dir.filePath("t.nex").toStdString(), 1});
    w->saveButton->click();
    EXPECT_TRUE(files.asked().empty());
    EXPECT_FALSE(QFile::exists(dir.filePath("t.nex")));
}

// Kimura's distance of the saturated pair (1, 3) does not exist (ape's
// dist.dna gives Inf, gen_sequence_saturated.R): no tree is built from a
// stand-in value; the measure names the pair by the rows' names, and that
// is the only message: the data are not ill conditioned. No tree stays.
TEST_F(NeighjoinWindowTest, KimuraOnSaturatedSequencesBuildsNoTree) {
    table({{"1", "1", "1", "1", "3", "3", "2", "2"},
           {"1", "1", "1", "1", "3", "3", "2", "1"},
           {"4", "4", "4", "4", "3", "3", "2", "2"}},
          {"Homo", "Pan", "Gorilla"});
    Tdialogrecorder rec;
    TneighjoinForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->root);
    w->corrCombo->setCurrentIndex(w->corrCombo->findText("Kimura"));
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{
                                "Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows Homo and Gorilla"}));
    EXPECT_FALSE(w->root);
    EXPECT_TRUE(w->page.grc->grobjects.empty());
}

TEST_F(NeighjoinWindowTest, TwoRowsHangAtHalfTheirDistanceAndOneRowIsRefused) {
    table({{"0", "0"}, {"3", "4"}});
    Tdialogrecorder rec;
    TneighjoinForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->root);
    EXPECT_DOUBLE_EQ(w->root->lbranchlength, 2.5);
    EXPECT_DOUBLE_EQ(w->root->rbranchlength, 2.5);
    table({{"1", "2"}});
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 2 rows required"});
    EXPECT_EQ(w->M, 2); // the earlier selection stays
}

} // namespace
