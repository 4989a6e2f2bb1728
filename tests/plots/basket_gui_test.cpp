// The graphics basket and its merged view, driven as the user drives them:
// "Put in basket" from a graph's settings, Plot > "Graphics basket", Show,
// Show merged, Delete, Save, Load and Close.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/windowregistry.h"
#include "graph/basketfile.h"
#include "graph/basketfixture.h"
#include "graph/graphprefUnit.h"
#include "graph/graphrender.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "support/wholefile.h"
#include "plots/basketUnit.h"
#include "plots/basketmergeUnit.h"
#include "plots/boxplotUnit.h"
#include "plots/graphformUnit.h"
#include "plotidle.h"
#include "support/drawntexts.h"
#include "support/mainformfixture.h"
#include "support/screenshot.h"

namespace {

// A graphic as a window would have put it: one line from (x0, y0) to (x1, y1)
// and its viewport.
grcontextP graphic(const char *name, double x0, double y0, double x1, double y1) {
    auto g = std::make_unique<grcontext>();
    g->name = name;
    grobject o;
    o.otyp = otype::Line;
    o.x1 = x0;
    o.y1 = y0;
    o.x2 = x1;
    o.y2 = y1;
    o.Color = claBlack;
    o.tag = 1;
    o.visible = true;
    o.width = -1;
    g->grobjects.push_back(o);
    g->xscalestart = x0;
    g->xscaleend = x1;
    g->yscalestart = y0;
    g->yscaleend = y1;
    return g;
}

std::string readfile(const std::string &path) {
    std::string b;
    return readwholefile(path, b) ? b : std::string();
}

class BasketWindow : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        installgraphprefs();
        createstartupwindows();
        basket = dynamic_cast<TbasketForm *>(startupwindow(Tstartupwindow::basket));
        ASSERT_NE(basket, nullptr);
    }
    void TearDown() override {
        destroystartupwindows();
        MainFormFixture::TearDown();
        setgraphprefsfactory(nullptr);
        setsavefault(nullptr);
    }

    void put(const char *name, double x0, double y0, double x1, double y1) {
        basket->add(*graphic(name, x0, y0, x1, y1));
    }
    void select(int row) { basket->TMSFMXBitmapSelector1->setCurrentRow(row); }
    std::vector<std::string> itemtexts() const {
        std::vector<std::string> out;
        for (int i = 0; i < basket->TMSFMXBitmapSelector1->count(); ++i)
            out.push_back(basket->TMSFMXBitmapSelector1->item(i)->text().toStdString());
        return out;
    }
    std::vector<std::string> basketnames() const {
        std::vector<std::string> out;
        for (const grcontextP &g : basket->basket)
            out.push_back(g->name);
        return out;
    }
    static TbasketmergeForm *view() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = dynamic_cast<TbasketmergeForm *>(w))
                return v;
        return nullptr;
    }
    // Clicks a button of the basket that shows the view, and waits until
    // the view has drawn (on a task's thread).
    static void showing(QPushButton *b) {
        b->click();
        if (TbasketmergeForm *v = view())
            EXPECT_TRUE(waitidle(*v));
    }
    QAction *menuitem(const char *name) { return form->menuBar()->findChild<QAction *>(QString::fromLatin1(name)); }

    TbasketForm *basket = nullptr;
};

TEST_F(BasketWindow, TheRoadFromAGraphToTheBasketAndBack) {
    const char *heights[] = {"1", "4", "2", "5", "3"};
    for (int i = 0; i < 5; ++i)
        type(4, firstdatarow + i, heights[i]);
    selectcells(4, firstdatarow, 4, firstdatarow + 4);
    Tdialogrecorder rec;
    Tfiledialogrecorder files;

    // Plot > Graph, Graph settings, "Put in basket" named "Heights"
    QAction *graph = menuitem("Graph");
    ASSERT_TRUE(graph && graph->isEnabled());
    graph->trigger();
    TgraphForm *w = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *g = dynamic_cast<TgraphForm *>(t))
            w = g;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w)); // drawn on a task's thread
    w->graphsetButton->click();
    TgraphprefForm *pref = prefwindow(*w->grc);
    ASSERT_NE(pref, nullptr);
    EXPECT_TRUE(pref->basketButton->isEnabled());
    rec.queueinput(std::string("Heights"));
    pref->basketButton->click();
    ASSERT_EQ(basket->basket.size(), 1u);
    EXPECT_EQ(itemtexts(), std::vector<std::string>{"Heights"});
    EXPECT_EQ(basket->basket[0]->grobjects.size(), w->grc->grobjects.size());
    EXPECT_FALSE(basket->TMSFMXBitmapSelector1->item(0)->icon().isNull());

    // Plot > "Graphics basket" shows it
    QAction *item = menuitem("MenuItemBasket");
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    EXPECT_TRUE(basket->isVisible());
    EXPECT_EQ(basket->windowTitle(), "Graphic basket");
    EXPECT_EQ(basket->Label1->text(), "Selected graphic:");
    EXPECT_EQ(basket->Label2->text(), "All graphics:");

    // Show: the graphic alone in its viewport
    select(0);
    showing(basket->showButton);
    TbasketmergeForm *v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), "Merged basket graphics");
    EXPECT_EQ(v->indx, 0);
    EXPECT_EQ(v->grc->grobjects.size(), w->grc->grobjects.size());
    EXPECT_EQ(v->grc->xscalestart, w->grc->xscalestart);
    EXPECT_EQ(v->grc->yscaleend, w->grc->yscaleend);

    // Show merged reuses the view
    showing(basket->mergeButton);
    EXPECT_EQ(view(), v);
    EXPECT_EQ(v->indx, -1);

    // Save, then Load appends the file's graphic after the one there
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/basket";
    files.queue(Tfilechoice{path, 1});
    basket->saveButton->click();
    EXPECT_EQ(readfile(path).substr(0, 2), std::string("\x02\x01", 2));
    files.queue(Tfilechoice{path, 1});
    basket->loadButton->click();
    EXPECT_EQ(itemtexts(), (std::vector<std::string>{"Heights", "Heights"}));
    EXPECT_EQ(basket->basket[1]->grobjects.size(), w->grc->grobjects.size());
    // no filter and no default extension in either dialog
    ASSERT_EQ(files.asked().size(), 2u);
    EXPECT_TRUE(files.asked()[0].request.filters.empty());
    EXPECT_TRUE(files.asked()[1].request.filters.empty());

    // Delete, then Close only hides the window
    select(0);
    basket->deleteButton->click();
    EXPECT_EQ(basket->basket.size(), 1u);
    basket->closeButton->click();
    EXPECT_FALSE(basket->isVisible());
    EXPECT_EQ(startupwindow(Tstartupwindow::basket), basket);
    EXPECT_TRUE(rec.errors().empty());
}

TEST_F(BasketWindow, CancellingTheNameOrTheFileDialogsChangesNothing) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    QImage bitmap(400, 340, QImage::Format_ARGB32_Premultiplied);
    grcontextP g = creategraph(&bitmap, nullptr, nullptr);
    g->name = "Old";
    rec.queueinput(std::nullopt);
    prefwindow(*g)->basketButton->click();
    EXPECT_TRUE(basket->basket.empty());
    EXPECT_EQ(g->name, "Old");

    // an empty name is a name too; the next "Put in basket" offers it again
    rec.queueinput(std::string(""));
    prefwindow(*g)->basketButton->click();
    EXPECT_EQ(basketnames(), std::vector<std::string>{""});

    basket->saveButton->click();
    basket->loadButton->click();
    EXPECT_EQ(basket->basket.size(), 1u);
    EXPECT_TRUE(rec.errors().empty());
    freegraph(g);
}

TEST_F(BasketWindow, LoadingAFileTwiceHoldsEveryGraphicTwiceInFileOrder) {
    Tfiledialogrecorder files;
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/two";
    put("a", 0, 0, 1, 1);
    put("b", 0, 0, 2, 2);
    files.queue(Tfilechoice{path, 1});
    basket->saveButton->click();
    put("c", 0, 0, 3, 3);
    files.queue(Tfilechoice{path, 1});
    files.queue(Tfilechoice{path, 1});
    basket->loadButton->click();
    basket->loadButton->click();
    const std::vector<std::string> expected{"a", "b", "c", "a", "b", "a", "b"};
    EXPECT_EQ(itemtexts(), expected);
    EXPECT_EQ(basketnames(), expected);
}

TEST_F(BasketWindow, AfterDeletingItem2Of5ShowOnItem2ShowsTheFormerThird) {
    for (int k = 1; k <= 5; ++k)
        put(std::to_string(k).c_str(), k, 0, k + 1, 1);
    select(1);
    basket->deleteButton->click();
    EXPECT_EQ(itemtexts(), (std::vector<std::string>{"1", "3", "4", "5"}));
    select(1);
    showing(basket->showButton);
    ASSERT_NE(view(), nullptr);
    ASSERT_EQ(view()->grc->grobjects.size(), 1u);
    EXPECT_EQ(view()->grc->grobjects[0].x1, 3);
}

TEST_F(BasketWindow, ShowAndDeleteWithoutASelectionDoNothing) {
    showing(basket->showButton); // empty basket
    EXPECT_EQ(view(), nullptr);
    put("a", 0, 0, 1, 1);
    basket->TMSFMXBitmapSelector1->clearSelection();
    showing(basket->showButton);
    basket->deleteButton->click();
    EXPECT_EQ(view(), nullptr);
    EXPECT_EQ(basket->basket.size(), 1u);
}

TEST_F(BasketWindow, ShowKeepsTheSavedViewportAndSettings) {
    // saved, loaded and shown: objects, viewport and every setting the
    // graphic carries come back
    grcontextP g = graphic("wide", 0, -5, 10, 5);
    g->ellipselevel = 68;
    g->symbolsize = 4;
    g->penwidth = 2;
    g->axes = false;
    g->frame = false;
    g->grid = true;
    g->title = "Shown";
    std::vector<grcontextP> file;
    file.push_back(std::move(g));
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/wide";
    std::string error;
    ASSERT_TRUE(savewholefile(path, writebasket(file), error));
    Tfiledialogrecorder files;
    files.queue(Tfilechoice{path, 1});
    basket->loadButton->click();
    select(0);
    showing(basket->showButton);
    TbasketmergeForm *v = view();
    ASSERT_NE(v, nullptr);
    const grcontext &s = *v->grc;
    EXPECT_EQ(s.xscalestart, 0);
    EXPECT_EQ(s.xscaleend, 10);
    EXPECT_EQ(s.yscalestart, -5);
    EXPECT_EQ(s.yscaleend, 5);
    EXPECT_EQ(s.ellipselevel, 68);
    EXPECT_EQ(s.symbolsize, 4);
    EXPECT_EQ(s.penwidth, 2);
    ASSERT_EQ(s.grobjects.size(), 1u);
    EXPECT_EQ(s.grobjects[0].x2, 10);
    EXPECT_FALSE(s.axes);
    EXPECT_FALSE(s.frame);
    EXPECT_TRUE(s.grid);
    EXPECT_EQ(s.title, "Shown");
}


bool has(const std::vector<std::string> &texts, const std::string &t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// Plot > Barchart/Boxplot of iris's four measurements (rows 1, 51 and 101),
// a y label and Log y from the graph settings, Put in basket; Show draws it
// as the window drew it: the category names under the axis, the y title,
// filled bars, the log axis ticking at 1, 2, 5 and 10 (the means 6.13,
// 3.33, 4.03 and 1.37 of the three rows lie between 1 and 10); after Save,
// Delete and Load too, and in Show merged of that one graphic.
TEST_F(BasketWindow, ShowDrawsTheGraphAsItsWindowDrewIt) {
    const char *names[] = {"Sepal.Length", "Sepal.Width", "Petal.Length", "Petal.Width"};
    const char *rows[3][4] = {{"5.1", "3.5", "1.4", "0.2"}, {"7.0", "3.2", "4.7", "1.4"}, {"6.3", "3.3", "6.0", "2.5"}};
    for (int c = 0; c < 4; ++c) {
        type(4 + c, colnamerow, names[c]);
        for (int r = 0; r < 3; ++r)
            type(4 + c, firstdatarow + r, rows[r][c]);
    }
    selectcells(4, firstdatarow, 7, firstdatarow + 2);
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    QAction *chart = menuitem("Boxplot");
    ASSERT_TRUE(chart && chart->isEnabled());
    chart->trigger();
    TboxplotForm *w = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *b = dynamic_cast<TboxplotForm *>(t))
            w = b;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(w->typeComboBox->currentText(), "Bar chart");
    w->graphsetButton->click();
    TgraphprefForm *pref = prefwindow(*w->grc);
    ASSERT_NE(pref, nullptr);
    pref->ylabelEdit->setText(QStringLiteral("cm"));
    pref->logyCheck->click();
    ASSERT_TRUE(waitidle(*w)); // drawn again on a task's thread
    ASSERT_TRUE(w->grc->logy);
    rec.queueinput(std::string("Iris"));
    pref->basketButton->click();
    ASSERT_EQ(basket->basket.size(), 1u);

    auto expectasdrawn = [&](grcontext &s, const char *when, bool sameviewport) {
        EXPECT_TRUE(s.xlabels) << when;
        EXPECT_TRUE(s.filledpoly) << when;
        EXPECT_TRUE(s.logy) << when;
        EXPECT_EQ(s.ylabeltext, "cm") << when;
        if (sameviewport) {
            EXPECT_EQ(s.xscalestart, w->grc->xscalestart) << when;
            EXPECT_EQ(s.xscaleend, w->grc->xscaleend) << when;
            EXPECT_EQ(s.yscalestart, w->grc->yscalestart) << when;
            EXPECT_EQ(s.yscaleend, w->grc->yscaleend) << when;
        }
        const std::vector<std::string> texts = drawntexts(s);
        for (const char *n : names)
            EXPECT_TRUE(has(texts, n)) << when << ": " << n;
        for (const char *t : {"cm", "1", "2", "5", "10"})
            EXPECT_TRUE(has(texts, t)) << when << ": " << t;
        EXPECT_FALSE(has(texts, "0.0")) << when;
    };
    expectasdrawn(*w->grc, "the window", true);

    select(0);
    showing(basket->showButton);
    TbasketmergeForm *v = view();
    ASSERT_NE(v, nullptr);
    expectasdrawn(*v->grc, "Show", true);
    keepscreenshot(*w, "barchart-logy.png");
    keepscreenshot(*v, "basket-show-barchart-logy.png");

    showing(basket->mergeButton);
    expectasdrawn(*v->grc, "Show merged", false);

    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/iris";
    files.queue(Tfilechoice{path, 1});
    basket->saveButton->click();
    select(0);
    basket->deleteButton->click();
    ASSERT_TRUE(basket->basket.empty());
    files.queue(Tfilechoice{path, 1});
    basket->loadButton->click();
    select(0);
    showing(basket->showButton);
    expectasdrawn(*view()->grc, "Show after Save, Delete and Load", true);
    EXPECT_TRUE(rec.errors().empty());
}

// Show merged keeps the settings every graphic shares and leaves the others
// at a new context's defaults.
TEST_F(BasketWindow, ShowMergedKeepsTheSettingsAllGraphicsShare) {
    grcontextP a = graphic("a", 0, 1, 1, 10), b = graphic("b", 5, 2, 6, 20);
    for (grcontext *g : {a.get(), b.get()}) {
        g->logy = true;
        g->ylabeltext = "Count";
        g->xlabels = true;
        g->M = 2;
    }
    a->xlabelstringlist = std::vector<std::string>{"x", "y"};
    b->xlabelstringlist = std::vector<std::string>{"p", "q"};
    a->xlabeltext = "Site";
    b->xlabeltext = "Sample";
    basket->add(*a);
    basket->add(*b);
    showing(basket->mergeButton);
    TbasketmergeForm *v = view();
    ASSERT_NE(v, nullptr);
    const grcontext &m = *v->grc;
    EXPECT_TRUE(m.logy);
    EXPECT_EQ(m.ylabeltext, "Count");
    EXPECT_EQ(m.xlabeltext, "");
    EXPECT_FALSE(m.xlabels);
    EXPECT_FALSE(m.xlabelstringlist.has_value());
    // fitted to both, in logarithms: 1..20
    EXPECT_DOUBLE_EQ(m.yscalestart, 0);
    EXPECT_NEAR(m.yscaleend, std::log10(20.0), 1e-12);
}

TEST_F(BasketWindow, ShowMergedFitsOneViewportToTheObjectsOfAllGraphics) {
    put("left", 0, 0, 1, 1);
    put("right", 5, 0, 6, 1);
    basket->basket[0]->xscaleend = 100; // viewports of their own play no part
    basket->basket[1]->penwidth = 2;
    showing(basket->mergeButton);
    TbasketmergeForm *v = view();
    ASSERT_NE(v, nullptr);
    const grcontext &m = *v->grc;
    ASSERT_EQ(m.grobjects.size(), 2u);
    EXPECT_EQ(m.grobjects[0].x1, 0) << "basket order";
    EXPECT_EQ(m.grobjects[1].x1, 5);
    EXPECT_LE(m.xscalestart, 0);
    EXPECT_GE(m.xscaleend, 6);
    EXPECT_LT(m.xscaleend, 10);
    EXPECT_LE(m.yscalestart, 0);
    EXPECT_GE(m.yscaleend, 1);
    EXPECT_EQ(m.penwidth, 1) << "pen width 2 survives in the single view only";

    select(1);
    showing(basket->showButton);
    EXPECT_EQ(view(), v);
    EXPECT_EQ(v->grc->penwidth, 2);
}

// The view draws what it copied when it was shown: a graphic put in the
// basket afterwards does not reach it, not even when a resize draws it
// again (on a task's thread, while the basket may change).
TEST_F(BasketWindow, AResizeDrawsAgainWhatTheViewWasShown) {
    put("a", 0, 0, 1, 1);
    put("b", 0, 0, 2, 2);
    showing(basket->mergeButton);
    TbasketmergeForm *v = view();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->grc->grobjects.size(), 2u);
    const long drawings = v->drawingsshown();
    put("c", 0, 0, 3, 3);
    v->resize(v->size() + QSize(120, 80));
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*v));
    EXPECT_GT(v->drawingsshown(), drawings);
    EXPECT_TRUE(v->drawnoffthread());
    EXPECT_EQ(v->bitmap.size(), v->PaintBox1->size());
    EXPECT_EQ(v->grc->grobjects.size(), 2u);
}

TEST_F(BasketWindow, ShowMergedOnAnEmptyBasketShowsTheEmptyUnitViewport) {
    showing(basket->mergeButton);
    TbasketmergeForm *v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->grc->grobjects.empty());
    EXPECT_EQ(v->grc->xscalestart, 0);
    EXPECT_EQ(v->grc->xscaleend, 1);
    EXPECT_EQ(v->grc->yscalestart, 0);
    EXPECT_EQ(v->grc->yscaleend, 1);
}

TEST_F(BasketWindow, ShowingAgainStartsANewContextWithDefaultSettings) {
    put("a", 0, 0, 1, 1);
    put("b", 0, 0, 2, 2);
    select(0);
    showing(basket->showButton);
    TbasketmergeForm *v = view();
    ASSERT_NE(v, nullptr);
    v->grc->grid = true; // as the view's graph settings would
    v->graphsetButton->click();
    EXPECT_TRUE(prefwindow(*v->grc)->isVisible());
    select(1);
    showing(basket->showButton);
    EXPECT_EQ(view(), v);
    EXPECT_FALSE(v->grc->grid);
    EXPECT_FALSE(prefwindow(*v->grc)->isVisible()) << "the old settings window went with its context";
    EXPECT_EQ(v->grc->xscaleend, 2);

    // a later change of the basket does not reach the open view
    put("c", 0, 0, 3, 3);
    EXPECT_EQ(v->grc->grobjects.size(), 1u);
    // closing the view frees it
    v->closeButton->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view(), nullptr);
}

TEST_F(BasketWindow, AFailedSaveLeavesTheOldFileByteForByte) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/kept";
    put("old", 0, 0, 1, 1);
    files.queue(Tfilechoice{path, 1});
    basket->saveButton->click();
    const std::string before = readfile(path);
    ASSERT_FALSE(before.empty());

    put("new", 0, 0, 2, 2);
    setsavefault([](const std::string &) { return std::optional<std::string>("The disk is full."); });
    files.queue(Tfilechoice{path, 1});
    basket->saveButton->click();
    EXPECT_EQ(readfile(path), before);
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_NE(rec.errors()[0].find("The disk is full."), std::string::npos);
}

TEST_F(BasketWindow, ALoadErrorKeepsTheGraphicsReadBeforeIt) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    QTemporaryDir dir;
    std::vector<grcontextP> two;
    two.push_back(graphic("good", 0, 0, 1, 1));
    two.push_back(graphic("damaged", 0, 0, 1, 1));
    two[1]->grobjects[0].otyp = otype::TxtCenter;
    std::string bytes = writebasket(two);
    // the second graphic's object kind, the last one, becomes 200
    const std::size_t at = bytes.rfind(std::string("\x02\x36\x02\x00", 4));
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 2, std::string("\x03\xC8\x00", 3));
    const std::string path = dir.path().toStdString() + "/damaged";
    std::string error;
    ASSERT_TRUE(savewholefile(path, bytes, error));
    put("here", 0, 0, 1, 1);
    files.queue(Tfilechoice{path, 1});
    basket->loadButton->click();
    EXPECT_EQ(itemtexts(), (std::vector<std::string>{"here", "good"}));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Invalid property value"});

    rec.clear();
    files.queue(Tfilechoice{dir.path().toStdString() + "/missing", 1});
    basket->loadButton->click();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Could not open file"});
    EXPECT_EQ(basket->basket.size(), 2u);
}

// What the basket holds is what its file holds: a graphic with every object
// kind and every field of the file off its default, saved, loaded into an
// emptied basket and saved again, writes the same bytes both times, and the
// first file is the graphic's own.
TEST_F(BasketWindow, SaveLoadSaveOfEveryKindAndFieldWritesTheSameBytes) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    QTemporaryDir dir;
    const std::string first = dir.path().toStdString() + "/first", second = dir.path().toStdString() + "/second";
    std::vector<grcontextP> source;
    source.push_back(everybasketfield());
    basket->add(*source[0]);
    files.queue(Tfilechoice{first, 1});
    basket->saveButton->click();
    const std::string written = readfile(first);
    EXPECT_EQ(firstdifference(written, writebasket(source)), std::string::npos);

    select(0);
    basket->deleteButton->click();
    ASSERT_TRUE(basket->basket.empty());
    files.queue(Tfilechoice{first, 1});
    basket->loadButton->click();
    ASSERT_EQ(basket->basket.size(), 1u);
    files.queue(Tfilechoice{second, 1});
    basket->saveButton->click();
    EXPECT_EQ(firstdifference(readfile(second), written), std::string::npos);
    EXPECT_TRUE(rec.errors().empty());
}

// "Put in basket" keeps every setting the basket file holds, the plot-area
// size, colour scheme, colour-scale limits and scale factors among them: the
// copy writes the bytes of the graphic it came from.
TEST_F(BasketWindow, PutInBasketKeepsEverySettingTheFileHolds) {
    Tdialogrecorder rec;
    QImage bitmap(400, 340, QImage::Format_ARGB32_Premultiplied);
    grcontextP g = creategraph(&bitmap, nullptr, nullptr);
    {
        // The window's context, with its own settings window and bitmap,
        // takes the fixture's settings and objects.
        grcontextP fields = everybasketfield();
        std::swap(fields->prefForm, g->prefForm);
        std::swap(fields->bitmap, g->bitmap);
        std::swap(*g, *fields);
    }
    g->colorscheme = 3;
    rec.queueinput(g->name);
    prefwindow(*g)->basketButton->click();
    ASSERT_EQ(basket->basket.size(), 1u);
    const grcontext &c = *basket->basket[0];
    for (auto f : {&grcontext::height, &grcontext::width, &grcontext::colorscalemin, &grcontext::colorscalemax,
                   &grcontext::scalex, &grcontext::scaley, &grcontext::doublescalefact}) {
        EXPECT_NE((*g).*f, 0);
        EXPECT_EQ(c.*f, (*g).*f);
    }
    EXPECT_EQ(c.colorscheme, 3);
    EXPECT_EQ(c.ternarylabel3, g->ternarylabel3);

    std::vector<grcontextP> expected;
    expected.push_back(everybasketfield());
    expected[0]->colorscheme = 3;
    EXPECT_EQ(firstdifference(writebasket(basket->basket), writebasket(expected)), std::string::npos);
    EXPECT_TRUE(rec.errors().empty());
    freegraph(g);
}

// Every field of a graph as the basket must keep it: the window's own parts
// (bitmap, paint box, settings window, callback, export state) and the
// thumbnail, which the basket makes its own, aside.
void expectsamegraph(const grcontext &a, const grcontext &b) {
    EXPECT_EQ(a.name, b.name);
    for (auto f : {&grcontext::height, &grcontext::width, &grcontext::xscalestart, &grcontext::yscalestart,
                   &grcontext::ellipselevel, &grcontext::symbolsize, &grcontext::xscaleend, &grcontext::yscaleend,
                   &grcontext::doublescalefact, &grcontext::colorscalemin, &grcontext::colorscalemax,
                   &grcontext::scalex, &grcontext::scaley, &grcontext::xlabeloffset})
        EXPECT_EQ(a.*f, b.*f);
    for (auto f : {&grcontext::M, &grcontext::N, &grcontext::vertfontrotation, &grcontext::mintick,
                   &grcontext::mintick2, &grcontext::penwidth, &grcontext::colorscheme,
                   &grcontext::discretecolorscheme})
        EXPECT_EQ(a.*f, b.*f);
    EXPECT_EQ(a.fontsize, b.fontsize);
    for (auto f : {&grcontext::xlabels, &grcontext::ylabels, &grcontext::grid, &grcontext::axes, &grcontext::centerAx,
                   &grcontext::colors, &grcontext::polargrid, &grcontext::colorscale, &grcontext::ternary,
                   &grcontext::legend, &grcontext::absolutey, &grcontext::negativey, &grcontext::linearizey,
                   &grcontext::pointsymbols, &grcontext::filledpoly, &grcontext::frame, &grcontext::blue,
                   &grcontext::nohorizaxis, &grcontext::doublescale, &grcontext::flipaxes, &grcontext::logx,
                   &grcontext::logy, &grcontext::fixedlabels})
        EXPECT_EQ(a.*f, b.*f);
    EXPECT_EQ(a.xlabelstringlist, b.xlabelstringlist);
    EXPECT_EQ(a.ylabelstringlist, b.ylabelstringlist);
    EXPECT_EQ(a.legendstringlist, b.legendstringlist);
    for (auto f : {&grcontext::xlabeltext, &grcontext::ylabeltext, &grcontext::title, &grcontext::ternarylabel1,
                   &grcontext::ternarylabel2, &grcontext::ternarylabel3, &grcontext::font})
        EXPECT_EQ(a.*f, b.*f);
    EXPECT_EQ(a.framecol, b.framecol);
    EXPECT_TRUE(a.legendcolors == b.legendcolors);
    ASSERT_EQ(a.grobjects.size(), b.grobjects.size());
    for (std::size_t k = 0; k < a.grobjects.size(); ++k) {
        const grobject &x = a.grobjects[k], &y = b.grobjects[k];
        SCOPED_TRACE("object " + std::to_string(k));
        for (auto f : {&grobject::x1, &grobject::y1, &grobject::z1, &grobject::x2, &grobject::y2, &grobject::z2,
                       &grobject::x1r, &grobject::y1r, &grobject::r, &grobject::width})
            EXPECT_EQ(x.*f, y.*f);
        for (auto f : {&grobjectmore::x2r, &grobjectmore::y2r, &grobjectmore::z1r, &grobjectmore::z2r,
                       &grobjectmore::a1, &grobjectmore::a2, &grobjectmore::fillValue})
            EXPECT_EQ(x.more().*f, y.more().*f);
        EXPECT_EQ(x.more().pin, y.more().pin);
        EXPECT_TRUE(x.more().matrix == y.more().matrix);
        EXPECT_EQ(x.more().bitmap.convertToFormat(QImage::Format_ARGB32),
                  y.more().bitmap.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(x.Color, y.Color);
        EXPECT_EQ(x.fillColor, y.fillColor);
        EXPECT_EQ(x.text, y.text);
        EXPECT_EQ(x.tag, y.tag);
        EXPECT_EQ(x.symbol, y.symbol);
        EXPECT_EQ(x.pointlistx, y.pointlistx);
        EXPECT_EQ(x.pointlisty, y.pointlisty);
        EXPECT_EQ(x.style, y.style);
        EXPECT_EQ(x.otyp, y.otyp);
        for (auto f : {&grobject::visible, &grobject::colormapped, &grobject::transparent, &grobject::nostroke,
                       &grobject::force_nofill})
            EXPECT_EQ(x.*f, y.*f);
    }
}

// A graph with every object kind and every field off its default goes
// through "Put in basket", Save and Load into an emptied basket and comes
// back whole: its category labels, legend texts and colours, frame colour,
// log scales and options, and each object's own flags.
TEST_F(BasketWindow, EveryFieldOfAGraphGoesThroughPutInBasketSaveAndLoad) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    QTemporaryDir dir;
    QImage bitmap(400, 340, QImage::Format_ARGB32_Premultiplied);
    grcontextP g = creategraph(&bitmap, nullptr, nullptr);
    {
        grcontextP fields = everybasketfield();
        std::swap(fields->prefForm, g->prefForm);
        std::swap(fields->bitmap, g->bitmap);
        std::swap(*g, *fields);
    }
    rec.queueinput(g->name);
    prefwindow(*g)->basketButton->click();
    ASSERT_EQ(basket->basket.size(), 1u);
    {
        SCOPED_TRACE("put in basket");
        expectsamegraph(*basket->basket[0], *g);
    }

    const std::string path = dir.path().toStdString() + "/every";
    files.queue(Tfilechoice{path, 1});
    basket->saveButton->click();
    select(0);
    basket->deleteButton->click();
    ASSERT_TRUE(basket->basket.empty());
    files.queue(Tfilechoice{path, 1});
    basket->loadButton->click();
    ASSERT_EQ(basket->basket.size(), 1u);
    {
        SCOPED_TRACE("saved and loaded");
        expectsamegraph(*basket->basket[0], *g);
    }
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    freegraph(g);
}

// A basket file of an earlier version, which ends with the graphics, loads
// with the fields it lacks at the defaults a loaded graphic always had, and
// saved again it is the same file.
TEST_F(BasketWindow, ABasketFileOfAnEarlierVersionLoadsAndSavesAsItWas) {
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    QTemporaryDir dir;
    std::vector<grcontextP> source;
    source.push_back(everybasketfield());
    const std::string now = writebasket(source);
    const std::size_t section = now.find("Zorv basket fields 1");
    ASSERT_NE(section, std::string::npos);
    const std::string before = now.substr(0, section - 2);
    const std::string first = dir.path().toStdString() + "/before", second = dir.path().toStdString() + "/again";
    std::string error;
    ASSERT_TRUE(savewholefile(first, before, error)) << error;
    files.queue(Tfilechoice{first, 1});
    basket->loadButton->click();
    ASSERT_EQ(basket->basket.size(), 1u);
    const grcontext &g = *basket->basket[0];
    EXPECT_EQ(g.title, source[0]->title);
    EXPECT_EQ(g.grobjects.size(), source[0]->grobjects.size());
    EXPECT_FALSE(g.logx || g.logy || g.linearizey || g.ylabels || g.fixedlabels);
    EXPECT_EQ(g.N, 0);
    EXPECT_EQ(g.discretecolorscheme, 0);
    EXPECT_EQ(g.framecol, claLightblue);
    EXPECT_FALSE(g.xlabelstringlist || g.ylabelstringlist || g.legendstringlist);
    EXPECT_EQ(g.legendcolors.length(), 0);
    files.queue(Tfilechoice{second, 1});
    basket->saveButton->click();
    EXPECT_EQ(firstdifference(readfile(second), before), std::string::npos);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

} // namespace
