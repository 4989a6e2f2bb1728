// Multivariate > Ordination > "Redundancy Analysis (RDA)" as the user reaches
// it: the prompt, the four tabs, the scalings and fitted scores, Copy, Help,
// and the runs the window refuses. Expected numbers come from vegan
// (tests/ordination/gen_rda_reference.R).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ordination/rdaUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "support/analysiswindowfixture.h"
#include "support/framedsymbols.h"
#include "support/manualfolder.h"
#include "triplotreach.h"

namespace {

using Rows = std::vector<std::vector<double>>;

#include "rda_reference.inc"
#include "support/screenshot.h"

double rdaguinumber(const std::string &cell) {
    bool ok = false;
    const double v = QString::fromStdString(cell).replace(',', '.').toDouble(&ok);
    EXPECT_TRUE(ok) << "'" << cell << "'";
    return v;
}

class RdaWindowTest : public AnalysisWindowFixture<TrdaForm> {
  protected:
    RdaWindowTest() : AnalysisWindowFixture("MenuItemRDA") {}

    // x1, x2, y1..y4 from column 4, rows s1..; mystery rows at the bottom.
    void filldata(bool mystery = true) {
        const int M = 2, P = 4;
        const std::size_t rows = kX.size() + (mystery ? kMystery.size() : 0);
        for (std::size_t i = 0; i < rows; ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draftof(*form)->setcell(namecol, row, "s" + std::to_string(i + 1));
            for (int j = 0; j < M + P; ++j) {
                double v = 0;
                const bool myst = i >= kX.size();
                if (myst && j < M) {
                    draftof(*form)->setcell(4 + j, row, "?");
                    continue;
                }
                v = j < M ? kX[i][static_cast<std::size_t>(j)]
                          : (myst ? kMystery[i - kX.size()] : kY[i])[static_cast<std::size_t>(j - M)];
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.17g", v);
                draftof(*form)->setcell(4 + j, row, buf);
            }
        }
        const char *names[] = {"x1", "x2", "y1", "y2", "y3", "y4"};
        for (int j = 0; j < M + P; ++j)
            draftof(*form)->setcell(4 + j, colnamerow, names[j]);
        selectcells(4, firstdatarow, 4 + M + P - 1, firstdatarow + static_cast<int>(rows) - 1);
    }
};

// The explanatory arrows are stretched, as vegan's ordiArrowMul does (fill
// 0.75), to three quarters of the extent of the sites and responses drawn,
// then by "Expl. amp:", in both scalings.
TEST_F(RdaWindowTest, ExplanatoryArrowsReachThreeQuartersOfTheScores) {
    filldata();
    Tdialogrecorder rec;
    rec.queueinput("2");
    TrdaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->triplotCheck->isChecked());
    ASSERT_EQ(w->triplotSpin->value(), 1.0);
    EXPECT_NEAR(triplotreach(*w->plot1.grc, 0xFF008000u), 4.0 / 3.0, 1e-9);
    keepscreenshot(*w, "rda-triplot.png");
    w->scalingCheck->toggle();
    EXPECT_NEAR(triplotreach(*w->plot1.grc, 0xFF008000u), 4.0 / 3.0, 1e-9);
    w->triplotSpin->setValue(2);
    EXPECT_NEAR(triplotreach(*w->plot1.grc, 0xFF008000u), 2.0 / 3.0, 1e-9);
}

#include "support/plotdata.inc"

// varespec on varechem's N, P and K, run from the menu at the defaults.
class RdaVarespecTest : public RdaWindowTest {
  protected:
    TrdaForm *varespec(Tdialogrecorder &rec) {
        Ttestdraft d(*form);
        Tsheet &s = *d;
        const int P = static_cast<int>(varespec_species.size()), N = static_cast<int>(varespec_cover.size());
        s.setcolcount(std::max(s.colcount(), 8 + P));
        s.setrowcount(std::max(s.rowcount(), firstdatarow + N + 1));
        const char *chem[] = {"N", "P", "K"};
        for (int j = 0; j < 3; ++j)
            s.setcell(4 + j, colnamerow, chem[j]);
        for (int j = 0; j < P; ++j)
            s.setcell(7 + j, colnamerow, varespec_species[static_cast<std::size_t>(j)]);
        for (int i = 0; i < N; ++i) {
            const auto k = static_cast<std::size_t>(i);
            s.setcell(namecol, firstdatarow + i, "s" + std::to_string(i + 1));
            for (int j = 0; j < 3; ++j)
                s.setcell(4 + j, firstdatarow + i, floattostr(varechem_npk[k][static_cast<std::size_t>(j)]));
            for (int j = 0; j < P; ++j)
                s.setcell(7 + j, firstdatarow + i, floattostr(varespec_cover[k][static_cast<std::size_t>(j)]));
        }
        d.commit();
        selectcells(4, firstdatarow, 6 + P, firstdatarow + N - 1);
        rec.queueinput("3");
        return runidle();
    }
};

// vegan's varespec on varechem's N, P and K at the default settings: the
// species' scores (loadings of unit length) against the sites' (in the
// cover's units) were drawn at their own size, one knot at the origin. They
// are drawn stretched by one factor, as the arrows are, so that they spread
// over at least half the plot area across or up; the table keeps their
// scores (each drawn point is its scores times the one factor).
TEST_F(RdaVarespecTest, SpeciesSpreadOverThePlotAtTheDefaults) {
    const int P = static_cast<int>(varespec_species.size());
    Tdialogrecorder rec;
    TrdaForm *w = varespec(rec);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    QApplication::processEvents();
    const grcontext &g = *w->plot1.grc;
    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.cells(0, 1), "Response");
    double factor = 0, left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    int found = 0;
    for (const grobject &o : g.grobjects) {
        if (o.otyp != otype::Txt)
            continue;
        const auto at = std::find(varespec_species.begin(), varespec_species.end(), o.text);
        if (at == varespec_species.end())
            continue;
        ++found;
        const int row = 2 + static_cast<int>(at - varespec_species.begin());
        ASSERT_EQ(t.cells(0, row), o.text);
        const double sx = rdaguinumber(t.cells(1, row)), sy = rdaguinumber(t.cells(2, row));
        if (factor == 0 && std::fabs(sx) > 1e-3)
            factor = o.x1r / sx;
        // Scores shown to 5 significant digits or so: a relative 1e-3.
        EXPECT_NEAR(o.x1r, factor * sx, 1e-3 * std::fabs(factor) * (std::fabs(sx) + 1e-2)) << o.text;
        EXPECT_NEAR(o.y1r, factor * sy, 1e-3 * std::fabs(factor) * (std::fabs(sy) + 1e-2)) << o.text;
        double x = o.x1r, y = o.y1r;
        toscreen(g, x, y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    EXPECT_EQ(found, P);
    const double W = graphwidth(g) - 120, H = graphheight(g) - 140;
    EXPECT_GE(std::max((right - left) / W, (bottom - top) / H), 0.5)
        << "species over " << right - left << " x " << bottom - top << " of " << W << " x " << H << " pixels";
    EXPECT_EQ(symbolframefault(g), "");
    keepscreenshot(*w, "rda-varespec-triplot.png");
}

// The same triplot: the names of sites, species and variables about the
// origin were a knot, one over another, and "Cladstel" lay under dots.
// Every name drawn stands clear of every other name, dot and arrow, inside
// the frame, at the window's size and larger; "Cladstel" among them.
TEST_F(RdaVarespecTest, NamesApartAndClearOfDotsAndArrows) {
    Tdialogrecorder rec;
    TrdaForm *w = varespec(rec);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    for (const QSize size : {QSize(0, 0), QSize(1000, 760)}) {
        SCOPED_TRACE(size.isEmpty() ? "at the window's size" : "larger");
        if (!size.isEmpty())
            w->resize(size);
        QApplication::processEvents();
        const grcontext &g = *w->plot1.grc;
        EXPECT_EQ(labelcoverfault(g), "");
        EXPECT_EQ(labelframefault(g), "");
        bool cladstel = false;
        for (const Tdrawnlabel &l : drawnlabels(g))
            cladstel = cladstel || l.text == "Cladstel";
        EXPECT_TRUE(cladstel);
        keepscreenshot(*w, size.isEmpty() ? "rda-varespec-names.png" : "rda-varespec-names-large.png");
    }
}

TEST_F(RdaWindowTest, MenuTabsScalingsCopyAndHelp) {
    filldata();
    Tdialogrecorder rec;
    rec.queueinput("2");
    TrdaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Redundancy analysis");
    EXPECT_EQ(w->pc1Combo->count(), 2);
    EXPECT_EQ(w->pc1Combo->itemText(1), "Axis 2");
    EXPECT_EQ(w->pc2Combo->currentIndex(), 1);

    // Eigenvalues: 2 canonical, 4 residual, percentages of those shown.
    const Tresultgrid &e = *w->TMSFMXGrid2;
    ASSERT_EQ(e.rowcount(), 2 + 4 + 3);
    EXPECT_EQ(e.cells(4, 0), "XY corr. (R)");
    EXPECT_EQ(e.cells(0, 1), "Canonical");
    EXPECT_EQ(e.cells(0, 4), "Residual");
    EXPECT_EQ(e.cells(0, 5), "3");
    double S = kD[0] + kD[1];
    for (double v : kDnon)
        S += v;
    EXPECT_NEAR(rdaguinumber(e.cells(1, 2)), kD[0], 5e-5 * kD[0]); // m$CCA$eig
    EXPECT_NEAR(rdaguinumber(e.cells(2, 2)), 100 * kD[0] / S, 0.01);
    EXPECT_NEAR(rdaguinumber(e.cells(4, 3)), kCorr[1], 5e-4);            // spenvcor(m)
    EXPECT_NEAR(rdaguinumber(e.cells(1, 8)), kDnon[3], 5e-5 * kDnon[3]); // m$CA$eig
    EXPECT_NEAR(rdaguinumber(e.cells(3, 8)), 100.0, 0.01);

    // Scores, type 1: responses U, sites F, mystery rows, arrows.
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 4 + 10 + 2 + 2 + 4);
    EXPECT_EQ(g.cells(0, 1), "Response");
    EXPECT_EQ(g.cells(0, 2), "y1");
    EXPECT_EQ(g.cells(0, 6), "Site");
    EXPECT_EQ(g.cells(0, 18), "s12");
    EXPECT_EQ(g.cells(0, 19), "Explanatory");
    EXPECT_EQ(g.cells(6, 0), "Axis 6");
    const double s1 = rdaguinumber(g.cells(1, 2)) * kSp1[0][0] < 0 ? -1.0 : 1.0;
    EXPECT_NEAR(s1 * rdaguinumber(g.cells(1, 2)), kSp1[0][0], 1e-5);
    EXPECT_NEAR(s1 * rdaguinumber(g.cells(1, 7)), kWa1[0][0], 1e-5);
    EXPECT_NEAR(s1 * rdaguinumber(g.cells(1, 17)), kMystscores[0][0], 1e-5);
    EXPECT_NEAR(s1 * rdaguinumber(g.cells(1, 20)), kBp[0][0], 1e-5);
    EXPECT_TRUE(g.cells(3, 17).empty()); // no residual scores for mystery rows

    // Fitted site scores: Z, and "?" for the mystery rows.
    w->fittedCheck->setChecked(true);
    EXPECT_NEAR(s1 * rdaguinumber(g.cells(1, 7)), kLc1[0][0], 1e-5);
    EXPECT_EQ(g.cells(1, 17), "?");
    EXPECT_EQ(g.cells(2, 18), "?");
    w->fittedCheck->setChecked(false);

    // Type 2 changes the Scores table, not the eigenvalues or the report.
    const std::string eig = gridtotext(e), report = w->TMSFMXHTMLText1->text();
    w->scalingCheck->setChecked(true);
    EXPECT_NEAR(s1 * rdaguinumber(g.cells(1, 2)), kSp2[0][0], 1e-5);
    EXPECT_NEAR(s1 * rdaguinumber(g.cells(1, 7)), kWa2[0][0], 1e-5);
    EXPECT_NEAR(s1 * rdaguinumber(g.cells(1, 20)), kRxz[0][0], 1e-5);
    EXPECT_EQ(gridtotext(e), eig);
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), report);

    // The report.
    EXPECT_NE(report.find("<b>Overall test</b><br><br>"), std::string::npos);
    EXPECT_NE(report.find("<b>R<sup>2</sup> :</b><ind x=\"100\">0.9394<br>"), std::string::npos) << report;
    EXPECT_NE(report.find("<b><i>F</i> :</b><ind x=\"100\">54.28<br>"), std::string::npos) << report;
    EXPECT_NE(report.find("<b>Perm <i>p</i>, n=999:</b><ind x=\"100\">0.001<br>"), std::string::npos) << report;

    // Copy by tab: the triplot, the two tables, nothing from the report.
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    for (int tab : {0, 1, 2, 3}) {
        clipboard->setText(QStringLiteral("before"));
        w->TabControl1->setCurrentIndex(tab);
        w->copyButton->click();
        if (tab == 0)
            EXPECT_EQ(clipboard->image().size(), w->plot1.bitmap.size());
        else if (tab == 1)
            EXPECT_EQ(clipboard->text().toStdString(), gridtotext(g));
        else if (tab == 2)
            EXPECT_EQ(clipboard->text().toStdString(), gridtotext(e));
        else
            EXPECT_EQ(clipboard->text().toStdString(), "before");
    }

    Tmanualfolder manual({"rda.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("rda.html"));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// Refused runs: nothing shown for a new window, the message recorded; an
// open window keeps its results.
TEST_F(RdaWindowTest, RefusedRunsKeepTheWindowAsItWas) {
    filldata(false);
    struct Case {
        std::optional<std::string> answer;
        std::string message; // "" : silent
    };
    const std::vector<Case> cases = {
        {std::nullopt, ""},
        {"", ""},
        {"x", "'x' is not a valid integer value"},
        {"1", RDA_MSG_SIZE},
        {"9", RDA_MSG_SIZE},
    };
    for (const Case &c : cases) {
        Tdialogrecorder rec;
        rec.queueinput(c.answer);
        TrdaForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        EXPECT_EQ(rec.errors().empty() ? std::string() : rec.errors().back(), c.message);
    }
    // A good run, then a collinear one: the results stay.
    Tdialogrecorder rec;
    rec.queueinput("2");
    TrdaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    const std::string before = gridtotext(*w->TMSFMXGrid1);
    for (int i = 0; i < 10; ++i)
        draftof(*form)->setcell(5, firstdatarow + i, std::to_string(2 * (int)kX[static_cast<std::size_t>(i)][0]));
    rec.queueinput("2");
    runidle();
    EXPECT_EQ(rec.lasttext(), "Singular matrix: the explanatory variables may be collinear or constant");
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), before);
    EXPECT_TRUE(w->isVisible());
}

// A mystery row in the middle is refused with the ordering message.
TEST_F(RdaWindowTest, MysteryRowMidTable) {
    filldata();
    draftof(*form)->setcell(4, firstdatarow + 3, "?");
    draftof(*form)->setcell(5, firstdatarow + 3, "?");
    Tdialogrecorder rec;
    rec.queueinput("2");
    TrdaForm *w = runidle();
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(rec.lasttext(), RDA_MSG_ORDER);
}

} // namespace
