// A main window whose sheet the test fills, with the Plot menu's windows
// opened as the menu opens them and deleted after each test.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenuBar>

#include <initializer_list>
#include <string>
#include <vector>

#include "frames/plotframe.h"
#include "graph/graphprefUnit.h"
#include "graph/graphUnit.h"
#include "plotidle.h"
#include "sheet/sheet.h"
#include "support/mainformfixture.h"

class PlotWindowTest : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        installgraphprefs();
    }
    void TearDown() override {
        deletewindows([](QWidget *w) { return dynamic_cast<Tplotframe *>(w) != nullptr; });
        MainFormFixture::TearDown();
        setgraphprefsfactory(nullptr);
    }

    // Data column j (1 = the first data column) with its name and cells from
    // the first data row on.
    void column(int j, const char *name, std::initializer_list<const char *> cells) {
        const int col = firstdatacol + j - 1;
        Ttestdraft d(*form);
        d->setcell(col, colnamerow, name);
        int row = firstdatarow;
        for (const char *c : cells)
            d->setcell(col, row++, c);
    }
    // Row names, row colours or row symbols from the first data row on.
    void rows(int col, std::initializer_list<const char *> cells) {
        Ttestdraft d(*form);
        int row = firstdatarow;
        for (const char *c : cells)
            d->setcell(col, row++, c);
    }
    // Selects data columns first..last, rows 1..count.
    void select(int first, int last, int count) {
        selectcells(firstdatacol + first - 1, firstdatarow, firstdatacol + last - 1, firstdatarow + count - 1);
    }

    // Runs the menu item and returns its window of type W, or nullptr, once
    // the window's task (the numbers or the scene it builds off the
    // user-interface thread) has handed back.
    template <class W> W *open(const char *item) {
        QAction *a = form->menuBar()->findChild<QAction *>(QString::fromLatin1(item));
        if (!a || !a->isEnabled())
            return nullptr;
        a->trigger();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = dynamic_cast<W *>(w)) {
                EXPECT_TRUE(waitidle(*found));
                return found;
            }
        return nullptr;
    }

};

// The objects of one kind, in the order they were added.
inline std::vector<const grobject *> objects(const grcontext &g, otype kind) {
    std::vector<const grobject *> out;
    for (const grobject &o : g.grobjects)
        if (o.otyp == kind)
            out.push_back(&o);
    return out;
}
