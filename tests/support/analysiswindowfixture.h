// A main window for the analysis windows' tests: cells written column by
// column, the window's menu command run as the user runs it, and the windows
// of the class deleted after each test.
#pragma once

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "graph/graphUnit.h"
#include "platform/helpUnit.h"
#include "platform/resultgrid.h"
#include "support/mainformfixture.h"
#include "support/manualfolder.h"

// Serves events until the window's computation has handed back; false when
// it is still busy after five minutes. The bound only turns a hang into a
// failure: a bootstrap under the sanitizers on a busy two-core machine takes
// well over a minute.
inline bool waitidle(const Tanalysisframe &w) {
    QElapsedTimer t;
    t.start();
    while (w.processing && t.elapsed() < 300000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return !w.processing;
}

// Serves events (freeing closed windows, as the program's event loop does)
// until a window closed while it computed is gone, its computation having
// let go of it; false when it is still there after five minutes.
template <class W> bool waitgone(const QPointer<W> &w) {
    QElapsedTimer t;
    t.start();
    while (w && t.elapsed() < 300000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return w.isNull();
}

template <class W> class AnalysisWindowFixture : public MainFormFixture {
  protected:
    explicit AnalysisWindowFixture(const char *menuitem) : menuitem_(menuitem) {}

    void TearDown() override {
        deletewindows([](QWidget *w) { return dynamic_cast<W *>(w) != nullptr; });
        MainFormFixture::TearDown();
    }

    // Column `col` named `name` (of the given type, if any) with the given
    // cells from the first data row.
    void column(int col, const char *name, const std::vector<const char *> &cells, const char *type = nullptr) {
        Ttestdraft d(*form);
        d->setcell(col, colnamerow, name);
        if (type)
            d->setcell(col, typerow, type);
        for (std::size_t i = 0; i < cells.size(); ++i)
            d->setcell(col, firstdatarow + static_cast<int>(i), cells[i]);
    }

    // A block of rows from column `col0` on, its columns named c1, c2, ..
    // and its rows r1, r2, ..; the block selected.
    void table(const std::vector<std::vector<const char *>> &rows, int col0 = firstdatacol) {
        for (std::size_t j = 0; j < rows[0].size(); ++j) {
            std::vector<const char *> cells;
            for (const auto &r : rows)
                cells.push_back(r[j]);
            column(col0 + static_cast<int>(j), ("c" + std::to_string(j + 1)).c_str(), cells);
        }
        {
            Ttestdraft d(*form);
            for (std::size_t i = 0; i < rows.size(); ++i)
                d->setcell(namecol, firstdatarow + static_cast<int>(i), "r" + std::to_string(i + 1));
        }
        selectcells(col0, firstdatarow, col0 - 1 + static_cast<int>(rows[0].size()),
                    firstdatarow + static_cast<int>(rows.size()) - 1);
    }

    // Help opens one help window on the window's manual page.
    static void expecthelp(Tanalysisframe &w, const char *page) {
        Tmanualfolder manual({page});
        w.helpButton->click();
        const auto helps = w.findChildren<ThelpForm *>();
        ASSERT_EQ(helps.size(), 1);
        EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath(page));
    }

    // Copy puts the grid on the clipboard as text; Help as above.
    static void expectcopyandhelp(Tanalysisframe &w, const Tresultgrid &grid, const char *page) {
        QApplication::clipboard()->clear();
        w.copyButton->click();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(grid));
        expecthelp(w, page);
    }

    // Copy on a graph tab puts that graph's bitmap on the clipboard.
    static void expectgraphcopy(Tanalysisframe &w, int tab, int graph) {
        w.TabControl1->setCurrentIndex(tab);
        QApplication::clipboard()->clear();
        w.copyButton->click();
        const QImage got = QApplication::clipboard()->image();
        EXPECT_FALSE(got.isNull());
        EXPECT_EQ(got, w.plot(graph).bitmap.convertToFormat(got.format()));
    }

    // A grid cell's number, read whatever the decimal separator.
    static double cellnumber(const Tresultgrid &g, int col, int row) {
        std::string s = g.cells(col, row);
        for (char &c : s)
            if (c == ',')
                c = '.';
        return std::stod(s);
    }
    // The graph's objects of one kind.
    static int objectcount(const grcontext &g, otype kind) {
        int n = 0;
        for (const auto &o : g.grobjects)
            n += o.otyp == kind;
        return n;
    }
    // The menu command; the window it opened or brought to the front.
    W *run() {
        auto *action = form->findChild<QAction *>(QString::fromLatin1(menuitem_));
        EXPECT_TRUE(action && action->isEnabled()) << menuitem_;
        if (action)
            action->trigger();
        W *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<W *>(w))
                found = f;
        return found;
    }

    // The menu command, then its computation handed back (a window that
    // closed itself at the hand-back freed, and nullptr then).
    W *runidle() {
        const QPointer<W> w = run();
        QElapsedTimer t;
        t.start();
        while (w && w->processing && t.elapsed() < 300000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_FALSE(w && w->processing);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.data();
    }
    // A click on a control that computes, then the computation handed back.
    static void clickidle(W &w, QAbstractButton &b) {
        b.click();
        EXPECT_TRUE(waitidle(w));
    }

  private:
    const char *menuitem_;
};
