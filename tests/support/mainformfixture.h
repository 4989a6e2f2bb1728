// A fresh main window per test, with shorthands to reach sheet cells through
// the view's model, as the user's typing does, and to change the sheet a test
// starts from by the road every command takes.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/mainUnit.h"
#include "app/sheetgrid.h"

// A change of the main window's sheet made by a test, by the road every
// command takes: the writes go to a draft, which becomes the sheet as one
// undo step when commit() runs or the object ends (for a temporary, at the
// end of its statement: draftof(*form)->setcell(4, 3, "x");). A sheet that was
// saved counts as saved still, as though the sheet set up were its file's.
class Ttestdraft {
  public:
    explicit Ttestdraft(TmainForm &form) : form_(form), draft_(form.live().draft()) {}
    ~Ttestdraft() noexcept(false) {
        if (std::uncaught_exceptions() == 0)
            commit();
    }
    Ttestdraft(const Ttestdraft &) = delete;
    Ttestdraft &operator=(const Ttestdraft &) = delete;
    Tsheet *operator->() { return &draft_.work(); }
    Tsheet &operator*() { return draft_.work(); }
    void commit() {
        if (done_)
            return;
        done_ = true;
        const bool saved = !form_.dirty();
        if (form_.live().commit(draft_, false, Tundoview{1, 1}) != Tlivesheet::Trefusal::none) {
            ADD_FAILURE() << "the test's change of the sheet was refused";
            return;
        }
        if (saved)
            form_.live().marksaved(form_.pathname());
    }

  private:
    TmainForm &form_;
    Tlivesheet::Tdraft draft_;
    bool done_ = false;
};
inline Ttestdraft draftof(TmainForm &form) { return Ttestdraft(form); }

// The sheet counts as saved, as after File > Save.
inline void marksaved(TmainForm &form) { form.live().marksaved(form.pathname()); }
// The sheet's file becomes `path` and the sheet counts as saved in it, as
// after File > Save as.
inline void nameas(TmainForm &form, const std::string &path) {
    form.live().marksaved(path);
    form.updatecaption();
}

class MainFormFixture : public ::testing::Test {
  protected:
    void SetUp() override { form = std::make_unique<TmainForm>(); }
    void TearDown() override {
        marksaved(*form); // no close question while tearing down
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

// The newest top-level window of type T, or nullptr.
template <class T> T *findwindow() {
    T *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<T *>(w))
            found = f;
    return found;
}

// A small sheet that every kind of command can work on: a Group column A
// ("a" and "b") and four number columns B..E on the data rows up to 8, each
// row named "s" and its number.
inline void laygroupsandnumbers(Tsheet &sheet) {
    sheet.setcell(4, typerow, "Group");
    const char *names[] = {"A", "B", "C", "D", "E"};
    for (int c = 4; c < 9; ++c)
        sheet.setcell(c, colnamerow, names[c - 4]);
    for (int r = firstdatarow; r < 9; ++r) {
        sheet.setcell(namecol, r, "s" + std::to_string(r));
        sheet.setcell(4, r, r % 2 == 0 ? "a" : "b");
        sheet.setcell(5, r, std::to_string(r) + ".5");
        sheet.setcell(6, r, std::to_string(r * r % 7 + 1));
        sheet.setcell(7, r, std::to_string(r % 3 + 2));
        sheet.setcell(8, r, std::to_string(r * 3 % 5 + 1));
    }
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
