// Multivariate > Ordination > "Factor analysis (CABFAC)" as the user reaches
// it: the environmental-column question, the eigenvalue table against R
// (tests/ordination/gen_cabfac_reference.R), the factor spin, the refused
// transfer function with too few samples, saving the function (also after a
// cross-validated plot, and to a path that cannot be written) and the
// refused selections.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ordination/cabfacUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "support/wholefile.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"

namespace {

#include "cabfac_reference.inc"

const double kEnvX[10][6] = {{12.5, 5, 1, 0, 2, 3}, {14.0, 4, 2, 1, 0, 6}, {8.2, 0, 7, 3, 1, 1},
                             {7.9, 1, 6, 4, 2, 0},  {3.1, 2, 0, 8, 5, 1},  {4.4, 3, 1, 6, 7, 2},
                             {13.2, 6, 3, 2, 1, 4}, {5.0, 0, 2, 5, 6, 3},  {15.1, 7, 0, 1, 3, 5},
                             {10.3, 2, 5, 2, 0, 2}};

double cabfacguinumber(const std::string &cell) {
    bool ok = false;
    const double v = QString::fromStdString(cell).replace(',', '.').toDouble(&ok);
    EXPECT_TRUE(ok) << "'" << cell << "'";
    return v;
}

class CabfacWindowTest : public AnalysisWindowFixture<TcabfacForm> {
  protected:
    CabfacWindowTest() : AnalysisWindowFixture("MenuItemCABFAC") {}

    // envpower: the environmental column times 2^envpower.
    void filldata(const char *blank = nullptr, int envpower = 0) {
        for (int i = 0; i < 10; ++i) {
            const int row = firstdatarow + i;
            draftof(*form)->setcell(namecol, row, "r" + std::to_string(i + 1));
            for (int j = 0; j < 6; ++j) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.17g", j == 0 ? std::ldexp(kEnvX[i][j], envpower) : kEnvX[i][j]);
                draftof(*form)->setcell(4 + j, row, buf);
            }
        }
        for (int j = 0; j < 6; ++j)
            draftof(*form)->setcell(4 + j, colnamerow, j == 0 ? "Temp" : "sp" + std::to_string(j));
        if (blank)
            draftof(*form)->setcell(6, firstdatarow + 2, blank);
        selectcells(4, firstdatarow, 9, firstdatarow + 9);
    }

    static std::string path(const char *name) {
        return (std::filesystem::temp_directory_path() / name).string();
    }
};

TEST_F(CabfacWindowTest, EnvironmentalRunTransferFunctionAndSave) {
    filldata();
    Tdialogrecorder rec;
    rec.queueconfirm(Tanswer::yes);
    TcabfacForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "CABFAC factor analysis");
    EXPECT_FALSE(w->helpButton->isVisible());
    // 4 factors need 15 coefficients, 10 samples cannot carry them.
    EXPECT_EQ(rec.errors(), std::vector<std::string>{CABFAC_MSG_SINGULAR});
    EXPECT_EQ(w->factorsSpin->value(), 4);
    EXPECT_EQ(w->factorsSpin->maximum(), 5);
    EXPECT_FALSE(w->saveButton->isEnabled());
    EXPECT_EQ(w->reconGrid->rowcount(), 1);

    const Tresultgrid &s = *w->summaryGrid;
    ASSERT_EQ(s.rowcount(), 6);
    EXPECT_EQ(s.cells(2, 0), "% variance");
    for (int i = 1; i <= 5; ++i) {
        const double lambda = kLambda[static_cast<std::size_t>(i - 1)]; // eigen(crossprod(A))$values
        EXPECT_NEAR(cabfacguinumber(s.cells(1, i)), lambda, 5e-5 * lambda);
        EXPECT_NEAR(cabfacguinumber(s.cells(2, i)), 100.0 * lambda / 10.0, 0.006);
    }
    // Scores name the variables from the second column on.
    EXPECT_EQ(w->scoresGrid->cells(0, 1), "sp1");

    rec.clear();
    w->factorsSpin->setValue(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_TRUE(w->saveButton->isEnabled());
    EXPECT_EQ(w->pc1Combo->count(), 2);
    ASSERT_EQ(w->reconGrid->rowcount(), 11);
    EXPECT_EQ(w->reconGrid->cells(1, 0), "Temp");
    // R^2 of lm on stats::varimax loadings, which ours follow loosely.
    EXPECT_NEAR(cabfacguinumber(w->r2Label->text().toStdString()), kR2[0], 0.02);

    Tfiledialogrecorder files;
    const std::string first = path("zorv_cabfac_first.txt"), second = path("zorv_cabfac_second.txt");
    files.queue(Tfilechoice{first, 1});
    w->saveButton->click();
    std::string text1;
    ASSERT_TRUE(readwholefile(first, text1));
    Tcabfacmodel m;
    int bad = 0;
    ASSERT_TRUE(cabfacparse(text1, m, bad));
    EXPECT_EQ(m.k, 2);
    EXPECT_EQ(m.b.length(), 7);
    EXPECT_TRUE(files.asked().at(0).request.filters.empty());

    // A cross-validated plot leaves the saved function that of the full data.
    const std::string fitted = w->r2Label->text().toStdString();
    w->crossvalCombo->setCurrentIndex(1);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_NE(w->r2Label->text().toStdString(), fitted);
    files.queue(Tfilechoice{second, 1});
    w->saveButton->click();
    std::string text2;
    ASSERT_TRUE(readwholefile(second, text2));
    EXPECT_EQ(text1, text2);
    std::filesystem::remove(first);
    std::filesystem::remove(second);

    // Back to 4 factors: the failed fit clears R2 and RMSE with its plot.
    rec.clear();
    w->factorsSpin->setValue(4);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{CABFAC_MSG_SINGULAR});
    EXPECT_EQ(w->r2Label->text(), "");
    EXPECT_EQ(w->rmsepLabel->text(), "");
    w->factorsSpin->setValue(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->r2Label->text().isEmpty());
    rec.clear();

    // A path that cannot be written gets the system's reason.
    files.queue(Tfilechoice{path("no_such_folder_zorv/x/f.txt"), 1});
    w->saveButton->click();
    EXPECT_EQ(rec.errors().size(), 1u);

    // A save that fails when it would replace the file leaves the old file
    // as it was, and says why.
    rec.clear();
    std::string error;
    ASSERT_TRUE(savewholefile(first, "the old function", error));
    setsavefault([](const std::string &) { return std::optional<std::string>("The disk is full."); });
    files.queue(Tfilechoice{first, 1});
    w->saveButton->click();
    setsavefault(nullptr);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Cannot create file \"" + first + "\". The disk is full."});
    std::string kept;
    ASSERT_TRUE(readwholefile(first, kept));
    EXPECT_EQ(kept, "the old function");
    std::filesystem::remove(first);
}

// The environmental values in huge and tiny units: R^2 is the same as for
// the plain values, the RMSE (after its own units) too, the saved file reads
// back; never "NAN" or "INF".
TEST_F(CabfacWindowTest, TheTransferFunctionInAnyUnits) {
    std::vector<std::string> r2;
    for (int power : {0, 600, -600, 1012}) {
        SCOPED_TRACE(power);
        filldata(nullptr, power);
        Tdialogrecorder rec;
        rec.queueconfirm(Tanswer::yes);
        TcabfacForm *w = runidle();
        ASSERT_NE(w, nullptr);
        rec.clear();
        w->factorsSpin->setValue(2);
        ASSERT_TRUE(waitidle(*w));
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
        ASSERT_TRUE(w->saveButton->isEnabled());
        r2.push_back(w->r2Label->text().toStdString());
        EXPECT_EQ(r2.back(), r2.front());
        EXPECT_NEAR(std::ldexp(cabfacguinumber(w->rmsepLabel->text().toStdString()), -power), kRmse[0], 1e-3);
        Tfiledialogrecorder files;
        const std::string file = path("zorv_cabfac_units.txt");
        files.queue(Tfilechoice{file, 1});
        w->saveButton->click();
        std::string text;
        ASSERT_TRUE(readwholefile(file, text));
        Tcabfacmodel m;
        int bad = 0;
        EXPECT_TRUE(cabfacparse(text, m, bad)) << "line " << bad;
        std::filesystem::remove(file);
        w->close();
        // Freed, as the program's event loop frees a closed window, so that
        // the next command opens a new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CabfacWindowTest, RefusedSelections) {
    struct Case {
        const char *blank;
        Tanswer answer;
        std::string message;
    };
    const Case cases[] = {
        {"", Tanswer::no, "Missing values not allowed (row r3)"},
        {nullptr, Tanswer::cancel, ""},
    };
    for (const Case &c : cases) {
        filldata(c.blank);
        Tdialogrecorder rec;
        rec.queueconfirm(c.answer);
        TcabfacForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        if (c.message.empty())
            EXPECT_TRUE(rec.errors().empty());
        else
            EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }
}

// All-zero data: no sample has a unit length and no factor exists; the
// refusal says which row has none.
TEST_F(CabfacWindowTest, AllZeroDataIsRefusedWithAMessage) {
    for (Tanswer answer : {Tanswer::no, Tanswer::yes}) {
        filldata();
        for (int i = 0; i < 10; ++i)
            for (int j = answer == Tanswer::yes ? 1 : 0; j < 6; ++j)
                draftof(*form)->setcell(4 + j, firstdatarow + i, "0");
        Tdialogrecorder rec;
        rec.queueconfirm(answer);
        TcabfacForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"All-zero row not allowed (row r1)"});
    }
}

} // namespace
