// Model > "Logarithmic spiral" as the user reaches it: two columns of points
// along a spiral with an incomplete row, the report of both spiral types, the
// drawing with its centre and inward extrapolation, the refusals, Copy and
// Help. With ZORV_SCREENSHOTS set to a folder, the fitted spiral with its
// centre is kept there (run under Xvfb to see it as the desktop draws it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "fitting/logspiralUnit.h"
#include "graph/graphUnit.h"
#include "numlib/fitnumber.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "support/analysiswindowfixture.h"

namespace {

constexpr double pi = std::numbers::pi;

class LogspiralWindowTest : public AnalysisWindowFixture<TlogspiralForm> {
  protected:
    LogspiralWindowTest() : AnalysisWindowFixture("MenuItemSpiral") {}

    // 30 points of r = 2 e^(0.2 t) about (3, -1) over two turns, as text,
    // with a row of a missing y inserted after the tenth.
    void spiral() {
        std::vector<std::vector<std::string>> rows;
        for (int k = 0; k < 30; ++k) {
            const double t = k * 4 * pi / 29, r = 2 * std::exp(0.2 * t);
            rows.push_back({std::to_string(3 + r * std::cos(t)), std::to_string(-1 + r * std::sin(t))});
            if (k == 9)
                rows.push_back({"5", "?"});
        }
        cells_ = rows;
        std::vector<std::vector<const char *>> table_;
        for (const auto &r : cells_)
            table_.push_back({r[0].c_str(), r[1].c_str()});
        table(table_);
    }

    static void keepscreenshot(QWidget &w, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }

  private:
    std::vector<std::vector<std::string>> cells_;
};

TEST_F(LogspiralWindowTest, TheRoadThroughBothSpiralTypes) {
    Tdialogrecorder rec;
    spiral();
    TlogspiralForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(w->windowTitle(), "Logarithmic spiral fit");
    // The incomplete row skipped.
    EXPECT_EQ(w->N, 30);
    EXPECT_EQ(w->names[10], "r12");
    // Cells carry six decimals: the centre and a, b to about 1e-5.
    EXPECT_NEAR(w->fit.xc, 3, 1e-4);
    EXPECT_NEAR(w->fit.yc, -1, 1e-4);
    EXPECT_NEAR(w->fit.a, 2, 1e-4);
    EXPECT_NEAR(w->fit.b, 0.2, 1e-5);
    // The report, every number in five digits: W = e^(2 pi 0.2) = 3.5136,
    // the angle swept 720 degrees.
    const std::string &t = w->stat_HTMLText->text();
    EXPECT_EQ(t.rfind("<b>Scale <i>a</i>:</b><ind x=\"130\">2<br>"
                      "<b>Exponent <i>b</i>:</b><ind x=\"130\">0.2<br>"
                      "<b>Expansion ratio <i>W</i>:</b><ind x=\"130\">3.5136<br>"
                      "<b>Center <i>x</i>:</b><ind x=\"130\">3<br>"
                      "<b>Center <i>y</i>:</b><ind x=\"130\">-1<br>"
                      "<b>MSE:</b><ind x=\"130\">",
                      0),
              0u)
        << t;
    EXPECT_NE(t.find("<b>Angle (degrees):</b><ind x=\"130\">720<br>"), std::string::npos) << t;
    EXPECT_EQ(w->wLabel->text().toStdString(), "3.5136");
    // Points, the red centre cross and the spiral.
    EXPECT_EQ(objectcount(*w->plot.grc, otype::Cross), 1);
    EXPECT_EQ(objectcount(*w->plot.grc, otype::Polyline), 1);
    EXPECT_EQ(w->plot.grc->xlabeltext, "x");
    keepscreenshot(*w, "logspiral.png");

    // Inward extrapolation redraws the same fit over a longer range.
    const double a = w->fit.a;
    w->extraCheck->setChecked(true);
    EXPECT_EQ(w->fit.a, a);
    w->labelsCheck->setChecked(true);
    EXPECT_EQ(objectcount(*w->plot.grc, otype::Polyline), 1);

    // The Archimedes spiral refits: its own captions, W is |b|.
    w->archimedesRadioButton->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->fit.type, Tspiraltype::archimedes);
    const std::string &ta = w->stat_HTMLText->text();
    EXPECT_EQ(ta.rfind("<b>Inner radius <i>a</i>:</b><ind x=\"130\">", 0), 0u) << ta;
    EXPECT_NE(ta.find("<b>Expansion factor <i>b</i>:</b>"), std::string::npos);
    EXPECT_EQ(ta.find("Expansion ratio"), std::string::npos);
    EXPECT_EQ(w->wLabel->text().toStdString(), fitnumber(std::fabs(w->fit.b), 5));
    // Back to the logarithmic fit.
    w->logRadioButton->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(w->fit.b, 0.2, 1e-5);

    // Copy on "Numbers" takes the report as plain text.
    w->TabControl1->setCurrentIndex(1);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->stat_HTMLText->plaintext());
    expecthelp(*w, "logspiral.html");
}

TEST_F(LogspiralWindowTest, RefusalsKeepTheEarlierFit) {
    Tdialogrecorder rec;
    spiral();
    TlogspiralForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const double xc = w->fit.xc;
    struct Tcase {
        std::vector<std::vector<const char *>> rows;
        const char *message;
    } cases[] = {
        {{{"1", "2", "3"}, {"2", "3", "4"}, {"3", "5", "1"}, {"4", "4", "4"}}, "Two columns must be selected"},
        {{{"1", "2"}, {"2", "?"}, {"3", "5"}}, "Need at least 3 rows"},
    };
    for (const Tcase &c : cases) {
        Tdialogrecorder inner;
        table(c.rows, firstdatacol + 4);
        runidle();
        EXPECT_EQ(inner.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->N, 30);
        EXPECT_EQ(w->fit.xc, xc);
    }
    // The type buttons still refit the kept points.
    w->archimedesRadioButton->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->N, 30);
    EXPECT_EQ(w->fit.type, Tspiraltype::archimedes);
}

// Points on a straight line lie on no logarithmic spiral: the search for a
// centre runs off towards infinity until its evaluation limit stops it. The
// window shows its last best centre marked as not converged, above the
// report and as the graph's title; the exact spiral then fitted says
// nothing of the kind.
TEST_F(LogspiralWindowTest, ASearchStoppedByItsLimitSaysItDidNotConverge) {
    Tdialogrecorder rec;
    table({{"-2", "-1"}, {"-1", "0"}, {"0", "1"}, {"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "5"}, {"5", "6"}});
    TlogspiralForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->fit.limit);
    keepscreenshot(*w, "logspiral-not-converged.png");
    const std::string said = "did not converge (stopped after " + std::to_string(w->fit.evaluations) + " evaluations)";
    EXPECT_GT(w->fit.evaluations, spiralmaxevaluations);
    const std::string &t = w->stat_HTMLText->text();
    EXPECT_EQ(t.rfind(said + "<br><b>Scale <i>a</i>:</b>", 0), 0u) << t;
    EXPECT_EQ(w->plot.grc->title, said);

    spiral();
    EXPECT_EQ(runidle(), w);
    EXPECT_FALSE(w->fit.limit);
    EXPECT_EQ(w->stat_HTMLText->text().find("did not converge"), std::string::npos);
    EXPECT_EQ(w->plot.grc->title, "");
}

TEST_F(LogspiralWindowTest, RefusedFirstSelectionShowsNoWindow) {
    Tdialogrecorder rec;
    table({{"1", "2"}, {"2", "3"}});
    TlogspiralForm *w = runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Need at least 3 rows"});
    if (w) {
        EXPECT_FALSE(w->isVisible());
    }
}

} // namespace
