// Stratigraphy > "Constrained optimization" as the user reaches it: the
// selection's checks and warnings, Compute with its parameters, the busy
// state during a run, the history, composite table and section plot, Copy
// per tab and Print. Runs draw from a seeded stream.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "stratigraphy/conopUnit.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"

namespace {

class ConopWindowTest : public AnalysisWindowFixture<TconopForm> {
  protected:
    ConopWindowTest() : AnalysisWindowFixture("MenuItemCONOP") {}

    // Sections as rows r1, r2, ..; columns c1, c2, .. (FAD, LAD per taxon).
    TconopForm *sections(const std::vector<std::vector<const char *>> &rows) {
        table(rows);
        return run();
    }
    // Three sections of four taxa.
    TconopForm *fourtaxa() {
        return sections({{"1", "5", "2", "6", "3", "9", "7", "8"},
                         {"2", "6", "1", "4", "5", "9", "3", "8"},
                         {"3", "4", "1", "7", "2", "6", "5", "10"}});
    }
    Trtlstream stream{42};

    static void copiesbitmap(TconopForm &w, int tab, const Tplotpage &plot) {
        w.TabControl1->setCurrentIndex(tab);
        QApplication::clipboard()->clear();
        w.copyButton->click();
        const QImage got = QApplication::clipboard()->image();
        EXPECT_FALSE(got.isNull());
        EXPECT_EQ(got, plot.bitmap.convertToFormat(got.format()));
    }
};

TEST_F(ConopWindowTest, RefusalsAndWarnings) {
    const struct {
        std::vector<std::vector<const char *>> rows;
        const char *message;
    } cases[] = {
        {{{"1", "2"}, {"1", "3"}}, "At least 2 taxa (4 columns) required"},
        {{{"1", "2", "3"}, {"1", "3", "4"}}, "FAD and LAD columns must come in pairs"},
        {{{"1", "2", "3", "4"}, {"1", "-3", "4", "5"}}, "Negative level (row r2, column c2)"},
        {{{"1", "2", "3", "0"}, {"1", "3", "4", ""}}, "No FAD or LAD observed for taxon c3"},
    };
    for (const auto &c : cases) {
        Tdialogrecorder rec;
        TconopForm *w = sections(c.rows);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << c.message;
        deletewindows([](QWidget *x) { return dynamic_cast<TconopForm *>(x) != nullptr; });
    }
    // 21 sections of 40 taxa: the sections warning, and the window opens.
    std::vector<std::vector<const char *>> big(21, std::vector<const char *>(80, "1"));
    draftof(*form)->setcolcount(firstdatacol + 81);
    draftof(*form)->setrowcount(firstdatarow + 22);
    Tdialogrecorder rec;
    TconopForm *w = sections(big);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"21 sections - will be slow!", "80 taxa - will be slow!"}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->sectionCombo->count(), 21);
}

TEST_F(ConopWindowTest, ComputeBusyResultsAndCopy) {
    Tdialogrecorder rec;
    TconopForm *w = fourtaxa();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Constrained optimization");
    expecthelp(*w, "conop.html");
    ASSERT_EQ(w->TabControl1->count(), 4);
    const char *const tabs[] = {"Control", "Optimization history", "Composite ranges", "Section ranges"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w->TabControl1->tabText(i).toStdString(), tabs[i]);
    EXPECT_EQ(w->coolEdit->text(), "95");
    EXPECT_EQ(w->tempLabel->text(), "-");
    // Graph settings before a run: nothing.
    w->graphsetButton1->click();
    w->graphsetButton2->click();
    EXPECT_FALSE(w->plot1.grc);

    w->source.stream = &stream;
    w->coolstepsEdit->setText("30");
    w->trialsEdit->setText("5");
    // The run is the window's task: until it hands back the window is busy,
    // Compute disabled, progress and Stop shown; Close stays at hand (it
    // stops the run, below).
    EXPECT_FALSE(w->stopButton->isVisible());
    w->goButton->click();
    ASSERT_TRUE(w->processing);
    EXPECT_FALSE(w->goButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->stopButton->isVisible());
    EXPECT_TRUE(w->AniIndicator1->isVisible());
    w->goButton->click(); // nothing: disabled
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->processing);
    EXPECT_FALSE(w->stopButton->isVisible());
    EXPECT_FALSE(w->result.stopped);
    EXPECT_FALSE(w->stoppedLabel->isVisible()); // a whole run says nothing of a stop
    EXPECT_TRUE(w->goButton->isEnabled());
    EXPECT_TRUE(w->computed);
    EXPECT_NE(w->tempLabel->text(), "-");
    EXPECT_NE(w->penaltyLabel->text(), "-");
    EXPECT_TRUE(rec.errors().empty());

    // Two 30-point series; the table of positions within 1..8.
    ASSERT_TRUE(w->plot1.grc);
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Line), 2 * 29);
    const Tresultgrid &g = *w->rangeGrid;
    ASSERT_EQ(g.rowcount(), 5);
    EXPECT_EQ(g.cells(0, 0), "Taxon");
    EXPECT_EQ(g.cells(1, 0), "FAD");
    EXPECT_EQ(g.cells(2, 0), "LAD");
    const char *const names[] = {"c1", "c3", "c5", "c7"};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(g.cells(0, r), names[r - 1]);
        for (int c = 1; c <= 2; ++c) {
            const int p = std::stoi(g.cells(c, r));
            EXPECT_GE(p, 1);
            EXPECT_LE(p, 8);
        }
    }
    ASSERT_TRUE(w->plot2.grc);
    EXPECT_EQ(w->plot2.grc->xscaleend, 5);

    // Copy: nothing on "Control", each page's output elsewhere.
    QApplication::clipboard()->setText("kept");
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    copiesbitmap(*w, 1, w->plot1);
    w->TabControl1->setCurrentIndex(2);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
    copiesbitmap(*w, 3, w->plot2);
    w->TabControl1->setCurrentIndex(1);
    keepscreenshot(*w, "conop_history.png");
    w->TabControl1->setCurrentIndex(3);
    keepscreenshot(*w, "conop_section.png");

    QTemporaryDir dir;
    {
        Tprinttopdf printer(dir.filePath("page.pdf").toStdString());
        w->printButton->click();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("page.pdf")));
    w->close();
    EXPECT_FALSE(w->isVisible());
}

// Serves events until the run has reported its temperature (at its tenth
// cooling step) or has handed back.
bool waitreport(const TconopForm &w) {
    QElapsedTimer t;
    t.start();
    while (w.processing && w.tempLabel->text() == "-" && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return w.processing && w.tempLabel->text() != "-";
}

// A run of a million cooling steps, stopped once under way: the window
// shows the best sequence found so far, its penalty and the history of the
// finished steps. Closing the window during a second run stops that run:
// the window goes at once and is freed when the run has handed back.
TEST_F(ConopWindowTest, StopKeepsTheBestSoFarAndCloseStopsTheRun) {
    TconopForm *w = fourtaxa();
    ASSERT_NE(w, nullptr);
    w->source.stream = &stream;
    w->coolstepsEdit->setText("1000000");
    w->trialsEdit->setText("1");
    Tdialogrecorder rec;
    const int widthbefore = w->width();
    w->goButton->click();
    ASSERT_TRUE(waitreport(*w));
    ASSERT_TRUE(w->stopButton->isEnabled());
    w->stopButton->click();
    EXPECT_FALSE(w->stopButton->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->stopButton->isVisible());
    EXPECT_TRUE(w->goButton->isEnabled());
    ASSERT_TRUE(w->computed);
    const Tconopresult &r = w->result;
    EXPECT_TRUE(r.stopped);
    EXPECT_GE(r.histnum, 9); // the report comes before step 10's trials
    EXPECT_LT(r.histnum, 1000000);
    // The history of the finished steps only.
    ASSERT_TRUE(w->plot1.grc);
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Line), 2 * (r.histnum - 1));
    // The best sequence shown, each range the right way up, with its own
    // penalty, no worse than the best of the last finished step.
    const Tresultgrid &g = *w->rangeGrid;
    ASSERT_EQ(g.rowcount(), 5);
    for (int t = 1; t <= 4; ++t) {
        EXPECT_EQ(std::stoi(g.cells(1, t)), r.BSTPRM[t]);
        EXPECT_EQ(std::stoi(g.cells(2, t)), r.BSTPRM[4 + t]);
        EXPECT_LT(r.BSTPRM[t], r.BSTPRM[4 + t]);
    }
    Tplacement p = newplacement(w->data);
    EXPECT_EQ(fnabr(w->data, r.BSTPRM, p), r.best);
    EXPECT_LE(r.best, r.Phistory[r.histnum]);
    EXPECT_EQ(w->penaltyLabel->text().toStdString(), floattostrg(r.best, 5) + "   ");
    // The temperature at the stop, not that of the last report before it.
    Tconopoptions o;
    o.steps = 1000000;
    o.trials = 1;
    EXPECT_EQ(w->tempLabel->text().toStdString(), conoptemperaturetext(r.T, o, r.histnum) + "       ");
    // The window says the results are a stopped run's, and where it stopped:
    // in the step after the last finished one, on every tab.
    EXPECT_EQ(conopstoppedtext(38, 300), "Stopped at cooling step 38 of 300: the results are the best sequence found "
                                          "until then");
    EXPECT_EQ(w->stoppedLabel->text().toStdString(), conopstoppedtext(r.histnum + 1, 1000000));
    for (int tab = 0; tab < 4; ++tab) {
        w->TabControl1->setCurrentIndex(tab);
        EXPECT_TRUE(w->stoppedLabel->isVisible()) << tab;
    }
    w->TabControl1->setCurrentIndex(2);
    // The sentence wraps: the window stays near the width it had before the
    // stop (it widened to about 1020 pixels for the sentence in one line).
    QApplication::processEvents();
    EXPECT_LT(w->width(), widthbefore + 100);
    EXPECT_LT(w->minimumSizeHint().width(), widthbefore + 100);
    EXPECT_GT(w->stoppedLabel->height(), w->stoppedLabel->fontMetrics().height());
    keepscreenshot(*w, "conop_stopped.png");
    // A new run clears it at its start; a whole one leaves it hidden.
    w->coolstepsEdit->setText("20");
    w->goButton->click();
    EXPECT_FALSE(w->stoppedLabel->isVisible());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->result.stopped);
    EXPECT_FALSE(w->stoppedLabel->isVisible());
    w->coolstepsEdit->setText("1000000");

    // Close during a run: the window goes at once, the run stops and the
    // window is freed when it has handed back, long before a million steps (each trial draws at least
    // twice from the stream) could be done.
    QPointer<TconopForm> alive(w);
    w->goButton->click();
    ASSERT_TRUE(waitreport(*w));
    const int64_t before = stream.draws;
    w->closeButton->click();
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(waitgone(alive));
    EXPECT_LT(stream.draws - before, 2000000);
    EXPECT_TRUE(rec.errors().empty());
}

// A run long enough for the temperature to leave the double's range (from
// 400 at 95 per cent after 13,928 steps): the label shows the schedule's
// temperature before the last step's trials, 400 x 0.95^19999 = 1.249E-443
// (tests/stratigraphy/gen_conop_temperature.py). Before, it showed
// "4.447E-323", where the product of the run sticks, for any run of more
// than about 14,500 steps.
TEST_F(ConopWindowTest, ALongRunShowsItsSchedulesTemperature) {
    TconopForm *w = fourtaxa();
    ASSERT_NE(w, nullptr);
    w->source.stream = &stream;
    w->coolstepsEdit->setText("20000");
    w->trialsEdit->setText("1");
    Tdialogrecorder rec;
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_TRUE(w->computed);
    EXPECT_FALSE(w->result.stopped);
    EXPECT_EQ(w->tempLabel->text().toStdString(), "1.249E-443       ");
    EXPECT_TRUE(rec.errors().empty());
}

// A window freed during a run (as when the program ends) stops the run at
// its next trial rather than waiting for a step of a billion trials.
TEST_F(ConopWindowTest, AWindowFreedDuringARunStopsIt) {
    TconopForm *w = fourtaxa();
    ASSERT_NE(w, nullptr);
    w->source.stream = &stream;
    w->coolstepsEdit->setText("2");
    w->trialsEdit->setText("1000000000");
    w->goButton->click();
    ASSERT_TRUE(w->processing);
    delete w;
    EXPECT_LT(stream.draws, 1000000000);
}

// A billion cooling steps: their histories alone would take 16e9 bytes
// (15259 MB) before the first trial. Compute refuses the run with the limit
// named, starts nothing and draws nothing; a run the memory holds then goes
// as usual.
TEST_F(ConopWindowTest, CoolingStepsMemoryCannotHoldAreRefusedBeforeTheRun) {
    TconopForm *w = fourtaxa();
    ASSERT_NE(w, nullptr);
    w->source.stream = &stream;
    w->coolstepsEdit->setText("1000000000");
    w->trialsEdit->setText("1");
    Tdialogrecorder rec;
    w->goButton->click();
    EXPECT_FALSE(w->processing);
    const std::vector<std::string> errors = rec.errors();
    ASSERT_EQ(errors.size(), 1u);
    const std::string &m = errors[0];
    const std::string head = "This computation needs ", tail = " MB, more than the limit of 4096 MB";
    ASSERT_EQ(m.compare(0, head.size(), head), 0) << m;
    ASSERT_GT(m.size(), head.size() + tail.size());
    ASSERT_EQ(m.compare(m.size() - tail.size(), tail.size(), tail), 0) << m;
    EXPECT_GE(std::stoll(m.substr(head.size())), 15259) << m;
    EXPECT_EQ(stream.draws, 0);
    EXPECT_FALSE(w->computed);
    EXPECT_FALSE(w->plot1.grc);
    EXPECT_TRUE(w->goButton->isEnabled());
    EXPECT_FALSE(w->stopButton->isVisible());

    w->coolstepsEdit->setText("30");
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors().size(), 1u);
    EXPECT_TRUE(w->computed);
    EXPECT_EQ(w->result.histnum, 30);
}

TEST_F(ConopWindowTest, ParametersAndASingleLevelRangeAsADot) {
    // Taxon 2 at the single level 12.5 in both sections.
    TconopForm *w = sections({{"10", "14", "12.5", "12.5"}, {"11", "13", "12.5", "12.5"}});
    ASSERT_NE(w, nullptr);
    w->source.stream = &stream;
    w->coolstepsEdit->setText("1");
    w->trialsEdit->setText("0");
    w->tempEdit->setText("abc");
    w->coolEdit->setText("150");
    Tdialogrecorder rec;
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Invalid cooling steps, using 300",
                                                       "Invalid trials per step, using 100",
                                                       "Invalid initial temperature, using 400",
                                                       "Invalid cooling ratio, using 95"}));
    EXPECT_EQ(w->result.histnum, 300);
    EXPECT_DOUBLE_EQ(w->result.Thistory[1], 400 * 0.95);
    // Taxon 2 placed at 12.5 at both ends: a dot, not a line from 12.
    bool dot = false;
    for (const grobject &o : w->plot2.grc->grobjects) {
        if (o.otyp == otype::Dot && o.x1 == 2) {
            dot = true;
            EXPECT_EQ(o.y1, 12.5);
        }
        EXPECT_FALSE(o.otyp == otype::Line && o.x1 == 2) << o.y1 << " " << o.y2;
    }
    EXPECT_TRUE(dot);
}

// Every taxon found at one level in every section: the "Section ranges"
// plot's level axis has no height of its own and is widened about the level,
// so the dots are drawn inside the frame rather than on an axis of no height.
TEST_F(ConopWindowTest, RangesAllAtOneLevelAreDrawnOnAWidenedAxis) {
    TconopForm *w = sections({{"12.5", "12.5", "12.5", "12.5"}, {"12.5", "12.5", "12.5", "12.5"}});
    ASSERT_NE(w, nullptr);
    w->source.stream = &stream;
    w->coolstepsEdit->setText("2");
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_TRUE(w->computed);
    ASSERT_TRUE(w->plot2.grc);
    const grcontext &g = *w->plot2.grc;
    int dots = 0;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Dot) {
            ++dots;
            EXPECT_EQ(o.y1, 12.5);
        }
    EXPECT_EQ(dots, 2);
    EXPECT_LT(g.yscalestart, 12.5);
    EXPECT_GT(g.yscaleend, 12.5);
}

} // namespace
