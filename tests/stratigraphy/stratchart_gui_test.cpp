// Stratigraphy > "Stratigraphic chart" from the menu: panels added, moved and
// deleted, the level range bracketed and typed, refused sizes, zoom, Copy,
// the window hidden and shown again with its panels, and the set-up kept in
// the data file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QDir>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "app/importfileUnit.h"
#include "app/windowregistry.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "graph/glyphoutlines.h"
#include "platform/pdffonts.h"
#include "sheet/nativefile.h"
#include "stratigraphy/stratchartUnit.h"
#include "stratigraphy/stratchartexport.h"
#include "support/filefixture.h"
#include "support/screenshot.h"
#include "support/separator.h"

namespace {

class StratchartWindowTest : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        createstartupwindows();
        setdialogs(&rec);
        // Depth, two data columns and a text column.
        column(4, "Depth", {"0", "2,5", "5", "7.5", "10"});
        column(5, "A", {"1", "3", "2", "x", "4"});
        column(6, "B", {"10", "20", "30", "40", "50"});
        selectcells(4, 3, 6, 7);
    }
    void TearDown() override {
        setdialogs(nullptr);
        destroystartupwindows();
        FileFixture::TearDown();
    }
    void column(int col, const char *name, const std::vector<const char *> &cells) {
        draftof(*form)->setcell(col, 2, name);
        for (std::size_t i = 0; i < cells.size(); ++i)
            draftof(*form)->setcell(col, 3 + static_cast<int>(i), cells[i]);
    }
    TstratchartForm *run() {
        auto *action = form->findChild<QAction *>(QStringLiteral("MenuItemStratchart"));
        EXPECT_TRUE(action && action->isEnabled());
        if (action)
            action->trigger();
        return qobject_cast<TstratchartForm *>(startupwindow(Tstartupwindow::stratchart));
    }
    // Types a text into an edit and leaves it, as the user does.
    static void typein(QLineEdit *e, const std::string &text) {
        e->setText(QString::fromStdString(text));
        emit e->editingFinished();
    }
    static int stripx(const TstratchartForm &w, int i) { return w.graphs[static_cast<std::size_t>(i)]->x(); }
    // Serves events until the export running on its own thread has handed
    // back (a minute at most).
    static bool exportended(const TstratchartForm &w) {
        QElapsedTimer clock;
        clock.start();
        while (w.exportrunning() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !w.exportrunning();
    }
    // An export to path in format, as "Save as..." starts it, once it has
    // handed back: whether it wrote its file.
    static bool exported(TstratchartForm *w, const std::string &path, int format) {
        return w->exportchart(path, format) && exportended(*w) && w->lastexportwritten();
    }

    Trecordingdialogs rec;
};

TEST_F(StratchartWindowTest, FromTheMenuPanelsLevelsAndCopy) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Stratigraphic chart");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    w->addgraphButton->click(); // brackets the level column Depth
    EXPECT_EQ(w->bottomlevelEdit->text(), "0");
    EXPECT_EQ(w->toplevelEdit->text(), "10");
    // The first data column is proposed, over its range (the text x is
    // missing).
    EXPECT_EQ(w->graphs[0]->dataCombo->currentIndex(), 1);
    EXPECT_EQ(w->graphs[0]->xstartEdit->text(), "1");
    EXPECT_EQ(w->graphs[0]->xendEdit->text(), "4");
    w->graphs[0]->dataCombo->setCurrentIndex(2); // B: data end follows
    EXPECT_EQ(w->graphs[0]->data2combo->currentIndex(), 2);
    EXPECT_EQ(w->graphs[0]->xendEdit->text(), "50");
    w->graphs[0]->dataCombo->setCurrentIndex(1); // A again
    EXPECT_EQ(w->graphs[0]->data2combo->currentIndex(), 1);
    EXPECT_EQ(w->graphs[0]->xstartEdit->text(), "1");
    EXPECT_EQ(w->graphs[0]->xendEdit->text(), "4");

    typein(w->bottomlevelEdit, "-5"); // typed levels widen the range
    w->addgraphButton->click();
    EXPECT_EQ(w->bottomlevelEdit->text(), "-5") << "a second panel never narrows";
    w->graphs[1]->depthCombo->setCurrentIndex(2); // B as levels: 10..50
    EXPECT_EQ(w->bottomlevelEdit->text(), "0");
    EXPECT_EQ(w->toplevelEdit->text(), "50");
    w->addgraphButton->click();
    ASSERT_EQ(w->graphs.size(), 3u);
    EXPECT_EQ(w->bitmap.width(), 60 + 300);
    EXPECT_EQ(stripx(*w, 2), 602);

    w->depthCheck->setChecked(true);
    EXPECT_EQ(w->bottomlevelEdit->text(), "50");
    EXPECT_EQ(w->toplevelEdit->text(), "0");

    // Delete the middle one: renumbered and moved, the range bracketed again.
    Tspanel *right = w->graphs[2];
    w->graphs[1]->deletebutton->click();
    QApplication::processEvents();
    ASSERT_EQ(w->graphs.size(), 2u);
    EXPECT_EQ(w->graphs[1], right);
    EXPECT_EQ(right->index, 1);
    EXPECT_EQ(right->x(), 301);
    EXPECT_EQ(w->bottomlevelEdit->text(), "10");
    EXPECT_EQ(w->setup.panels.size(), 2u);
    EXPECT_EQ(w->bitmap.width(), 60 + 200);

    // The leftmost moved left and the rightmost right only redraw.
    Tspanel *left = w->graphs[0];
    left->leftbutton->click();
    right->rightbutton->click();
    EXPECT_EQ(w->graphs[0], left);
    left->rightbutton->click();
    EXPECT_EQ(w->graphs[0], right);
    EXPECT_EQ(right->x(), 0);
    EXPECT_EQ(w->setup.panels[1].dataindex, 1) << "the set-up moves with its strip";

    // Zoom stops past 50 and below 0.02.
    for (int i = 0; i < 40; ++i)
        w->zoominButton->click();
    EXPECT_GT(w->chartscale, 50);
    EXPECT_LE(w->chartscale, 62.5);
    for (int i = 0; i < 80; ++i)
        w->zoomoutButton->click();
    EXPECT_LT(w->chartscale, 0.02);
    EXPECT_GE(w->chartscale, 0.02 / 1.25);

    QApplication::clipboard()->clear();
    w->copyButton->click();
    const QImage got = QApplication::clipboard()->image();
    EXPECT_EQ(got.size(), w->bitmap.size());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Closed and called again: the panels are still there.
    w->closeButton->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(run(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->graphs.size(), 2u);
}

// After File > New the chart holds no columns of the document in place:
// Add panel adds nothing and says why, instead of doing nothing silently.
TEST_F(StratchartWindowTest, AddPanelAfterNewSaysWhyItCannotAdd) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click();
    ASSERT_EQ(w->graphs.size(), 1u);
    marksaved(*form);
    auto *action = form->findChild<QAction *>(QStringLiteral("MenuNew"));
    ASSERT_TRUE(action && action->isEnabled());
    action->trigger();
    rec.clear();
    const std::size_t panels = w->graphs.size();
    w->addgraphButton->click();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{chartnocolumnsmessage});
    EXPECT_EQ(w->graphs.size(), panels);
}

TEST_F(StratchartWindowTest, RefusedSizesAndTextsKeepTheOldValues) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click();
    struct Case {
        QLineEdit *edit;
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {w->heightEdit, "80", "Chart height must be from 81 to 32767"},
        {w->heightEdit, "abc", "'abc' is not a valid integer value"},
        {w->graphs[0]->widthEdit, "20", "Panel width must be from 21 to 32707"},
        {w->bottomlevelEdit, "1,2,3", "'1,2,3' is not a valid floating point value"},
    };
    for (const Case &c : cases) {
        rec.clear();
        const QString before = c.edit->text();
        typein(c.edit, c.text);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.text;
        EXPECT_EQ(c.edit->text(), before);
    }
    EXPECT_EQ(w->setup.chartheight, 375);
    EXPECT_EQ(w->setup.panels[0].graphwidth, 100);
    // A height that would pass 2^28 pixels with a wide chart.
    typein(w->graphs[0]->widthEdit, "16324"); // the chart 16384 wide
    rec.clear();
    typein(w->heightEdit, "20000");
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Chart height must be from 81 to 16384"});
    typein(w->heightEdit, "16384");
    EXPECT_EQ(w->bitmap.height(), 16384);
    typein(w->heightEdit, "375");

    // An X edit that is no number changes nothing and reports nothing.
    rec.clear();
    const std::string xstart = w->setup.panels[0].xstarttext;
    typein(w->graphs[0]->xstartEdit, "-");
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->setup.panels[0].xstarttext, xstart);
}

TEST_F(StratchartWindowTest, ASmallerSelectionReportsThePanelsBeyondIt) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click();
    w->addgraphButton->click();
    w->graphs[1]->depthCombo->setCurrentIndex(2);
    selectcells(4, 3, 5, 7);
    rec.clear();
    rec.queueconfirm(Tanswer::yes); // bind the panels to the smaller selection
    run();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Mismatch between data selection and chart setup"});
}

// Opened on one cell, closed, and called again from the menu on a block of
// columns: every panel's column lists hold the new selection's names, and
// each panel keeps the columns it indexes.
TEST_F(StratchartWindowTest, CalledAgainThePanelsListTheNewSelection) {
    selectcells(4, 3, 4, 3);
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click();
    w->addgraphButton->click();
    const auto names = [](const QComboBox *box) {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i)
            out.push_back(box->itemText(i).toStdString());
        return out;
    };
    ASSERT_EQ(names(w->graphs[0]->depthCombo), std::vector<std::string>{"Depth"});
    w->closeButton->click();

    selectcells(4, 3, 6, 7);
    rec.clear();
    rec.queueconfirm(Tanswer::yes);
    ASSERT_EQ(run(), w);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, chartrebindquestion);
    rec.clear();
    const std::vector<std::string> all{"Depth", "A", "B"};
    for (Tspanel *p : w->graphs)
        for (const QComboBox *box : {p->depthCombo, p->dataCombo, p->data2combo}) {
            EXPECT_EQ(names(box), all);
            EXPECT_EQ(box->currentIndex(), 0);
        }
    // The lists now reach the data columns.
    w->graphs[1]->dataCombo->setCurrentIndex(2);
    EXPECT_EQ(w->graphs[1]->data2combo->currentIndex(), 2);
    EXPECT_EQ(w->graphs[1]->xstartEdit->text(), "10");
    EXPECT_EQ(w->graphs[1]->xendEdit->text(), "50");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    keepscreenshot(*w, "stratchart_reused.png");
}

// The panels are part of the document: chosen again on a selection of
// other columns, the chart asks before it binds them to those. No shows the
// chart as it is, the document unchanged; Yes binds them, a change of the
// document that counts as unsaved.
TEST_F(StratchartWindowTest, ChosenOnOtherColumnsTheChartAsksBeforeBindingItsPanels) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click(); // A against Depth
    const Tstratchartstate made = w->takestate();
    ASSERT_EQ(made.panels[0].depthname, "Depth");
    ASSERT_EQ(made.panels[0].dataname, "A");
    marksaved(*form);
    selectcells(5, 3, 6, 7); // A and B: bound to these, the panel draws B against A
    struct Tcase {
        Tanswer answer;
        bool bound;
    };
    for (const Tcase c : {Tcase{Tanswer::no, false}, Tcase{Tanswer::cancel, false}, Tcase{Tanswer::yes, true}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        rec.clear();
        rec.queueconfirm(c.answer);
        w->closeButton->click();
        ASSERT_EQ(run(), w);
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, chartrebindquestion);
        EXPECT_EQ(form->dirty(), c.bound);
        EXPECT_EQ(w->takestate() == made, !c.bound);
    }
    EXPECT_EQ(w->takestate().panels[0].depthname, "A");
    EXPECT_EQ(w->takestate().panels[0].dataname, "B");
    rec.clear();
    run(); // the same selection again: nothing to ask
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// After File > Open or New of a document without a chart, the window holds
// no columns: Add panel says so rather than doing nothing.
TEST_F(StratchartWindowTest, AddPanelAfterAnotherDocumentCameInSaysWhy) {
    writebytes(path("plain.dat"), ":\t\t\t-\t\r\n\t\t\tX\t\r\n\t\t\t1\t\r\n");
    struct Troad {
        const char *name;
        std::function<void()> go;
    };
    const Troad roads[] = {
        {"File > New", [this] { form->MenuNewClick(); }},
        {"File > Open", [this] { ASSERT_TRUE(form->openfile(path("plain.dat"))); }},
    };
    for (const Troad &road : roads) {
        SCOPED_TRACE(road.name);
        column(4, "Depth", {"0", "2,5", "5", "7.5", "10"});
        column(5, "A", {"1", "3", "2", "x", "4"});
        selectcells(4, 3, 5, 7);
        TstratchartForm *w = run();
        ASSERT_NE(w, nullptr);
        marksaved(*form);
        road.go();
        rec.clear();
        w->addgraphButton->click();
        EXPECT_EQ(rec.errors(), std::vector<std::string>{chartnocolumnsmessage});
        EXPECT_TRUE(w->setup.panels.empty());
        EXPECT_FALSE(form->dirty());
    }
}

TEST_F(StratchartWindowTest, TheSetUpKeptInTheDataFile) {
    Separator comma(',');
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 3; ++i)
        w->addgraphButton->click();
    typein(w->graphs[0]->titleEdit, "Say \"when\"");
    w->graphs[0]->levelsCheck->setChecked(true);
    w->graphs[2]->levelsrCheck->setChecked(true);
    w->graphs[1]->dataCombo->setCurrentIndex(1);
    w->graphs[1]->typecombo->setCurrentIndex(1);
    w->graphs[2]->dataCombo->setCurrentIndex(2); // resets every panel's X range
    typein(w->graphs[1]->xstartEdit, "2,5");
    typein(w->graphs[2]->widthEdit, "150");
    typein(w->heightEdit, "400");
    typein(w->toplevelEdit, "12,5");
    w->leveltickSpinBox->setValue(6);
    const Tstratchartstate saved = w->takestate();
    ASSERT_EQ(saved.panels.size(), 3u);
    EXPECT_EQ(saved.panels[1].xstart, "2,5");
    EXPECT_EQ(saved.toplevel, "12.5");

    const std::string file = path("chart.zorv");
    nameas(*form, file);
    form->MenuSaveClick();
    const std::string bytes = readbytes(file);
    ASSERT_NE(bytes.find("<stratchart "), std::string::npos) << bytes;

    // A fresh window state: the panels go, then the file brings them back.
    for (int i = 0; i < 3; ++i)
        w->graphs[0]->deletebutton->click();
    ASSERT_TRUE(w->graphs.empty());
    rec.clear();
    ASSERT_TRUE(form->openfile(file));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(w->takestate(), saved);
    ASSERT_EQ(w->graphs.size(), 3u);
    EXPECT_EQ(w->graphs[1]->xstartEdit->text(), "2,5");
    EXPECT_EQ(w->graphs[1]->xendEdit->text(), "4") << "X end as it was drawn";
    EXPECT_EQ(w->setup.panels[1].xstart, 2.5);
    EXPECT_EQ(w->graphs[0]->titleEdit->text(), "Say \"when\"");
    EXPECT_EQ(w->bitmap.size(), QSize(60 + 350, 400));

    // Saved again unchanged.
    form->MenuSaveClick();
    EXPECT_EQ(readbytes(file), bytes);
}

// Every control of the chart and of a panel set away from its default by
// hand, the file saved, and a new program run opening it: each control shows
// what was saved. The X end typed (60) is not the one the data give (50 for
// the columns A to B), so it can only come from the file; before, it came
// back as 50.
TEST_F(StratchartWindowTest, EveryControlComesBackFromTheDataFile) {
    Separator comma(',');
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click();
    w->addgraphButton->click();
    std::string font;
    for (const QString &f : QFontDatabase::families())
        if (f != w->FontNamePicker1->currentFont().family() && !QFontDatabase::isPrivateFamily(f)) {
            font = f.toStdString();
            break;
        }
    ASSERT_FALSE(font.empty()) << "a second font family to pick";

    using Twindow = TstratchartForm;
    const auto panel = [](Twindow *win) { return win->graphs.at(1); };
    const auto text = [](const QLineEdit *e) { return e->text().toStdString(); };
    const auto index = [](const QComboBox *c) { return std::to_string(c->currentIndex()); };
    const auto check = [](const QCheckBox *c) { return std::string(c->isChecked() ? "checked" : "unchecked"); };
    struct Control {
        const char *name;
        std::function<void(Twindow *)> set; // as the user does, in this order
        std::function<std::string(Twindow *)> get;
        std::string value;
    };
    // The column combos and the depth box bracket the levels and reset the X
    // ranges, so they come first and the typed values after them.
    const std::vector<Control> controls = {
        {"depthCheck", [](Twindow *v) { v->depthCheck->setChecked(true); },
         [&](Twindow *v) { return check(v->depthCheck); }, "checked"},
        {"depthCombo", [&](Twindow *v) { panel(v)->depthCombo->setCurrentIndex(2); },
         [&](Twindow *v) { return index(panel(v)->depthCombo); }, "2"},
        {"dataCombo", [&](Twindow *v) { panel(v)->dataCombo->setCurrentIndex(1); },
         [&](Twindow *v) { return index(panel(v)->dataCombo); }, "1"},
        {"data2combo", [&](Twindow *v) { panel(v)->data2combo->setCurrentIndex(2); },
         [&](Twindow *v) { return index(panel(v)->data2combo); }, "2"},
        {"typecombo", [&](Twindow *v) { panel(v)->typecombo->setCurrentIndex(3); },
         [&](Twindow *v) { return index(panel(v)->typecombo); }, "3"},
        {"widthEdit", [&](Twindow *v) { typein(panel(v)->widthEdit, "150"); },
         [&](Twindow *v) { return text(panel(v)->widthEdit); }, "150"},
        {"titleEdit", [&](Twindow *v) { typein(panel(v)->titleEdit, "Ti \"tle\""); },
         [&](Twindow *v) { return text(panel(v)->titleEdit); }, "Ti \"tle\""},
        {"levelsCheck", [&](Twindow *v) { panel(v)->levelsCheck->setChecked(true); },
         [&](Twindow *v) { return check(panel(v)->levelsCheck); }, "checked"},
        {"levelsrCheck", [&](Twindow *v) { panel(v)->levelsrCheck->setChecked(true); },
         [&](Twindow *v) { return check(panel(v)->levelsrCheck); }, "checked"},
        {"xstartEdit", [&](Twindow *v) { typein(panel(v)->xstartEdit, "-2,5"); },
         [&](Twindow *v) { return text(panel(v)->xstartEdit); }, "-2,5"},
        {"xendEdit", [&](Twindow *v) { typein(panel(v)->xendEdit, "60"); },
         [&](Twindow *v) { return text(panel(v)->xendEdit); }, "60"},
        {"heightEdit", [](Twindow *v) { typein(v->heightEdit, "420"); },
         [&](Twindow *v) { return text(v->heightEdit); }, "420"},
        {"bottomlevelEdit", [](Twindow *v) { typein(v->bottomlevelEdit, "55.5"); },
         [&](Twindow *v) { return text(v->bottomlevelEdit); }, "55.5"},
        {"toplevelEdit", [](Twindow *v) { typein(v->toplevelEdit, "-1"); },
         [&](Twindow *v) { return text(v->toplevelEdit); }, "-1"},
        {"leveltickSpinBox", [](Twindow *v) { v->leveltickSpinBox->setValue(7); },
         [](Twindow *v) { return std::to_string(v->leveltickSpinBox->value()); }, "7"},
        {"FontNamePicker1", [&](Twindow *v) { v->FontNamePicker1->setCurrentFont(QFont(QString::fromStdString(font))); },
         [](Twindow *v) { return v->FontNamePicker1->currentFont().family().toStdString(); }, font},
        {"FontSizePicker1", [](Twindow *v) { v->FontSizePicker1->setCurrentText(QStringLiteral("14")); },
         [](Twindow *v) { return v->FontSizePicker1->currentText().toStdString(); }, "14"},
    };
    for (const Control &c : controls)
        c.set(w);
    for (const Control &c : controls)
        ASSERT_EQ(c.get(w), c.value) << c.name << " as set";
    const QImage drawn = w->bitmap;

    const std::string file = path("every.zorv");
    nameas(*form, file);
    form->MenuSaveClick();
    ASSERT_FALSE(form->dirty());

    // A new program run: a fresh chart window, then File > Open.
    destroystartupwindows();
    createstartupwindows();
    rec.clear();
    ASSERT_TRUE(form->openfile(file));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    w = qobject_cast<TstratchartForm *>(startupwindow(Tstartupwindow::stratchart));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->graphs.size(), 2u);
    for (const Control &c : controls)
        EXPECT_EQ(c.get(w), c.value) << c.name << " read back";
    EXPECT_EQ(w->setup.panels[1].xend, 60) << "the range drawn";
    EXPECT_EQ(w->bitmap, drawn) << "the chart drawn as saved";
}

TEST_F(StratchartWindowTest, PanelRecordsWithoutASelectionAreSkipped) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    Tdocument doc;
    doc.chart.present = true;
    doc.chart.height = "300";
    doc.chart.panels = {Tstratpanelstate{}, Tstratpanelstate{}};
    const std::string file = path("empty.zorv");
    writebytes(file, writezorvtext(doc)); // an empty sheet with a chart
    ASSERT_TRUE(form->openfile(file));
    EXPECT_TRUE(w->graphs.empty());
    EXPECT_EQ(w->setup.chartheight, 300);
}

// Panels of the file whose columns the sheet does not hold (the sheet read
// back has 30 columns) are dropped with one message for
// the file, however many there are; the others are drawn. Before, each one
// stayed and brought an error box of its own.
TEST_F(StratchartWindowTest, PanelsWhoseColumnsAreMissingAreDroppedWithOneMessage) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    Tstratpanelstate good;
    good.dataindex = 1;
    good.data2index = 2;
    Tstratpanelstate beyond = good;
    beyond.depthindex = 40; // a level column past the last
    Tstratpanelstate lastbeyond = good;
    lastbeyond.data2index = 40; // a data range running past it
    Tstratpanelstate negative = good;
    negative.dataindex = -1;
    struct Tcase {
        std::vector<Tstratpanelstate> panels;
        std::size_t kept;
        std::vector<std::string> errors;
    };
    const Tsheet fixture = form->sheet; // the seed replaces the sheet
    // The fuzz seed of 1000 such panels (tests/sheet/data/make_corpora.py).
    rec.clear();
    ASSERT_TRUE(form->openfile(std::string(ZORV_SOURCE_DIR) +
                               "/fuzz/corpus/fuzz_readzorvfile/stratchart-missing-columns.dat"));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{
                                "Dropped 1000 panels of the stratigraphic chart whose columns are not in the sheet"});
    EXPECT_TRUE(w->graphs.empty());

    const Tcase cases[] = {
        {{good, beyond, good, lastbeyond, negative}, 2,
         {"Dropped 3 panels of the stratigraphic chart whose columns are not in the sheet"}},
        {{lastbeyond, good}, 1, {"Dropped 1 panel of the stratigraphic chart whose columns are not in the sheet"}},
        {{good, good}, 2, {}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.panels.size());
        Tdocument doc;
        doc.sheet = fixture;
        doc.chart.present = true;
        doc.chart.height = "300";
        doc.chart.panels = c.panels;
        const std::string file = path("panels.zorv");
        writebytes(file, writezorvtext(doc));
        rec.clear();
        ASSERT_TRUE(form->openfile(file));
        EXPECT_EQ(rec.errors(), c.errors);
        EXPECT_EQ(w->graphs.size(), c.kept);
        for (const Tchartpanel &p : w->setup.panels) {
            EXPECT_EQ(p.dataindex, 1);
            EXPECT_EQ(p.data2index, 2);
        }
    }
}

// A set-up whose panels have widths out of range, more panels than the chart
// has room for, and two whose columns are missing: one message for the file
// names all three, and the panels kept have the default width. Before, each
// bad width brought an error box of its own and the panels beyond the room
// went without a word.
TEST_F(StratchartWindowTest, ASetUpOfBadWidthsAndTooManyPanelsGetsOneMessage) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    Tstratpanelstate narrow;
    narrow.dataindex = 1;
    narrow.data2index = 2;
    narrow.width = "5";
    Tstratpanelstate missing = narrow;
    missing.depthindex = 40;
    Tdocument doc;
    doc.sheet = form->sheet;
    doc.chart.present = true;
    doc.chart.height = "300";
    doc.chart.panels.assign(400, narrow);
    doc.chart.panels.insert(doc.chart.panels.begin() + 10, missing);
    doc.chart.panels.push_back(missing);
    const std::string file = path("widths.zorv");
    writebytes(file, writezorvtext(doc));
    rec.clear();
    ASSERT_TRUE(form->openfile(file));
    const std::size_t kept = w->graphs.size();
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, 400u);
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{
                  "Dropped 2 panels of the stratigraphic chart whose columns are not in the sheet\n"
                  "Set the width of " + std::to_string(kept) +
                  " panels of the stratigraphic chart to 100: theirs was out of range (from 21 to what the chart "
                  "has room for)\n"
                  "Dropped " + std::to_string(400 - kept) +
                  " panels of the stratigraphic chart beyond the room for panels: the chart would pass 32767 "
                  "pixels or its bitmap 268435456 pixels"});
    for (const Tchartpanel &p : w->setup.panels)
        EXPECT_EQ(p.graphwidth, 100);

    // The fuzz seed of such a set-up (tests/sheet/data/make_corpora.py).
    rec.clear();
    ASSERT_TRUE(form->openfile(std::string(ZORV_SOURCE_DIR) +
                               "/fuzz/corpus/fuzz_readzorvfile/stratchart-bad-widths.dat"));
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_NE(rec.errors()[0].find("Set the width of"), std::string::npos) << rec.errors()[0];
    EXPECT_NE(rec.errors()[0].find("beyond the room for panels"), std::string::npos) << rec.errors()[0];
    EXPECT_FALSE(w->graphs.empty());
}

TEST_F(StratchartWindowTest, FramesTitlesAndLevelAxesInDepthMode) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    const char *titles[] = {"Depth", "A", "B"};
    for (int i = 0; i < 3; ++i) {
        w->addgraphButton->click();
        Tspanel *p = w->graphs[static_cast<std::size_t>(i)];
        typein(p->titleEdit, titles[i]);
        p->dataCombo->setCurrentIndex(i);
    }
    w->depthCheck->setChecked(true);
    w->graphs[0]->levelsCheck->setChecked(true);
    w->graphs[2]->levelsrCheck->setChecked(true);
    typein(w->heightEdit, "300");
    QApplication::processEvents();
    // Black pixels on the left level axis from the top to the bottom margin.
    for (int y : {40, 150, 260})
        EXPECT_EQ(w->bitmap.pixelColor(50, y), QColor(Qt::black)) << y;
    EXPECT_EQ(w->bitmap.pixelColor(50, 20), QColor(Qt::white));
    keepscreenshot(*w, "stratchart_depth.png");
}

TEST_F(StratchartWindowTest, SaveAsInEveryFormat) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click();
    w->graphs[0]->levelsCheck->setChecked(true);
    Tfiledialogrecorder files;
    files.queue(std::nullopt); // cancelled: nothing written
    w->expImageButton->click();
    EXPECT_TRUE(QDir(QString::fromStdString(path(""))).entryList(QDir::Files).isEmpty());

    const char *formats[] = {"SVG", "PDF", "JPG", "TIF", "GIF", "PNG", "BMP"};
    const char *extensions[] = {"svg", "pdf", "jpg", "tif", "gif", "png", "bmp"};
    for (int f = 0; f < 7; ++f) {
        SCOPED_TRACE(formats[f]);
        rec.clear();
        w->ComboBox1->setCurrentIndex(f);
        files.queue(Tfilechoice{path("chart.svg"), 1}); // the format's extension replaces this one
        w->expImageButton->click();
        ASSERT_TRUE(exportended(*w));
        const std::string written = path((std::string("chart.") + extensions[f]).c_str());
        const std::string bytes = readbytes(written);
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
        ASSERT_NE(bytes, "<missing>");
        if (f == 0)
            EXPECT_EQ(bytes.rfind("<svg ", 0), 0u);
        else if (f == 1)
            EXPECT_EQ(bytes.rfind("%PDF-1.4\r\n", 0), 0u);
        else {
            QImage back;
            ASSERT_TRUE(back.loadFromData(QByteArray::fromStdString(bytes)));
            EXPECT_EQ(back.size(), w->bitmap.size());
        }
    }
}

// "Save as..." comes back at once in every format: the file is made and
// written on a thread of the export's own (the save's thread recorded), the
// button waits meanwhile, and the file holds what the export wrote on the
// user-interface thread before: the vector files the writer's document of
// a pass teed with a bitmap that measures its texts, the images the
// window's bitmap as Qt writes it (GIF, giflib's, is read back).
TEST_F(StratchartWindowTest, SaveAsWritesOnAThreadOfItsOwnTheFileAsBefore) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    const int types[] = {0, 1, 3, 5};
    for (int type : types) {
        w->addgraphButton->click();
        Tspanel *p = w->graphs.back();
        p->dataCombo->setCurrentIndex(1);
        p->data2combo->setCurrentIndex(2);
        p->typecombo->setCurrentIndex(type);
    }
    typein(w->graphs[0]->titleEdit, "Глубина");
    w->graphs[0]->levelsCheck->setChecked(true);
    std::mutex mutex;
    std::set<std::thread::id> savers;
    setsavefault([&](const std::string &) {
        const std::lock_guard<std::mutex> lock(mutex);
        savers.insert(std::this_thread::get_id());
        return std::optional<std::string>();
    });
    const char *extensions[] = {"svg", "pdf", "jpg", "tif", "gif", "png", "bmp"};
    Tfiledialogrecorder files;
    for (int f = 0; f < 7; ++f) {
        SCOPED_TRACE(extensions[f]);
        rec.clear();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            savers.clear();
        }
        const std::string file = path((std::string("before.") + extensions[f]).c_str());
        w->ComboBox1->setCurrentIndex(f);
        files.queue(Tfilechoice{file, 1});
        w->expImageButton->click();
        ASSERT_NE(w->exportrunning(), nullptr);
        EXPECT_FALSE(w->expImageButton->isEnabled());
        ASSERT_TRUE(exportended(*w));
        EXPECT_TRUE(w->lastexportwritten());
        EXPECT_TRUE(w->expImageButton->isEnabled());
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            EXPECT_EQ(savers.size(), 1u);
            EXPECT_EQ(savers.count(std::this_thread::get_id()), 0u) << "written on the user-interface thread";
        }
        const std::string bytes = readbytes(file);
        if (f <= 1) {
            QImage page;
            Timagechartcanvas canvas(page);
            Tchartwriter writer(f == 0 ? Tchartformat::svg : Tchartformat::pdf, canvas,
                                f == 0 ? nullptr : installedglyphs());
            Tteecanvas both(canvas, writer);
            Tchartsetup setup = w->setup;
            Tchartticks ticks = w->ticks;
            EXPECT_TRUE(redrawchart(setup, ticks, w->columns.get(), both, false).empty());
            EXPECT_EQ(bytes, writer.document());
        } else if (std::string(extensions[f]) == "gif") {
            QImage back;
            ASSERT_TRUE(back.loadFromData(QByteArray::fromStdString(bytes), "GIF"));
            EXPECT_EQ(back.size(), w->bitmap.size());
        } else {
            QByteArray data;
            QBuffer buffer(&data);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            ASSERT_TRUE(w->bitmap.save(&buffer, extensions[f]));
            EXPECT_EQ(bytes, data.toStdString());
        }
    }
    setsavefault(nullptr);
}

TEST_F(StratchartWindowTest, AllEightStyles) {
    column(7, "Zone", {"Danian", "Selandian", "Thanetian", "Ypresian", "Lutetian"});
    draftof(*form)->setcell(7, 1, "String");
    selectcells(4, 3, 7, 7);
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    for (int type = 0; type < 8; ++type) {
        w->addgraphButton->click();
        Tspanel *p = w->graphs.back();
        typein(p->titleEdit, paneltypenames[type]);
        p->dataCombo->setCurrentIndex(1);
        p->data2combo->setCurrentIndex(type == 7 ? 3 : 2);
        p->typecombo->setCurrentIndex(type);
        p->levelsCheck->setChecked(type == 0);
    }
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    w->resize(1000, 640);
    QApplication::processEvents();
    // The zones are filled: Danian's colour in the first zone of the last panel.
    const int zonex = 50 + 7 * 100 + 5;
    bool danian = false;
    for (int y = 40; y < 335; ++y)
        danian = danian || w->bitmap.pixelColor(zonex, y) == QColor(253, 180, 98);
    EXPECT_TRUE(danian);
    keepscreenshot(*w, "stratchart_styles.png");
}

// A stage column as a user types it: the names repeated down the rows and
// the column's type left as it was. It is taken as its texts (no "No valid
// data in column Stage"), and each run of one name is one zone with one
// label, within the panel: two zones, two labels, not one per row.
TEST_F(StratchartWindowTest, AStageColumnAsTypedMakesOneZonePerRun) {
    column(7, "Stage", {"Danian", "Danian", "Selandian", "Selandian", "Selandian"});
    selectcells(4, 3, 7, 7);
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    ASSERT_TRUE(w->isVisible());
    w->addgraphButton->click();
    Tspanel *p = w->graphs.back();
    p->dataCombo->setCurrentIndex(3);
    p->typecombo->setCurrentIndex(7);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    QApplication::processEvents();
    // On the bitmap: Danian's colour and Selandian's in the panel.
    const int zonex = 50 + 5;
    bool danian = false, selandian = false;
    for (int y = 40; y <= 335; ++y) {
        danian = danian || w->bitmap.pixelColor(zonex, y) == QColor(253, 180, 98);
        selandian = selandian || w->bitmap.pixelColor(zonex, y) == QColor(254, 191, 101);
    }
    EXPECT_TRUE(danian && selandian);
    // In the SVG of the same pass: two zones and two labels.
    ASSERT_TRUE(exported(w, path("zones.svg"), 0));
    const std::string svg = readbytes(path("zones.svg"));
    int zones = 0, labels = 0;
    for (std::size_t at = svg.find("<rect "); at != std::string::npos; at = svg.find("<rect ", at + 1))
        ++zones;
    for (std::size_t at = svg.find("rotate(-90)"); at != std::string::npos; at = svg.find("rotate(-90)", at + 1))
        ++labels;
    EXPECT_EQ(zones, 2);
    EXPECT_EQ(labels, 2);
    EXPECT_NE(svg.find(">Danian</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Selandian</text>"), std::string::npos);
    w->resize(500, 640);
    QApplication::processEvents();
    keepscreenshot(*w, "stratchart_zones.png");
}

// A Bars panel's axis from its data takes in 0, and every bar starts there:
// the smallest value has a bar too.
TEST_F(StratchartWindowTest, BarsStartFromZero) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click();
    Tspanel *p = w->graphs.back();
    p->dataCombo->setCurrentIndex(2); // B: 10 to 50
    p->typecombo->setCurrentIndex(4);
    EXPECT_EQ(p->xstartEdit->text().toStdString(), "0");
    EXPECT_EQ(p->xendEdit->text().toStdString(), "50");
    // The bar of 10 at level 0 (the bottom line, y 335): from the panel's
    // left edge (x 50, value 0) to a fifth of its 80 plotting pixels.
    int dark = 0;
    for (int x = 51; x < 50 + 16; ++x)
        dark += qGray(w->bitmap.pixel(x, 334)) < 200;
    EXPECT_GE(dark, 12) << "the smallest value's bar";
    keepscreenshot(*w, "stratchart_bars.png");
}

// A constant column in the curve styles: its X range is widened about the
// value as the graph engine widens an axis (7 gives 6 to 8), so its marks
// stand at the middle of each panel's 80 plotting pixels, x = left + 40.
TEST_F(StratchartWindowTest, AConstantColumnIsDrawnInEveryCurveStyle) {
    column(7, "C", {"7", "7", "7", "7", "7"});
    selectcells(4, 3, 7, 7);
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    const Tpaneltype types[] = {Tpaneltype::line, Tpaneltype::dots, Tpaneltype::linedots, Tpaneltype::silhouette,
                                Tpaneltype::spindle};
    for (Tpaneltype type : types) {
        w->addgraphButton->click();
        Tspanel *p = w->graphs.back();
        p->dataCombo->setCurrentIndex(3);
        p->typecombo->setCurrentIndex(static_cast<int>(type));
    }
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    w->resize(800, 640);
    QApplication::processEvents();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(w->graphs[static_cast<std::size_t>(k)]->xstartEdit->text().toStdString(), "6");
        EXPECT_EQ(w->graphs[static_cast<std::size_t>(k)]->xendEdit->text().toStdString(), "8");
    }
    // Levels 0, 2.5, 5, 7.5 and 10 from y 335 up to y 40.
    const auto y = [](double level) { return static_cast<int>(std::lround(335 - level * 29.5)); };
    const auto dark = [w](int x, int yy) {
        for (int dx = -1; dx <= 1; ++dx)
            if (qGray(w->bitmap.pixel(x + dx, yy)) < 100)
                return true;
        return false;
    };
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(paneltypenames[static_cast<int>(types[k])]);
        const int left = 50 + 100 * k, mid = left + 40;
        switch (types[k]) {
        case Tpaneltype::line:
        case Tpaneltype::linedots:
        case Tpaneltype::spindle: // bars from each level to the next, centred
            for (double level = 0.5; level < 10; level += 1)
                EXPECT_TRUE(dark(mid, y(level))) << level;
            break;
        case Tpaneltype::dots:
            for (double level = 0; level <= 10; level += 2.5)
                EXPECT_TRUE(dark(mid, y(level))) << level;
            EXPECT_FALSE(dark(mid, y(1.25)));
            break;
        case Tpaneltype::silhouette: {
            // A quarter black from the panel's edge to the value, white beyond.
            const int grey = qGray(w->bitmap.pixel(left + 20, y(5)));
            EXPECT_GT(grey, 150);
            EXPECT_LT(grey, 230);
            EXPECT_EQ(qGray(w->bitmap.pixel(mid + 20, y(5))), 255);
            break;
        }
        default:
            break;
        }
    }
    keepscreenshot(*w, "stratchart_constant.png");
}

TEST_F(StratchartWindowTest, AFailedExportKeepsTheOldFile) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click();
    const std::string file = path("old.svg");
    writebytes(file, "old");
    setsavefault([](const std::string &) { return std::optional<std::string>("Disk full"); });
    rec.clear();
    EXPECT_FALSE(exported(w, file, 0));
    setsavefault(nullptr);
    EXPECT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(readbytes(file), "old");
    // Into a folder that does not exist: an image, nothing written.
    rec.clear();
    EXPECT_FALSE(exported(w, path("no/such/chart.png"), 5));
    EXPECT_EQ(rec.errors().size(), 1u);
}

// Panel titles in Cyrillic and Greek are drawn in the PDF and extracted as
// text; a letter no font has is named rather than written as "?".
TEST_F(StratchartWindowTest, PdfTitlesOfEveryScript) {
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    const char *titles[] = {"Глубина", "Δείγμα \u0378"};
    for (int i = 0; i < 2; ++i) {
        w->addgraphButton->click();
        typein(w->graphs[static_cast<std::size_t>(i)]->titleEdit, titles[i]);
    }
    const std::string pdf = path("scripts.pdf");
    rec.clear();
    ASSERT_TRUE(exported(w, pdf, 1));
    // U+0378 is assigned to no character: no font has it.
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, missinglettersmessage(U"\u0378"));
    const std::string bytes = readbytes(pdf);
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    EXPECT_NE(bytes.find("/Subtype /Type3"), std::string::npos);
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {"-enc", "UTF-8", QString::fromStdString(pdf), "-"});
        ASSERT_TRUE(p.waitForFinished(60000));
        const std::string text = p.readAllStandardOutput().toStdString();
        EXPECT_NE(text.find("Глубина"), std::string::npos) << text;
        EXPECT_NE(text.find("Δείγμα \u0378"), std::string::npos) << text;
    }
    if (!QStandardPaths::findExecutable("qpdf").isEmpty()) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {"--check", QString::fromStdString(pdf)}), 0);
    }
}

// The PDF drawn by poppler at 72 dpi (one pixel a unit) against the bitmap,
// between the margins where the marks are and no text is, so fonts play no
// part; Bars are left out (25 % fill in PDF, 50 % on the bitmap).
TEST_F(StratchartWindowTest, ThePdfLooksLikeTheBitmap) {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "no pdftoppm";
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    const int types[] = {0, 1, 3, 5, 6};
    for (int type : types) {
        w->addgraphButton->click();
        Tspanel *p = w->graphs.back();
        p->dataCombo->setCurrentIndex(1);
        p->data2combo->setCurrentIndex(2);
        p->typecombo->setCurrentIndex(type);
    }
    const std::string pdf = path("chart.pdf");
    ASSERT_TRUE(exported(w, pdf, 1));
    QProcess::execute(pdftoppm, {"-png", "-r", "72", "-singlefile", QString::fromStdString(pdf),
                                 QString::fromStdString(path("page"))});
    const QImage page(QString::fromStdString(path("page.png")));
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page.size(), w->bitmap.size());
    int differ = 0, inked = 0;
    for (int y = w->setup.topmargin; y < page.height() - w->setup.botmargin; ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor a = page.pixelColor(x, y), b = w->bitmap.pixelColor(x, y);
            inked += b != QColor(Qt::white);
            differ += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 96;
        }
    EXPECT_GT(inked, 1000);
    EXPECT_LT(differ, inked / 10) << differ << " of " << inked;
}

// The texts of an SVG at the given y (the chart's value labels stand at the
// chart's height less 26).
std::vector<std::string> svgtextsat(const std::string &svg, const std::string &y) {
    std::vector<std::string> out;
    const std::string mark = "y=\"" + y + "\"";
    for (std::size_t p = svg.find("<text "); p != std::string::npos; p = svg.find("<text ", p + 1)) {
        const std::size_t end = svg.find('>', p);
        if (svg.substr(p, end - p).find(mark) == std::string::npos)
            continue;
        out.push_back(svg.substr(end + 1, svg.find("</text>", end) - end - 1));
    }
    return out;
}

// Every zone label of an SVG, in order.
std::vector<std::string> svgrotatedtexts(const std::string &svg) {
    std::vector<std::string> out;
    for (std::size_t p = svg.find("rotate(-90)"); p != std::string::npos; p = svg.find("rotate(-90)", p + 1)) {
        const std::size_t end = svg.find('>', p);
        out.push_back(svg.substr(end + 1, svg.find("</text>", end) - end - 1));
    }
    return out;
}

// A new panel draws the first data column of the selection (the first after
// the level column that holds numbers) against the level column, over the
// range of its data. Before, it drew the level column against itself from
// X 100 to 100, one flat line with the one value label "100".
TEST_F(StratchartWindowTest, ANewPanelProposesTheFirstDataColumnOverItsRange) {
    column(8, "Age", {"0", "1", "2", "3", "4"});
    column(9, "Stage", {"Danian", "Danian", "Selandian", "Selandian", "Selandian"});
    draftof(*form)->setcell(9, 1, "String");
    column(10, "Globigerina", {"12", "30", "18", "25", "40"});
    struct Tcase {
        int c0, c1;
        const char *data;
        double lo, hi;
    } const cases[] = {
        {4, 6, "A", 1, 4},             // Depth, A, B
        {5, 6, "B", 10, 50},           // A as the levels, B
        {8, 10, "Globigerina", 12, 40}, // Age, Stage (texts), Globigerina
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.data);
        selectcells(c.c0, 3, c.c1, 7);
        rec.queueconfirm(Tanswer::yes); // the last case's panels bound to this selection
        TstratchartForm *w = run();
        ASSERT_NE(w, nullptr);
        while (!w->graphs.empty())
            w->graphs[0]->deletebutton->click();
        rec.clear();
        w->addgraphButton->click();
        ASSERT_EQ(w->graphs.size(), 1u);
        Tspanel *p = w->graphs[0];
        EXPECT_EQ(p->depthCombo->currentIndex(), 0);
        EXPECT_EQ(p->dataCombo->currentText().toStdString(), c.data);
        EXPECT_EQ(p->data2combo->currentText().toStdString(), c.data);
        double xs = 0, xe = 0;
        ASSERT_TRUE(readchartnumber(p->xstartEdit->text().toStdString(), xs));
        ASSERT_TRUE(readchartnumber(p->xendEdit->text().toStdString(), xe));
        EXPECT_LE(xs, c.lo);
        EXPECT_GE(xe, c.hi);
        EXPECT_LT(xe - xs, 2 * (c.hi - c.lo)) << "the data's range";
        // What is drawn: value labels across the data, not one "100".
        ASSERT_TRUE(exported(w, path("new.svg"), 0));
        const std::vector<std::string> labels = svgtextsat(readbytes(path("new.svg")), "349");
        ASSERT_GE(labels.size(), 3u);
        for (const std::string &l : labels) {
            double v;
            ASSERT_TRUE(readchartnumber(l, v)) << l;
            EXPECT_GE(v, xs) << l;
            EXPECT_LE(v, xe) << l;
        }
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    }
}

// The zone labels of a core's stages, as the window draws and exports them
// with its own font: every name whole, the Holocene's too. Before, a name
// longer than its zone was cut to it ("Upper Pl") and the Holocene (under a
// pixel) had no label. Boundaries in millions of years from the
// international chronostratigraphic chart.
TEST_F(StratchartWindowTest, ZoneLabelsAreWholeWhereverTheirZonesAreShort) {
    const char *ages[] = {"0", "0.0117", "0.129", "0.774", "1.8", "2.58", "3.6", "5.333"};
    const char *stages[] = {"Holocene", "Upper Pleistocene", "Ionian", "Calabrian",
                            "Gelasian", "Piacenzian",        "Zanclean", "base"};
    draftof(*form)->setcell(8, 2, "Age");
    draftof(*form)->setcell(9, 2, "Stage");
    draftof(*form)->setcell(9, 1, "String");
    for (int i = 0; i < 8; ++i) {
        draftof(*form)->setcell(8, 3 + i, ages[i]);
        draftof(*form)->setcell(9, 3 + i, stages[i]);
    }
    selectcells(8, 3, 9, 10);
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click();
    Tspanel *p = w->graphs[0];
    p->dataCombo->setCurrentIndex(1);
    p->typecombo->setCurrentIndex(7);
    w->depthCheck->setChecked(true);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    ASSERT_TRUE(exported(w, path("stages.svg"), 0));
    std::vector<std::string> drawn = svgrotatedtexts(readbytes(path("stages.svg")));
    std::sort(drawn.begin(), drawn.end());
    std::vector<std::string> want(stages, stages + 7);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(drawn, want);
    w->resize(400, 640);
    QApplication::processEvents();
    keepscreenshot(*w, "stratchart_stages.png");
}

// The same stages: the lines from the boxes of names too long for their
// zones to the zones' middles ran solid across the panel and read as more
// boundaries between stages. No solid horizontal line lies inside a zone:
// only the zones' own edges run across the panel.
TEST_F(StratchartWindowTest, ZoneLeadersAreNotReadAsBoundaries) {
    const char *ages[] = {"0", "0.0117", "0.129", "0.774", "1.8", "2.58", "3.6", "5.333"};
    const char *stages[] = {"Holocene", "Upper Pleistocene", "Ionian", "Calabrian",
                            "Gelasian", "Piacenzian",        "Zanclean", "base"};
    draftof(*form)->setcell(8, 2, "Age");
    draftof(*form)->setcell(9, 2, "Stage");
    draftof(*form)->setcell(9, 1, "String");
    for (int i = 0; i < 8; ++i) {
        draftof(*form)->setcell(8, 3 + i, ages[i]);
        draftof(*form)->setcell(9, 3 + i, stages[i]);
    }
    selectcells(8, 3, 9, 10);
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click();
    Tspanel *p = w->graphs[0];
    p->dataCombo->setCurrentIndex(1);
    p->typecombo->setCurrentIndex(7);
    w->depthCheck->setChecked(true);
    ASSERT_TRUE(exported(w, path("leaders.svg"), 0));
    const std::string svg = readbytes(path("leaders.svg"));
    auto attr = [](const std::string &e, const char *name) {
        const std::string key = std::string(" ") + name + "=\"";
        const std::size_t a = e.find(key);
        return a == std::string::npos ? 0.0 : std::stod(e.substr(a + key.size()));
    };
    struct Tzonebox {
        double l, t, r, b;
    };
    std::vector<Tzonebox> zones;
    for (std::size_t q = svg.find("<rect "); q != std::string::npos; q = svg.find("<rect ", q + 1)) {
        const std::string e = svg.substr(q, svg.find('>', q) - q);
        if (e.find("fill=\"rgb(255,255,255)\"") != std::string::npos || e.find("fill=\"none\"") != std::string::npos)
            continue; // a name's box, or an outline
        const double x = attr(e, "x"), y = attr(e, "y");
        zones.push_back({x, y, x + attr(e, "width"), y + attr(e, "height")});
    }
    ASSERT_GE(zones.size(), 7u);
    int leaders = 0;
    for (std::size_t q = svg.find("<line "); q != std::string::npos; q = svg.find("<line ", q + 1)) {
        const std::string e = svg.substr(q, svg.find('>', q) - q);
        const double x1 = attr(e, "x1"), y1 = attr(e, "y1"), x2 = attr(e, "x2"), y2 = attr(e, "y2");
        if (std::fabs(y1 - y2) > 0.5)
            continue;
        for (const Tzonebox &z : zones) {
            if (!(z.t + 0.5 < y1 && y1 < z.b - 0.5) || std::max(x1, x2) <= z.l || std::min(x1, x2) >= z.r)
                continue;
            ++leaders;
            EXPECT_LE(std::fabs(x2 - x1), 3) << "a line of " << std::fabs(x2 - x1) << " pixels across the zone from "
                                             << z.t << " to " << z.b << " at " << y1;
        }
    }
    EXPECT_GT(leaders, 0) << "the short zones' names are joined to their zones";
    w->resize(400, 640);
    QApplication::processEvents();
    keepscreenshot(*w, "stratchart_leaders.png");
}

// A chart made, then another document: File > New, a native file without a
// chart, a text file imported. Each starts without the chart's panels, so
// Save writes none of them into its file. Before, the panels stayed and the
// next Save wrote them into the unrelated file.
TEST_F(StratchartWindowTest, EveryDocumentStartsWithItsOwnSetUpOrNone) {
    writebytes(path("plain.dat"), ":\t\t\t-\t\r\n\t\t\tX\t\r\n\t\t\t1\t\r\n");
    writebytes(path("plain.txt"), "Name\tX\nA\t1\n");
    struct Troad {
        const char *name;
        std::function<void()> go;
    };
    const Troad roads[] = {
        {"File > New", [this] { form->MenuNewClick(); }},
        {"File > Open", [this] { ASSERT_TRUE(form->openfile(path("plain.dat"))); }},
        {"Text import",
         [this] {
             auto *window = new TimportfileForm(form.get());
             ASSERT_TRUE(window->execute(*form, path("plain.txt")));
             window->okButtonClick();
             delete window;
         }},
    };
    for (const Troad &road : roads) {
        SCOPED_TRACE(road.name);
        column(4, "Depth", {"0", "2,5", "5", "7.5", "10"});
        column(5, "A", {"1", "3", "2", "x", "4"});
        selectcells(4, 3, 5, 7);
        TstratchartForm *w = run();
        ASSERT_NE(w, nullptr);
        w->addgraphButton->click();
        ASSERT_EQ(w->graphs.size(), 1u);
        marksaved(*form); // no question about unsaved changes
        rec.clear();
        road.go();
        EXPECT_TRUE(w->graphs.empty());
        EXPECT_TRUE(w->setup.panels.empty());
        EXPECT_FALSE(w->takestate().present);
        const std::string file = path("out.dat");
        nameas(*form, file);
        form->MenuSaveClick();
        const std::string bytes = readbytes(file);
        EXPECT_EQ(bytes.find("<strat"), std::string::npos) << bytes;
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    }
}

// A chart made on columns that do not start at the first (a site column,
// then depth and taxa) comes back on the same columns: each panel is bound
// to its columns by name. Before, the file gave places within the selection
// while the file's chart is built on the whole sheet, so every panel came
// back one column off (Site against Depth) without a word. Files that give
// only places, as older ones do, are read by place; a name the sheet does
// not have falls back to the place, with a word.
TEST_F(StratchartWindowTest, PanelsComeBackOnTheirColumnsByName) {
    column(4, "Site", {"7", "7", "7", "7", "7"});
    column(5, "Depth", {"0", "2,5", "5", "7.5", "10"});
    column(6, "A", {"1", "3", "2", "x", "4"});
    column(7, "B", {"10", "20", "30", "40", "50"});
    selectcells(5, 3, 7, 7);
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    w->addgraphButton->click(); // Depth against A
    w->addgraphButton->click();
    w->graphs[1]->dataCombo->setCurrentIndex(2); // Depth against B
    const std::string file = path("bound.dat");
    nameas(*form, file);
    form->MenuSaveClick();
    const Tsheet sheet = form->sheet;

    const auto names = [](const TstratchartForm &v) {
        std::vector<std::string> out;
        for (const Tspanel *p : v.graphs)
            out.push_back(p->depthCombo->currentText().toStdString() + "/" + p->dataCombo->currentText().toStdString() +
                          "-" + p->data2combo->currentText().toStdString());
        return out;
    };
    rec.clear();
    ASSERT_TRUE(form->openfile(file));
    EXPECT_EQ(names(*w), (std::vector<std::string>{"Depth/A-A", "Depth/B-B"}));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();

    // Files written by hand: places only, names and places that agree or
    // not, a name the sheet lacks.
    const auto panel = [](int level, int data, const char *levelname, const char *dataname) {
        Tstratpanelstate p;
        p.depthindex = level;
        p.dataindex = p.data2index = data;
        p.depthname = levelname;
        p.dataname = p.data2name = dataname;
        return p;
    };
    struct Tcase {
        const char *name;
        Tstratpanelstate panel;
        const char *shown;
        std::vector<std::string> errors;
    } const cases[] = {
        {"places only", panel(1, 3, "", ""), "Depth/B-B", {}},
        {"names and places", panel(1, 2, "Depth", "A"), "Depth/A-A", {}},
        {"the name over the place", panel(0, 0, "Depth", "B"), "Depth/B-B", {}},
        {"a name the sheet lacks",
         panel(1, 2, "Depth", "Gone"),
         "Depth/A-A",
         {"The sheet has no column named \"Gone\": 1 panel of the stratigraphic chart took the column at the place "
          "the file gives instead"}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        Tdocument doc;
        doc.sheet = sheet;
        doc.chart.present = true;
        doc.chart.panels = {c.panel};
        writebytes(path("hand.dat"), writezorvtext(doc));
        rec.clear();
        ASSERT_TRUE(form->openfile(path("hand.dat")));
        EXPECT_EQ(names(*w), std::vector<std::string>{c.shown});
        EXPECT_EQ(rec.errors(), c.errors);
    }
}

// A chart file of 1000 panels: 20 whose width the reader cannot take (0),
// 180 too narrow for the chart (5), the rest 100 wide. The chart has room for
// 327 panels of 100; the 200 with bad widths are among them. One box says it
// all with true counts. Before, a first box said 20 panel lines "were not
// used" (they were kept at width 100), and a second set the width of 180.
TEST_F(StratchartWindowTest, AThousandPanelFileGetsOneBoxWithTrueCounts) {
    std::string text = writezorvtext([&] {
        Tdocument doc;
        doc.sheet = form->sheet;
        return doc;
    }());
    text += "<stratchart 300 0 10 0 \"Arial\" 9 11 >\r\n";
    for (int i = 0; i < 1000; ++i)
        text += std::string("<stratpanel ") + (i < 20 ? "0" : i < 200 ? "5" : "100") + " \"\" 0 1 1 0 0 0 \"\"  >\r\n";
    writebytes(path("thousand.dat"), text);
    rec.clear();
    TstratchartForm *w = run();
    ASSERT_NE(w, nullptr);
    rec.clear();
    ASSERT_TRUE(form->openfile(path("thousand.dat")));
    ASSERT_EQ(rec.shown().size(), 1u) << rec.lasttext();
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{
                  "Set the width of 200 panels of the stratigraphic chart to 100: theirs was out of range (from 21 to "
                  "what the chart has room for)\n"
                  "Dropped 673 panels of the stratigraphic chart beyond the room for panels: the chart would pass "
                  "32767 pixels or its bitmap 268435456 pixels"});
    EXPECT_EQ(w->graphs.size(), 327u);
    EXPECT_EQ(w->setup.panels.size(), 327u);

    // 1500 panels 21 wide, room for all: the 500 past the first 1000 a file
    // holds are dropped, and said to be, not as beyond the room.
    text = writezorvtext([&] {
        Tdocument doc;
        doc.sheet = form->sheet;
        return doc;
    }());
    text += "<stratchart 300 0 10 0 \"Arial\" 9 11 >\r\n";
    for (int i = 0; i < 1500; ++i)
        text += "<stratpanel 21 \"\" 0 1 1 0 0 0 \"\"  >\r\n";
    writebytes(path("many.dat"), text);
    rec.clear();
    ASSERT_TRUE(form->openfile(path("many.dat")));
    ASSERT_EQ(rec.shown().size(), 1u) << rec.lasttext();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Dropped 500 panels of the stratigraphic chart past the first "
                                                     "1000, the most a data file holds"});
    EXPECT_EQ(w->setup.panels.size(), 1000u);
}

} // namespace
