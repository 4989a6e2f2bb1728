// The Unitary Associations window's result grids after a run, as the user
// reaches them: the section similarities, cliques painted as a presence
// table, contradictions with their "Click" link to "Contradiction details",
// the path, correlations, reproducibility and real arcs; the details window's
// graph and table, Copy on both, and its life after a new run and after the
// Unitary Associations window has closed.
//
// The data: taxa A..D in five sections, youngest sample first,
//   S1: a1 A, a2 C   S2: b1 D, b2 B   S3: c1 A B   S4: d1 C D   S5: e1 D, e2 A
// The residual horizons are c1 {A, B} and d1 {C, D}, the two cliques (1 and
// 2). A lies above C (S1) while B lies below D (S2) and A below D (S5): one
// contradiction, clique 2 below clique 1 by one pair (C-A), above it by two
// (D-A, D-B), ratio 1/2. All worked by hand from the method's definitions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "stratigraphy/unitaryUnit.h"
#include "stratigraphy/unitarydetailsUnit.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"
#include "unitaryfixture.h"

namespace {

// A left click in the middle of a cell, as the mouse gives it.
void clickcell(Tresultgrid &g, int col, int row) {
    const QPoint p = g.visualRect(g.model()->index(row, col)).center();
    const QPointF global = g.viewport()->mapToGlobal(QPointF(p));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &press);
    QApplication::sendEvent(g.viewport(), &release);
}

TuacontdetailForm *detailswindow() {
    TuacontdetailForm *found = nullptr;
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = dynamic_cast<TuacontdetailForm *>(w)) {
            found = d;
            ++count;
        }
    EXPECT_LE(count, 1);
    return found;
}

// The pixels mostly of one primary colour (blue or red), smoothed edges
// included.
int countcolour(const QImage &img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int main = qRed(colour) ? c.red() : c.blue();
            const int others = qRed(colour) ? c.green() + c.blue() : c.red() + c.green();
            n += main > 150 && others < main / 2;
        }
    return n;
}

class UnitaryResultsWindowTest : public UnitaryFiveSectionsFixture {
  protected:
    void TearDown() override {
        deletewindows([](QWidget *w) { return dynamic_cast<TuacontdetailForm *>(w) != nullptr; });
        AnalysisWindowFixture::TearDown();
    }


    static std::string copied(QPushButton *copy) {
        QApplication::clipboard()->clear();
        copy->click();
        return QApplication::clipboard()->text().toStdString();
    }
};

const Trows contradiction = {{"2: d1", "1: c1", "Over/under", "Reproducibility"},
                             {"C", "A", "under", "1"},
                             {"D", "A", "over", "1"},
                             {"D", "B", "over", "1"}};

TEST_F(UnitaryResultsWindowTest, ContradictionDetailsFromTheLink) {
    Tdialogrecorder rec;
    TunitaryForm *w = openfive();
    ASSERT_NE(w, nullptr);
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->contraLabel->text().toStdString(), "1");

    show(*w, TunitaryForm::cliquesmain, w->cliques_contrasPage);
    EXPECT_EQ(gridrows(*w->contrasGrid),
              (Trows{{"Clique i", "Clique j", "i below j", "j below i", "Ratio", "Details"},
                     {"2: d1", "1: c1", "1", "2", "0.5", "Click"}}));
    EXPECT_EQ(w->contrasGrid->linktarget(5, 1), 1);
    EXPECT_EQ(copied(w->copyButton), gridtotext(*w->contrasGrid));

    // Only the link opens the details.
    clickcell(*w->contrasGrid, 4, 1);
    EXPECT_EQ(detailswindow(), nullptr);
    clickcell(*w->contrasGrid, 5, 1);
    TuacontdetailForm *d = detailswindow();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Contradiction details");
    EXPECT_EQ(d->underclique->text(), "2: d1");
    EXPECT_EQ(d->overclique->text(), "1: c1");
    EXPECT_EQ(gridrows(*d->contGrid), contradiction);

    // The graph: thin blue dotted and dashed lines, the numbers of the taxa.
    ASSERT_NE(d->plot.grc, nullptr);
    EXPECT_GT(countcolour(d->plot.bitmap, 0xFF0000FFu), 10);
    EXPECT_EQ(countcolour(d->plot.bitmap, 0xFFFF0000u), 0);
    d->PageControl1->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    d->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              d->plot.bitmap.convertToFormat(QImage::Format_RGB32));
    keepscreenshot(*d, "unitary_contradiction_details.png");
    // Taxon labels and reproducibilities redraw it; the red numbers appear.
    d->reproCheck->setChecked(true);
    EXPECT_GT(countcolour(d->plot.bitmap, 0xFFFF0000u), 0);
    d->codeCheck->setChecked(true);
    keepscreenshot(*d, "unitary_contradiction_details_labels.png");
    d->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(copied(d->copyButton), gridtotext(*d->contGrid));
    EXPECT_EQ(copied(d->copyButton), "2: d1\t1: c1\tOver/under\tReproducibility\r\nC\tA\tunder\t1\r\n"
                                     "D\tA\tover\t1\r\nD\tB\tover\t1\r\n");

    // A second link refills the same window.
    contraT other;
    other.cliq1 = 2;
    other.cliq2 = 1;
    other.levelabel1 = "x";
    other.levelabel2 = "y";
    other.ibelowj = 1;
    other.jbelowi = 1;
    other.arcs = {4, 2, 5};
    w->uadata.contralist.push_back(other);
    w->fillcontrasgrid();
    EXPECT_EQ(w->contrasGrid->cells(0, 1), "2: x");
    clickcell(*w->contrasGrid, 5, 2);
    EXPECT_EQ(detailswindow(), d);
    EXPECT_EQ(gridrows(*d->contGrid), contradiction);
    clickcell(*w->contrasGrid, 5, 1);
    EXPECT_EQ(detailswindow(), d);
    EXPECT_EQ(gridrows(*d->contGrid),
              (Trows{{"2: x", "1: y", "Over/under", "Reproducibility"}, {"D", "B", "under", "5"}}));
    clickcell(*w->contrasGrid, 5, 2);

    // A new run discards the records; the details keep theirs.
    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    d->reproCheck->setChecked(false);
    d->resize(600, 450);
    QApplication::processEvents();
    EXPECT_EQ(gridrows(*d->contGrid), contradiction);
    // And so after the Unitary Associations window has gone.
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(detailswindow(), d);
    d->codeCheck->setChecked(false);
    d->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(copied(d->copyButton), gridtotext(*d->contGrid));
    EXPECT_EQ(gridrows(*d->contGrid), contradiction);
    d->PageControl1->setCurrentIndex(0);
    d->resize(500, 400);
    QApplication::processEvents();
    QApplication::clipboard()->clear();
    d->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

TEST_F(UnitaryResultsWindowTest, GridsAfterARun) {
    Tdialogrecorder rec;
    form->dictionarynum = 2;
    form->dictionarycode[1] = "A";
    form->dictionaryname[1] = "Abies alba";
    form->dictionarycode[2] = "C";
    form->dictionaryname[2] = "Cedrus";
    TunitaryForm *w = openfive();
    ASSERT_NE(w, nullptr);

    // Taking the selection fills the section similarities: S1 {A, C}, S2
    // {B, D}, S3 {A, B}, S4 {C, D}, S5 {A, D}; each pair shares 0 or 1 of 3
    // or 4 taxa, largest first as the heap sort leaves equal ones.
    const Trows secsim = gridrows(*w->secsimGrid);
    ASSERT_EQ(secsim.size(), 11u);
    EXPECT_EQ(secsim[0], (std::vector<std::string>{"Section 1", "Section 2", "Common species", "Percentage"}));
    int thirds = 0, zeros = 0;
    for (std::size_t r = 1; r < secsim.size(); ++r) {
        thirds += secsim[r][2] == "1" && secsim[r][3] == "33";
        zeros += secsim[r][2] == "0" && secsim[r][3] == "0";
        if (r > 1) {
            EXPECT_GE(std::stoi(secsim[r - 1][3]), std::stoi(secsim[r][3]));
        }
    }
    EXPECT_EQ(thirds, 8);
    EXPECT_EQ(zeros, 2);
    show(*w, TunitaryForm::controlmain, w->control_secsimPage);
    EXPECT_EQ(copied(w->copyButton), gridtotext(*w->secsimGrid));

    w->goButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->uadata.numspecies, 4);
    EXPECT_TRUE(w->uadata.computed);
    // The dictionary of the sheet's datum file reaches the window.
    ASSERT_EQ(w->dictionary.size(), 2u);
    EXPECT_EQ(w->dictionary[1].code, "C");
    EXPECT_EQ(w->dictionary[1].name, "Cedrus");
    EXPECT_FALSE(w->maxcliq_dictCheck->isChecked());
    EXPECT_FALSE(w->maxcliq_dictCheck->isEnabled());

    // Maximal cliques, clique 1 at the bottom, painted black and white.
    show(*w, TunitaryForm::cliquesmain, w->cliques_maxcliqPage);
    EXPECT_EQ(gridrows(*w->maxcliqGrid),
              (Trows{{"", "", "A", "B", "C", "D"}, {"2", "d1", "0", "0", "1", "1"}, {"1", "c1", "1", "1", "0", "0"}}));
    EXPECT_EQ(w->maxcliqGrid->fixedcols(), 2);
    EXPECT_EQ(w->maxcliqGrid->codecolor(2, 2), 0xFF000000u);
    EXPECT_EQ(w->maxcliqGrid->codecolor(4, 2), 0xFFFFFFFFu);
    EXPECT_EQ(w->maxcliqGrid->codecolor(4, 1), 0xFF000000u);
    EXPECT_EQ(w->maxcliqGrid->codecolor(1, 1), 0u);
    EXPECT_EQ(w->maxcliqGrid->codecolor(2, 0), 0u);
    EXPECT_EQ(copied(w->copyButton), gridtotext(*w->maxcliqGrid));
    // One rendered cell: black inside, the grid's own pixels at its edge.
    {
        const QImage img = w->maxcliqGrid->viewport()->grab().toImage();
        const QRect cell = w->maxcliqGrid->visualRect(w->maxcliqGrid->model()->index(2, 2));
        EXPECT_EQ(img.pixel(cell.center()) & 0xFFFFFFu, 0x000000u);
        EXPECT_EQ(img.pixel(cell.topLeft() + QPoint(1, 1)) & 0xFFFFFFu, 0x000000u);
        EXPECT_NE(img.pixel(cell.topLeft()) & 0xFFFFFFu, 0x000000u);
        const QRect white = w->maxcliqGrid->visualRect(w->maxcliqGrid->model()->index(2, 4));
        EXPECT_EQ(img.pixel(white.center()) & 0xFFFFFFu, 0xFFFFFFu);
    }
    // Checking "Dictionary names" refills the grid, which clears it again.
    w->maxcliq_dictCheck->setEnabled(true);
    w->maxcliq_dictCheck->click();
    EXPECT_FALSE(w->maxcliq_dictCheck->isChecked());
    EXPECT_EQ(w->maxcliqGrid->rowcount(), 3);

    // The path: clique 1 below clique 2, its top in row 0; no dead end and
    // no unmerged clique.
    show(*w, TunitaryForm::cliquesgraphmain, w->cliquesgraph_longestPage);
    EXPECT_EQ(gridrows(*w->longestGrid), (Trows{{"2", "d1"}, {"1", "c1"}}));
    EXPECT_EQ(copied(w->copyButton), gridtotext(*w->longestGrid));
    EXPECT_EQ(gridrows(*w->cherryGrid), (Trows{{"", ""}}));
    EXPECT_EQ(gridrows(*w->unmergedGrid), (Trows{{"", ""}}));
    show(*w, TunitaryForm::cliquesgraphmain, w->cliquesgraph_cherryPage);
    EXPECT_EQ(copied(w->copyButton), "\t\r\n");

    // The UAs: C, seen below A against the cliques' order, joins A and B
    // in UA 1 {A, B, C}; UA 2 is {C, D}. Each sample fits the UAs holding
    // its taxa; a2 {C} fits both.
    ASSERT_EQ(w->uadata.BGI.size(), 2u);
    show(*w, TunitaryForm::uasmain, w->uas_corrPage);
    EXPECT_EQ(gridrows(*w->corrGrid), (Trows{{"Section", "Level", "First UA", "Last UA"},
                                             {"S1", "a1", "1", "1"},
                                             {"S1", "a2", "1", "2"},
                                             {"S2", "b1", "2", "2"},
                                             {"S2", "b2", "1", "1"},
                                             {"S3", "c1", "1", "1"},
                                             {"S4", "d1", "2", "2"},
                                             {"S5", "e1", "2", "2"},
                                             {"S5", "e2", "1", "1"}}));
    EXPECT_EQ(copied(w->copyButton), gridtotext(*w->corrGrid));
    // Reproducibility, UA 2 on top: in S1 a2's range 1-2 holds the accepted
    // UA 1 and is rejected, so UA 2 stays 0 there.
    show(*w, TunitaryForm::uasmain, w->uas_reproPage);
    EXPECT_EQ(gridrows(*w->reproGrid),
              (Trows{{"", "1", "2", "3", "4", "5"}, {"2", "0", "2", "0", "2", "2"}, {"1", "2", "2", "2", "0", "2"}}));
    const std::tuple<int, int, TAlphaColor> colours[] = {{1, 1, 0xFFFFFFFFu}, {2, 1, 0xFF000000u},
                                                         {1, 2, 0xFF000000u}, {4, 2, 0xFFFFFFFFu},
                                                         {0, 1, 0u},          {1, 0, 0u}};
    for (auto [c, r, colour] : colours)
        EXPECT_EQ(w->reproGrid->codecolor(c, r), colour) << c << "," << r;
    EXPECT_EQ(copied(w->copyButton), gridtotext(*w->reproGrid));
    // Real arcs: A and B only in UA 1, D only in UA 2; A below D (S5) and B
    // below D (S2).
    show(*w, TunitaryForm::uasmain, w->uas_realarcsPage);
    EXPECT_EQ(gridrows(*w->realarcsGrid), (Trows{{"UA above", "UA below", "Frequency"}, {"2", "1", "2"}}));
    EXPECT_EQ(copied(w->copyButton), gridtotext(*w->realarcsGrid));

    // A new selection takes the old run's grids away.
    selectcells(firstdatacol, firstdatarow, firstdatacol + 4, firstdatarow + 5);
    ASSERT_EQ(run(), w);
    EXPECT_EQ(w->contrasGrid->rowcount(), 0);
    EXPECT_EQ(w->contrasGrid->linktarget(5, 1), -1);
    EXPECT_EQ(w->secsimGrid->rowcount(), 7);
}

} // namespace
