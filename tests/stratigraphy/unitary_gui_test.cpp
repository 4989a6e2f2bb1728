// Stratigraphy > "Unitary Associations" from the menu: the refusals of a
// selection, the sections listed and selected, the options as the run reads
// them, the hard superposition and marker bed files loaded and saved, a new
// selection emptying the lists and keeping the grids, Copy and Print; Compute
// running to the maximal cliques as the window's task.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "stratigraphy/unitaryUnit.h"
#include "support/analysiswindowfixture.h"

namespace {

std::string readfile(const QString &path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writefile(const QString &path, const std::string &bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << bytes;
}

class UnitaryWindowTest : public AnalysisWindowFixture<TunitaryForm> {
  protected:
    UnitaryWindowTest() : AnalysisWindowFixture("MenuItemUA") {}

    // A group column "Section" and `taxa` taxon columns after it, one row per
    // entry of `sections` (its section name), rows named s1, s2, ..; taxon j
    // present in row i when (i + j) is odd. Selected with the group column
    // unless told otherwise.
    void lay(const std::vector<const char *> &sections, int taxa, bool withgroup = true) {
        if (form->sheet.colcount() <= firstdatacol + taxa)
            draftof(*form)->setcolcount(firstdatacol + taxa + 1);
        draftof(*form)->setcell(firstdatacol, typerow, "Group");
        draftof(*form)->setcell(firstdatacol, colnamerow, "Section");
        for (int j = 1; j <= taxa; ++j)
            draftof(*form)->setcell(firstdatacol + j, colnamerow, "t" + std::to_string(j));
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draftof(*form)->setcell(namecol, row, "s" + std::to_string(i + 1));
            draftof(*form)->setcell(firstdatacol, row, sections[i]);
            for (int j = 1; j <= taxa; ++j)
                draftof(*form)->setcell(firstdatacol + j, row, (static_cast<int>(i) + j) % 2 ? "1" : "0");
        }
        selectcells(withgroup ? firstdatacol : firstdatacol + 1, firstdatarow, firstdatacol + taxa,
                    firstdatarow + static_cast<int>(sections.size()) - 1);
    }

    TunitaryForm *open(const std::vector<const char *> &sections, int taxa, bool withgroup = true) {
        lay(sections, taxa, withgroup);
        return run();
    }

    static std::vector<std::string> listed(const QListWidget &l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.count(); ++i)
            out.push_back(l.item(i)->text().toStdString() + (l.item(i)->isSelected() ? "+" : "-"));
        return out;
    }
};

const std::vector<const char *> threesections = {"North", "North", "Quarry", "Quarry", "Quarry", "Coast"};

// Selections the window refuses, with its messages; it stays hidden.
struct RefusalCase {
    const char *name;
    std::vector<const char *> sections;
    int taxa;
    bool withgroup;
    const char *message;
};

class UnitaryRefusals : public UnitaryWindowTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(UnitaryRefusals, KeepTheWindowHidden) {
    Tdialogrecorder rec;
    TunitaryForm *w = open(GetParam().sections, GetParam().taxa, GetParam().withgroup);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{GetParam().message}));
    EXPECT_TRUE(w == nullptr || !w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Selections, UnitaryRefusals,
    testing::Values(RefusalCase{"taxa4096", {"A", "B"}, 4096, true, "Too many taxa (max 4095)"},
                    RefusalCase{"onetaxon", {"A", "B"}, 1, true, "Too few taxa (min 2)"},
                    RefusalCase{"nogroup", {"A", "B"}, 3, false, "Need one group column (sections)"},
                    RefusalCase{"nosection", {"A", "?", "B"}, 3, true, "Missing values not allowed (row s2)"},
                    RefusalCase{"splitsection", {"A", "A", "B", "A"}, 3, true, "Section A is not in contiguous rows"}),
    [](const testing::TestParamInfo<RefusalCase> &i) { return std::string(i.param.name); });

TEST_F(UnitaryWindowTest, TheMostTaxaAreAccepted) {
    Tdialogrecorder rec;
    TunitaryForm *w = open({"A", "B"}, 4095);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->arr->numcolumns, 4095);
}

TEST_F(UnitaryWindowTest, TheMenuListsTheSectionsAndComputesNothing) {
    Tdialogrecorder rec;
    TunitaryForm *w = open(threesections, 3);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Unitary Associations");
    expecthelp(*w, "unitary.html");
    EXPECT_EQ(w->TabControl1->tabText(0), "Control");
    ASSERT_EQ(w->controlTabs->count(), 4);
    EXPECT_EQ(w->controlTabs->tabText(0), "Run");
    EXPECT_EQ(w->controlTabs->tabText(1), "Section similarities");
    EXPECT_EQ(w->controlTabs->tabText(2), "Hard taxon superpositions");
    EXPECT_EQ(w->controlTabs->tabText(3), "Hard marker beds");
    // The results' tabs and their pages, in order.
    const std::vector<std::pair<QString, std::vector<QString>>> tabs{
        {"Control", {"Run", "Section similarities", "Hard taxon superpositions", "Hard marker beds"}},
        {"Taxa", {"Biostrat graph", "Co-occurrences", "Virtual Edges", "Frequency", "Distribution", "Diachronism"}},
        {"Cliques", {"Maximal cliques", "Contradictions", "Statistics"}},
        {"Cliques graph", {"Graph of cliques", "Longest path", "Dead ends+islands", "Unmerged cliques"}},
        {"UAs", {"UA table", "Correlations", "Reproducibility", "Reprod. graph", "Real arcs", "Cumulative"}}};
    ASSERT_EQ(w->maintabs()->count(), 5);
    for (int m = 0; m < 5; ++m) {
        EXPECT_EQ(w->maintabs()->tabText(m), tabs[m].first);
        QTabWidget *sub = w->subtabs(static_cast<TunitaryForm::Tmaintab>(m));
        EXPECT_EQ(w->maintabs()->widget(m), sub);
        std::vector<QString> texts;
        for (int k = 0; k < sub->count(); ++k)
            texts.push_back(sub->tabText(k));
        EXPECT_EQ(texts, tabs[m].second) << m;
    }
    EXPECT_EQ(listed(*w->sectionListBox), (std::vector<std::string>{"North+", "Quarry+", "Coast+"}));
    EXPECT_EQ(w->endemicCheck->text(), "Null endemic taxa");
    EXPECT_FALSE(w->endemicCheck->isChecked());
    EXPECT_EQ(w->skipmaxCheck->text(), "Skip max cliques step");
    EXPECT_FALSE(w->skipmaxCheck->isChecked());
    EXPECT_EQ(w->mergeEdit->text(), "0");
    EXPECT_EQ(w->goButton->text(), "Compute");
    EXPECT_TRUE(w->goButton->isEnabled());
    for (QLabel *l : {w->statusLabel, w->reshorLabel, w->maxcliqLabel, w->uaLabel, w->contraLabel, w->cyclesLabel,
                      w->virtuaLabel})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
    EXPECT_EQ(w->hardsuperposGrid->cells(0, 0), "Taxon above");
    EXPECT_EQ(w->hardsuperposGrid->cells(1, 0), "Taxon below");
    EXPECT_EQ(w->markerGrid->cells(0, 0), "Sample below");
    EXPECT_EQ(w->markerGrid->cells(1, 0), "Sample above");
    EXPECT_EQ(w->markerGrid->cells(2, 0), "Marker name");
    EXPECT_EQ(w->hardsuperposGrid->rowcount(), 21);
    EXPECT_TRUE(w->uadata.BGA.empty());

    // The options as the run takes them: a deselected section, the checks,
    // the threshold.
    w->sectionListBox->item(1)->setSelected(false);
    w->endemicCheck->setChecked(true);
    w->mergeEdit->setText("12");
    const Tunitaryoptions o = w->runoptions();
    EXPECT_EQ(o.sectionselected, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(o.endemic);
    EXPECT_FALSE(o.skipmax);
    EXPECT_DOUBLE_EQ(o.mergethreshold, 12.0);
}

TEST_F(UnitaryWindowTest, ARefusedSelectionKeepsTheEarlierOne) {
    Tdialogrecorder rec;
    TunitaryForm *w = open(threesections, 3);
    ASSERT_NE(w, nullptr);
    w->sectionListBox->item(2)->setSelected(false);
    const Tmyarray *kept = w->arr.get();
    selectcells(firstdatacol + 1, firstdatarow, firstdatacol + 3, firstdatarow + 5); // no group column
    EXPECT_EQ(run(), w);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Need one group column (sections)"}));
    EXPECT_EQ(w->arr.get(), kept);
    EXPECT_EQ(w->arr->numrows, 6);
    EXPECT_EQ(listed(*w->sectionListBox), (std::vector<std::string>{"North+", "Quarry+", "Coast-"}));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(UnitaryWindowTest, ANewSelectionEmptiesTheListsAndKeepsTheGridTexts) {
    Tdialogrecorder rec;
    TunitaryForm *w = open(threesections, 3);
    ASSERT_NE(w, nullptr);
    w->hardgrid.setcell(0, 1, "t1");
    w->hardgrid.setcell(1, 1, "t2");
    w->markergrid.setcell(0, 1, "s1");
    w->markergrid.setcell(2, 1, "ash");
    w->uadata.BGA.push_back(newlevel(1, 1, 1));
    w->uadata.markerlist.emplace(1);
    w->uadata.markerlinklist.emplace(1);
    w->uadata.hardsupertaxlist.push_back({"t1", "t2"});
    w->uadata.computed = true;
    w->reshorLabel->setText("4");
    w->statusLabel->setText("Setting up data ...");
    lay({"A", "A", "B"}, 2);
    EXPECT_EQ(run(), w);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->uadata.BGA.empty());
    EXPECT_FALSE(w->uadata.markerlist.has_value());
    EXPECT_FALSE(w->uadata.markerlinklist.has_value());
    EXPECT_TRUE(w->uadata.hardsupertaxlist.empty());
    EXPECT_TRUE(w->uadata.computed) << "kept until the window goes";
    EXPECT_TRUE(w->reshorLabel->text().isEmpty());
    EXPECT_TRUE(w->statusLabel->text().isEmpty());
    EXPECT_EQ(listed(*w->sectionListBox), (std::vector<std::string>{"A+", "B+"}));
    EXPECT_EQ(w->hardsuperposGrid->cells(0, 1), "t1");
    EXPECT_EQ(w->markerGrid->cells(2, 1), "ash");
}

// A hard superposition file that contradicts itself, or the rows an earlier
// file left in the grid, is refused with the message naming the pair; the
// grid keeps what it held.
TEST_F(UnitaryWindowTest, AContradictoryHardSuperpositionFileIsRefused) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    TunitaryForm *w = open(threesections, 3);
    ASSERT_NE(w, nullptr);
    QTemporaryDir dir;
    const QString first = dir.filePath("first.txt"), itself = dir.filePath("itself.txt"),
                  against = dir.filePath("against.txt");
    writefile(first, "t9\tt8\r\nt1\tt2\r\nt2\tt3\r\n");
    writefile(itself, "t3\tt1\r\nt1\tt3\r\n");
    writefile(against, "t3\tt1\r\n"); // with the rows "t1 t2" and "t2 t3" still there
    files.queue(Tfilechoice{first.toStdString()});
    w->hardsuperpos_loadButton->click();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const struct {
        const QString &file;
        const char *message;
    } cases[] = {
        {itself, "Contradictory hard superpositions: t3 above t1 and t1 above t3"},
        {against, "Contradictory hard superpositions: t3 above t1, t1 above t2 and t2 above t3"},
    };
    for (const auto &c : cases) {
        rec.clear();
        files.queue(Tfilechoice{c.file.toStdString()});
        w->hardsuperpos_loadButton->click();
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->hardgrid.cell(0, 1), "t9");
        EXPECT_EQ(w->hardgrid.cell(0, 2), "t1");
        EXPECT_EQ(w->hardsuperposGrid->cells(0, 1), "t9");
        EXPECT_EQ(w->hardsuperposGrid->cells(1, 1), "t8");
    }
}

TEST_F(UnitaryWindowTest, FilesLoadedSavedCopiedAndPrinted) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    TunitaryForm *w = open(threesections, 3);
    ASSERT_NE(w, nullptr);
    w->sectionListBox->item(1)->setSelected(false);
    QTemporaryDir dir;
    const QString hardin = dir.filePath("hard.txt"), markerin = dir.filePath("marker.txt");
    // Written by hand: LF ends, a name with a blank, Windows-1252 letters.
    writefile(hardin, "t1\tt2\nTaxon \xE9\xE9\tt3");
    writefile(markerin, "s2\t.\tash\r\n.\ts6\tash\r\n");

    // Load: the dialog's filters, then the grids filled.
    files.queue(Tfilechoice{hardin.toStdString()});
    w->hardsuperpos_loadButton->click();
    files.queue(Tfilechoice{markerin.toStdString()});
    w->loadmarkerButton->click();
    ASSERT_EQ(files.asked().size(), 2u);
    EXPECT_FALSE(files.asked()[0].save);
    ASSERT_EQ(files.asked()[0].request.filters.size(), 2u);
    EXPECT_EQ(files.asked()[0].request.filters[0].description, "All files (*.*)");
    EXPECT_EQ(files.asked()[0].request.filters[1].description, "Text files (*.*)");
    EXPECT_EQ(files.asked()[0].request.filters[1].mask, "*.txt");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->hardsuperposGrid->cells(0, 1), "t1");
    EXPECT_EQ(w->hardsuperposGrid->cells(1, 1), "t2");
    EXPECT_EQ(w->hardsuperposGrid->cells(0, 2), "Taxon \xC3\xA9\xC3\xA9");
    EXPECT_EQ(w->hardsuperposGrid->cells(1, 2), "t3");
    EXPECT_EQ(w->markerGrid->cells(0, 1), "s2");
    EXPECT_EQ(w->markerGrid->cells(1, 1), "");
    EXPECT_EQ(w->markerGrid->cells(1, 2), "s6");
    EXPECT_EQ(w->markerGrid->cells(2, 2), "ash");

    // A file that cannot be read changes nothing.
    files.queue(Tfilechoice{dir.filePath("missing.txt").toStdString()});
    w->loadmarkerButton->click();
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Could not open file"}));
    EXPECT_EQ(w->markerGrid->cells(0, 1), "s2");
    rec.clear();

    // Save: both through the save dialog, which asks before it takes an
    // existing file; its cancel leaves that file as it was.
    const QString hardout = dir.filePath("hardout.txt"), markerout = dir.filePath("markerout.txt");
    files.queue(Tfilechoice{hardout.toStdString()});
    w->hardsuperpos_saveButton->click();
    files.queue(Tfilechoice{markerout.toStdString()});
    w->savemarkerButton->click();
    ASSERT_EQ(files.asked().size(), 5u);
    for (std::size_t k : {3u, 4u}) {
        EXPECT_TRUE(files.asked()[k].save);
        ASSERT_EQ(files.asked()[k].request.filters.size(), 1u);
        EXPECT_EQ(files.asked()[k].request.filters[0].description, "Text (*.txt)");
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // The letters fit Windows-1252, so the file is written in it.
    EXPECT_EQ(readfile(hardout), "t1\tt2\t\r\nTaxon \xE9\xE9\tt3\t\r\n");
    EXPECT_EQ(readfile(markerout), "s2\t.\tash\t\r\n.\ts6\tash\t\r\n");
    w->markergrid.setcell(2, 1, "changed");
    for (QPushButton *save : {w->hardsuperpos_saveButton, w->savemarkerButton}) {
        files.queue(std::nullopt);
        save->click();
    }
    EXPECT_EQ(readfile(markerout), "s2\t.\tash\t\r\n.\ts6\tash\t\r\n");
    EXPECT_EQ(files.asked().size(), 7u);
    EXPECT_TRUE(files.asked()[6].save);

    // Read back, the saved grid is the grid.
    Tuagrid back = newhardsuperposgrid();
    ASSERT_TRUE(loaduagridfile(hardout.toStdString(), back));
    EXPECT_EQ(back.rows[2], (std::vector<std::string>{"Taxon \xC3\xA9\xC3\xA9", "t3"}));

    // Copy takes the grid of the shown tab, nothing from "Run".
    w->controlTabs->setCurrentIndex(2);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(*w->hardsuperposGrid));
    w->controlTabs->setCurrentIndex(3);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(*w->markerGrid));
    EXPECT_NE(gridtotext(*w->markerGrid).find("s6\tash"), std::string::npos);
    w->controlTabs->setCurrentIndex(0);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    // The run reads the deselected section from the list.
    EXPECT_EQ(w->runoptions().sectionselected, (std::vector<bool>{true, false, true}));

    // Print: the window's picture on a page.
    w->controlTabs->setCurrentIndex(3);
    const QString pdf = dir.filePath("page.pdf");
    {
        Tprinttopdf printer(pdf.toStdString());
        w->printButton->click();
        EXPECT_EQ(printer.asked, 1);
    }
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// ---------------------------------------------------------------- the run

// Five taxa A..E in four sections, youngest sample first:
//   North: n1 A B, n2 B C, n3 C D   Quarry: q1 A, q2 D E   Coast: c1 B, c2 E
//   Pit: p1 A
// n1, n2, n3 and q2 are the residual horizons (q1, c1 and p1 lie in n1, c2
// in q2); A-B, B-C, C-D and D-E co-occur and no horizon grows: four cliques.
class UnitaryRunWindowTest : public UnitaryWindowTest {
  protected:
    TunitaryForm *openthree() {
        const std::vector<std::pair<const char *, const char *>> rows = {
            {"North", "11000"}, {"North", "01100"}, {"North", "00110"}, {"Quarry", "10000"},
            {"Quarry", "00011"}, {"Coast", "01000"}, {"Coast", "00001"}, {"Pit", "10000"}};
        const char *names[] = {"n1", "n2", "n3", "q1", "q2", "c1", "c2", "p1"};
        draftof(*form)->setcell(firstdatacol, typerow, "Group");
        draftof(*form)->setcell(firstdatacol, colnamerow, "Section");
        for (int j = 1; j <= 5; ++j)
            draftof(*form)->setcell(firstdatacol + j, colnamerow, std::string(1, static_cast<char>('A' + j - 1)));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draftof(*form)->setcell(namecol, row, names[i]);
            draftof(*form)->setcell(firstdatacol, row, rows[i].first);
            for (int j = 1; j <= 5; ++j)
                draftof(*form)->setcell(firstdatacol + j, row, std::string(1, rows[i].second[j - 1]));
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + 5, firstdatarow + static_cast<int>(rows.size()) - 1);
        return run();
    }
    static std::vector<std::string> cliquelabels(const TunitaryForm &w) {
        std::vector<std::string> out;
        for (const levelT &c : w.uadata.BGE)
            out.push_back(c.levelabel);
        return out;
    }
};

TEST_F(UnitaryRunWindowTest, ComputeRunsToTheAssociations) {
    Tdialogrecorder rec;
    TunitaryForm *w = openthree();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->goButton->isEnabled());
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->reshorLabel->text().toStdString(), "4");
    EXPECT_EQ(w->maxcliqLabel->text().toStdString(), "4");
    // n2, n3 and q2 below n1, n3 and q2 below n2, nothing contradicted; the
    // path n3, n2, n1 takes q2 (sharing D) into its first position
    EXPECT_EQ(w->contraLabel->text().toStdString(), "0");
    EXPECT_EQ(w->cyclesLabel->text().toStdString(), "0");
    EXPECT_EQ(w->virtuaLabel->text().toStdString(), "0");
    EXPECT_EQ(w->uaLabel->text().toStdString(), "3");
    EXPECT_EQ(w->statusLabel->text().toStdString(), "");
    EXPECT_TRUE(w->goButton->isEnabled());
    EXPECT_EQ(cliquelabels(*w), (std::vector<std::string>{"n1", "n2", "n3", "q2"}));
    EXPECT_EQ(w->uadata.BGI.size(), 3u);
    EXPECT_EQ(w->uadata.numsections, 4);
}

TEST_F(UnitaryRunWindowTest, ARunThatEndsEarlyKeepsTheLastCompletedRun) {
    Tdialogrecorder rec;
    TunitaryForm *w = openthree();
    ASSERT_NE(w, nullptr);
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    // a bed above n3 and below n1 puts n3 above n1 in their own section
    w->markergrid.setcell(1, 1, "n3");
    w->markergrid.setcell(2, 1, "m");
    w->markergrid.setcell(0, 2, "n1");
    w->markergrid.setcell(2, 2, "m");
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Cycle in section superpositions"}));
    EXPECT_EQ(cliquelabels(*w), (std::vector<std::string>{"n1", "n2", "n3", "q2"}));
    EXPECT_EQ(w->reshorLabel->text().toStdString(), "");
    EXPECT_EQ(w->maxcliqLabel->text().toStdString(), "");
    EXPECT_EQ(w->statusLabel->text().toStdString(), "");
    EXPECT_TRUE(w->goButton->isEnabled());

    // Pit alone, without the beds: its one sample is the one residual horizon
    rec.clear();
    w->markergrid = newmarkergrid();
    for (int i = 0; i < 3; ++i)
        w->sectionListBox->item(i)->setSelected(false);
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Only one residual horizon - no stratigraphic information"}));
    EXPECT_EQ(cliquelabels(*w), (std::vector<std::string>{"n1", "n2", "n3", "q2"}));
    EXPECT_EQ(w->reshorLabel->text().toStdString(), "1");
    EXPECT_EQ(w->maxcliqLabel->text().toStdString(), "");
    EXPECT_EQ(w->statusLabel->text().toStdString(), "");
    EXPECT_TRUE(w->goButton->isEnabled());
}

TEST_F(UnitaryRunWindowTest, WhileTheRunWorksTheWindowStaysOnThePreviousRun) {
    Tdialogrecorder rec;
    TunitaryForm *w = openthree();
    ASSERT_NE(w, nullptr);
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    // Quarry and Coast: q1 A, q2 D E and c1 B are the residual horizons, and
    // the cliques, q2 first as the greatest
    w->sectionListBox->item(0)->setSelected(false);
    w->sectionListBox->item(3)->setSelected(false);
    std::atomic<bool> release{false};
    std::atomic<int> reached{0};
    struct Trelease {
        std::atomic<bool> &r;
        ~Trelease() { r = true; }
    } releaseonexit{release};
    w->runpause = [&] {
        ++reached;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    w->goButton->click();
    QElapsedTimer t;
    t.start();
    while (reached == 0 && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GT(reached.load(), 0);
    EXPECT_TRUE(w->processing);
    EXPECT_FALSE(w->goButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    // a menu call only raises the busy window
    EXPECT_EQ(run(), w);
    EXPECT_EQ(w->sectionListBox->count(), 4);
    EXPECT_EQ(cliquelabels(*w), (std::vector<std::string>{"n1", "n2", "n3", "q2"}));
    w->controlTabs->setCurrentIndex(3);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(*w->markerGrid));
    w->controlTabs->setCurrentIndex(0);
    release = true;
    ASSERT_TRUE(waitidle(*w));
    w->runpause = nullptr;
    // q2 lies below q1 and c1; the path q2, q1 leaves c1 above q2 only,
    // sharing nothing with q1
    EXPECT_EQ(rec.errors(),
              (std::vector<std::string>{"Some cliques left unconnected - compositing of sections recommended"}));
    EXPECT_EQ(cliquelabels(*w), (std::vector<std::string>{"q2", "q1", "c1"}));
    EXPECT_EQ(w->uaLabel->text().toStdString(), "2");
    EXPECT_EQ(w->reshorLabel->text().toStdString(), "3");
    EXPECT_EQ(w->maxcliqLabel->text().toStdString(), "3");
    EXPECT_TRUE(w->goButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
}

// Stop, offered while the run works, ends it between its steps: the window
// keeps the previous run's cliques and says nothing of the stopped one.
TEST_F(UnitaryRunWindowTest, StopEndsTheRunAndKeepsThePreviousRun) {
    Tdialogrecorder rec;
    TunitaryForm *w = openthree();
    ASSERT_NE(w, nullptr);
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    w->sectionListBox->item(0)->setSelected(false);
    w->sectionListBox->item(3)->setSelected(false);
    rec.clear();
    std::atomic<bool> release{false};
    std::atomic<int> reached{0};
    struct Trelease {
        std::atomic<bool> &r;
        ~Trelease() { r = true; }
    } releaseonexit{release};
    w->runpause = [&] {
        ++reached;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    w->goButton->click();
    QElapsedTimer t;
    t.start();
    while (reached == 0 && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GT(reached.load(), 0);
    auto *stop = w->findChild<QPushButton *>("taskstopButton");
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isVisible());
    ASSERT_TRUE(stop->isEnabled());
    stop->click();
    release = true;
    ASSERT_TRUE(waitidle(*w));
    w->runpause = nullptr;
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(cliquelabels(*w), (std::vector<std::string>{"n1", "n2", "n3", "q2"}));
    EXPECT_EQ(w->statusLabel->text().toStdString(), "");
    EXPECT_FALSE(stop->isVisible());
    EXPECT_TRUE(w->goButton->isEnabled());
}

// Seven taxa A..G in four sections, youngest sample first:
//   One: C, A B   Two: E F, C D   Three: A B, E F   Four: A, G
// AB lies below CD, CD below EF and EF below AB, none contradicted: a cycle
// of three cliques, which loses its first arc in clique order (CD above
// AB). The path CD, EF, AB then meets A and B (seen below C) at EF, two
// virtual edges; G lies below AB only and shares no taxon: unmerged.
TEST_F(UnitaryRunWindowTest, ACycleAndAnUnmergedClique) {
    Tdialogrecorder rec;
    const std::vector<std::pair<const char *, const char *>> rows = {
        {"One", "0010000"},   {"One", "1100000"},   {"Two", "0000110"},  {"Two", "0011000"},
        {"Three", "1100000"}, {"Three", "0000110"}, {"Four", "1000000"}, {"Four", "0000001"}};
    draftof(*form)->setcell(firstdatacol, typerow, "Group");
    draftof(*form)->setcell(firstdatacol, colnamerow, "Section");
    for (int j = 1; j <= 7; ++j)
        draftof(*form)->setcell(firstdatacol + j, colnamerow, std::string(1, static_cast<char>('A' + j - 1)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = firstdatarow + static_cast<int>(i);
        draftof(*form)->setcell(namecol, row, "s" + std::to_string(i + 1));
        draftof(*form)->setcell(firstdatacol, row, rows[i].first);
        for (int j = 1; j <= 7; ++j)
            draftof(*form)->setcell(firstdatacol + j, row, std::string(1, rows[i].second[j - 1]));
    }
    selectcells(firstdatacol, firstdatarow, firstdatacol + 7, firstdatarow + static_cast<int>(rows.size()) - 1);
    TunitaryForm *w = run();
    ASSERT_NE(w, nullptr);

    // a threshold that is no whole number starts no run
    for (const char *text : {"abc", ""}) {
        rec.clear();
        w->mergeEdit->setText(text);
        w->goButton->click();
        EXPECT_FALSE(w->processing);
        EXPECT_EQ(rec.errors(), (std::vector<std::string>{"'" + std::string(text) + "' is not a valid integer value"}));
        EXPECT_EQ(w->uaLabel->text().toStdString(), "");
        EXPECT_TRUE(w->uadata.BGA.empty());
    }

    rec.clear();
    w->mergeEdit->setText("-5");
    EXPECT_EQ(w->runoptions().mergethreshold, -5);
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(),
              (std::vector<std::string>{"Some cliques left unconnected - compositing of sections recommended"}));
    EXPECT_EQ(w->maxcliqLabel->text().toStdString(), "4");
    EXPECT_EQ(w->contraLabel->text().toStdString(), "0");
    EXPECT_EQ(w->cyclesLabel->text().toStdString(), "3");
    EXPECT_EQ(w->virtuaLabel->text().toStdString(), "2");
    EXPECT_EQ(w->uaLabel->text().toStdString(), "3");
    EXPECT_EQ(w->uadata.pathmax.size(), 3u);
    ASSERT_EQ(w->uadata.BGE.size(), 4u);
    EXPECT_TRUE(w->uadata.BGE[3].notmerged);
    EXPECT_TRUE(w->uadata.BGE[3].cherry);

    // an earlier run's results stay when a later threshold is refused
    rec.clear();
    w->mergeEdit->setText("abc");
    w->goButton->click();
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"'abc' is not a valid integer value"}));
    EXPECT_EQ(w->uadata.BGI.size(), 3u);
    EXPECT_EQ(w->uaLabel->text().toStdString(), "3");
}

} // namespace
