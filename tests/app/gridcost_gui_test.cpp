// The result grids whose rows grow with the data (a row per data row, point,
// pair, frequency or lag) make each cell's text as it is shown or copied:
// none of their texts is stored, so that a selection of a million rows costs
// what the screen shows. Each window runs on a selection of a few thousand
// rows and every grid of that many rows or more must store no text.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include <set>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/mainformfixture.h"
#include "support/menusweep.h"

namespace {

constexpr int datarows = 3000;

struct Tgridcase {
    const char *name;
    const char *menuitem;
    int c0, c1;                  // the sheet columns selected
    const char *answer = nullptr; // the answer to the window's question, if it asks one
    int minrows = datarows / 2;   // a grid of this many rows or more is data-sized
    const char *button = nullptr; // a button that starts the computation, if any
    bool confirmno = false;       // answers its yes/no question no
    int rows = datarows;          // the rows selected: fewer for the slow ones
};

// Sheet columns: 4 a group (a, b, c in turn), 5 an increasing position,
// 6 and 7 positive numbers that neither coincide nor lie on a line, 8 a
// 0/1 column, 9 whole counts.
const Tgridcase gridcases[] = {
    {"Survival", "MenuItemSurvival", 5, 8},
    {"MultipleProportions", "MenuItemMultipleProps", 8, 9},
    {"SmoothingSpline", "MenuItemdeBoor", 5, 6},
    // The density map's size is the window's own (its rows grow to 1000).
    {"KernelDensity", "MenuItemKerneldens", 6, 7, nullptr, 10, "computeButton"},
    {"Smoothing", "MenuItemSmooth", 6, 6},
    {"Filter", "MenuItemFilter", 6, 6},
    {"ARMA", "MenuItemARMA", 6, 6},
    {"Autocorrelation", "MenuItemAutocorr", 6, 6},
    {"CrossCorrelation", "MenuItemCrosscorr", 6, 7},
    // Its permutations are slow in the checking build.
    {"MantelCorrelogram", "MenuItemMantelcorr", 6, 7, nullptr, 200, nullptr, false, 400},
    {"Spectral", "MenuItemSimple", 6, 6},
    {"Multitaper", "MenuItemMultitaper", 6, 6},
    {"Walsh", "MenuItemWalsh", 8, 8},
    {"AutoAssociation", "MenuItemAutoassoc", 9, 9},
    {"CoordinateTransformation", "MenuItemCoordtrans", 6, 7, nullptr, datarows / 2, "goButton"},
    {"NearestNeighbours", "MenuItemNeighbour", 6, 7},
    {"Kmeans", "MenuItemKmeans", 6, 7, "3"},
    {"CCA", "MenuItemCCA", 6, 9, "2"},
    {"RDA", "MenuItemRDA", 6, 9, "2"},
    {"PLS", "MenuItemPLS", 6, 9, "2"},
    {"Discriminant", "MenuItemDiscrim", 4, 7},
    {"CABFAC", "MenuItemCABFAC", 6, 9, nullptr, datarows / 2, nullptr, true},
    // A row per bin; as many bins as the user asks for.
    {"Histogram", "Histogram", 6, 6, nullptr, 2},
};

class GridCostTest : public MainFormFixture, public testing::WithParamInterface<Tgridcase> {
  protected:
    void TearDown() override {
        if (form)
            deletewindows([](QWidget *w) { return dynamic_cast<Tanalysisframe *>(w) != nullptr; });
        MainFormFixture::TearDown();
    }
};

TEST_P(GridCostTest, DataSizedGridsStoreNoText) {
    const Tgridcase &k = GetParam();
    {
        Ttestdraft d(*form);
        Tsheet &s = *d;
        s.setrowcount(std::max(s.rowcount(), firstdatarow + datarows + 1));
        s.setcolcount(std::max(s.colcount(), 10));
        s.setcell(4, typerow, "Group");
        const char *names[] = {"G", "X", "Y", "Z", "C", "N"};
        for (int c = 4; c <= 9; ++c)
            s.setcell(c, colnamerow, names[c - 4]);
        for (int i = 0; i < datarows; ++i) {
            const int row = firstdatarow + i;
            s.setcell(4, row, std::string(1, static_cast<char>('a' + i % 3)));
            s.setcell(5, row, floattostr(i + 1 + 0.25 * (i % 3)));
            s.setcell(6, row, floattostr(1 + (i * 37) % 101 + 0.001 * i));
            s.setcell(7, row, floattostr(2 + (i * 53) % 89 + 0.002 * (i % 17)));
            s.setcell(8, row, std::to_string(i % 4 == 0 ? 0 : 1));
            s.setcell(9, row, std::to_string(5 + (i * 7) % 13));
        }
    }
    selectcells(k.c0, firstdatarow, k.c1, firstdatarow + k.rows - 1);
    auto *action = form->findChild<QAction *>(QString::fromLatin1(k.menuitem));
    ASSERT_NE(action, nullptr);
    Tdialogrecorder rec;
    if (k.answer)
        rec.queueinput(std::string(k.answer));
    if (k.confirmno)
        rec.queueconfirm(Tanswer::no);
    const std::set<QWidget *> before = toplevelwindows();
    triggerclosingmodals(*action);
    const std::vector<QPointer<Tform>> made = madesince(before);
    waitforresults(made);
    if (k.button)
        for (const QPointer<Tform> &f : made)
            if (auto *b = f ? f->findChild<QPushButton *>(QString::fromLatin1(k.button)) : nullptr) {
                b->click();
                waitforresults(made);
            }
    int datasized = 0;
    for (const QPointer<Tform> &f : made) {
        if (!f)
            continue;
        for (Tresultgrid *g : f->findChildren<Tresultgrid *>()) {
            if (g->rowcount() < k.minrows)
                continue;
            ++datasized;
            EXPECT_EQ(g->storedcells(), 0u) << g->objectName().toStdString() << ": " << g->colcount() << " x "
                                            << g->rowcount();
        }
    }
    EXPECT_GT(datasized, 0) << "no grid of the data's size; said: " << rec.lasttext();
}

INSTANTIATE_TEST_SUITE_P(Windows, GridCostTest, testing::ValuesIn(gridcases),
                         [](const testing::TestParamInfo<Tgridcase> &info) { return std::string(info.param.name); });

} // namespace
