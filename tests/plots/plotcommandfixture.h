// A main window for the plot windows' tests: cells typed column by column,
// the Plot menu's commands run as the user runs them, and the graph's
// objects looked up by kind.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenuBar>

#include <vector>

#include "graph/graphUnit.h"
#include "frames/plotframe.h"
#include "graph/graphprefUnit.h"
#include "plotidle.h"
#include "support/mainformfixture.h"

class PlotWindow : public MainFormFixture {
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

    // A column of the sheet from column 4 on: its name and its cells ("" empty).
    void column(int col, const char *name, const std::vector<const char *> &cells) {
        type(col, colnamerow, name);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (*cells[i])
                type(col, firstdatarow + static_cast<int>(i), cells[i]);
    }
    void selectcolumns(int c0, int c1, int rows) { selectcells(c0, firstdatarow, c1, firstdatarow + rows - 1); }

    // The menu command of that name; the window of class W it opened or
    // re-ran, visible or not, or nullptr.
    template <class W> W *run(const char *menuname) {
        QAction *item = form->menuBar()->findChild<QAction *>(QString::fromLatin1(menuname));
        if (!item || !item->isEnabled())
            return nullptr;
        item->trigger();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<W *>(w)) {
                // Its numbers may be built off the user-interface thread.
                if (auto *p = dynamic_cast<Tplotframe *>(w))
                    EXPECT_TRUE(waitidle(*p));
                return f;
            }
        return nullptr;
    }

    static std::vector<const grobject *> objects(const grcontext &g, otype kind) {
        std::vector<const grobject *> out;
        for (const grobject &o : g.grobjects)
            if (o.otyp == kind)
                out.push_back(&o);
        return out;
    }
    static int count(const grcontext &g, otype kind) { return static_cast<int>(objects(g, kind).size()); }
};
