// Timeseries > "Insolation" and "Date/time conversion" as the user reaches
// them: the orbital file chosen when the window opens, the table computed
// from a synthetic La04-layout file, Copy on both tabs, the refusals that keep
// the table and the window usable; dates and times in one or two columns,
// the sheet only read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "timeseries/insolationUnit.h"
#include "timeseries/timetransUnit.h"

namespace {

// A La04-layout file of n rows: t = -k kyr, made-up smooth elements.
struct Tsynthfile {
    std::filesystem::path path;
    Tsynthfile(int n, int badline = 0)
        : path(std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "la04gui.txt")) {
        std::ofstream out(path);
        for (int k = 0; k < n; ++k) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%.1f %.12f %.12f %.12f\n", -static_cast<double>(k),
                          0.03 + 0.012 * std::sin(k / 23.0), 0.41 + 0.02 * std::cos(k / 41.0), 3.0 * std::sin(k / 17.0));
            out << (k + 1 == badline ? std::string("-1.0 x 0.4 1.0\n") : std::string(buf));
        }
    }
    ~Tsynthfile() { std::filesystem::remove(path); }
};

class InsolationWindowTest : public AnalysisWindowFixture<TinsolationForm> {
  protected:
    InsolationWindowTest() : AnalysisWindowFixture("MenuItemInsolation") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
};

TEST_F(InsolationWindowTest, TheRoadFromTheMenuToTheTable) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    Tsynthfile file(2201);
    files.queue(Tfilechoice{file.path.string(), 1});
    TinsolationForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Please open the orbital parameters file: a text file of the La04 solution with one "
                                   "line per kyr from t = 0 back in time, each holding the time (kyr), eccentricity, "
                                   "obliquity (radians) and longitude of perihelion (radians), separated by blanks");
    EXPECT_EQ(files.asked().size(), 1u);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Insolation");
    EXPECT_EQ(w->startEdit->text(), "-2");
    EXPECT_EQ(w->statusLabel->text(), "");
    // The month is the default output: only the months are enabled.
    EXPECT_TRUE(w->GroupBox2->isEnabled());
    EXPECT_FALSE(w->longEdit->isEnabled());
    EXPECT_FALSE(w->ListBox1->isEnabled());
    w->RadioButton2->setChecked(true);
    EXPECT_TRUE(w->meanlongEdit->isEnabled());
    EXPECT_TRUE(w->ListBox1->isEnabled());
    EXPECT_FALSE(w->GroupBox2->isEnabled());
    w->RadioButton1->setChecked(true);
    EXPECT_TRUE(w->longEdit->isEnabled());
    EXPECT_FALSE(w->meanlongEdit->isEnabled());

    // The global annual mean at whole kyr: the file's rows.
    w->RadioButton4->setChecked(true);
    w->latEdit->setText("not read");
    w->endEdit->setText("-0.002");
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(w->statusLabel->text(), "Done");
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 2000);
    EXPECT_EQ(g.cells(0, 0), "kyr");
    EXPECT_EQ(g.cells(1, 0), "W/m2");
    EXPECT_EQ(g.cells(0, 1), "-2000");
    EXPECT_EQ(g.cells(0, 1999), "-2");
    const double e2 = 0.03 + 0.012 * std::sin(2 / 23.0);
    EXPECT_EQ(g.cells(1, 1999), floattostrg(1368 / (4 * std::sqrt(1 - e2 * e2)), 6));

    // Copy: nothing from the control tab, the table from the output tab.
    w->TabControl1->setCurrentIndex(0);
    QApplication::clipboard()->setText("kept");
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    w->TabControl1->setCurrentIndex(1);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
    expecthelp(*w, "insolation.html");

    // Refusals keep the table; the window stays usable.
    struct Case {
        const char *step, *start, *end, *message;
    };
    for (const Case &c : {Case{"x", "-2", "-0.002", "Invalid numerical value for step size"},
                          Case{"0.5", "-2", "-0.002", "Step size must be greater than 1 year"},
                          Case{"1000", "-251", "-0.002", "Oldest possible age is -250 myr"},
                          Case{"1000", "-2", "0.1", "The future is not implemented in ZORV (use negative time values)"},
                          Case{"1000", "-1", "-2", "Start time must not be later than end time"},
                          Case{"500", "-2", "0",
                               "Orbital elements are built in only up to 2 kyr, so output times from -1 kyr on must fall "
                               "on whole kyr (change the start time or the step size)"},
                          // The file holds rows back to -2200 kyr only.
                          Case{"1000", "-2.15", "-2", "Error reading the La04 orbital file (line 2202)"}}) {
        rec.clear();
        w->stepEdit->setText(c.step);
        w->startEdit->setText(c.start);
        w->endEdit->setText(c.end);
        w->computeButton->click();
        ASSERT_TRUE(waitidle(*w));
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.step << " " << c.start;
        EXPECT_EQ(w->statusLabel->text(), "Failed");
        EXPECT_EQ(g.rowcount(), 2000);
        EXPECT_EQ(g.cells(0, 1), "-2000");
    }
    // And computes again: one row for start = end.
    rec.clear();
    w->stepEdit->setText("1000");
    w->startEdit->setText("-1.5");
    w->endEdit->setText("-1.5");
    w->RadioButton3->setChecked(true);
    w->months[6]->setChecked(true);
    w->latEdit->setText("65");
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(g.rowcount(), 2);
    EXPECT_EQ(g.cells(0, 1), "-1500");
    EXPECT_EQ(w->statusLabel->text(), "Done");
    // At the north pole the month before the equinox ends at a polar-night
    // edge where Romberg does not settle: one message for the whole table.
    rec.clear();
    w->startEdit->setText("-0.01");
    w->endEdit->setText("-0.005");
    w->months[2]->setChecked(true);
    w->latEdit->setText("90");
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Too many steps"});
    EXPECT_EQ(g.rowcount(), 7);
    EXPECT_EQ(w->statusLabel->text(), "Done");
    // The menu command resets the start time only.
    run();
    EXPECT_EQ(w->startEdit->text(), "-2");
    EXPECT_EQ(w->latEdit->text(), "90");
}

// The window's own defaults (-2 to 0 myr in steps of 1000 years, the month
// "21. December - 20. January" at the equator) compute; today's row takes the
// built-in elements of t = 0. Against the textbook route in R
// (gen_insolation_today.R: Kepler's equation solved exactly, integrate()):
// 415.8651864 W/m2 for that month at 0 degrees, and 480.3949082 W/m2 of daily
// insolation at the June solstice at 65 degrees N (Berger's tables: 480).
TEST_F(InsolationWindowTest, TheDefaultsComputeDownToToday) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    Tsynthfile file(2201);
    files.queue(Tfilechoice{file.path.string(), 1});
    TinsolationForm *w = run();
    ASSERT_NE(w, nullptr);
    rec.clear();
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(w->statusLabel->text(), "Done");
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 2002);
    EXPECT_EQ(g.cells(0, 1), "-2000");
    EXPECT_EQ(g.cells(0, 2001), "0");
    EXPECT_NEAR(std::stod(g.cells(1, 2001)), 415.8651864, 6e-4); // shown to 6 digits

    w->RadioButton1->setChecked(true);
    w->longEdit->setText("90");
    w->latEdit->setText("65");
    w->startEdit->setText("0");
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    ASSERT_EQ(g.rowcount(), 2);
    EXPECT_EQ(g.cells(0, 1), "0");
    EXPECT_NEAR(std::stod(g.cells(1, 1)), 480.3949082, 6e-4);
}

TEST_F(InsolationWindowTest, CancelledFileDialog) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files; // answers Cancel
    TinsolationForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->insolationfilename, "");
    rec.clear();
    w->endEdit->setText("-0.5");
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"La04 orbital file not found"});
    EXPECT_EQ(w->statusLabel->text(), "Failed");
}

TEST_F(InsolationWindowTest, AMalformedFileIsReportedWithItsLine) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    Tsynthfile file(2201, 700);
    files.queue(Tfilechoice{file.path.string(), 1});
    TinsolationForm *w = run();
    ASSERT_NE(w, nullptr);
    rec.clear();
    w->endEdit->setText("-0.5");
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Error reading the La04 orbital file (line 700)"});
    EXPECT_EQ(w->statusLabel->text(), "Failed");
    EXPECT_TRUE(w->computeButton->isEnabled());
}

class TimetransWindowTest : public AnalysisWindowFixture<TtimetransForm> {
  protected:
    TimetransWindowTest() : AnalysisWindowFixture("MenuItemTimetrans") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    static std::vector<std::string> values(const TtimetransForm &w) {
        std::vector<std::string> v;
        for (int r = 0; r < w.timeGrid->rowcount(); ++r)
            v.push_back(w.timeGrid->cells(0, r));
        return v;
    }
};

TEST_F(TimetransWindowTest, OneColumnOfDates) {
    Tdialogrecorder rec;
    column(firstdatacol, "d", {"2014/8/14", "2014/8/15", "2014/9/14"});
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 2);
    marksaved(*form);
    TtimetransForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Time transformation");
    EXPECT_EQ(w->numcols, 1);
    EXPECT_EQ(w->M, 3);
    EXPECT_FALSE(w->col2ListBox->isEnabled());
    EXPECT_EQ(w->col2ListBox->currentIndex(), 3);
    w->outListBox->setCurrentIndex(1); // Days
    clickidle(*w, *w->goButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(values(*w), (std::vector<std::string>{"0", "1", "31"}));
    w->startListBox->setCurrentIndex(4); // Julian day
    clickidle(*w, *w->goButton);
    EXPECT_EQ(values(*w)[0], "2456883.5");
    // The sheet is only read.
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(form->sheet.cell(firstdatacol, firstdatarow), "2014/8/14");
    expectcopyandhelp(*w, *w->timeGrid, "datetime.html");

    // An illegal date: the message naming its row and text, nothing new in
    // the grid.
    draftof(*form)->setcell(firstdatacol, firstdatarow + 1, "2014/2/31");
    clickidle(*w, *w->goButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Illegal date (row 2: \"2014/2/31\")"});
    EXPECT_EQ(values(*w)[0], "2456883.5");
}

// Refused on the first Go: the grid is not left with empty rows, and a named
// row is named by its name.
TEST_F(TimetransWindowTest, AnIllegalTimeOnTheFirstRunLeavesTheGridEmpty) {
    Tdialogrecorder rec;
    column(firstdatacol, "t", {"10:00", "25:10", "11:00"});
    draftof(*form)->setcell(namecol, firstdatarow + 1, "Station B");
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 2);
    TtimetransForm *w = run();
    ASSERT_NE(w, nullptr);
    w->col1ListBox->setCurrentIndex(2); // Hours:minutes
    const int before = w->timeGrid->rowcount();
    clickidle(*w, *w->goButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Illegal time (row Station B: \"25:10\")"});
    EXPECT_EQ(w->timeGrid->rowcount(), before);
}

TEST_F(TimetransWindowTest, TwoColumnsThatAreNotNeighbours) {
    Tdialogrecorder rec;
    column(firstdatacol, "d", {"2014/8/14", "2014/8/15"});
    column(firstdatacol + 1, "junk", {"a", "b"});
    column(firstdatacol + 2, "t", {"10:00", "08:00"});
    form->sheetview().selectcolumns({firstdatacol, firstdatacol + 2});
    TtimetransForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->numcols, 2);
    EXPECT_TRUE(w->col2ListBox->isEnabled());
    w->col2ListBox->setCurrentIndex(2); // Hours:minutes
    w->outListBox->setCurrentIndex(2);  // Hours
    clickidle(*w, *w->goButton);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(values(*w), (std::vector<std::string>{"0", "22"}));
    // Both lists on dates.
    w->col2ListBox->setCurrentIndex(1);
    clickidle(*w, *w->goButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Can not have days in both columns or time in both columns"});
}

TEST_F(TimetransWindowTest, ThreeColumnsAreRefused) {
    Tdialogrecorder rec;
    table({{"1", "2", "3"}, {"4", "5", "6"}});
    TtimetransForm *w = run(); // made by the menu command, not shown, deleted later
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"One or two columns required"});
}

} // namespace
