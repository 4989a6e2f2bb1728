// Multivariate > Clustering > "Parsimony (cladistic)" as the user reaches it:
// the selection's checks, the search proposed for the number of taxa, the
// settings' messages, and a run with its controls disabled and the window
// held open until the search has handed back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "graph/textmeasure.h"
#include "multivariate/parsimonyUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "support/wholefile.h"
#include "support/analysiswindowfixture.h"
#include "support/svglabels.h"
#include "support/svgmarks.h"

namespace {

class ParsimonyWindowTest : public AnalysisWindowFixture<TparsimonyForm> {
  protected:
    ParsimonyWindowTest() : AnalysisWindowFixture("MenuItemParsimony") {}

    // n taxa by the given characters, each cell from f(taxon, character).
    template <class F> void taxa(int n, int m, F f) {
        if (form->sheet.rowcount() < firstdatarow + n)
            draftof(*form)->setrowcount(firstdatarow + n);
        if (form->sheet.colcount() < firstdatacol + m)
            draftof(*form)->setcolcount(firstdatacol + m);
        std::vector<std::string> texts;
        for (int j = 1; j <= m; ++j) {
            std::vector<std::string> cells;
            for (int i = 1; i <= n; ++i)
                cells.push_back(f(i, j));
            std::vector<const char *> p;
            for (const auto &c : cells)
                p.push_back(c.c_str());
            column(firstdatacol + j - 1, ("c" + std::to_string(j)).c_str(), p);
        }
        for (int i = 1; i <= n; ++i)
            draftof(*form)->setcell(namecol, firstdatarow + i - 1, ("t" + std::to_string(i)).c_str());
        selectcells(firstdatacol, firstdatarow, firstdatacol + m - 1, firstdatarow + n - 1);
    }
    // Characters of nested groups {t(j+2)..tn}: one shortest tree, which
    // branch and bound finds without wandering.
    void varied(int n) {
        taxa(n, n > 4 ? std::min(n - 3, 30) : 2, [](int i, int j) { return std::string(i > j + 1 ? "1" : "0"); });
    }

    // One name per process: the offscreen and the screenshot runs of these
    // tests go on at the same time and must not share their files.
    static std::string path(const char *name) {
        return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name)).string();
    }
    static void keep(const QImage &image, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + "/" + name);
    }
    static int count(const Tplotpage &p, otype k) {
        int n = 0;
        for (const grobject &o : p.grc->grobjects)
            n += o.otyp == k;
        return n;
    }
    static std::string saved(TparsimonyForm *w, const std::string &file) {
        Tfiledialogrecorder files;
        files.queue(Tfilechoice{file, 1});
        w->savenexusButton->click();
        std::string text;
        EXPECT_TRUE(readwholefile(file, text)) << file;
        std::filesystem::remove(file);
        return text;
    }

    TparsimonyForm *compute(TparsimonyForm *w) {
        w->computeButton->click();
        EXPECT_TRUE(waitidle(*w));
        return w;
    }
};

TEST_F(ParsimonyWindowTest, SelectionChecksAndTheProposedSearch) {
    Tdialogrecorder rec;
    const struct {
        int taxa;
        const char *message;
    } refused[] = {{3, "At least four rows (taxa) required"}, {251, "Too many taxa (max 250)"}};
    for (const auto &c : refused) {
        varied(c.taxa);
        TparsimonyForm *w = run();
        EXPECT_TRUE(!w || !w->isVisible()) << c.taxa;
        EXPECT_EQ(rec.lasttext(), c.message);
    }
    taxa(5, 1, [](int i, int) { return i == 3 ? "32" : "1"; });
    TparsimonyForm *w = run();
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_EQ(rec.lasttext(), "Character states must be in the range 0-31");

    const struct {
        int taxa;
        const char *radio;
    } proposals[] = {{10, "Exhaustive"},      {11, "Branch and bound"}, {13, "Branch and bound"},
                     {14, "Heuristic, SPR"},  {40, "Heuristic, SPR"},   {41, "Heuristic, NNI"}};
    for (const auto &c : proposals) {
        varied(c.taxa);
        w = run();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), "Parsimony (cladistic)");
        for (QRadioButton *r : {w->exhaustiveRadio, w->branchboundRadio, w->nniRadio, w->sprRadio, w->tbrRadio})
            EXPECT_EQ(r->isChecked(), r->text() == c.radio) << c.taxa << " " << r->text().toStdString();
        const bool heuristic = c.taxa >= 14;
        EXPECT_EQ(w->reorderEdit->isEnabled(), heuristic);
        EXPECT_EQ(w->seedEdit->isEnabled(), heuristic);
        EXPECT_EQ(w->M, c.taxa);
    }
    w->exhaustiveRadio->setChecked(true);
    EXPECT_FALSE(w->reorderEdit->isEnabled());
}

TEST_F(ParsimonyWindowTest, TheRoadOfARun) {
    Tdialogrecorder rec;
    // Character 1 joins (t1,t2)|(t3,t4), character 2 (t1,t3)|(t2,t4).
    taxa(4, 2, [](int i, int j) { return std::to_string(j == 1 ? (i - 1) / 2 : (i - 1) % 2); });
    TparsimonyForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->exhaustiveRadio->isChecked());
    EXPECT_EQ(w->evaLabel->text(), "0");

    w->computeButton->click();
    // Until the search hands back nothing may touch what it uses.
    EXPECT_TRUE(w->processing);
    for (QWidget *c : std::initializer_list<QWidget *>{w->computeButton, w->exhaustiveRadio, w->orderedRadio,
                                                      w->bootEdit, w->bremerEdit})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->isVisible());
    varied(6);
    EXPECT_EQ(run(), w) << "the menu command only brings the window to the front";
    EXPECT_EQ(w->M, 4);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->computeButton->isEnabled());
    EXPECT_EQ(w->evaLabel->text(), "3");
    EXPECT_EQ(w->sLabel->text(), "3  ");
    EXPECT_EQ(w->nsLabel->text(), "2   ");
    EXPECT_EQ(w->result.numshortest, 2);
    EXPECT_TRUE(w->havehisto);
    EXPECT_EQ(w->result.lengthcounts, (std::vector<double>{0, 0, 0, 2, 1}));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Ordered, every tree up to length 4 kept.
    w->orderedRadio->setChecked(true);
    w->bremerEdit->setText("4");
    compute(w);
    EXPECT_EQ(w->result.numshortest, 3);
    EXPECT_EQ(w->nsLabel->text(), "3   ");

    // A new selection drops the trees of the old one.
    taxa(5, 2, [](int i, int j) { return std::to_string((i + j) % 3); });
    EXPECT_EQ(run(), w);
    EXPECT_EQ(w->M, 5);
    EXPECT_TRUE(w->result.forest.empty());
    EXPECT_EQ(w->nsLabel->text(), "0");
    EXPECT_TRUE(w->close());
}

// Stop ends a search as soon as it is clicked and keeps nothing of it: the
// earlier trees stay with the settings they were found with, so that the
// tree view, the lengths and the Nexus file still agree with them.
TEST_F(ParsimonyWindowTest, StopKeepsTheEarlierTreesAndTheirSettings) {
    Tdialogrecorder rec;
    varied(8);
    TparsimonyForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->exhaustiveRadio->isChecked());
    compute(w);
    ASSERT_FALSE(w->result.forest.empty());
    const std::size_t kept = w->result.forest.size();
    const int64_t evaluated = w->result.numtrees;
    ASSERT_TRUE(w->havehisto);

    // A bootstrap of a hundred thousand heuristic searches, stopped at once.
    w->nniRadio->setChecked(true);
    w->bootEdit->setText("100000");
    w->computeButton->click();
    ASSERT_TRUE(w->processing);
    EXPECT_TRUE(w->taskstopButton->isVisible());
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->result.forest.size(), kept);
    EXPECT_EQ(w->result.numtrees, evaluated);
    EXPECT_TRUE(w->haveforest);
    EXPECT_TRUE(w->havehisto) << "the lengths of the exhaustive search stay";
    EXPECT_EQ(w->numbootrep, 0) << "no percentages of a bootstrap that was stopped";
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(ParsimonyWindowTest, SettingsMessages) {
    Tdialogrecorder rec;
    varied(13);
    TparsimonyForm *w = run();
    ASSERT_NE(w, nullptr);

    w->exhaustiveRadio->setChecked(true);
    compute(w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Can not do exhaustive search for more than 12< taxa"});
    EXPECT_EQ(w->result.err, 1);

    rec.clear();
    w->bootEdit->setText("5");
    compute(w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Exhaustive bootstrap is a bad idea."});
    EXPECT_TRUE(w->result.forest.empty());

    // Each invalid entry gives its message and 0; the run goes on.
    rec.clear();
    w->branchboundRadio->setChecked(true);
    w->bootEdit->setText("abc");
    w->seedEdit->setText("-1");
    w->bremerEdit->setText("");
    compute(w);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Invalid numerical value", "Invalid random seed",
                                                       "Invalid longest tree value"}));
    EXPECT_EQ(w->numbootrep, 0);
    EXPECT_EQ(w->bremer, 0);
    EXPECT_GT(w->result.numshortest, 0);
    EXPECT_EQ(w->result.err, 0);

    rec.clear();
    w->bootEdit->setText("0");
    w->seedEdit->setText("0");
    w->bremerEdit->setText("0");
    w->sprRadio->setChecked(true);
    w->reorderEdit->setText("-1");
    compute(w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Invalid numerical value"});
    EXPECT_GT(w->result.numshortest, 0);

    varied(18);
    EXPECT_EQ(run(), w);
    rec.clear();
    w->branchboundRadio->setChecked(true);
    compute(w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Can not do branch&bound search for more than 17 taxa"});
}

TEST_F(ParsimonyWindowTest, TheSameSeedRepeatsTheTrees) {
    Tdialogrecorder rec;
    taxa(16, 6, [](int i, int j) { return std::to_string((i * i + j * i) % (j + 2)); });
    TparsimonyForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->sprRadio->isChecked());
    w->seedEdit->setText("17");
    compute(w);
    std::vector<std::string> first;
    for (const Tkepttree &t : w->result.forest)
        first.push_back(newicktext(t));
    const QString evaluated = w->evaLabel->text();
    ASSERT_FALSE(first.empty());
    compute(w);
    std::vector<std::string> again;
    for (const Tkepttree &t : w->result.forest)
        again.push_back(newicktext(t));
    EXPECT_EQ(again, first);
    EXPECT_EQ(w->evaLabel->text(), evaluated);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(ParsimonyWindowTest, TreesConsensusLengthsCopyAndNexus) {
    Tdialogrecorder rec;
    // 6 taxa: (t1,t2,t3) | (t4,t5,t6) twice, (t2,t3) and (t5,t6) once, one
    // character that needs no step and a dropped one.
    const int cells[6][5] = {{0, 0, 0, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 0, 0},
                             {1, 1, 0, 0, 0}, {1, 1, 0, 2, 1}, {1, 1, 0, 2, 0}};
    taxa(6, 5, [&](int i, int j) { return std::to_string(cells[i - 1][j - 1]); });
    TparsimonyForm *w = run();
    ASSERT_NE(w, nullptr);

    // Before any Compute the file holds the data block alone.
    const std::string before = saved(w, path("zorv_pars_before.nex"));
    EXPECT_EQ(before.substr(0, 8), "#NEXUS\r\n");
    EXPECT_EQ(before.find("begin trees;"), std::string::npos);
    EXPECT_NE(before.find("t6\t11020 \r\n;\r\nend;\r\n"), std::string::npos);

    compute(w);
    ASSERT_GT(w->result.numshortest, 0);
    EXPECT_EQ(w->nmptLabel->text().toInt(), w->result.numshortest);
    EXPECT_EQ(w->treeSpin->maximum(), w->result.numshortest);
    EXPECT_EQ(w->lengthLabel->text().toInt(), w->result.forest[0].length);
    EXPECT_FALSE(w->ensembleCILabel->text().isEmpty());
    EXPECT_TRUE(w->ciLabel->text().isEmpty());
    ASSERT_TRUE(w->plot1.grc && w->plot2.grc && w->plot3.grc);
    EXPECT_EQ(count(w->plot1, otype::Toplabel), 6);
    EXPECT_EQ(count(w->plot3, otype::Rec), static_cast<int>(w->result.lengthcounts.size()) - w->result.shortest);

    // The character's indices: a dropped one shows 1 and 1.
    w->charCombo->setCurrentIndex(5);
    EXPECT_EQ(w->ciLabel->text(), "1");
    EXPECT_EQ(w->riLabel->text(), "1");
    w->charCombo->setCurrentIndex(4);
    EXPECT_FALSE(w->ciLabel->text().isEmpty());
    w->branchCheck->setChecked(true);
    w->phyloCheck->setChecked(true);
    EXPECT_EQ(count(w->plot1, otype::TxtRot), 6);
    keep(w->plot1.bitmap, "parsimony_phylogram.png");
    w->majorityRadio->setChecked(true);
    keep(w->plot2.bitmap, "parsimony_majority.png");
    keep(w->plot3.bitmap, "parsimony_lengths.png");

    // Copy takes the graph of the tab on show; on "Search" nothing.
    for (int tab = 1; tab <= 3; ++tab) {
        w->TabControl1->setCurrentIndex(tab);
        QApplication::clipboard()->clear();
        w->copyButton->click();
        EXPECT_FALSE(QApplication::clipboard()->image().isNull()) << tab;
    }

    // The file with the kept trees; then a folder that cannot be written.
    const std::string after = saved(w, path("zorv_pars_after.nex"));
    EXPECT_NE(after.find("begin trees;\r\n  translate\r\n    1 t1,\r\n"), std::string::npos);
    EXPECT_NE(after.find("utree ZORV_1=\r\n(1,"), std::string::npos);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    Tfiledialogrecorder files;
    const std::string bad = path("no_such_folder_zorv_pars/x/f.nex");
    files.queue(Tfilechoice{bad, 1});
    w->savenexusButton->click();
    EXPECT_EQ(rec.errors().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(bad));

    // Branch and bound with bootstrap: the same trees as without, and the
    // percentages at the inner nodes.
    w->phyloCheck->setChecked(false);
    w->branchboundRadio->setChecked(true);
    compute(w);
    std::vector<std::string> plain;
    for (const Tkepttree &t : w->result.forest)
        plain.push_back(newicktext(t));
    w->bootEdit->setText("3");
    compute(w);
    std::vector<std::string> boot;
    for (const Tkepttree &t : w->result.forest)
        boot.push_back(newicktext(t));
    EXPECT_EQ(boot, plain);
    EXPECT_EQ(w->bootLabel->text(), "3  ");
    EXPECT_EQ(w->boot.replicates, 3);
    int percentages = 0;
    for (const grobject &o : w->plot1.grc->grobjects)
        percentages += o.otyp == otype::Txt && o.Color == 0xFF000000u;
    EXPECT_EQ(percentages, 4); // the inner nodes below the root
    keep(w->plot1.bitmap, "parsimony_bootstrap.png");
    EXPECT_TRUE(rec.errors().size() == 1u) << rec.lasttext();

    // 18 taxa: the limit once, no replicate.
    varied(18);
    EXPECT_EQ(run(), w);
    rec.clear();
    w->branchboundRadio->setChecked(true);
    w->bootEdit->setText("4");
    compute(w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Can not do branch&bound search for more than 17 taxa"});
    EXPECT_EQ(w->bootLabel->text(), "0");
    EXPECT_TRUE(w->close());
}

// A turned name as a render writes it ("translate(x,y),rotate(a)"), with its
// measured size.
struct Tturnedname {
    std::string text;
    double x, y, angle, w, h;
};

std::vector<Tturnedname> turnednames(const grcontext &g, const std::string &svg) {
    std::vector<Tturnedname> turned;
    for (std::size_t p = svg.find("<text transform=\"translate("); p != std::string::npos;
         p = svg.find("<text transform=\"translate(", p + 1)) {
        const std::size_t a = p + 27, comma = svg.find(',', a), paren = svg.find(')', comma);
        const std::size_t r = svg.find("rotate(", paren) + 7, rend = svg.find(')', r);
        const std::size_t close = svg.find('>', rend);
        const std::string text = svg.substr(close + 1, svg.find("</text>", close) - close - 1);
        const Ttextsize ts = textmeasure().measure(text, g.font, g.fontsize);
        // The export writes the baseline, 10 below the top of the box the
        // window draws, across the turned text: back to the box's corner.
        const double angle = svgnumber(svg.substr(r, rend - r)) * 3.14159265358979324 / 180;
        const double bx = svgnumber(svg.substr(a, comma - a)), by = svgnumber(svg.substr(comma + 1, paren - comma - 1));
        turned.push_back({text, bx + 10 * std::sin(angle), by - 10 * std::cos(angle), angle, ts.width, ts.height});
    }
    return turned;
}

// "" when no two turned names overprint, each a strip of its measured height
// along its reading direction; otherwise the two that do.
std::string turnednamesoverlap(const grcontext &g, const std::string &svg, std::vector<std::string> &names) {
    const std::vector<Tturnedname> turned = turnednames(g, svg);
    for (const Tturnedname &t : turned)
        names.push_back(t.text);
    for (std::size_t i = 0; i < turned.size(); ++i)
        for (std::size_t j = i + 1; j < turned.size(); ++j) {
            const Tturnedname &s = turned[i], &t = turned[j];
            // Along the reading direction u and across it n, from s to t.
            const double ux = std::cos(s.angle), uy = std::sin(s.angle), nx = -uy, ny = ux;
            const double dx = t.x - s.x, dy = t.y - s.y, along = dx * ux + dy * uy, across = dx * nx + dy * ny;
            if (std::abs(across) + 0.5 < std::max(s.h, t.h) && along + 0.5 < s.w && -along + 0.5 < t.w)
                return "\"" + s.text + "\" over \"" + t.text + "\"";
        }
    return "";
}

// "" when no line drawn in the plot area passes through a turned name;
// otherwise the name and the line. The window paints a turned name's glyphs
// from the box's corner down across its height; a line struck through it has
// a point half a pixel or more inside that strip. The lines are walked in steps of a quarter pixel.
std::string turnednamestruck(const grcontext &g, const std::string &svg) {
    const std::size_t open = svg.find("<g clip-path=\"url(#cliprect)\">");
    if (open == std::string::npos)
        return "no plot area";
    const std::string body = svg.substr(open, svg.find("</g>", open) - open);
    for (const Tturnedname &t : turnednames(g, svg)) {
        const double ux = std::cos(t.angle), uy = std::sin(t.angle), nx = -uy, ny = ux;
        for (std::size_t p = body.find("<line "); p != std::string::npos; p = body.find("<line ", p + 1)) {
            const std::string e = body.substr(p, body.find('>', p) - p);
            const double x1 = svgnumber(svgattribute(e, "x1")), y1 = svgnumber(svgattribute(e, "y1"));
            const double x2 = svgnumber(svgattribute(e, "x2")), y2 = svgnumber(svgattribute(e, "y2"));
            const int steps = static_cast<int>(std::ceil(4 * std::hypot(x2 - x1, y2 - y1))) + 1;
            for (int k = 0; k <= steps; ++k) {
                const double dx = x1 + (x2 - x1) * k / steps - t.x, dy = y1 + (y2 - y1) * k / steps - t.y;
                const double along = dx * ux + dy * uy, across = dx * nx + dy * ny;
                if (along > 0.5 && along < t.w - 0.5 && across > 0.5 && across < t.h - 0.5)
                    return "\"" + t.text + "\" struck by " + e.substr(0, e.find(" stroke"));
            }
        }
    }
    return "";
}

// Six taxa of long names: the cladogram, the phylogram and the consensus
// draw their names on the shared placement, each at its leaf, none over
// another; above the cladogram and the consensus every name is drawn, and
// the numbers at the branches stand apart from each other.
TEST_F(ParsimonyWindowTest, LeafNamesDrawnApartAtTheirLeaves) {
    Tdialogrecorder rec;
    const char *names[6] = {"Taxon alpha one", "Taxon beta two", "Taxon gamma three",
                            "Taxon delta four", "Taxon epsilon five", "Taxon zeta six"};
    const int cells[6][5] = {{0, 0, 0, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 0, 0},
                             {1, 1, 0, 0, 0}, {1, 1, 0, 2, 1}, {1, 1, 0, 2, 0}};
    taxa(6, 5, [&](int i, int j) { return std::to_string(cells[i - 1][j - 1]); });
    for (int i = 0; i < 6; ++i)
        draftof(*form)->setcell(namecol, firstdatarow + i, names[i]);
    TparsimonyForm *w = run();
    ASSERT_NE(w, nullptr);
    compute(w);
    ASSERT_TRUE(w->plot1.grc && w->plot2.grc);
    w->branchCheck->setChecked(true);
    const struct {
        const char *view;
        bool phylogram;
        Tplotpage *page;
    } views[] = {{"cladogram", false, &w->plot1}, {"phylogram", true, &w->plot1}, {"consensus", false, &w->plot2}};
    for (const auto &v : views) {
        SCOPED_TRACE(v.view);
        w->phyloCheck->setChecked(v.phylogram);
        grcontext &g = *v.page->grc;
        EXPECT_FALSE(g.fixedlabels);
        const std::string svg = rendersvg(g);
        std::vector<std::string> drawn;
        EXPECT_EQ(turnednamesoverlap(g, svg, drawn), "");
        EXPECT_EQ(turnednamestruck(g, svg), "");
        std::vector<std::string> all(names, names + 6);
        std::sort(drawn.begin(), drawn.end());
        std::sort(all.begin(), all.end());
        if (v.phylogram) {
            // The leaves stand at their depths: a name that would meet its
            // neighbour's, or that a branch rising beside its leaf would
            // strike through, is left out and counted.
            EXPECT_TRUE(std::includes(all.begin(), all.end(), drawn.begin(), drawn.end()));
            EXPECT_EQ(static_cast<int>(drawn.size()) + svgdroppedcount(svg), 6);
        } else {
            EXPECT_EQ(drawn, all);
            EXPECT_EQ(svgdroppedcount(svg), 0);
        }
        // The upright texts (branch lengths) apart from each other.
        std::vector<Tsvgtextbox> upright;
        for (const Tsvgtextbox &b : svgtextboxes(g))
            if (std::find(drawn.begin(), drawn.end(), b.text) == drawn.end())
                upright.push_back(b);
        EXPECT_EQ(svgtextoverlap(upright), "");
        keep(v.page->bitmap, (std::string("parsimony_names_") + v.view + ".png").c_str());
    }
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

} // namespace
