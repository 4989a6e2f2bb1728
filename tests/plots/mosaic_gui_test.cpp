// Plot > Mosaic plot driven from the menu: the rectangles of the table and
// grouped layouts, the annotations, hidden zero cells, the refusals, empty
// totals and the frame's buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "graph/graphprefUnit.h"
#include "platform/dialogs.h"
#include "plots/mosaicUnit.h"
#include "plotwindowfixture.h"
#include "support/drawntexts.h"
#include "support/svgmarks.h"
#include "support/screenshot.h"

namespace {

struct Box {
    double x, y, w, h; // left, top, width, height
};

std::vector<Box> boxes(const grcontext &g) {
    std::vector<Box> out;
    for (const grobject *o : objects(g, otype::Rec))
        out.push_back({o->x1, o->y2, o->x2 - o->x1, o->y2 - o->y1});
    return out;
}

std::vector<std::string> texts(const grcontext &g, otype kind, int layer = -1) {
    std::vector<std::string> out;
    for (const grobject *o : objects(g, kind))
        if (layer < 0 || o->tag == layer)
            out.push_back(o->text);
    return out;
}

class MosaicWindow : public PlotWindowTest {
  protected:
    TmosaicForm *run(int first, int last, int count) {
        select(first, last, count);
        return open<TmosaicForm>("MenuItemMosaic");
    }
    void groupcolumn(int j, const char *name, std::initializer_list<const char *> cells) {
        column(j, name, cells);
        draftof(*form)->setcell(firstdatacol + j - 1, typerow, "Group");
    }
    // R's HairEyeColor (below) in the 32 rows: the three factors in group
    // columns hair, eye and sex (a permutation of 1..3), the counts in
    // data column 4.
    void haireyecolor(int hair, int eye, int sex);
};

TEST_F(MosaicWindow, TwoByTwoTableWidthsHeightsAndViewport) {
    column(1, "Left", {"10", "10"});
    column(2, "Right", {"30", "50"});
    rows(namecol, {"Up", "Down"});
    Tdialogrecorder rec;
    auto *w = run(1, 2, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(w->windowTitle(), "Mosaic plot");
    EXPECT_EQ(w->Label1->text(), "Spacing: 2");
    const grcontext &g = *w->grc;
    EXPECT_FALSE(g.axes);
    EXPECT_FALSE(g.frame);
    const auto b = boxes(g);
    ASSERT_EQ(b.size(), 4u);
    // column 1: total 20 of 80 + 20, width 20, two halves, 2 apart
    EXPECT_DOUBLE_EQ(b[0].x, 0);
    EXPECT_DOUBLE_EQ(b[0].w, 20);
    EXPECT_DOUBLE_EQ(b[0].y, 104);
    EXPECT_DOUBLE_EQ(b[0].h, 50);
    EXPECT_DOUBLE_EQ(b[1].y, 52);
    EXPECT_DOUBLE_EQ(b[1].h, 50);
    // column 2 at 20 + 2, width 80, heights 30/80 and 50/80
    EXPECT_DOUBLE_EQ(b[2].x, 22);
    EXPECT_DOUBLE_EQ(b[2].w, 80);
    EXPECT_DOUBLE_EQ(b[2].h, 37.5);
    EXPECT_DOUBLE_EQ(b[3].h, 62.5);
    EXPECT_DOUBLE_EQ(b[3].y, 104 - 37.5 - 2);
    EXPECT_EQ(b[0].y - b[0].h, 54); // first rectangle's lower edge
    EXPECT_EQ(g.xscalestart, -10);
    EXPECT_EQ(g.xscaleend, 104);
    EXPECT_EQ(g.yscalestart, 0);
    EXPECT_EQ(g.yscaleend, 119);
    EXPECT_EQ(texts(g, otype::Txt, 1), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(texts(g, otype::TxtRot), (std::vector<std::string>{"Up", "Down"}));
    for (const grobject *o : objects(g, otype::Rec)) {
        EXPECT_EQ(o->tag, 1);
        EXPECT_FALSE(o->transparent);
    }
    EXPECT_EQ(objects(g, otype::Rec)[0]->Color, objects(g, otype::Rec)[2]->Color); // same row, same colour
    EXPECT_NE(objects(g, otype::Rec)[0]->Color, objects(g, otype::Rec)[1]->Color);

    // Spacing 0: the rectangles of a column touch and so do the columns.
    w->spacingTrack->setValue(0);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->Label1->text(), "Spacing: 0");
    const auto t = boxes(*w->grc);
    EXPECT_DOUBLE_EQ(t[1].y, t[0].y - t[0].h);
    EXPECT_DOUBLE_EQ(t[2].x, t[0].x + t[0].w);
    EXPECT_EQ(w->grc->xscaleend, 100);

    // Annotations: the counts, then percentages of the grand total 100.
    w->givenRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(texts(*w->grc, otype::Txt, 2), (std::vector<std::string>{"10", "10", "30", "50"}));
    w->percentRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(texts(*w->grc, otype::Txt, 2), (std::vector<std::string>{"10", "10", "30", "50"}));
    w->noneRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(texts(*w->grc, otype::Txt, 2).empty());

    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->bitmap.size());
    // A new colour scheme in the graph settings re-plots with its colours.
    const TAlphaColor before = objects(*w->grc, otype::Rec)[0]->Color;
    w->graphsetButton->click();
    TgraphprefForm *pref = prefwindow(*w->grc);
    ASSERT_NE(pref, nullptr);
    pref->schemeCombo->setCurrentIndex(pref->schemeCombo->currentIndex() == 0 ? 1 : 0);
    pref->schemeComboChange();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NE(objects(*w->grc, otype::Rec)[0]->Color, before);
    EXPECT_TRUE(rec.errors().empty());
}

// The mosaic has no frame: its names stand beside the tiles, past the
// frame's place, as the window shows them. The SVG and PDF clipped to that
// place and cut the hair names in half lengthwise. Hair colour of the
// students with brown and with blue eyes (R: margin.table(HairEyeColor,
// c(1, 2))[, 1:2]).
TEST_F(MosaicWindow, TheFileHoldsEveryNameWhole) {
    column(1, "Brown", {"68", "119", "26", "7"});
    column(2, "Blue", {"20", "84", "17", "94"});
    rows(namecol, {"Black", "Brown", "Red", "Blond"});
    Tdialogrecorder rec;
    auto *w = run(1, 2, 4);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    ASSERT_NE(w->grc, nullptr);
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "at the window's size");
        if (maximised) {
            w->showMaximized();
            QApplication::processEvents();
            ASSERT_TRUE(waitidle(*w));
        }
        EXPECT_EQ(svgclipfault(*w->grc), "");
        const char *shot = maximised ? "mosaic-hair-eye-maximised.png" : "mosaic-hair-eye.png";
        keepscreenshot(*w, shot);
        keepsvg(*w->grc, (std::string(shot) + ".svg").c_str());
    }
}

TEST_F(MosaicWindow, PercentagesOfTheGrandTotal) {
    column(1, "A", {"1", "2"});
    column(2, "B", {"3", "0"});
    auto *w = run(1, 2, 2);
    ASSERT_NE(w, nullptr);
    w->percentRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    // 100 x count / 6 with 3 significant digits
    EXPECT_EQ(texts(*w->grc, otype::Txt, 2), (std::vector<std::string>{"16.7", "33.3", "50", "0"}));
}

TEST_F(MosaicWindow, HiddenZeroCellKeepsItsGaps) {
    column(1, "A", {"5", "0", "5"});
    column(2, "B", {"1", "1", "2"});
    auto *w = run(1, 2, 3);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(boxes(*w->grc).size(), 6u);
    w->hidezeroCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const auto b = boxes(*w->grc);
    ASSERT_EQ(b.size(), 5u);
    // 50 high, then the zero cell's 0 + 2, then 50: the two are 2 s apart
    EXPECT_DOUBLE_EQ(b[0].y - b[0].h - b[1].y, 4);
}

TEST_F(MosaicWindow, MissingCountIsZero) {
    column(1, "A", {"4", "?"});
    column(2, "B", {"2", "2"});
    auto *w = run(1, 2, 2);
    ASSERT_NE(w, nullptr);
    const auto b = boxes(*w->grc);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_DOUBLE_EQ(b[0].w, 50);
    EXPECT_DOUBLE_EQ(b[0].h, 100);
    EXPECT_DOUBLE_EQ(b[1].h, 0);
}

// A negative count is refused with the count windows' one message, in both
// layouts.
TEST_F(MosaicWindow, NegativeCountIsRefused) {
    column(1, "A", {"4", "3", "1"});
    column(2, "B", {"2", "-2", "5"});
    {
        Tdialogrecorder rec;
        const TmosaicForm *w = run(1, 2, 3);
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Negative values not allowed (row 2)"});
    }
    groupcolumn(1, "G", {"a", "a", "b"});
    groupcolumn(2, "H", {"x", "y", "x"});
    column(3, "C", {"1", "2", "-3"});
    Tdialogrecorder rec;
    const TmosaicForm *w = run(1, 3, 3);
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Negative values not allowed (row 3)"});
}

// A total of 0 would divide by zero: such a column draws nothing but keeps
// its name and one gap; a grand total of 0 draws the names only.
TEST_F(MosaicWindow, EmptyTotalsDrawNamesOnly) {
    column(1, "Empty", {"0", "0"});
    column(2, "Full", {"1", "3"});
    column(3, "None", {"0", "0"});
    rows(namecol, {"r1", "r2"});
    auto *w = run(1, 2, 2);
    ASSERT_NE(w, nullptr);
    auto b = boxes(*w->grc);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_DOUBLE_EQ(b[0].x, 2);
    EXPECT_DOUBLE_EQ(b[0].w, 100);
    EXPECT_EQ(texts(*w->grc, otype::Txt, 1), (std::vector<std::string>{"Empty", "Full"}));
    EXPECT_EQ(texts(*w->grc, otype::TxtRot), (std::vector<std::string>{"r1", "r2"}));
    w->givenRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(texts(*w->grc, otype::Txt, 2).size(), 2u);

    column(2, "Full", {"0", "0"});
    w->execute();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(boxes(*w->grc).empty());
    EXPECT_EQ(texts(*w->grc, otype::Txt, 1), (std::vector<std::string>{"Empty", "Full"}));
    EXPECT_TRUE(texts(*w->grc, otype::Txt, 2).empty());
    for (const grobject &o : w->grc->grobjects)
        EXPECT_TRUE(std::isfinite(o.x1) && std::isfinite(o.y1));
}

// Counts 1..4 of the cells (a, x) (b, x) (a, y) (b, y).
TEST_F(MosaicWindow, TwoWayGroupedLayout) {
    groupcolumn(1, "G1", {"a", "b", "a", "b"});
    groupcolumn(2, "G2", {"x", "x", "y", "y"});
    column(3, "Count", {"1", "3", "2", "4"});
    auto *w = run(1, 3, 4);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dims, 2);
    EXPECT_EQ(w->N1, 2);
    EXPECT_EQ(w->N2, 2);
    const grcontext &g = *w->grc;
    const auto b = boxes(g);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_DOUBLE_EQ(b[0].w, 40); // x holds 4 of 10
    EXPECT_DOUBLE_EQ(b[0].h, 25);
    EXPECT_DOUBLE_EQ(b[1].h, 75);
    EXPECT_DOUBLE_EQ(b[0].y, 104);
    EXPECT_DOUBLE_EQ(b[2].x, 42);
    EXPECT_DOUBLE_EQ(b[2].w, 60);
    EXPECT_NEAR(b[2].h, 100.0 / 3, 1e-12);
    EXPECT_EQ(texts(g, otype::Txt, 1), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(texts(g, otype::TxtRot), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(objects(g, otype::TxtRot)[0]->y1, 104 - 25 + 1);
    EXPECT_EQ(g.xscaleend, 104);
    EXPECT_EQ(g.yscaleend, 119);
}

// Two bands (p, q) of two columns (x, y) of two stacked categories (u, v);
// band p holds 10 of 20 counts.
TEST_F(MosaicWindow, ThreeWayGroupedLayout) {
    groupcolumn(1, "G1", {"p", "p", "p", "p", "q", "q", "q", "q"});
    groupcolumn(2, "G2", {"x", "x", "y", "y", "x", "x", "y", "y"});
    groupcolumn(3, "G3", {"u", "v", "u", "v", "u", "v", "u", "v"});
    column(4, "Count", {"1", "1", "4", "4", "3", "1", "2", "4"});
    auto *w = run(1, 4, 8);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dims, 3);
    const grcontext &g = *w->grc;
    const auto b = boxes(g);
    ASSERT_EQ(b.size(), 8u);
    const double y0 = 1 * 2 * 2 + 2 * 1 * 2 + 100; // 108
    EXPECT_DOUBLE_EQ(b[0].y, y0);
    EXPECT_DOUBLE_EQ(b[0].w, 20);     // 2 of band p's 10
    EXPECT_DOUBLE_EQ(b[0].h, 25);     // 50 x 1/2
    EXPECT_DOUBLE_EQ(b[2].x, 22);
    EXPECT_DOUBLE_EQ(b[2].w, 80);
    // band q starts 2 s below band p's lowest edge: 108 - 50 - 2 - 2 - 2
    EXPECT_DOUBLE_EQ(b[4].y, y0 - 50 - 2 - 4);
    EXPECT_DOUBLE_EQ(b[4].w, 40);     // 4 of 10
    EXPECT_DOUBLE_EQ(b[4].h, 37.5);   // 50 x 3/4
    EXPECT_DOUBLE_EQ(b[5].h, 12.5);
    EXPECT_EQ(texts(g, otype::Txt, 1), (std::vector<std::string>{"x", "y"}));
    // band names in layer 1, stacked names in layer 2
    EXPECT_EQ(texts(g, otype::TxtRot, 1), (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(texts(g, otype::TxtRot, 2), (std::vector<std::string>{"u", "v"}));
    EXPECT_EQ(g.xscalestart, -16);
    EXPECT_EQ(g.xscaleend, 104);
    EXPECT_EQ(g.yscaleend, y0 + 15);
    // a band of total 0 draws nothing and takes one gap
    column(4, "Count", {"0", "0", "0", "0", "3", "1", "2", "4"});
    w->execute();
    ASSERT_TRUE(waitidle(*w));
    const auto e = boxes(*w->grc);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_DOUBLE_EQ(e[0].y, y0 - 2);
    EXPECT_DOUBLE_EQ(e[0].h, 75);
}

// R's HairEyeColor (datasets), as.data.frame(HairEyeColor): hair varies
// fastest, then eyes, then sex.
const char *const hairs[] = {"Black", "Brown", "Red", "Blond"};
const char *const eyes[] = {"Brown", "Blue", "Hazel", "Green"};
const char *const sexes[] = {"Male", "Female"};
const char *const haireyecounts[] = {"32", "53", "10", "3",  "11", "50", "10", "30", "10", "25", "7",
                                     "5",  "3",  "15", "7",  "8",  "36", "66", "16", "4",  "9",  "34",
                                     "7",  "64", "5",  "29", "7",  "5",  "2",  "14", "7",  "8"};

void MosaicWindow::haireyecolor(int hair, int eye, int sex) {
    std::vector<std::vector<const char *>> groups(4);
    std::vector<const char *> counts;
    for (int k = 0; k < 32; ++k) {
        groups[static_cast<std::size_t>(hair)].push_back(hairs[k % 4]);
        groups[static_cast<std::size_t>(eye)].push_back(eyes[k / 4 % 4]);
        groups[static_cast<std::size_t>(sex)].push_back(sexes[k / 16]);
        counts.push_back(haireyecounts[k]);
    }
    {
        Ttestdraft d(*form);
        d->setrowcount(std::max(d->rowcount(), firstdatarow + 33));
    }
    const char *titles[] = {"", "G1", "G2", "G3"};
    for (int j = 1; j <= 3; ++j) {
        column(j, titles[j], {});
        Ttestdraft d(*form);
        d->setcell(firstdatacol + j - 1, typerow, "Group");
        for (int k = 0; k < 32; ++k)
            d->setcell(firstdatacol + j - 1, firstdatarow + k, groups[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)]);
    }
    Ttestdraft d(*form);
    d->setcell(firstdatacol + 3, colnamerow, "Freq");
    for (int k = 0; k < 32; ++k)
        d->setcell(firstdatacol + 3, firstdatarow + k, counts[static_cast<std::size_t>(k)]);
}

// The tiles an SVG pass draws, each as its rectangle in pixels.
std::vector<Tsvgtextbox> svgtiles(grcontext &g) {
    const std::string svg = rendersvg(g);
    std::vector<Tsvgtextbox> out;
    for (std::size_t p = svg.find("<rect width="); p != std::string::npos; p = svg.find("<rect width=", p + 1)) {
        const std::string e = svg.substr(p, svg.find('>', p) - p);
        auto value = [&](const char *name) { return std::stod(svgattribute(e, name)); };
        const double x = value("x"), y = value("y");
        out.push_back({"", x, y, x + value("width"), y + value("height")});
    }
    return out;
}

// "" when every text lies wholly inside one tile (a count in its own tile)
// or clear of every tile; otherwise the first text that crosses a tile's
// edge, beside the names of the tiles' factors or inside a tile not its own.
std::string tileedgefault(const std::vector<Tsvgtextbox> &texts, const std::vector<Tsvgtextbox> &tiles) {
    for (const Tsvgtextbox &t : texts) {
        bool inside = false, meets = false;
        for (const Tsvgtextbox &r : tiles) {
            inside = inside || (t.l >= r.l - 0.5 && t.r <= r.r + 0.5 && t.t >= r.t - 0.5 && t.b <= r.b + 0.5);
            meets = meets || (t.l + 0.5 < r.r && r.l < t.r - 0.5 && t.t + 0.5 < r.b && r.t < t.b - 0.5);
        }
        if (meets && !inside)
            return "\"" + t.text + "\" crosses a tile's edge";
    }
    return "";
}

// HairEyeColor with the hair colours stacked in each column: the thin
// ones (3 blond among 98 brown-eyed men) gave "Blond" and "Red" over each
// other beside the first column. With the factors in either order, at the
// window's size and larger, with and without the counts in the tiles, no
// two names meet and none crosses a tile's edge: a count stands inside its
// own tile, a name beside the tiles. A name without room is left out and
// the plot says so.
TEST_F(MosaicWindow, HairEyeColorNamesApart) {
    struct Tcase {
        const char *name;
        int hair, eye, sex; // the group columns (1..3) of each factor
    } const cases[] = {{"sex, eyes, hair", 3, 2, 1}, {"hair, eyes, sex", 1, 2, 3}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        haireyecolor(c.hair, c.eye, c.sex);
        Tdialogrecorder rec;
        auto *w = run(1, 4, 32);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
        ASSERT_EQ(w->dims, 3);
        for (const QSize size : {QSize(0, 0), QSize(1000, 760)}) {
            SCOPED_TRACE(size.isEmpty() ? "at the window's size" : "larger");
            if (!size.isEmpty())
                w->resize(size);
            for (QRadioButton *annotation : {w->noneRadio, w->givenRadio}) {
                SCOPED_TRACE(annotation->text().toStdString());
                annotation->setChecked(true);
                QApplication::processEvents();
                ASSERT_TRUE(waitidle(*w));
                grcontext &g = *w->grc;
                const std::vector<Tsvgtextbox> names = svgtextboxes(g);
                int hairnames = 0, countsshown = 0;
                for (const Tsvgtextbox &n : names) {
                    hairnames += n.text == "Red" || n.text == "Blond" || n.text == "Black";
                    countsshown += std::isdigit(static_cast<unsigned char>(n.text[0])) && n.text.find(' ') == std::string::npos;
                }
                EXPECT_GE(hairnames, 1);
                if (annotation == w->givenRadio) {
                    EXPECT_GE(countsshown, 8);
                }
                EXPECT_EQ(svgtextoverlap(names), "");
                EXPECT_EQ(tileedgefault(names, svgtiles(g)), "");
                const int dropped = g.droppedlabels;
                bool said = dropped == 0;
                for (const Tsvgtextbox &n : names)
                    said = said || n.text == droppednote(dropped);
                EXPECT_TRUE(said) << dropped << " names left out unsaid";
            }
            keepscreenshot(*w, c.hair == 3 ? (size.isEmpty() ? "mosaic-haireye-hair-stacked.png" : "mosaic-haireye-hair-stacked-large.png")
                                           : (size.isEmpty() ? "mosaic-haireye-hair-bands.png" : "mosaic-haireye-hair-bands-large.png"));
            w->noneRadio->setChecked(true);
            ASSERT_TRUE(waitidle(*w));
        }
        w->close();
        // The next case opens a window of its own.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// HairEyeColor in bands of one factor, a column per eye colour, the third
// factor stacked: each eye colour's name stood where the placement pushed
// it, "Blue" over the brown-eyed tiles, and no legend said which factor's
// categories the tile colours were. Now each name shown stands over its
// own column of the top band (or is left out and counted), and the legend
// names the stacked factor's categories in their tiles' colours. At the
// window's size and larger, stacked hair or stacked sex.
TEST_F(MosaicWindow, EyeNamesOverTheirOwnTilesAndALegendOfTheTileColours) {
    struct Tcase {
        const char *name;
        int hair, sex;                        // the group columns of hair and sex; eyes are column 2
        std::vector<std::string> stacked;     // the legend: the third group column's categories
    } const cases[] = {{"hair stacked", 3, 1, {"Black", "Brown", "Red", "Blond"}},
                       {"sex stacked", 1, 3, {"Male", "Female"}}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        haireyecolor(c.hair, 2, c.sex);
        Tdialogrecorder rec;
        auto *w = run(1, 4, 32);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
        for (const QSize size : {QSize(0, 0), QSize(1000, 760)}) {
            SCOPED_TRACE(size.isEmpty() ? "at the window's size" : "larger");
            if (!size.isEmpty())
                w->resize(size);
            QApplication::processEvents();
            ASSERT_TRUE(waitidle(*w));
            grcontext &g = *w->grc;
            // The top band's columns, left to right: eyes in their order.
            const std::vector<Tsvgtextbox> tiles = svgtiles(g);
            ASSERT_FALSE(tiles.empty());
            double bandtop = tiles[0].t;
            for (const Tsvgtextbox &t : tiles)
                bandtop = std::min(bandtop, t.t);
            std::vector<std::pair<double, double>> columns;
            for (const Tsvgtextbox &t : tiles)
                if (t.t < bandtop + 0.5 && (columns.empty() || t.l > columns.back().first + 0.5))
                    columns.emplace_back(t.l, t.r);
            ASSERT_EQ(columns.size(), 4u);
            int shown = 0;
            for (const Tsvgtextbox &n : svgtextboxes(g)) {
                if (n.b > bandtop + 0.5 || n.t < 60)
                    continue; // not above the tiles, or the legend's
                const auto eye = std::find(std::begin(eyes), std::end(eyes), n.text);
                ASSERT_NE(eye, std::end(eyes)) << n.text;
                const auto &column = columns[static_cast<std::size_t>(eye - std::begin(eyes))];
                EXPECT_GE(n.l, column.first - 0.5) << n.text << " starts left of its tiles";
                EXPECT_LE(n.r, column.second + 0.5) << n.text << " runs past its tiles";
                ++shown;
            }
            EXPECT_GE(shown, 2);
            const int dropped = g.droppedlabels;
            EXPECT_TRUE(shown + dropped >= 4) << "eye names left out unsaid";
            const std::vector<Tsvglegendentry> legend = svglegend(rendersvg(g));
            ASSERT_EQ(legend.size(), c.stacked.size());
            // The tiles' fills, in the order of the stacked categories.
            const std::string svg = rendersvg(g);
            std::vector<std::string> fills;
            for (std::size_t p = svg.find("<rect width="); p != std::string::npos && fills.size() < c.stacked.size();
                 p = svg.find("<rect width=", p + 1))
                fills.push_back(svgattribute(svg.substr(p, svg.find('>', p) - p), "fill"));
            for (std::size_t k = 0; k < legend.size(); ++k) {
                EXPECT_EQ(legend[k].name, c.stacked[k]);
                EXPECT_EQ(legend[k].colour, fills[k]) << c.stacked[k];
            }
            keepscreenshot(*w, c.hair == 3 ? (size.isEmpty() ? "mosaic-eyes-hair-stacked.png" : "mosaic-eyes-hair-stacked-large.png")
                                           : (size.isEmpty() ? "mosaic-eyes-sex-stacked.png" : "mosaic-eyes-sex-stacked-large.png"));
        }
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Refusal {
    const char *what;
    int columns;   // data columns selected, 1..5
    int groups;    // of them group columns, from the first
    bool duplicate;
    const char *message;
};

class MosaicRefusal : public MosaicWindow, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MosaicRefusal, KeepsTheWindowHidden) {
    const Refusal &r = GetParam();
    for (int j = 1; j <= r.columns; ++j) {
        if (j <= r.groups) {
            groupcolumn(j, "G", {"a", r.duplicate ? "a" : "b", "a"});
            if (j == 2 && r.duplicate)
                groupcolumn(j, "H", {"x", "x", "y"});
        } else {
            column(j, "C", {"1", "2", "3"});
        }
    }
    Tdialogrecorder rec;
    select(1, r.columns, 3);
    QAction *a = form->menuBar()->findChild<QAction *>(QStringLiteral("MenuItemMosaic"));
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    ASSERT_EQ(rec.errors(), std::vector<std::string>{r.message});
    for (QWidget *t : QApplication::topLevelWidgets()) {
        if (auto *m = dynamic_cast<TmosaicForm *>(t)) {
            EXPECT_FALSE(m->isVisible());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, MosaicRefusal,
    ::testing::Values(Refusal{"three", 3, 0, false, "Too many columns - must be either 2, or 1 with groups"},
                      Refusal{"onegroup", 2, 1, false, "Must have either 2 or 3 group columns"},
                      Refusal{"fourgroups", 5, 4, false, "Must have either 2 or 3 group columns"},
                      Refusal{"duplicate", 3, 2, true, "Duplicate group assignments - must be unique"}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
