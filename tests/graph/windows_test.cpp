// The graph window of Plot > Graph and the graph preferences window, driven
// as the user drives them: the menu command on a small sheet, the options,
// every preference, the exports and the clipboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/mainUnit.h"
#include "graph/graphcolors.h"
#include "plots/graphformUnit.h"
#include "plots/plotidle.h"
#include "graph/graphprefUnit.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"
#include "graph/graphtestutil.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/numberfield.h"
#include "support/framedsymbols.h"
#include "support/mainformfixture.h"
#include "support/separator.h"
#include "support/testguilocale.h"
#include "support/typekeys.h"

namespace {

constexpr TAlphaColor marker = 0xFFFF00FFu;

// Colours equal within what antialiasing leaves of a line's own colour.
bool near(QRgb pixel, TAlphaColor colour) {
    return std::abs(qRed(pixel) - qRed(colour)) < 40 && std::abs(qGreen(pixel) - qGreen(colour)) < 40 &&
           std::abs(qBlue(pixel) - qBlue(colour)) < 40;
}

int countkind(const grcontext &g, otype k) {
    int n = 0;
    for (const grobject &o : g.grobjects)
        n += o.otyp == k;
    return n;
}

// A main window with a small sheet: "Height" 1..5 in column A, "Weight" in
// column B, with the preferences windows installed as the program does.
class GraphWindow : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        installgraphprefs();
        const char *heights[] = {"1", "4", "2", "5", "3"};
        const char *weights[] = {"10", "20", "?", "40", "50"};
        type(4, colnamerow, "Height");
        type(5, colnamerow, "Weight");
        for (int i = 0; i < 5; ++i) {
            type(4, firstdatarow + i, heights[i]);
            type(5, firstdatarow + i, weights[i]);
        }
    }
    void TearDown() override {
        MainFormFixture::TearDown();
        setgraphprefsfactory(nullptr);
    }

    // Plot > Graph as the menu runs it.
    TgraphForm *opengraph() {
        QAction *item = form->menuBar()->findChild<QAction *>(QStringLiteral("Graph"));
        if (!item || !item->isEnabled())
            return nullptr;
        item->trigger();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = dynamic_cast<TgraphForm *>(w)) {
                // The window draws on a task's thread.
                EXPECT_TRUE(waitidle(*g));
                return g;
            }
        return nullptr;
    }

    // Marks the bitmap, runs the action and reports whether the graph was
    // rendered again (a pass starts with a white background).
    static bool rerenders(TgraphForm &w, const std::function<void()> &action) {
        w.bitmap.setPixel(0, 0, marker);
        action();
        EXPECT_TRUE(waitidle(w));
        return w.bitmap.pixel(0, 0) != marker;
    }
};

TEST_F(GraphWindow, PlotGraphDrawsOneLineSeriesPerColumn) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    Tdialogrecorder rec;
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Graph");
    ASSERT_TRUE(w->grc);
    const grcontext &g = *w->grc;

    // Height: 4 segments; Weight bridges its missing third value: 3 segments.
    EXPECT_EQ(g.grobjects.size(), 7u);
    EXPECT_EQ(countkind(g, otype::Line), 7);
    std::array<TAlphaColor, 2> colours{};
    makelinecolors(colours, 2, g);
    EXPECT_EQ(g.grobjects[0].Color, colours[0]);
    EXPECT_EQ(g.grobjects[6].Color, colours[1]);
    const grobject &bridge = g.grobjects[5]; // Weight from row 2 to row 4
    EXPECT_EQ(std::vector<double>({bridge.x1, bridge.y1, bridge.x2, bridge.y2}),
              std::vector<double>({2, 20, 4, 40}));

    EXPECT_TRUE(g.axes);
    EXPECT_TRUE(g.legend);
    ASSERT_TRUE(g.legendstringlist);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"Height", "Weight"}));
    EXPECT_EQ(g.legendcolors[2], colours[1]);
    // x spans the positions exactly, y is rounded outwards
    EXPECT_EQ(g.xscalestart, 1);
    EXPECT_EQ(g.xscaleend, 5);
    EXPECT_LE(g.yscalestart, 1);
    EXPECT_GE(g.yscaleend, 50);
    EXPECT_TRUE(g.prefForm);
    EXPECT_TRUE(g.plotcallback);

    // choosing the command again re-runs execute on the same window
    EXPECT_EQ(opengraph(), w);
}

// The window is shown before its first drawing, so that drawing must already
// be at the paint box's size and scale: what is on screen is exactly what a
// fresh render at that size gives.
TEST_F(GraphWindow, TheFirstDrawingFitsTheShownPaintBox) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->grc);
    EXPECT_EQ(w->bitmap.size(), w->PaintBox1->size());
    const QImage shown = w->bitmap.copy();
    std::array<TAlphaColor, 2> colours{};
    makelinecolors(colours, 2, *w->grc);
    bool hasline = false;
    for (int y = 0; y < shown.height() && !hasline; ++y)
        for (int x = 0; x < shown.width() && !hasline; ++x)
            hasline = near(shown.pixel(x, y), colours[0]);
    EXPECT_TRUE(hasline) << "the first series is not on the bitmap";

    w->bitmap.fill(Qt::white);
    setscale(*w->grc);
    drawgraph(*w->grc);
    EXPECT_EQ(w->bitmap, shown);
}

// Plot > Graph of 0, 0.5, 1, 10, 100 and 1000 as points (and as line and
// points), "Log y" chosen in the graph settings: a re-plot of the window
// (a new style, the same again) put the axis's ends on 0.5 and 1000 with
// no room, and those points were drawn cut in half by the frame. Every
// road to the log axis leaves the room, and the linear axis too.
TEST_F(GraphWindow, PointsAtTheEndsOfALogAxisAreDrawnWholeAfterARePlot) {
    const char *values[] = {"0", "0.5", "1", "10", "100", "1000"};
    type(6, colnamerow, "Value");
    for (int i = 0; i < 6; ++i)
        type(6, firstdatarow + i, values[i]);
    selectcells(6, firstdatarow, 6, firstdatarow + 5);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->grc);
    for (const int style : {TgraphForm::stylepoints, TgraphForm::stylelinepoints}) {
        SCOPED_TRACE(style);
        w->typeComboBox->setCurrentIndex(style);
        EXPECT_TRUE(waitidle(*w));
        EXPECT_EQ(symbolframefault(*w->grc), "") << "linear";
        TgraphprefForm *pref = prefwindow(*w->grc);
        ASSERT_NE(pref, nullptr);
        pref->init();
        pref->logyCheck->setChecked(true);
        EXPECT_TRUE(waitidle(*w));
        EXPECT_EQ(symbolframefault(*w->grc), "") << "log y set";
        w->flipCheck->setChecked(true); // re-plots
        EXPECT_TRUE(waitidle(*w));
        w->flipCheck->setChecked(false);
        EXPECT_TRUE(waitidle(*w));
        EXPECT_EQ(symbolframefault(*w->grc), "") << "log y, re-plotted";
        pref->logyCheck->setChecked(false);
        EXPECT_TRUE(waitidle(*w));
    }
}

TEST_F(GraphWindow, EachStyleAddsItsObjects) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    struct Case {
        int style;
        otype kind;
        int count;
    };
    // 9 known values; steps: 9 flats and 6 risers (none next to the gap)
    const Case cases[] = {{TgraphForm::stylepoints, otype::Dot, 9},
                          {TgraphForm::stylelinepoints, otype::Dot, 9},
                          {TgraphForm::stylebars, otype::Rec, 9},
                          {TgraphForm::stylesteps, otype::Line, 15},
                          {TgraphForm::stylestems, otype::Line, 9}};
    for (const Case &c : cases) {
        w->typeComboBox->setCurrentIndex(c.style);
        EXPECT_TRUE(waitidle(*w));
        EXPECT_EQ(countkind(*w->grc, c.kind), c.count) << c.style;
        EXPECT_EQ(w->silhouetteCheck->isEnabled(), c.style <= TgraphForm::stylebars) << c.style;
    }
    // symbols at the first and last positions keep half a position of room
    w->typeComboBox->setCurrentIndex(TgraphForm::stylepoints);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(w->grc->xscalestart, 0.5);
    EXPECT_EQ(w->grc->xscaleend, 5.5);
    // the bar chart's position axis runs from 0 to the number of rows + 1
    w->typeComboBox->setCurrentIndex(TgraphForm::stylebars);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(w->grc->xscalestart, 0);
    EXPECT_EQ(w->grc->xscaleend, 6);
    w->flipCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(w->grc->yscalestart, 0);
    EXPECT_EQ(w->grc->yscaleend, 6);
    EXPECT_TRUE(w->grc->flipaxes);
}

TEST_F(GraphWindow, OneColumnIsTitledByItsNameAndBarsTakeRowColours) {
    type(colorcol, firstdatarow + 1, "Red");
    selectcells(4, firstdatarow, 4, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    w->typeComboBox->setCurrentIndex(TgraphForm::stylebars);
    EXPECT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    EXPECT_FALSE(g.legend);
    EXPECT_EQ(g.title, "Height");
    ASSERT_EQ(countkind(g, otype::Rec), 5);
    EXPECT_EQ(g.grobjects[1].Color, 0xFFFF0000u);
    EXPECT_EQ(g.grobjects[0].Color, claBlack);
}

TEST_F(GraphWindow, LogAndAverageTransformTheSeries) {
    TarrayE y = vec1({100, 0, -5, MISSING, 10});
    logseries(y);
    EXPECT_EQ(y, vec1({2, 0, 0, MISSING, 1}));
    // ends use themselves for the absent neighbour; the gap is never averaged in
    TarrayE a = vec1({3, 6, 9, MISSING, 12});
    averageseries(a);
    EXPECT_EQ(a, vec1({4, 6, 8, MISSING, 12}));
}

TEST_F(GraphWindow, RowModeDrawsOneSeriesPerRow) {
    type(colorcol, firstdatarow, "Red");
    type(6, colnamerow, "Age");
    type(6, firstdatarow, "7");
    type(6, firstdatarow + 1, "8");
    selectcells(4, firstdatarow, 6, firstdatarow + 1); // two rows, three columns
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    w->typeComboBox->setCurrentIndex(TgraphForm::stylebars);
    EXPECT_TRUE(waitidle(*w));
    w->rowsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    ASSERT_EQ(countkind(g, otype::Rec), 6);
    for (const grobject &o : g.grobjects)
        EXPECT_DOUBLE_EQ(o.x2 - o.x1, 0.25);
    EXPECT_EQ(g.grobjects[0].Color, 0xFFFF0000u);
    EXPECT_EQ(g.grobjects[3].Color, claBlack);
    EXPECT_EQ(g.xscaleend, 4);
    EXPECT_FALSE(g.legend);
}

// Columns that start and end on different rows: a row's series has a gap
// where a column holds no cell in that row, as well as at a missing value,
// and takes the row's colour and symbol.
TEST_F(GraphWindow, RowModeLeavesGapsWhereAColumnHasNoCell) {
    type(6, colnamerow, "Age");
    type(6, firstdatarow + 1, "7");
    type(6, firstdatarow + 2, "8");
    type(colorcol, firstdatarow + 2, "Red");
    type(symbolcol, firstdatarow + 1, "Square");
    selectcells(4, firstdatarow, 6, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    w->rowsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    // Rows (Height, Weight, Age): (1,10,-) (4,20,7) (2,?,8) (5,40,-) (3,50,-).
    using Segment = std::array<double, 4>;
    const std::vector<Segment> expected{{1, 1, 2, 10}, {1, 4, 2, 20}, {2, 20, 3, 7},
                                        {1, 2, 3, 8},  {1, 5, 2, 40}, {1, 3, 2, 50}};
    ASSERT_EQ(countkind(g, otype::Line), 6);
    std::vector<Segment> drawn;
    for (const grobject &o : g.grobjects)
        drawn.push_back({o.x1, o.y1, o.x2, o.y2});
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(g.grobjects[3].Color, 0xFFFF0000u); // the third row's
    EXPECT_EQ(g.grobjects[2].Color, claBlack);
    EXPECT_EQ(g.xscalestart, 1);
    EXPECT_EQ(g.xscaleend, 3);

    // the column names label the positions; the second row draws squares
    w->xlabelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    w->typeComboBox->setCurrentIndex(TgraphForm::stylepoints);
    EXPECT_TRUE(waitidle(*w));
    ASSERT_TRUE(g.xlabelstringlist);
    EXPECT_EQ(*g.xlabelstringlist, (std::vector<std::string>{"Height", "Weight", "Age"}));
    EXPECT_EQ(countkind(g, otype::Square), 3);
    EXPECT_EQ(countkind(g, otype::Dot), 8);
}

TEST_F(GraphWindow, ATextColumnIsRefusedAndTheWindowStaysAsItWas) {
    selectcells(4, firstdatarow, 4, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    const grcontext *before = w->grc.get();

    draftof(*form)->setcell(6, typerow, "String");
    type(6, colnamerow, "Site");
    type(6, firstdatarow, "north");
    selectcells(4, firstdatarow, 6, firstdatarow + 4);
    Tdialogrecorder rec;
    EXPECT_EQ(opengraph(), w);
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.errors()[0], "Column \"Site\" holds text and cannot be plotted");
    // the window goes on showing its earlier selection and graph
    EXPECT_EQ(w->grc.get(), before);
    EXPECT_EQ(w->columns->numcolumns, 1);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(GraphWindow, ANewWindowWhoseSelectionIsRefusedStaysHidden) {
    selectcells(10, firstdatarow, 10, firstdatarow + 2); // empty cells
    Tdialogrecorder rec;
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(rec.errors().empty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->grc);
    w->close(); // destroying it releases nothing and reports nothing
}

TEST_F(GraphWindow, InitLoadsTheSettingsWithoutFiringAHandler) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    grcontext &g = *w->grc;
    int callbacks = 0;
    g.plotcallback = [&callbacks] { ++callbacks; };
    g.penwidth = 3;
    g.discretecolorscheme = 2;
    g.colorscheme = 4;
    g.fontsize = 13;
    g.colorscalemin = 0.25;
    g.symbolsize = 2.5;
    g.grid = true;
    g.xlabeltext = "Time";
    TgraphprefForm *pref = prefwindow(g);
    ASSERT_NE(pref, nullptr);

    w->bitmap.setPixel(0, 0, marker);
    w->graphsetButtonClick();
    EXPECT_TRUE(pref->isVisible());
    EXPECT_EQ(w->bitmap.pixel(0, 0), marker) << "init rendered";
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(g.penwidth, 3) << "init wrote back";
    EXPECT_TRUE(pref->thickCheck->isChecked());
    EXPECT_TRUE(pref->gridCheck->isChecked());
    EXPECT_EQ(pref->schemeCombo->currentIndex(), 2);
    EXPECT_EQ(pref->colorCombo->currentIndex(), 4);
    EXPECT_EQ(pref->FontSizePicker1->currentText(), "13");
    EXPECT_EQ(pref->symbolsizeSpin->value(), 5.0);
    EXPECT_EQ(pref->xlabelEdit->text(), "Time");
    EXPECT_EQ(pref->widthNumberBox->value(), w->bitmap.width());
    // the viewport edits follow setscale, not init
    EXPECT_EQ(pref->xstartEdit->text(), "1");
    EXPECT_EQ(pref->xendEdit->text(), "5");

    // "Thick lines" off and on again: pen width 1, then 2
    pref->thickCheck->setChecked(false);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(g.penwidth, 1);
    pref->thickCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(g.penwidth, 2);
    pref->schemeCombo->setCurrentIndex(1);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(g.discretecolorscheme, 1);
}

// Graph settings' Symbol size typed with either decimal mark, in a comma
// locale as in C, is the size typed (the toolkit's own box kept 4,0 of a
// "4.5" typed under de_DE); every number field of the window is the
// program's.
class GraphWindowInLocale : public GraphWindow, public ::testing::WithParamInterface<const char *> {};

TEST_P(GraphWindowInLocale, SymbolSizeTakesEitherDecimalMark) {
    const Testguilocale guard(GetParam());
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    w->graphsetButtonClick();
    grcontext &g = *w->grc;
    TgraphprefForm &p = *prefwindow(g);
    for (const char *typed : {"4.5", "4,5"}) {
        SCOPED_TRACE(typed);
        p.symbolsizeSpin->setValue(3);
        typeinto(*p.symbolsizeSpin, typed);
        EXPECT_EQ(p.symbolsizeSpin->value(), 4.5);
        EXPECT_EQ(g.symbolsize, 2.25);
        EXPECT_EQ(p.symbolsizeSpin->text().toStdString(), std::string("4") + decimalseparator() + "5");
    }
    for (QDoubleSpinBox *s : p.findChildren<QDoubleSpinBox *>())
        EXPECT_NE(dynamic_cast<Tnumberspin *>(s), nullptr) << s->objectName().toStdString();
    // The viewport's edits take either mark too.
    for (const char *typed : {"0.5", "0,5"}) {
        SCOPED_TRACE(typed);
        p.xstartEdit->setText(QString::fromLatin1(typed));
        EXPECT_EQ(g.xscalestart, 0.5);
        p.xstartEdit->setText(QStringLiteral("0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, GraphWindowInLocale, ::testing::ValuesIn(testlocales), testlocalename);

TEST_F(GraphWindow, EveryPreferenceWritesTheContextAndRendersAgain) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    w->graphsetButtonClick();
    grcontext &g = *w->grc;
    TgraphprefForm &p = *prefwindow(g);
    struct Case {
        const char *name;
        std::function<void()> change;
        std::function<bool()> written;
    };
    const Case cases[] = {
        {"colors", [&] { p.colorsCheck->setChecked(false); }, [&] { return !g.colors; }},
        {"filled", [&] { p.filledregionsCheck->setChecked(true); }, [&] { return g.filledpoly; }},
        {"frame", [&] { p.frameCheck->setChecked(false); }, [&] { return !g.frame; }},
        {"points", [&] { p.pointCheck->setChecked(true); }, [&] { return g.pointsymbols; }},
        {"font size", [&] { p.FontSizePicker1->setCurrentIndex(p.FontSizePicker1->findText("14")); },
         [&] { return g.fontsize == 14; }},
        {"font", [&] { p.FontNamePicker1->setCurrentIndex((p.FontNamePicker1->currentIndex() + 1) % p.FontNamePicker1->count()); },
         [&] { return g.font == p.FontNamePicker1->currentFont().family().toStdString(); }},
        {"symbol size", [&] { p.symbolsizeSpin->setValue(4.0); }, [&] { return g.symbolsize == 2.0; }},
        {"rotation", [&] { p.rotationSpin->setValue(45); }, [&] { return g.vertfontrotation == 45; }},
        {"ellipse", [&] { p.ellipseSpin->setValue(90); }, [&] { return g.ellipselevel == 90; }},
        {"axes", [&] { p.axesCheck->setChecked(false); }, [&] { return !g.axes; }},
        {"centered", [&] { p.centerAxCheck->setChecked(true); }, [&] { return g.centerAx; }},
        {"grid", [&] { p.gridCheck->setChecked(true); }, [&] { return g.grid; }},
        {"x ticks", [&] { p.xtickSpinBox->setValue(5); }, [&] { return g.mintick == 5; }},
        {"y ticks", [&] { p.ytickSpinBox->setValue(7); }, [&] { return g.mintick2 == 7; }},
        {"x label", [&] { p.xlabelEdit->setText("Row"); }, [&] { return g.xlabeltext == "Row"; }},
        {"y label", [&] { p.ylabelEdit->setText("cm"); }, [&] { return g.ylabeltext == "cm"; }},
        {"gradient", [&] { p.colorCombo->setCurrentIndex(2); }, [&] { return g.colorscheme == 2; }},
        {"colour min", [&] { p.colorminEdit->setText("-3"); }, [&] { return g.colorscalemin == -3; }},
        {"colour max", [&] { p.colormaxEdit->setText("7.5"); }, [&] { return g.colorscalemax == 7.5; }},
        {"log y", [&] { p.logyCheck->setChecked(true); }, [&] { return g.logy; }},
        {"log x", [&] { p.logxCheck->setChecked(true); }, [&] { return g.logx; }},
        // one data unit equally long on both axes
        {"equal", [&] { p.equalButton->click(); },
         [&] { return g.scalex != 0 && std::fabs(g.scalex - g.scaley) <= 1e-12 * std::fabs(g.scalex); }},
        // the colour scheme re-plots through the window's callback
        {"scheme", [&] { p.schemeCombo->setCurrentIndex(3); }, [&] { return g.discretecolorscheme == 3; }},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(rerenders(*w, c.change)) << c.name;
        EXPECT_TRUE(c.written()) << c.name;
    }
}

TEST_F(GraphWindow, NumberEditsIgnoreTextThatIsNoCompleteNumber) {
    Separator dot('.');
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    grcontext &g = *w->grc;
    TgraphprefForm &p = *prefwindow(g);
    struct Case {
        QLineEdit *edit;
        double *field;
    };
    const Case cases[] = {{p.xstartEdit, &g.xscalestart}, {p.xendEdit, &g.xscaleend},
                          {p.ystartEdit, &g.yscalestart}, {p.yendEdit, &g.yscaleend},
                          {p.colorminEdit, &g.colorscalemin}, {p.colormaxEdit, &g.colorscalemax}};
    for (const Case &c : cases) {
        for (const char *ignored : {"1.", ".5", "1,", ",5", "-", "abc", ""}) {
            const double before = *c.field;
            EXPECT_FALSE(rerenders(*w, [&] { c.edit->setText(QString::fromLatin1(ignored)); }))
                << c.edit->objectName().toStdString() << " '" << ignored << "'";
            EXPECT_EQ(*c.field, before);
        }
        EXPECT_TRUE(rerenders(*w, [&] { c.edit->setText(QStringLiteral("31.5")); }));
        EXPECT_EQ(*c.field, 31.5) << c.edit->objectName().toStdString();
    }
    // a viewport edit rewrites all four through setscale
    p.xstartEdit->setText(QStringLiteral("2.5"));
    EXPECT_EQ(p.yendEdit->text(), "31.5");
    EXPECT_EQ(g.scalex, g.width / (31.5 - 2.5));

    // Either decimal mark, as the sheet's cells take it.
    for (const char sep : {'.', ','}) {
        Separator mark(sep);
        p.colorminEdit->setText(QStringLiteral("0,5"));
        EXPECT_EQ(g.colorscalemin, 0.5);
        p.colorminEdit->setText(QStringLiteral("0.25"));
        EXPECT_EQ(g.colorscalemin, 0.25);
    }
}

TEST_F(GraphWindow, EqualAxesWidenOneAxisAboutItsCentre) {
    // a paint box of 520 x 340: a plot area of 400 x 200
    QImage bitmap(520, 340, QImage::Format_ARGB32_Premultiplied);
    QWidget box;
    box.resize(520, 340);
    grcontextP g = creategraph(&bitmap, &box, nullptr);
    g->xscalestart = g->yscalestart = 0;
    g->xscaleend = g->yscaleend = 1;
    prefwindow(*g)->equalButtonClick();
    EXPECT_DOUBLE_EQ(g->xscalestart, -0.5);
    EXPECT_DOUBLE_EQ(g->xscaleend, 1.5);
    EXPECT_EQ(g->yscalestart, 0);
    EXPECT_EQ(g->yscaleend, 1);
    // the other way round: y widens
    g->xscalestart = 0;
    g->xscaleend = 4;
    prefwindow(*g)->equalButtonClick();
    EXPECT_DOUBLE_EQ(g->yscalestart, -0.5);
    EXPECT_DOUBLE_EQ(g->yscaleend, 1.5);
    freegraph(g);
}

TEST_F(GraphWindow, WidthAndHeightResizeTheOwnerAndTheBitmap) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    TgraphprefForm &p = *prefwindow(*w->grc);
    const int ownerwidth = w->width(), boxwidth = w->PaintBox1->width();
    p.widthNumberBox->setValue(boxwidth + 100);
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->width(), ownerwidth + 100);
    EXPECT_EQ(w->PaintBox1->width(), boxwidth + 100);
    EXPECT_EQ(w->bitmap.width(), boxwidth + 100);
    p.heightNumberBox->setValue(500);
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->bitmap.height(), 500);
    EXPECT_EQ(w->grc->height, 500 - 140);
}

// Types text into a spin box as the keyboard does, over its whole text.
void typeinto(QAbstractSpinBox *box, const QString &text) {
    box->selectAll();
    for (QChar ch : text) {
        const int key = Qt::Key_0 + (ch.unicode() - '0');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
    }
}

TEST_F(GraphWindow, TypingAWidthOrHeightResizesTheOwnerBeforeItIsCommitted) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    w->graphsetButtonClick();
    QApplication::processEvents();
    TgraphprefForm &p = *prefwindow(*w->grc);
    const int ownerwidth = w->width(), boxwidth = w->PaintBox1->width();
    const int ownerheight = w->height(), boxheight = w->PaintBox1->height();
    const int width = boxwidth + 60, height = boxheight + 40;
    ASSERT_GE(width, 100);
    ASSERT_LT(width, 1000); // three digits, within the box's range
    typeinto(p.widthNumberBox, QString::number(width));
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->bitmap.width(), width);
    EXPECT_EQ(w->width(), ownerwidth + 60);
    typeinto(p.heightNumberBox, QString::number(height));
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->bitmap.height(), height);
    EXPECT_EQ(w->height(), ownerheight + 40);
    // committing the typed value keeps the size and renders
    EXPECT_TRUE(rerenders(*w, [&] {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(p.heightNumberBox, &enter);
    }));
    EXPECT_EQ(w->bitmap.size(), QSize(width, height));
}

TEST_F(GraphWindow, SaveAsWritesEveryFormatUnderTheForcedExtension) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    TgraphprefForm &p = *prefwindow(*w->grc);
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/graph";
    struct Case {
        int type;
        const char *chosen;   // what the user typed
        const char *written;  // the file made
        const char *format;   // Qt's name of the image format; "" for SVG and PDF
    };
    const Case cases[] = {
        {0, "", ".svg", ""},       {1, ".svg", ".pdf", ""},      {2, ".png", ".jpg", "jpeg"},
        {3, ".x.y", ".x.tif", "tiff"}, {4, ".gif", ".gif", "gif"}, {5, ".svg", ".png", "png"},
        {6, ".bmp", ".bmp", "bmp"},
    };
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    for (const Case &c : cases) {
        p.ComboBox1->setCurrentIndex(c.type);
        files.queue(Tfilechoice{base + c.chosen, 1});
        p.expImageButton->click();
        // SVG and PDF are written on a thread of their own.
        ASSERT_TRUE(serveeventsuntil([&p] { return p.exportrunning() == nullptr; }));
        const QString path = QString::fromStdString(base + c.written);
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        const std::string bytes = readfile(path);
        if (c.type == 0) {
            EXPECT_NE(bytes.find("<svg"), std::string::npos);
            EXPECT_NE(bytes.find("</svg>"), std::string::npos);
        } else if (c.type == 1) {
            EXPECT_EQ(bytes.rfind("%PDF-1.4", 0), 0u);
            EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
        } else {
            QImageReader reader(path);
            EXPECT_EQ(reader.format().toStdString(), c.format);
            const QImage image = reader.read();
            EXPECT_EQ(image.size(), w->bitmap.size()) << c.format;
            // the plot area's frame is dark, the margin white
            EXPECT_LT(qGray(image.pixel(60, 150)), 200) << c.format;
            EXPECT_GT(qGray(image.pixel(10, 10)), 240) << c.format;
        }
    }
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_TRUE(rec.shown().empty()) << "no name was changed onto an existing file";
}

TEST_F(GraphWindow, SaveAsAsksBeforeTheForcedNameReplacesAFile) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    TgraphprefForm &p = *prefwindow(*w->grc);
    QTemporaryDir dir;
    const std::string png = dir.path().toStdString() + "/graph.png";
    ASSERT_TRUE(writefile(QString::fromStdString(png), "keep"));
    p.ComboBox1->setCurrentIndex(5);
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    files.queue(Tfilechoice{dir.path().toStdString() + "/graph.svg", 1});
    rec.queueconfirm(Tanswer::no);
    p.expImageButton->click();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "graph.png already exists. Do you want to replace it?");
    EXPECT_EQ(readfile(QString::fromStdString(png)), "keep");

    files.queue(Tfilechoice{dir.path().toStdString() + "/graph.svg", 1});
    rec.queueconfirm(Tanswer::yes);
    p.expImageButton->click();
    // written on the exports' thread
    ASSERT_TRUE(serveeventsuntil([&p] { return p.exportrunning() == nullptr; }));
    EXPECT_EQ(QImageReader(QString::fromStdString(png)).format(), "png");

    // the name the dialog itself confirmed is not asked about again
    rec.clear();
    files.queue(Tfilechoice{png, 1});
    p.expImageButton->click();
    ASSERT_TRUE(serveeventsuntil([&p] { return p.exportrunning() == nullptr; }));
    EXPECT_TRUE(rec.shown().empty());
    // Cancel writes nothing
    p.expImageButton->click();
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(GraphWindow, AnUnwritableFileIsReportedAndLaterRendersWriteNoDocument) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    TgraphprefForm &p = *prefwindow(*w->grc);
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    for (int type : {0, 5}) {
        p.ComboBox1->setCurrentIndex(type);
        files.queue(Tfilechoice{"/nonexistent-folder/graph", 1});
        p.expImageButton->click();
        ASSERT_TRUE(serveeventsuntil([&p] { return p.exportrunning() == nullptr; }));
    }
    EXPECT_EQ(rec.errors().size(), 2u);
    EXPECT_FALSE(w->grc->svg);
    EXPECT_FALSE(w->grc->pdf);
}

TEST_F(GraphWindow, SaveEllipsesWritesOneLinePerConfidenceEllipse) {
    Separator dot('.');
    QImage bitmap(400, 340, QImage::Format_ARGB32_Premultiplied);
    grcontextP g = creategraph(&bitmap, nullptr, nullptr);
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/ellipses.txt";
    Tfiledialogrecorder files;
    files.queue(Tfilechoice{path, 1});
    prefwindow(*g)->expEllipsButtonClick();
    EXPECT_EQ(readfile(QString::fromStdString(path)), "") << "no ellipses: an empty file";

    // n = 10, variances 4 and 1 at 95 %: f = 9 * 2 / 8 * F(2, 8; 0.05) with
    // F = 4.458970108 (R 4.2: qf(0.95, 2, 8)); a = sqrt(4 f) = 6.33488,
    // b = sqrt(f) = 3.16744 (R: signif(c(sqrt(4*f), sqrt(f)), 6))
    addellipse(*g, 1.5, -2, 4, 1, 0.5, 0, claBlack, TStrokeDash::Solid, 10, false, true);
    addellipse(*g, 0, 0, 1, 1, 0, 0, claBlack, TStrokeDash::Solid, 0, false, true); // not a confidence ellipse
    files.queue(Tfilechoice{path, 1});
    prefwindow(*g)->expEllipsButtonClick();
    EXPECT_EQ(readfile(QString::fromStdString(path)), "1.5 -2 6.33488 3.16744 0.5\r\n");
    freegraph(g);
}

TEST_F(GraphWindow, PutInBasketNamesTheGraphAndHandsItToTheBasket) {
    std::vector<std::string> received;
    setbasketadd([&](const grcontext &g) { received.push_back(g.name); });
    Tdialogrecorder rec;
    QImage bitmap(400, 340, QImage::Format_ARGB32_Premultiplied);
    grcontextP g = creategraph(&bitmap, nullptr, nullptr);
    TgraphprefForm &p = *prefwindow(*g);
    EXPECT_TRUE(p.basketButton->isEnabled());
    rec.queueinput(std::string("First"));
    p.basketButton->click();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Name of graphic:");
    // the name stays with the graph and is offered again; Cancel changes nothing
    rec.queueinput(std::nullopt);
    p.basketButton->click();
    EXPECT_EQ(g->name, "First");
    rec.queueinput(std::string(""));
    p.basketButton->click();
    EXPECT_EQ(received, (std::vector<std::string>{"First", ""}));
    setbasketadd(nullptr);
    // without a basket the button only names the graph
    rec.queueinput(std::string("Alone"));
    p.basketButton->click();
    EXPECT_EQ(g->name, "Alone");
    EXPECT_EQ(received.size(), 2u);
    freegraph(g);
}

TEST_F(GraphWindow, CopyPutsTheBitmapOnTheClipboard) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    w->copyButton->click();
    const QImage copied = clipboard->image();
    EXPECT_EQ(copied.size(), w->bitmap.size());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), w->bitmap.convertToFormat(QImage::Format_RGB32));
}

// The drawing is made again on a task's thread at the new size, the same
// objects, and shown whole.
TEST_F(GraphWindow, ResizingDrawsAgainAsideAtTheNewSize) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*w));
    const std::size_t objects = w->grc->grobjects.size();
    const long shown = w->drawingsshown();
    w->resize(w->width() + 50, w->height() + 30);
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->bitmap.size(), w->PaintBox1->size());
    EXPECT_EQ(w->grc->grobjects.size(), objects);
    EXPECT_GT(w->drawingsshown(), shown);
    EXPECT_TRUE(w->drawnoffthread());
    // a paint box of zero size leaves everything as it was
    const QImage before = w->bitmap;
    w->PaintBox1->resize(0, 0);
    EXPECT_EQ(w->bitmap.size(), before.size());
}

TEST_F(GraphWindow, ClosingTheWindowDestroysItsPreferencesWindow) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    w->graphsetButtonClick();
    QPointer<TgraphprefForm> pref = prefwindow(*w->grc);
    QPointer<TgraphForm> window = w;
    ASSERT_TRUE(pref->isVisible());
    pref->closeButton->click();
    EXPECT_FALSE(pref.isNull()) << "closing the preferences only hides them";
    EXPECT_FALSE(pref->isVisible());
    w->closeButton->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(pref.isNull());
}

TEST_F(GraphWindow, ARerunStartsWithDefaultGraphSettings) {
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    TgraphForm *w = opengraph();
    ASSERT_NE(w, nullptr);
    QPointer<TgraphprefForm> oldpref = prefwindow(*w->grc);
    prefwindow(*w->grc)->gridCheck->setChecked(true);
    EXPECT_TRUE(w->grc->grid);
    opengraph();
    EXPECT_FALSE(w->grc->grid);
    EXPECT_TRUE(oldpref.isNull());
}

} // namespace
