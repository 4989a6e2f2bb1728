// What the two window test files of the Unitary Associations results share:
// the window on a five-section run worked by hand, and a result grid as rows
// of texts.
#pragma once

#include <QApplication>
#include <QTabWidget>

#include <string>
#include <tuple>
#include <vector>

#include "platform/resultgrid.h"
#include "stratigraphy/unitaryUnit.h"
#include "support/analysiswindowfixture.h"

using Trows = std::vector<std::vector<std::string>>;

// Walks row by row, though cells takes the column first, so the result compares directly with a
// table written out in a test. Row 0 counts as a row, so titles are compared too; a grid without
// rows gives an empty Trows.
inline Trows gridrows(const Tresultgrid &g) {
    Trows out;
    for (int r = 0; r < g.rowcount(); ++r) {
        out.emplace_back();
        for (int c = 0; c < g.colcount(); ++c)
            out.back().push_back(g.cells(c, r));
    }
    return out;
}

class UnitaryFiveSectionsFixture : public AnalysisWindowFixture<TunitaryForm> {
  protected:
    UnitaryFiveSectionsFixture() : AnalysisWindowFixture("MenuItemUA") {}

    // Five sections of eight samples and four taxa, selected and computed.
    TunitaryForm *openfive() {
        // One digit per taxon, A to D: "1100" for c1 means A and B are present. Samples of one
        // section stay on adjacent rows, since a section name that comes back later counts as a
        // further section.
        const std::vector<std::tuple<const char *, const char *, const char *>> rows = {
            {"a1", "S1", "1000"}, {"a2", "S1", "0010"}, {"b1", "S2", "0001"}, {"b2", "S2", "0100"},
            {"c1", "S3", "1100"}, {"d1", "S4", "0011"}, {"e1", "S5", "0001"}, {"e2", "S5", "1000"}};
        {
            // The block ends the draft's life before the cells are selected and the window is run.
            Ttestdraft d(*form);
            d->setcell(firstdatacol, typerow, "Group");
            d->setcell(firstdatacol, colnamerow, "Section");
            // The section group fills the first data column, so taxa start one to its right.
            for (int j = 1; j <= 4; ++j)
                d->setcell(firstdatacol + j, colnamerow, std::string(1, static_cast<char>('A' + j - 1)));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto &[name, section, cells] = rows[i];
                const int row = firstdatarow + static_cast<int>(i);
                d->setcell(namecol, row, name);
                d->setcell(firstdatacol, row, section);
                for (int j = 1; j <= 4; ++j)
                    d->setcell(firstdatacol + j, row, std::string(1, cells[j - 1]));
            }
        }
        // Both corners are inclusive, hence the -1: eight samples end at firstdatarow + 7.
        selectcells(firstdatacol, firstdatarow, firstdatacol + 4, firstdatarow + static_cast<int>(rows.size()) - 1);
        return run();
    }

    static void show(TunitaryForm &w, TunitaryForm::Tmaintab main, QWidget *page) {
        w.maintabs()->setCurrentIndex(main);
        // The page must belong to the sub-tabs of main, as setCurrentWidget cannot switch to a
        // foreign one.
        w.subtabs(main)->setCurrentWidget(page);
        QApplication::processEvents();
    }
};
