// Transform > Landmarks > "Procrustes (2D+3D)" from the menu: the fitted
// coordinates and the size column written into the sheet as one undoable
// change, and the selections and sheets it refuses.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <string>
#include <vector>

#include "morphometrics/procrustesUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "support/mainformfixture.h"
#include "support/screenshot.h"
#include "support/separator.h"

namespace {

using Strings = std::vector<std::string>;

class ProcrustesWindow : public MainFormFixture {
  protected:
    void TearDown() override {
        deletewindows([](QWidget *w) { return dynamic_cast<TprocrustesForm *>(w) != nullptr; });
        MainFormFixture::TearDown();
    }

    // Columns from the first data column: (type, name, cells); rows named S1,
    // S2, ...; all of them selected; the sheet then counts as saved.
    struct Tcol {
        std::string type, name;
        Strings cells;
    };
    void lay(const std::vector<Tcol> &cols) {
        std::size_t rows = 0;
        {
            Ttestdraft d(*form);
            for (std::size_t c = 0; c < cols.size(); ++c) {
                const int col = firstdatacol + static_cast<int>(c);
                d->setcell(col, typerow, cols[c].type);
                d->setcell(col, colnamerow, cols[c].name);
                for (std::size_t r = 0; r < cols[c].cells.size(); ++r)
                    d->setcell(col, firstdatarow + static_cast<int>(r), cols[c].cells[r]);
                rows = std::max(rows, cols[c].cells.size());
            }
            for (std::size_t r = 0; r < rows; ++r)
                d->setcell(namecol, firstdatarow + static_cast<int>(r), "S" + std::to_string(r + 1));
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + static_cast<int>(cols.size()) - 1,
                    firstdatarow + static_cast<int>(rows) - 1);
        marksaved(*form);
    }

    std::string cell(int c, int r) { return form->sheet.cell(firstdatacol + c, firstdatarow + r); }
    double value(int c, int r) {
        double v = 0.0;
        EXPECT_TRUE(trystrtofloat(cell(c, r), v)) << cell(c, r);
        return v;
    }

    TprocrustesForm *open() {
        auto *action = form->findChild<QAction *>(QStringLiteral("MenuItemProcrustes"));
        EXPECT_TRUE(action && action->isEnabled());
        if (action)
            action->trigger();
        TprocrustesForm *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<TprocrustesForm *>(w); f && f->isVisible())
                found = f;
        return found;
    }
    void ok(TprocrustesForm *w) {
        w->computeButton->click();
        QApplication::processEvents();
    }
    void undo() { form->findChild<QAction *>(QStringLiteral("MenuItemUndo"))->trigger(); }
};

// Four similar triangles (turned, scaled and moved copies of one): after the
// fit they are one shape, so every row holds the same coordinates.
const std::vector<std::vector<double>> triangles{
    {0, 0, 4, 0, 0, 3},           // the triangle
    {10, 10, 10, 14, 7, 10},      // turned by 90 degrees and moved
    {0, 0, 8, 0, 0, 6},           // doubled
    {-1, -1, -1, -3, 0.5, -1},     // turned by -90 degrees, halved and moved
};

TEST_F(ProcrustesWindow, SizeColumnGoesFirstAndCoordinatesStayUnderTheirNames) {
    // x1 y1 | a Group column | x2 y2 | a String column | x3 y3
    std::vector<Tcol> cols{{"-", "x1", {}}, {"-", "y1", {}}, {"Group", "grp", {}}, {"-", "x2", {}},
                           {"-", "y2", {}}, {"String", "note", {}}, {"-", "x3", {}}, {"-", "y3", {}}};
    const int place[6] = {0, 1, 3, 4, 6, 7};
    for (const auto &t : triangles) {
        for (int c = 0; c < 6; ++c)
            cols[static_cast<std::size_t>(place[c])].cells.push_back(floattostr(t[static_cast<std::size_t>(c)]));
        cols[2].cells.push_back("g");
        cols[5].cells.push_back("text");
    }
    lay(cols);
    Tdialogrecorder rec;
    TprocrustesForm *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Procrustes fit");
    EXPECT_TRUE(w->Radio2D->isChecked());
    EXPECT_TRUE(w->majorCheck->isChecked());
    EXPECT_FALSE(w->rescaleCheck->isChecked());
    EXPECT_FALSE(w->addsizeCheck->isChecked());
    w->addsizeCheck->setChecked(true);
    keepscreenshot(*w, "procrustes_window.png");
    const QPointer<TprocrustesForm> window(w);
    ok(w);
    keepscreenshot(*form, "procrustes_sheet.png");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(!window || !window->isVisible()) << "OK closes the window";

    EXPECT_EQ(form->sheet.cell(firstdatacol, typerow), "-");
    EXPECT_EQ(form->sheet.cell(firstdatacol, colnamerow), "Size");
    // The centroid size of the 3-4-5 triangle is sqrt(50)/3 * 2 = 4.714045...:
    // the squared distances of the corners from the centroid (4/3, 1) sum to 50/3.
    const double size = std::sqrt(50.0 / 3.0);
    const double sizes[4] = {size, size, 2 * size, size / 2};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(cell(0, r), floattostrg(sizes[r], 15, 2)) << r;
    const Strings names{"Size", "x1", "y1", "grp", "x2", "y2", "note", "x3", "y3"};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(form->sheet.cell(firstdatacol + c, colnamerow), names[static_cast<std::size_t>(c)]);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(cell(3, r), "g");
        EXPECT_EQ(cell(6, r), "text");
        for (int c : {1, 2, 4, 5, 7, 8})
            EXPECT_NEAR(value(c, r), value(c, 0), 2e-6) << "row " << r << " column " << c;
    }
    // Unit centroid size, centred on the origin.
    double s2 = 0.0, mx = 0.0, my = 0.0;
    for (int c : {1, 4, 7}) {
        s2 += value(c, 0) * value(c, 0) + value(c + 1, 0) * value(c + 1, 0);
        mx += value(c, 0);
        my += value(c + 1, 0);
    }
    EXPECT_NEAR(s2, 1.0, 1e-6);
    EXPECT_NEAR(mx, 0.0, 1e-6);
    EXPECT_NEAR(my, 0.0, 1e-6);
    EXPECT_TRUE(form->dirty());
    // The selection moved with the coordinates.
    EXPECT_EQ(form->sheet.selection().left, firstdatacol + 1);
    EXPECT_EQ(form->sheet.selection().right, firstdatacol + 8);

    undo();
    EXPECT_EQ(form->sheet.cell(firstdatacol, colnamerow), "x1");
    EXPECT_EQ(cell(0, 1), "10");
    EXPECT_EQ(cell(4, 3), "-3");
}

// Two identical centred configurations with "Keep size" and no turn to the
// major axis come back as they were, every digit typed kept: the written
// texts show the format. Where a coordinate is tiny beside the others, the
// fit's rounding (about 1e-15 of the configuration's size) shows in its last
// digits, so only its leading digits and its exponent are read ("..." stands
// for the digits not read).
TEST_F(ProcrustesWindow, WritesFifteenSignificantDigitsInTheLocalesFormat) {
    const auto matches = [](const std::string &text, const std::string &pattern) {
        const std::size_t dots = pattern.find("...");
        if (dots == std::string::npos)
            return text == pattern;
        const std::string head = pattern.substr(0, dots), tail = pattern.substr(dots + 3);
        return text.size() >= head.size() + tail.size() && text.compare(0, head.size(), head) == 0 &&
               text.compare(text.size() - tail.size(), tail.size(), tail) == 0 &&
               text.size() - head.size() - tail.size() <= 15 - 9; // 15 significant digits at most
    };
    struct Case {
        char separator;
        const char *x, *y;
        Strings written;
    } cases[] = {
        {'.', "0.123456789", "0.5", {"0.123456789", "0.5", "-0.123456789", "-0.5"}},
        {',', "0,123456789", "0,5", {"0,123456789", "0,5", "-0,123456789", "-0,5"}},
        {'.', "0.0000151234567", "2", {"1.51234567...E-05", "2", "-1.51234567...E-05", "-2"}},
    };
    for (const Case &c : cases) {
        Separator sep(c.separator);
        const std::string mx = std::string("-") + c.x, my = std::string("-") + c.y;
        lay({{"-", "x1", {c.x, c.x}}, {"-", "y1", {c.y, c.y}}, {"-", "x2", {mx, mx}}, {"-", "y2", {my, my}}});
        TprocrustesForm *w = open();
        ASSERT_NE(w, nullptr);
        w->majorCheck->setChecked(false);
        w->rescaleCheck->setChecked(true);
        Tdialogrecorder rec;
        ok(w);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_TRUE(matches(cell(col, r), c.written[static_cast<std::size_t>(col)]))
                    << cell(col, r) << " for " << c.written[static_cast<std::size_t>(col)] << ", row " << r;
    }
}

TEST_F(ProcrustesWindow, ThreeDimensionsFromTheRadioButton) {
    // Two tetrahedra, the second turned by 90 degrees about z and doubled.
    lay({{"-", "x1", {"0", "0"}}, {"-", "y1", {"0", "0"}}, {"-", "z1", {"0", "0"}},
         {"-", "x2", {"1", "0"}}, {"-", "y2", {"0", "2"}}, {"-", "z2", {"0", "0"}},
         {"-", "x3", {"0", "-4"}}, {"-", "y3", {"2", "0"}}, {"-", "z3", {"0", "0"}},
         {"-", "x4", {"0", "0"}}, {"-", "y4", {"0", "0"}}, {"-", "z4", {"3", "6"}}});
    TprocrustesForm *w = open();
    ASSERT_NE(w, nullptr);
    w->Radio3D->setChecked(true);
    Tdialogrecorder rec;
    ok(w);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    for (int c = 0; c < 12; ++c)
        EXPECT_NEAR(value(c, 1), value(c, 0), 2e-6) << c;
    EXPECT_TRUE(form->dirty());
}

TEST_F(ProcrustesWindow, RefusalsWriteNothingAndOkStillCloses) {
    struct Case {
        const char *name;
        std::vector<Tcol> cols;
        bool threed;
        const char *message;
    } cases[] = {
        {"five columns", {{"-", "a", {"1", "2"}}, {"-", "b", {"3", "1"}}, {"-", "c", {"0", "5"}},
                          {"-", "d", {"2", "2"}}, {"-", "e", {"7", "1"}}}, false, "Wrong number of columns"},
        {"four columns in 3D", {{"-", "a", {"1", "2"}}, {"-", "b", {"3", "1"}}, {"-", "c", {"0", "5"}},
                                {"-", "d", {"2", "2"}}}, true, "Wrong number of columns"},
        {"a missing cell", {{"-", "a", {"1", "2"}}, {"-", "b", {"3", "?"}}, {"-", "c", {"0", "5"}},
                            {"-", "d", {"2", "2"}}}, false, "Missing values not allowed (row S2)"},
        {"a collapsed specimen", {{"-", "a", {"1", "2"}}, {"-", "b", {"3", "2"}}, {"-", "c", {"0", "2"}},
                                  {"-", "d", {"2", "2"}}}, false, "Zero centroid size (row S2)"},
    };
    for (const Case &c : cases) {
        lay(c.cols);
        const auto before = form->sheet.cell(firstdatacol, firstdatarow);
        const std::size_t undosteps = form->live().history().size();
        TprocrustesForm *w = open();
        ASSERT_NE(w, nullptr) << c.name;
        w->Radio3D->setChecked(c.threed);
        w->addsizeCheck->setChecked(true);
        const QPointer<TprocrustesForm> window(w);
        Tdialogrecorder rec;
        ok(w);
        EXPECT_EQ(rec.errors(), Strings{c.message}) << c.name;
        EXPECT_TRUE(!window || !window->isVisible()) << c.name << ": OK closes the window";
        EXPECT_EQ(form->sheet.cell(firstdatacol, colnamerow), "a") << c.name << ": no size column";
        EXPECT_EQ(form->sheet.cell(firstdatacol, firstdatarow), before);
        EXPECT_FALSE(form->dirty()) << c.name;
        EXPECT_EQ(form->live().history().size(), undosteps) << c.name;
    }
}

TEST_F(ProcrustesWindow, WritesNothingWhenTheRowsLeftTheSheetMeanwhile) {
    std::vector<Tcol> cols{{"-", "x1", {}}, {"-", "y1", {}}, {"-", "x2", {}}, {"-", "y2", {}}, {"-", "x3", {}}, {"-", "y3", {}}};
    for (const auto &t : triangles)
        for (int c = 0; c < 6; ++c)
            cols[static_cast<std::size_t>(c)].cells.push_back(floattostr(t[static_cast<std::size_t>(c)]));
    lay(cols);
    TprocrustesForm *w = open();
    ASSERT_NE(w, nullptr);
    w->addsizeCheck->setChecked(true);
    const int colsbefore = form->sheet.colcount();
    draftof(*form)->setrowcount(firstdatarow + 2); // the last two specimens deleted
    marksaved(*form);
    Tdialogrecorder rec;
    ok(w);
    // The sheet changed since the window read it: refused as a whole.
    EXPECT_EQ(rec.errors(), Strings{"The sheet changed since this window read it: its cells changed, so nothing was "
                                    "written. Choose Transform > Landmarks > Procrustes (2D+3D) again to read the "
                                    "selection as it is now."});
    EXPECT_EQ(form->sheet.colcount(), colsbefore) << "no size column inserted";
    EXPECT_EQ(cell(0, 1), "10");
    EXPECT_FALSE(form->dirty());
}

TEST_F(ProcrustesWindow, NoWindowWithoutASelection) {
    selectcells(firstdatacol + 5, firstdatarow + 5, firstdatacol + 6, firstdatarow + 6);
    Tdialogrecorder rec;
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(rec.errors(), Strings{"No data selected"});
}

} // namespace
