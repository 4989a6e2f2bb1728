// Geometry > "Map coordinate transformation" as the user reaches it: the
// window opens on the first format both sides and converts only on
// "Convert"; degrees to degree-minute formats and UTM, a southern UTM row,
// Svalbard's zones, missing cells, the messages that keep the table, Copy
// and Help. The sheet is only read. With ZORV_SCREENSHOTS set to a folder,
// the window with its UTM table is saved there. Grid numbers from pyproj as in
// gen_geomap_reference.py.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "spatial/coordtrans.h"
#include "spatial/coordtransUnit.h"
#include "support/analysiswindowfixture.h"
#include "support/pathologicalsheet.h"

namespace {

using Trow = std::vector<std::string>;

// With ZORV_SCREENSHOTS set to a folder, the window as drawn is kept there.
void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

class CoordtransWindowTest : public AnalysisWindowFixture<TcoordtransForm> {
  protected:
    CoordtransWindowTest() : AnalysisWindowFixture("MenuItemCoordtrans") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    // Row r of the result table, the row name included.
    static Trow row(const TcoordtransForm &w, int r) {
        Trow v;
        for (int c = 0; c < w.outGrid->colcount(); ++c)
            v.push_back(w.outGrid->cells(c, r));
        return v;
    }
    static void convert(TcoordtransForm &w, int from, int to) {
        w.fromListBox->setCurrentRow(from);
        w.toListBox->setCurrentRow(to);
        w.goButton->click();
        EXPECT_TRUE(waitidle(w));
    }
};

TEST_F(CoordtransWindowTest, TheRoadToDegreesMinutesAndUtm) {
    Tdialogrecorder rec;
    table({{"59.5", "18.25"}, {"60", "5"}, {"-10.5125", "-0.5"}});
    marksaved(*form);
    TcoordtransForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Map coordinate transformation");
    ASSERT_EQ(w->fromListBox->count(), 8);
    EXPECT_EQ(w->toListBox->item(7)->text(), "Sweden (RT90)");
    EXPECT_EQ(w->fromListBox->currentRow(), 0);
    EXPECT_EQ(w->toListBox->currentRow(), 0);
    EXPECT_EQ(w->goButton->text(), "Convert");
    // Nothing converted before "Convert".
    EXPECT_EQ(w->outGrid->rowcount(), 0);

    convert(*w, 0, 1);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(row(*w, 0), (Trow{"", "Lat deg", "Lat min", "Lon deg", "Lon min"}));
    EXPECT_EQ(row(*w, 1), (Trow{"r1", "59", "30", "18", "15"}));
    EXPECT_EQ(row(*w, 3), (Trow{"r3", "-10", "-30.75", "0", "-30"}));
    convert(*w, 0, 2);
    EXPECT_EQ(row(*w, 0), (Trow{"", "Lat deg", "Lat min", "Lat sec", "Lon deg", "Lon min", "Lon sec"}));
    EXPECT_EQ(row(*w, 1), (Trow{"r1", "59", "30", "0", "18", "15", "0"}));
    EXPECT_EQ(row(*w, 3), (Trow{"r3", "-10", "-30", "-45", "0", "-30", "0"}));
    // 60 N 5 E: zone 32 on WGS84 (Norway), 31 on NAD27 (pyproj zone 32
    // WGS84 276979.926401, 6658157.202407; zone 31 clrk66 611548.378604,
    // 6652890.936680).
    convert(*w, 0, 4);
    EXPECT_EQ(row(*w, 0), (Trow{"", "Easting (m)", "Northing (m)", "Zone"}));
    EXPECT_EQ(row(*w, 2), (Trow{"r2", "276979.93", "6658157.20", "32N"}));
    EXPECT_EQ(row(*w, 3)[3], "30S");
    convert(*w, 0, 5);
    EXPECT_EQ(row(*w, 2), (Trow{"r2", "611548.38", "6652890.94", "31N"}));
    keep(*w, "coordtrans-utm.png");
    EXPECT_EQ(w->outGrid->colcount(), 4);
    EXPECT_EQ(w->outGrid->rowcount(), 4);
    // The sheet is only read.
    EXPECT_FALSE(form->dirty());
    EXPECT_EQ(form->sheet.cell(firstdatacol, firstdatarow), "59.5");
    expectcopyandhelp(*w, *w->outGrid, "coordtrans.html");
}

// Degree-minute rows written by the window read back through the window.
TEST_F(CoordtransWindowTest, NegativeValuesRoundTripThroughBothDegreeMinuteFormats) {
    table({{"-10.5", "-0.5"}, {"-33.8675", "-151.2"}, {"-0.0001", "179.99"}});
    TcoordtransForm *w = run();
    ASSERT_NE(w, nullptr);
    for (int f : {1, 2}) {
        convert(*w, 0, f);
        const int n = w->outGrid->colcount() - 1;
        std::vector<std::vector<const char *>> rows;
        std::vector<Trow> texts;
        for (int r = 1; r <= 3; ++r) {
            const Trow cells = row(*w, r);
            texts.emplace_back(cells.begin() + 1, cells.end());
        }
        for (const Trow &t : texts) {
            rows.emplace_back();
            for (const std::string &s : t)
                rows.back().push_back(s.c_str());
        }
        table(rows, firstdatacol + 3);
        run();
        convert(*w, f, 0);
        EXPECT_EQ(row(*w, 1), (Trow{"r1", "-10.5", "-0.5"})) << n;
        EXPECT_EQ(row(*w, 2), (Trow{"r2", "-33.8675", "-151.2"})) << n;
        EXPECT_EQ(row(*w, 3), (Trow{"r3", "-0.0001", "179.99"})) << n;
        table({{"-10.5", "-0.5"}, {"-33.8675", "-151.2"}, {"-0.0001", "179.99"}});
        run();
    }
}

// A UTM row with zone -33 is southern (pyproj zone 33 south intl at 500000,
// 6200000: -34.34076777180445, 15); Svalbard from ED50 to NAD83 moves from
// zone 31 to 32 (pyproj zone 32 GRS80 at 78 N 8 E: 476791.261921,
// 8658567.699772); missing cells and zones outside 1..60 give empty cells;
// the same format both sides rewrites the numbers.
TEST_F(CoordtransWindowTest, UtmRows) {
    Tdialogrecorder rec;
    table({{"500000", "6200000", "-33"}, {"615920.665433868", "8663571.94439346", "31"}, {"500000", "?", "32"},
           {"500000", "6650000", "0"}, {"500000", "6650000", "61"}});
    TcoordtransForm *w = run();
    ASSERT_NE(w, nullptr);
    convert(*w, 3, 0);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(row(*w, 1), (Trow{"r1", "-34.3407678", "15"}));
    for (int r = 3; r <= 5; ++r)
        EXPECT_EQ(row(*w, r), (Trow{"r" + std::to_string(r), "", ""}));
    convert(*w, 3, 6);
    EXPECT_EQ(row(*w, 2), (Trow{"r2", "476791.26", "8658567.70", "32N"}));
    convert(*w, 3, 3);
    EXPECT_EQ(row(*w, 1), (Trow{"r1", "500000.00", "6200000.00", "33S"}));
    EXPECT_EQ(row(*w, 2), (Trow{"r2", "615920.67", "8663571.94", "31N"}));
    EXPECT_EQ(row(*w, 3), (Trow{"r3", "", "", ""}));
}

// The messages: too few columns keeps the window closed; no format
// selected, or a source of another width, keeps the table.
TEST_F(CoordtransWindowTest, Messages) {
    Tdialogrecorder rec;
    table({{"59.5"}, {"60"}});
    TcoordtransForm *w = run();
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least two columns required"});

    table({{"59.5", "18.25"}});
    w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    convert(*w, 0, 1);
    const Trow before = row(*w, 1);
    convert(*w, 3, 0);
    EXPECT_EQ(rec.errors().back(), "Incorrect number of input columns; expected 3");
    EXPECT_EQ(row(*w, 1), before);
    convert(*w, 2, 0);
    EXPECT_EQ(rec.errors().back(), "Incorrect number of input columns; expected 6");
    w->fromListBox->setCurrentRow(0);
    w->toListBox->clearSelection();
    w->goButton->click();
    EXPECT_EQ(rec.errors().back(), "Please select source and target formats");
    EXPECT_EQ(row(*w, 1), before);
    EXPECT_EQ(rec.errors().size(), 4u);
    // A refused new selection leaves the window on its earlier one.
    table({{"1"}, {"2"}}, firstdatacol + 4);
    run();
    EXPECT_EQ(rec.errors().back(), "At least two columns required");
    EXPECT_TRUE(w->isVisible());
    convert(*w, 0, 2);
    EXPECT_EQ(row(*w, 1), (Trow{"r1", "59", "30", "0", "18", "15", "0"}));
}

// Every pair of formats over the pathological sheet's columns (missing
// cells, huge values, zones that are no zones): a table of numbers, empty
// cells or "NA", never NaN or infinity written out.
TEST_F(CoordtransWindowTest, PathologicalColumnsInEveryFormat) {
    fillpathological(*draftof(*form));
    column(firstdatacol + 7, "More", {"-1", "0", "1e300", "?", "7", "-2e300"});
    Tdialogrecorder rec;
    // Selections of 2, 3, 4 and 6 numeric columns (the text and group
    // columns are left out by the extraction).
    const std::pair<int, int> widths[] = {{2, 6}, {3, 4}, {4, 3}, {6, 0}};
    for (auto [width, left] : widths) {
        selectcells(firstdatacol + left, firstdatarow, firstdatacol + 7, firstdatarow + pathologicalrows - 1);
        TcoordtransForm *w = run();
        ASSERT_NE(w, nullptr);
        for (const Tcoordformatrow &from : coordformats()) {
            if (from.columns != width)
                continue;
            for (int to = 0; to < 8; ++to) {
                convert(*w, static_cast<int>(from.format), to);
                ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
                for (int r = 1; r < w->outGrid->rowcount(); ++r)
                    for (int c = 1; c < w->outGrid->colcount(); ++c) {
                        const std::string cell = w->outGrid->cells(c, r);
                        EXPECT_EQ(cell.find("NAN"), std::string::npos) << from.listtext << " " << to << " " << cell;
                        EXPECT_EQ(cell.find("INF"), std::string::npos) << from.listtext << " " << to << " " << cell;
                    }
            }
        }
    }
}

} // namespace
