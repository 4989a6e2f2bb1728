// A fresh main window per test, with shorthands to reach sheet cells through
// the view's model, as the user's typing does.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

#include "app/mainUnit.h"
#include "app/sheetgrid.h"

class MainFormFixture : public ::testing::Test {
  protected:
    void SetUp() override { form = std::make_unique<TmainForm>(); }
    void TearDown() override {
        form->dirtyflag = false; // no close question while tearing down
        form.reset();
    }

    QAbstractItemModel &model() { return *form->MainGrid->model(); }
    // The model index of sheet cell (col, row).
    QModelIndex at(int col, int row) { return model().index(row - 1, col - 1); }
    // Types a text into a cell as the cell editor would.
    void type(int col, int row, const char *text) { model().setData(at(col, row), QString::fromUtf8(text)); }
    void selectcells(int c0, int r0, int c1, int r1) {
        form->MainGrid->selectionModel()->select(QItemSelection(at(c0, r0), at(c1, r1)),
                                                 QItemSelectionModel::ClearAndSelect);
    }

    std::unique_ptr<TmainForm> form;
};

// Runs a menu command as a sweep does: a modal window it opens is closed
// at once, so no command holds up the test.
inline void triggerclosingmodals(QAction &action) {
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    action.trigger();
    QApplication::processEvents();
}

// Deletes the top-level windows for which which(window) holds. Guarded: a
// window takes its own top-level children (its help windows) along.
template <class F> void deletewindows(F which) {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows.emplace_back(w);
    for (const QPointer<QWidget> &w : windows)
        if (w && which(w.data()))
            delete w.data();
}
