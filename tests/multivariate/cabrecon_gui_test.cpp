// Multivariate > Calibration > "Reconstruction from CABFAC" as the user
// reaches it: a transfer function saved by the CABFAC window applied to the
// calibration samples gives their fitted values, an all-zero sample "NA";
// a file for another number of variables, a malformed file and missing
// cells are refused with their messages.
#include <gtest/gtest.h>

#include <QSpinBox>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "multivariate/cabreconUnit.h"
#include "ordination/cabfacUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "support/wholefile.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"

namespace {

const double kEnvX[10][6] = {{12.5, 5, 1, 0, 2, 3}, {14.0, 4, 2, 1, 0, 6}, {8.2, 0, 7, 3, 1, 1},
                             {7.9, 1, 6, 4, 2, 0},  {3.1, 2, 0, 8, 5, 1},  {4.4, 3, 1, 6, 7, 2},
                             {13.2, 6, 3, 2, 1, 4}, {5.0, 0, 2, 5, 6, 3},  {15.1, 7, 0, 1, 3, 5},
                             {10.3, 2, 5, 2, 0, 2}};

class CabreconWindowTest : public AnalysisWindowFixture<TcabreconForm> {
  protected:
    CabreconWindowTest() : AnalysisWindowFixture("MenuItemCabRecon") {}

    void TearDown() override {
        deletewindows([](QWidget *w) { return dynamic_cast<TcabfacForm *>(w) != nullptr; });
        std::filesystem::remove(file);
        AnalysisWindowFixture::TearDown();
    }

    void filldata() {
        for (int i = 0; i < 10; ++i) {
            draftof(*form)->setcell(namecol, firstdatarow + i, "r" + std::to_string(i + 1));
            for (int j = 0; j < 6; ++j) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.17g", kEnvX[i][j]);
                draftof(*form)->setcell(4 + j, firstdatarow + i, buf);
            }
        }
        draftof(*form)->setcell(namecol, firstdatarow + 10, "zero");
        for (int j = 1; j < 6; ++j)
            draftof(*form)->setcell(4 + j, firstdatarow + 10, "0");
    }

    // Fits two factors in the CABFAC window and saves the function; the
    // fitted values of the ten samples.
    std::vector<std::string> savefunction() {
        filldata();
        selectcells(4, firstdatarow, 9, firstdatarow + 9);
        Tdialogrecorder rec;
        rec.queueconfirm(Tanswer::yes);
        auto *action = form->findChild<QAction *>("MenuItemCABFAC");
        action->trigger();
        TcabfacForm *w = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<TcabfacForm *>(t))
                w = f;
        EXPECT_NE(w, nullptr);
        // The analysis and the new factor count compute as tasks.
        EXPECT_TRUE(waitidle(*w));
        w->factorsSpin->setValue(2);
        EXPECT_TRUE(waitidle(*w));
        Tfiledialogrecorder files;
        files.queue(Tfilechoice{file, 1});
        w->saveButton->click();
        std::vector<std::string> fitted;
        for (int i = 1; i <= 10; ++i)
            fitted.push_back(floattostrg(w->Yhatct[i], 3, 2));
        return fitted;
    }

    std::string file = (std::filesystem::temp_directory_path() / "zorv_cabrecon_test.txt").string();
};

TEST_F(CabreconWindowTest, CalibrationSamplesGiveTheirFittedValues) {
    const std::vector<std::string> fitted = savefunction();
    selectcells(5, firstdatarow, 9, firstdatarow + 10);
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    files.queue(Tfilechoice{file, 1});
    TcabreconForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Reconstruction from CABFAC");
    const Tresultgrid &g = *w->stringGrid1;
    ASSERT_EQ(g.rowcount(), 11);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(g.cells(0, i), "r" + std::to_string(i + 1));
        EXPECT_EQ(g.cells(1, i), fitted[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(g.cells(1, 10), "NA");
}

// Coefficients near the largest double, as the CABFAC window now writes them,
// are read; an estimate that then passes the largest double shows "NA",
// never "INF". Intercept and squares at the largest double, the rest 0: every
// estimate is that times 1 + a1^2 + a2^2.
TEST_F(CabreconWindowTest, AnEstimateBeyondTheLargestDoubleShowsNA) {
    savefunction();
    std::string text;
    ASSERT_TRUE(readwholefile(file, text));
    std::size_t at = text.find("\r\n6\r\n"); // the coefficient count of two factors
    ASSERT_NE(at, std::string::npos);
    at += 5;
    for (int t = 1; t <= 6; ++t) {
        const std::size_t end = text.find("\r\n", at);
        text.replace(at, end - at, t <= 3 ? " 1.79769313486231E+0308" : " 0.00000000000000E+0000");
        at = text.find("\r\n", at) + 2;
    }
    std::string error;
    ASSERT_TRUE(savewholefile(file, text, error));
    selectcells(5, firstdatarow, 9, firstdatarow + 10);
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    files.queue(Tfilechoice{file, 1});
    TcabreconForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    const Tresultgrid &g = *w->stringGrid1;
    ASSERT_EQ(g.rowcount(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(g.cells(1, i), "NA") << i;
}

TEST_F(CabreconWindowTest, Refusals) {
    savefunction();
    std::string good;
    ASSERT_TRUE(readwholefile(file, good));
    std::string bad = good;
    bad.replace(bad.find("\r\n", bad.find("\r\n", bad.find("\r\n") + 2) + 2) + 2, 1, "7"); // k = 7 > r
    // The last coefficient beyond the largest double, as an earlier writer
    // rounded it: refused on its line, not computed with as infinity.
    std::string huge = good;
    const std::size_t lastline = huge.rfind("\r\n", huge.size() - 3) + 2;
    huge.replace(lastline, huge.size() - 2 - lastline, " 1.79769313486232E+0308");
    int lines = 0;
    for (std::size_t at = good.find("\r\n"); at != std::string::npos; at = good.find("\r\n", at + 2))
        ++lines;
    struct Case {
        int lastcol;
        const char *blank;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {8, nullptr, good, "Unequal number of species in spreadsheet and transfer function"},
        {9, nullptr, bad, "Invalid transfer function file (line 4)"},
        {9, nullptr, huge, "Invalid transfer function file (line " + std::to_string(lines) + ")"},
        {9, "", good, "Missing values not allowed (row r2)"},
    };
    for (const Case &c : cases) {
        filldata();
        if (c.blank)
            draftof(*form)->setcell(7, firstdatarow + 1, c.blank);
        std::string error;
        ASSERT_TRUE(savewholefile(file, c.text, error));
        selectcells(5, firstdatarow, c.lastcol, firstdatarow + 9);
        Tdialogrecorder rec;
        Tfiledialogrecorder files;
        files.queue(Tfilechoice{file, 1});
        TcabreconForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }
}

} // namespace
