// The landmark link editor as the user reaches it from Geometry > Landmarks
// (2D) and (3D): panels built and deleted, landmarks added from the drop-down
// and removed with the Delete key, the links written back on every way of
// closing (marking the sheet changed only when they changed), kept in the data
// file, and shown again by the next opening.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

#include <functional>
#include <string>
#include <vector>

#include "morphometrics/landlink3dUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/helpUnit.h"
#include "platform/listeditor.h"
#include "support/filefixture.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"

namespace {

using Links = std::vector<std::vector<int>>;
using Strings = std::vector<std::string>;
using landlink::Tcpanel;

Tlandlink3dForm *findeditor() {
    Tlandlink3dForm *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<Tlandlink3dForm *>(w))
            found = f;
    return found;
}

// Opens the panel's drop-down list, moves to the landmark's entry and takes it
// with Enter, as the user does; the entry already shown counts again.
void pick(Tcpanel *panel, int landmark) {
    QComboBox *box = panel->addpointCombo;
    box->showPopup();
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(box->model()->index(landmark - 1, 0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    box->hidePopup();
}

// Selects the item at row and presses Delete in the list editor.
void deleteitem(Tcpanel *panel, int row) {
    panel->listeditor->setCurrentRow(row);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(panel->listeditor, &del);
}

Strings texts(const Tlisteditor *e) {
    Strings s;
    for (int i = 0; i < e->count(); ++i)
        s.push_back(e->item(i)->text().toStdString());
    return s;
}

Strings combotexts(const QComboBox *box) {
    Strings s;
    for (int i = 0; i < box->count(); ++i)
        s.push_back(box->itemText(i).toStdString());
    return s;
}

Strings numbers(int k) {
    Strings s;
    for (int i = 1; i <= k; ++i)
        s.push_back(std::to_string(i));
    return s;
}

// What the panels show, one list of tags per panel.
Links shown(const Tlandlink3dForm *w) {
    Links l;
    for (const Tcpanel *p : w->cpanels)
        l.push_back(p->listeditor->tags());
    return l;
}

class LandlinkWindowTest : public FileFixture {
  protected:
    void TearDown() override {
        deletewindows([this](QWidget *w) { return dynamic_cast<Tform *>(w) && w != form.get(); });
        FileFixture::TearDown();
    }

    // A block of numbers, `cols` columns by three specimens, selected; the
    // sheet then counts as saved.
    void lay(int cols) {
        if (form->sheet.colcount() < firstdatacol + cols)
            draftof(*form)->setcolcount(firstdatacol + cols);
        for (int c = 0; c < cols; ++c) {
            draftof(*form)->setcell(firstdatacol + c, colnamerow, "C" + std::to_string(c + 1));
            for (int r = 0; r < 3; ++r)
                draftof(*form)->setcell(firstdatacol + c, firstdatarow + r, std::to_string(c + 10 * r));
        }
        for (int r = 0; r < 3; ++r)
            draftof(*form)->setcell(namecol, firstdatarow + r, "S" + std::to_string(r + 1));
        selectcells(firstdatacol, firstdatarow, firstdatacol + cols - 1, firstdatarow + 2);
        marksaved(*form);
    }

    Tlandlink3dForm *run(const char *item) {
        auto *action = form->findChild<QAction *>(QString::fromLatin1(item));
        EXPECT_TRUE(action && action->isEnabled()) << item;
        if (action)
            action->trigger();
        Tlandlink3dForm *w = findeditor();
        return w && w->isVisible() ? w : nullptr;
    }

    // Closing frees the window once the event loop gets to it.
    static void flush() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(LandlinkWindowTest, TheDropDownOffersTheLandmarksOfTheSelection) {
    const struct {
        const char *item;
        int columns, landmarks;
    } cases[] = {
        {"MenuItemLandlink3D", 30, 10},
        {"MenuItemLandlink2D", 30, 15},
        {"MenuItemLandlink3D", 8, 2}, // columns left over are no landmark
    };
    for (const auto &c : cases) {
        lay(c.columns);
        Tdialogrecorder rec;
        Tlandlink3dForm *w = run(c.item);
        ASSERT_NE(w, nullptr) << c.item;
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_EQ(w->windowTitle(), "Edit landmark lines/polygons");
        EXPECT_EQ(w->addButton->text(), "Add line/polygon");
        EXPECT_EQ(w->closeButton->text(), "Update and close");
        EXPECT_EQ(w->helpButton->text(), "Help");
        EXPECT_TRUE(w->cpanels.empty()) << "no links stored yet";
        w->addButton->click();
        ASSERT_EQ(w->cpanels.size(), 1u);
        const Tcpanel *p = w->cpanels[0];
        EXPECT_EQ(p->addpointLabel->text(), "Add landmark");
        EXPECT_EQ(p->deletebutton->text(), "Delete polygon");
        EXPECT_EQ(combotexts(p->addpointCombo), numbers(c.landmarks)) << c.item << " " << c.columns;
        w->close();
        flush();
    }
}

TEST_F(LandlinkWindowTest, PanelsTakeLandmarksAlsoRepeatedAndLoseThemWithDelete) {
    lay(30);
    Tlandlink3dForm *w = run("MenuItemLandlink2D");
    ASSERT_NE(w, nullptr);
    w->addButton->click();
    w->addButton->click();
    ASSERT_EQ(w->cpanels.size(), 2u);
    EXPECT_EQ(w->N, 2);
    Tcpanel *first = w->cpanels[0], *second = w->cpanels[1];
    EXPECT_EQ(first->index, 1);
    EXPECT_EQ(second->index, 2);
    EXPECT_EQ(first->geometry(), QRect(2, 4, 520, 48));
    EXPECT_EQ(second->geometry(), QRect(2, 54, 520, 48));

    for (int landmark : {3, 15, 15, 1})
        pick(first, landmark);
    pick(second, 7);
    pick(second, 8);
    EXPECT_EQ(texts(first->listeditor), (Strings{"3", "15", "15", "1"}));
    EXPECT_EQ(first->listeditor->tags(), (std::vector<int>{3, 15, 15, 1}));
    EXPECT_EQ(second->listeditor->tags(), (std::vector<int>{7, 8}));

    deleteitem(first, 1);
    EXPECT_EQ(first->listeditor->tags(), (std::vector<int>{3, 15, 1}));
    deleteitem(second, 0);
    deleteitem(second, 0);
    EXPECT_EQ(second->listeditor->count(), 0);
    EXPECT_TRUE(form->landmarkpolygons.empty()) << "nothing is stored before the window closes";

    w->closeButton->click();
    flush();
    EXPECT_EQ(findeditor(), nullptr) << "closing frees the window";
    EXPECT_EQ(form->landmarkpolygons, (Links{{3, 15, 1}}));
}

TEST_F(LandlinkWindowTest, DeletingTheSecondOfThreePanelsMovesTheThirdUp) {
    lay(30);
    Tlandlink3dForm *w = run("MenuItemLandlink3D");
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 3; ++i) {
        w->addButton->click();
        for (int landmark = 2 * i + 1; landmark <= 2 * i + 3; ++landmark)
            pick(w->cpanels.back(), landmark);
    }
    QApplication::processEvents();
    keepscreenshot(*w, "landlink_threepanels.png");

    Tcpanel *third = w->cpanels[2];
    w->cpanels[1]->deletebutton->click();
    flush();
    ASSERT_EQ(w->cpanels.size(), 2u);
    EXPECT_EQ(w->N, 2);
    EXPECT_EQ(w->cpanels[1], third);
    EXPECT_EQ(third->index, 2);
    EXPECT_EQ(third->geometry().topLeft(), QPoint(2, 54));
    EXPECT_EQ(shown(w), (Links{{1, 2, 3}, {5, 6, 7}}));

    w->addButton->click();
    ASSERT_EQ(w->cpanels.size(), 3u);
    EXPECT_EQ(w->cpanels[2]->index, 3);
    EXPECT_EQ(w->cpanels[2]->geometry().topLeft(), QPoint(2, 104));
    pick(w->cpanels[2], 10);
    pick(w->cpanels[2], 4);
    w->close();
    flush();
    EXPECT_EQ(form->landmarkpolygons, (Links{{1, 2, 3}, {5, 6, 7}, {10, 4}}));
}

// Every way of closing writes the panels back, without the ones of fewer than
// two landmarks; the sheet counts as changed exactly when the links changed,
// so quitting then asks before an edit is lost.
TEST_F(LandlinkWindowTest, ClosingStoresTheLinksAndMarksTheSheetChangedOnlyWhenTheyChanged) {
    using Edit = std::function<void(Tlandlink3dForm *)>;
    const Edit none = [](Tlandlink3dForm *) {};
    const struct {
        const char *name;
        Links stored;
        Edit edit;
        bool titlebar; // closed by the window's own close rather than "Update and close"
        Links links;
        bool changed;
    } cases[] = {
        {"unchanged", {{1, 2, 3}, {4, 5}}, none, false, {{1, 2, 3}, {4, 5}}, false},
        {"unchanged, title bar", {{1, 2, 3}}, none, true, {{1, 2, 3}}, false},
        {"short panels added",
         {{1, 2, 3}},
         [](Tlandlink3dForm *w) {
             w->addButton->click();
             w->addButton->click();
             pick(w->cpanels.back(), 4);
         },
         false,
         {{1, 2, 3}},
         false},
        {"a stored list of one dropped", {{1, 2, 3}, {4}}, none, false, {{1, 2, 3}}, true},
        {"a line added, title bar",
         {},
         [](Tlandlink3dForm *w) {
             w->addButton->click();
             pick(w->cpanels.back(), 2);
             pick(w->cpanels.back(), 5);
         },
         true,
         {{2, 5}},
         true},
        {"a landmark removed", {{1, 2, 3}}, [](Tlandlink3dForm *w) { deleteitem(w->cpanels[0], 2); }, false, {{1, 2}},
         true},
        {"the only panel deleted", {{1, 2}}, [](Tlandlink3dForm *w) { w->cpanels[0]->deletebutton->click(); }, false,
         {}, true},
    };
    lay(12);
    for (const auto &c : cases) {
        form->landmarkpolygons = c.stored;
        marksaved(*form);
        Tlandlink3dForm *w = run("MenuItemLandlink2D");
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(shown(w), c.stored) << c.name;
        c.edit(w);
        if (c.titlebar)
            w->close();
        else
            w->closeButton->click();
        flush();
        EXPECT_EQ(findeditor(), nullptr) << c.name;
        EXPECT_EQ(form->landmarkpolygons, c.links) << c.name;
        EXPECT_EQ(form->dirty(), c.changed) << c.name;
    }
}

// The links go into the data file and come back with it; the editor then
// shows them as stored, a landmark beyond this selection's count included,
// while offering only the landmarks the selection has.
TEST_F(LandlinkWindowTest, LinksSurviveSavingAndReopeningTheFile) {
    lay(20);
    Tlandlink3dForm *w = run("MenuItemLandlink2D");
    ASSERT_NE(w, nullptr);
    w->addButton->click();
    for (int landmark : {2, 9, 4})
        pick(w->cpanels.back(), landmark);
    w->addButton->click();
    for (int landmark : {1, 10})
        pick(w->cpanels.back(), landmark);
    w->close();
    flush();
    ASSERT_EQ(form->landmarkpolygons, (Links{{2, 9, 4}, {1, 10}}));
    ASSERT_TRUE(form->dirty());

    Tfiledialogrecorder files;
    Tdialogrecorder rec;
    files.queue(Tfilechoice{path("links.dat"), 1});
    form->MenuSaveClick();
    ASSERT_EQ(files.asked().size(), 1u);
    ASSERT_FALSE(form->dirty());
    form->MenuNewClick();
    form->landmarkpolygons.clear();
    marksaved(*form);
    ASSERT_TRUE(form->openfile(path("links.dat"))) << rec.lasttext();
    EXPECT_EQ(form->landmarkpolygons, (Links{{2, 9, 4}, {1, 10}}));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // 16 of the 20 columns: 8 landmarks.
    selectcells(firstdatacol, firstdatarow, firstdatacol + 15, firstdatarow + 2);
    w = run("MenuItemLandlink2D");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(shown(w), (Links{{2, 9, 4}, {1, 10}}));
    EXPECT_EQ(texts(w->cpanels[0]->listeditor), (Strings{"2", "9", "4"}));
    EXPECT_EQ(texts(w->cpanels[1]->listeditor), (Strings{"1", "10"}));
    EXPECT_EQ(combotexts(w->cpanels[0]->addpointCombo), numbers(8));
    w->close();
    flush();
    EXPECT_EQ(form->landmarkpolygons, (Links{{2, 9, 4}, {1, 10}}));
    EXPECT_FALSE(form->dirty());
}

// The other menu item while the window is open rebuilds it for that
// dimension; what its panels held is kept, not replaced by the stored links.
TEST_F(LandlinkWindowTest, OpeningAgainWhileOpenKeepsTheEdits) {
    lay(30);
    form->landmarkpolygons = {{1, 2}};
    Tlandlink3dForm *w = run("MenuItemLandlink2D");
    ASSERT_NE(w, nullptr);
    pick(w->cpanels[0], 14);
    w->addButton->click();
    pick(w->cpanels.back(), 3);
    pick(w->cpanels.back(), 4);
    ASSERT_EQ(run("MenuItemLandlink3D"), w) << "the one window is reused";
    EXPECT_EQ(shown(w), (Links{{1, 2, 14}, {3, 4}}));
    EXPECT_EQ(combotexts(w->cpanels[0]->addpointCombo), numbers(10));
    w->close();
    flush();
    EXPECT_EQ(form->landmarkpolygons, (Links{{1, 2, 14}, {3, 4}}));
}

// Quitting while the editor is open asks about its links as about any
// unsaved change; declined, the program and the editor stay as they were.
TEST_F(LandlinkWindowTest, QuittingWithTheEditorOpenAsksAboutItsLinks) {
    lay(6);
    Tlandlink3dForm *w = run("MenuItemLandlink2D");
    ASSERT_NE(w, nullptr);
    w->addButton->click();
    pick(w->cpanels[0], 1);
    pick(w->cpanels[0], 3);
    Tdialogrecorder rec;
    rec.queueconfirm(Tanswer::no);
    form->show();
    EXPECT_FALSE(form->close());
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "There are unsaved changes. Do you really want to quit?");
    EXPECT_EQ(form->landmarkpolygons, (Links{{1, 3}}));
    EXPECT_EQ(findeditor(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(shown(w), (Links{{1, 3}}));
}

// A refused selection shows getarray's message and no window; a window that
// is already open keeps its panels.
TEST_F(LandlinkWindowTest, NoDataSelectedShowsNoWindow) {
    form->landmarkpolygons = {{1, 2, 3}};
    for (const char *item : {"MenuItemLandlink2D", "MenuItemLandlink3D"}) {
        Tdialogrecorder rec;
        EXPECT_EQ(run(item), nullptr) << item;
        EXPECT_EQ(rec.errors(), Strings{"No data selected"}) << item;
    }
    EXPECT_EQ(form->landmarkpolygons, (Links{{1, 2, 3}}));
    EXPECT_FALSE(form->dirty());

    lay(6);
    Tlandlink3dForm *w = run("MenuItemLandlink2D");
    ASSERT_NE(w, nullptr);
    w->addButton->click();
    form->MainGrid->selectionModel()->clearSelection();
    Tdialogrecorder rec;
    EXPECT_EQ(run("MenuItemLandlink3D"), w);
    EXPECT_EQ(rec.errors(), Strings{"No data selected"});
    EXPECT_EQ(w->cpanels.size(), 2u);
    EXPECT_EQ(combotexts(w->cpanels[1]->addpointCombo), numbers(3));
}

TEST_F(LandlinkWindowTest, HelpShowsTheManualPage) {
    lay(6);
    Tmanualfolder manual({"landlink.html"});
    Tlandlink3dForm *w = run("MenuItemLandlink3D");
    ASSERT_NE(w, nullptr);
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("landlink.html"));
}

} // namespace
