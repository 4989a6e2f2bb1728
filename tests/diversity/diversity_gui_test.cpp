// Diversity > "Diversity indices" as the user reaches it: the grid of two
// samples against vegan (gen_diversityindices_reference.R), the plot of one
// index, a bootstrap run as the window's task (busy controls, the limit
// columns, error bars), back to no bootstrap, "Unbiased" on Recompute, and
// the refusals that keep grid and plot.
// With ZORV_SCREENSHOTS set to a folder, the Shannon plot with error bars is
// saved there as the desktop draws it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "diversity/diversityUnit.h"
#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"

namespace {

struct Tdivreference {
    const char *name;
    std::vector<double> x;
    double H, D, Dunb, Hunb, brillouin, alpha, chao1;
};
struct Tmomentreference {
    double mean, sd;
};

#include "diversity/diversityindices_reference.inc"

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

std::string g4(double x) { return floattostrg(x, 4, 2); }

const Tdivreference &sample(const char *name) {
    for (const Tdivreference &r : kIndices)
        if (std::string(r.name) == name)
            return r;
    return kIndices[0];
}

class DiversityWindowTest : public AnalysisWindowFixture<TdiversityForm> {
  protected:
    DiversityWindowTest() : AnalysisWindowFixture("MenuItemDivind") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    // Samples 'tail' (10 taxa) and 'dune2' (10 taxa) side by side, with an
    // empty cell in the second column's extent and a zero in the first.
    void twosamples() {
        column(firstdatacol, "tail", {"25", "10", "8", "5", "3", "2", "2", "1", "1", "1", "0"});
        column(firstdatacol + 1, "dune2", {"3", "2", "3", "4", "", "4", "5", "4", "7", "5", "5"});
        selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 10);
    }
    static std::string cell(const TdiversityForm &w, int c, int r) { return w.divGrid->cells(c, r); }
    // Sets the bootstrap options and presses "Recompute".
    static void recompute(TdiversityForm &w, int type, const char *B = "9999") {
        w.bootCombo->setCurrentIndex(type);
        w.bootEdit->setText(QString::fromLatin1(B));
        w.computeButton->click();
    }
};

TEST_F(DiversityWindowTest, TheRoadWithoutBootstrap) {
    Tdialogrecorder rec;
    twosamples();
    TdiversityForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Alpha diversity indices");
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(rec.shown().empty());

    const Tresultgrid &g = *w->divGrid;
    ASSERT_EQ(g.colcount(), 3);
    ASSERT_EQ(g.rowcount(), 14);
    EXPECT_EQ(cell(*w, 0, 0), "");
    const char *titles[] = {"Taxa_S", "Individuals", "Dominance_D", "Simpson_1-D", "Shannon_H",
                            "Evenness_e^H/S", "Brillouin", "Menhinick", "Margalef", "Equitability_J",
                            "Fisher_alpha", "Berger-Parker", "Chao-1"};
    for (int r = 1; r <= 13; ++r)
        EXPECT_EQ(cell(*w, 0, r), titles[r - 1]);
    for (int c = 1; c <= 2; ++c) {
        const Tdivreference &ref = sample(c == 1 ? "tail" : "dune2");
        double N = 0, nmax = 0;
        for (double x : ref.x) {
            N += x;
            nmax = std::max(nmax, x);
        }
        const double S = static_cast<double>(ref.x.size());
        EXPECT_EQ(cell(*w, c, 0), ref.name);
        const std::vector<std::string> expected = {
            "10", std::to_string(static_cast<int>(N)), g4(ref.D), g4(1 - ref.D), g4(ref.H), g4(std::exp(ref.H) / S),
            g4(ref.brillouin), g4(S / std::sqrt(N)), g4((S - 1) / std::log(N)), g4(ref.H / std::log(S)),
            "", g4(nmax / N), g4(ref.chao1)};
        for (int r = 1; r <= 13; ++r)
            if (r != 11) {
                EXPECT_EQ(cell(*w, c, r), expected[static_cast<std::size_t>(r - 1)]) << c << " " << titles[r - 1];
            }
        EXPECT_NEAR(cellnumber(g, c, 11), ref.alpha, 1e-3 * ref.alpha);
    }

    // Without a bootstrap "Error bars" is off and cannot be turned on.
    EXPECT_FALSE(w->errorCheck->isEnabled());
    EXPECT_FALSE(w->errorCheck->isChecked());
    // The plot of S: two dots, the samples along x from 0 to 3.
    const grcontext &p = *w->plot(0).grc;
    EXPECT_EQ(objectcount(p, otype::Dot), 2);
    EXPECT_EQ(p.ylabeltext, "S");
    EXPECT_EQ(p.xscalestart, 0);
    EXPECT_EQ(p.xscaleend, 3);
    ASSERT_TRUE(p.xlabelstringlist.has_value());
    EXPECT_EQ(*p.xlabelstringlist, (std::vector<std::string>{"tail", "dune2"}));
    // "Connecting line" joins them.
    w->fenceCheck->setChecked(true);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Line), 1);

    w->TabControl1->setCurrentIndex(0);
    expectcopyandhelp(*w, g, "diversity.html");
}

TEST_F(DiversityWindowTest, TheRoadWithABootstrap) {
    Tdialogrecorder rec;
    twosamples();
    TdiversityForm *w = runidle();
    ASSERT_TRUE(w && !w->processing);
    recompute(*w, 1, "999");
    // Busy: Recompute disabled (Close stays at hand), the menu command only
    // brings the window to the front.
    ASSERT_TRUE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_FALSE(w->computeButton->isEnabled());
    EXPECT_TRUE(w->AniIndicator1->isVisible());
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->computeButton->isEnabled());
    EXPECT_EQ(w->BOOTREP, 999);

    // Value, "Lower" and "Upper" per sample; S limits are whole numbers,
    // Individuals has N_int twice.
    const Tresultgrid &g = *w->divGrid;
    ASSERT_EQ(g.colcount(), 7);
    EXPECT_EQ(cell(*w, 1, 0), "tail");
    EXPECT_EQ(cell(*w, 2, 0), "Lower");
    EXPECT_EQ(cell(*w, 3, 0), "Upper");
    EXPECT_EQ(cell(*w, 4, 0), "dune2");
    EXPECT_EQ(cell(*w, 2, 2), "58");
    EXPECT_EQ(cell(*w, 3, 2), "58");
    for (int c : {2, 3, 5, 6})
        EXPECT_EQ(cell(*w, c, 1).find_first_not_of("0123456789"), std::string::npos) << cell(*w, c, 1);
    // The observed H of 'tail' lies within its limits.
    EXPECT_LE(cellnumber(g, 2, 5), cellnumber(g, 1, 5));
    EXPECT_GE(cellnumber(g, 3, 5), cellnumber(g, 1, 5));

    // Shannon H with error bars, one per sample.
    EXPECT_TRUE(w->errorCheck->isEnabled());
    w->errorCheck->setChecked(true);
    w->TabControl1->setCurrentIndex(1);
    w->indexCombo->setCurrentIndex(4);
    const grcontext *p = w->plot(0).grc.get();
    EXPECT_EQ(p->ylabeltext, "H");
    EXPECT_EQ(objectcount(*p, otype::Vertbarline), 2);
    keep(*w, "diversity_shannon.png");
    // Individuals never has error bars.
    w->indexCombo->setCurrentIndex(1);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Vertbarline), 0);
    // Flipped: the samples on y from 0 to 3, the title on x, bars lying.
    w->indexCombo->setCurrentIndex(4);
    w->flipCheck->setChecked(true);
    p = w->plot(0).grc.get();
    EXPECT_EQ(objectcount(*p, otype::Horibarline), 2);
    EXPECT_EQ(p->xlabeltext, "H");
    EXPECT_EQ(p->ylabeltext, "");
    EXPECT_EQ(p->yscalestart, 0);
    EXPECT_EQ(p->yscaleend, 3);
    // Error bars off: none.
    w->errorCheck->setChecked(false);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Horibarline), 0);

    // Back to "None": the limit columns go, "Error bars" is disabled.
    w->errorCheck->setChecked(true);
    recompute(*w, 0);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(g.colcount(), 3);
    EXPECT_FALSE(w->errorCheck->isEnabled());
    EXPECT_FALSE(w->errorCheck->isChecked());
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Horibarline), 0);
}

// "Unbiased" acts on Recompute only; a single individual has no unbiased D
// ("NA", its point left out of the plot).
TEST_F(DiversityWindowTest, UnbiasedOnRecompute) {
    Tdialogrecorder rec;
    column(firstdatacol, "tail", {"25", "10", "8", "5", "3", "2", "2", "1", "1", "1"});
    column(firstdatacol + 1, "one", {"", "", "1"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 9);
    TdiversityForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const Tdivreference &tail = sample("tail");
    EXPECT_EQ(cell(*w, 1, 5), g4(tail.H));
    w->unbiasCheck->setChecked(true);
    EXPECT_EQ(cell(*w, 1, 5), g4(tail.H));
    clickidle(*w, *w->computeButton);
    EXPECT_EQ(cell(*w, 1, 5), g4(tail.Hunb));
    EXPECT_EQ(cell(*w, 1, 3), g4(tail.Dunb));
    EXPECT_EQ(cell(*w, 2, 3), "NA");
    EXPECT_EQ(cell(*w, 2, 4), "NA");
    EXPECT_EQ(cell(*w, 2, 9), "0");  // Margalef below two individuals
    EXPECT_EQ(cell(*w, 2, 10), ""); // J below two taxa
    w->indexCombo->setCurrentIndex(2);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Dot), 1);
    EXPECT_TRUE(rec.shown().empty());
}

// Fractional counts: the warning, then the computation with them.
TEST_F(DiversityWindowTest, FractionalCountsWarnAndGoOn) {
    Tdialogrecorder rec;
    column(firstdatacol, "frac", {"1.5", "2.5"});
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 1);
    TdiversityForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Noninteger species counts - bootstrapping invalidated");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(cell(*w, 1, 2), "3");  // N_int
    EXPECT_EQ(cell(*w, 1, 8), "1");  // Menhinick 2 / sqrt(4)
    w->indexCombo->setCurrentIndex(7); // the plot's Menhinick: 2 / sqrt(3)
    const grcontext &p = *w->plot(0).grc;
    EXPECT_EQ(objectcount(p, otype::Dot), 1);
    for (const auto &o : p.grobjects)
        if (o.otyp == otype::Dot) {
            EXPECT_NEAR(o.y1, 2 / std::sqrt(3.0), 1e-12);
        }
}

// Each refusal shows its message and leaves grid and plot as they were; a
// later plot change still draws the earlier results.
TEST_F(DiversityWindowTest, RefusalsKeepTheResults) {
    Tdialogrecorder rec;
    twosamples();
    TdiversityForm *w = runidle();
    ASSERT_TRUE(w && !w->processing);
    const std::string table = gridtotext(*w->divGrid);
    const int c = firstdatacol + 4;
    struct Tcase {
        std::function<void()> act;
        const char *message;
    };
    const Tcase cases[] = {
        {[&] { recompute(*w, 1, "0"); }, "Illegal value for bootstrap N"},
        {[&] { recompute(*w, 2, "100000001"); }, "Illegal value for bootstrap N"},
        {[&] { recompute(*w, 1, "x"); }, "Illegal value for bootstrap N"},
        {[&] { recompute(*w, 1, "2.5"); }, "Illegal value for bootstrap N"},
        {[&] { recompute(*w, 1, "100000000"); },
         "This computation needs 6867 MB, more than the limit of 4096 MB"},
        {[&] {
             w->bootCombo->setCurrentIndex(0);
             column(c, "a", {"3", "1"});
             column(c + 1, "zeros", {"0", "0", ""});
             selectcells(c, firstdatarow, c + 1, firstdatarow + 2);
             runidle();
         },
         "A column contains all zero or negative values"},
    };
    for (const Tcase &k : cases) {
        rec.clear();
        k.act();
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        EXPECT_FALSE(w->processing);
        EXPECT_EQ(gridtotext(*w->divGrid), table) << k.message;
    }
    w->indexCombo->setCurrentIndex(4);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Dot), 2);
    // Recompute works on the kept selection, the two samples.
    rec.clear();
    recompute(*w, 0);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(gridtotext(*w->divGrid), table);
}

// Quitting the program during a long bootstrap: the main window goes with
// its windows, the run is stopped through its hooks and waited for.
TEST_F(DiversityWindowTest, QuittingDuringABootstrap) {
    Tdialogrecorder rec;
    twosamples();
    QPointer<TdiversityForm> w = runidle();
    ASSERT_TRUE(w && !w->processing);
    recompute(*w, 2, "5000000");
    ASSERT_TRUE(w->processing);
    form.reset();
    EXPECT_TRUE(w.isNull());
    QApplication::processEvents();
    EXPECT_TRUE(rec.shown().empty());
    form = std::make_unique<TmainForm>(); // for the fixture's tear-down
}

} // namespace
