// Edit > "Row colors/symbols ..." as the user drives it: the menu, the lines
// of the groups, edits with the colour drop-down, the colour picker and the
// symbol list, the image symbols loaded from files, and the sheet it writes,
// with its changed flag and undo.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/rowcolsymUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "sheet/sheetedit.h"
#include "support/mainformfixture.h"

namespace {

class RowColSymTest : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        form->show();
    }
    void TearDown() override {
        delete dialog.data();
        MainFormFixture::TearDown();
    }

    // A group column "G" in column 4 and a data column in column 5, from the
    // first data row on.
    void groups(const std::vector<const char *> &names) {
        {
            Ttestdraft d(*form);
            d->setcell(4, typerow, "Group");
            d->setcell(4, colnamerow, "G");
            d->setcell(5, colnamerow, "V");
            for (std::size_t i = 0; i < names.size(); ++i) {
                const int r = firstdatarow + static_cast<int>(i);
                d->setcell(4, r, names[i]);
                d->setcell(5, r, std::to_string(i + 1));
            }
        }
    }

    // The menu command on the selection of columns c0..c1 of the first n data rows.
    TrowcolsymForm *open(int c0, int c1, int n) {
        selectcells(c0, firstdatarow, c1, firstdatarow + n - 1);
        form->findChild<QAction *>(QStringLiteral("MenuItemColsym"))->trigger();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = dynamic_cast<TrowcolsymForm *>(w))
                dialog = d;
        return dialog;
    }

    QTableWidget &grid() { return *dialog->symGrid; }
    std::string text(int row, int col) { return grid().item(row, col)->text().toStdString(); }

    // Picks `choice` in the drop-down of a cell of the grid, as the user does.
    // The editors closed before are gone first, as the event loop deletes
    // them before the user's next edit: else the drop-down found here could
    // be a closed one, whose choice no view takes.
    void pick(int row, int col, const char *choice) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QModelIndex index = grid().model()->index(row, col);
        grid().setCurrentIndex(index);
        grid().edit(index);
        auto *box = grid().findChild<QComboBox *>(col == 1 ? "colorCombo" : "symbolCombo");
        ASSERT_NE(box, nullptr) << "no drop-down in column " << col;
        const int i = box->findText(QString::fromUtf8(choice));
        ASSERT_GE(i, 0) << choice << " is not in the list";
        box->hidePopup();
        box->setCurrentIndex(i);
        emit grid().itemDelegate()->commitData(box);
        emit grid().itemDelegate()->closeEditor(box);
        QApplication::processEvents();
    }

    // Colour and symbol texts of sheet row r, and the colour cell's colour.
    struct Trowlook {
        std::string color, symbol;
        TAlphaColor cellcolor;
        bool operator==(const Trowlook &) const = default;
    };
    Trowlook look(int r) {
        return {form->sheet.cell(colorcol, r), form->sheet.cell(symbolcol, r), form->sheet.cellcolor(colorcol, r)};
    }
    std::vector<Trowlook> looks(int n) {
        std::vector<Trowlook> v;
        for (int i = 0; i < n; ++i)
            v.push_back(look(firstdatarow + i));
        return v;
    }

    QPointer<TrowcolsymForm> dialog;
};

constexpr TAlphaColor red = 0xFFFF0000u;
constexpr TAlphaColor blue = 0xFF0000FFu;

// One case: the groups of the sheet (nullptr: no group column), the rows'
// symbols before, one line edited, and what the sheet rows look like after.
struct Tcase {
    const char *name;
    std::vector<const char *> groups;
    bool groupselected;
    std::vector<const char *> symbolsbefore;
    std::vector<std::string> lines;      // the grid's group names
    std::vector<std::string> linesymbols; // what the lines show at first
    int editline;
    const char *color;
    const char *symbol;
    std::vector<bool> changed;           // which rows take the line's colour and symbol
};

const Tcase cases[] = {
    {"twogroups", {"a", "b", "a"}, true, {}, {"a", "b"}, {"Dot", "Dot"}, 0, "Red", "Square", {true, false, true}},
    {"nogroupcolumn", {"a", "b", "a"}, false, {}, {"All"}, {"Dot"}, 0, "Blue", "X", {true, true, true}},
    {"mixedsymbols", {"a", "b", "a"}, true, {"Star", "Plus", "X"}, {"a", "b"}, {"Dot", "Plus"}, 1, "Red",
     "Square", {false, true, false}},
    {"samesymbols", {"a", "b", "a"}, true, {"Star", "Plus", "Star"}, {"a", "b"}, {"Star", "Plus"}, 0, "Blue",
     "Diamond", {true, false, true}},
    {"questionmark", {"a", "?", "a", "?"}, true, {}, {"a"}, {"Dot"}, 0, "Red", "Oval", {true, false, true, false}},
};

class RowColSymCases : public RowColSymTest, public ::testing::WithParamInterface<Tcase> {};

TEST_P(RowColSymCases, AnEditWritesTheLinesRowsOnlyAndIsOneUndoStep) {
    const Tcase &c = GetParam();
    const int n = static_cast<int>(c.groups.size());
    groups(c.groups);
    for (std::size_t i = 0; i < c.symbolsbefore.size(); ++i)
        draftof(*form)->setcell(symbolcol, firstdatarow + static_cast<int>(i), c.symbolsbefore[i]);
    Tdialogrecorder rec;
    ASSERT_NE(open(c.groupselected ? 4 : 5, 5, n), nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(grid().rowCount(), static_cast<int>(c.lines.size()));
    for (int l = 0; l < grid().rowCount(); ++l) {
        EXPECT_EQ(text(l, 0), c.lines[static_cast<std::size_t>(l)]);
        EXPECT_EQ(text(l, 1), "Black") << "the rows have no colour of their own, so black";
        EXPECT_EQ(text(l, 2), c.linesymbols[static_cast<std::size_t>(l)]);
    }

    const std::vector<Trowlook> before = looks(n);
    marksaved(*form);
    pick(c.editline, 1, c.color);
    EXPECT_EQ(text(c.editline, 1), c.color);
    EXPECT_EQ(grid().item(c.editline, 1)->background().color(), QColor::fromRgba(std::string(c.color) == "Red" ? red : blue));
    EXPECT_TRUE(form->dirty());
    const std::vector<Trowlook> aftercolor = looks(n);
    marksaved(*form);
    pick(c.editline, 2, c.symbol);
    EXPECT_TRUE(form->dirty());
    const TAlphaColor colour = std::string(c.color) == "Red" ? red : blue;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const Trowlook now = look(firstdatarow + i);
        if (c.changed[static_cast<std::size_t>(i)])
            EXPECT_EQ(now, (Trowlook{c.color, c.symbol, colour}));
        else
            EXPECT_EQ(now, before[static_cast<std::size_t>(i)]) << "a row of another group, or of none, is left alone";
    }
    EXPECT_TRUE(rec.shown().empty());

    // One Undo takes back one edit.
    form->MenuItemUndoClick();
    EXPECT_EQ(looks(n), aftercolor);
    form->MenuItemUndoClick();
    EXPECT_EQ(looks(n), before);
}

INSTANTIATE_TEST_SUITE_P(Groups, RowColSymCases, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RowColSymTest, AGroupOfOneColourShowsItAndThePickerSetsAnyColour) {
    groups({"a", "b"});
    draftof(*form)->setcell(colorcol, firstdatarow, "Green");
    ASSERT_NE(open(4, 5, 2), nullptr);
    EXPECT_EQ(text(0, 1), "Green");
    EXPECT_EQ(grid().item(0, 1)->background().color(), QColor(0, 128, 0));

    // "Alternative color selector": the colour picker instead of the list.
    dialog->colorCheck->setChecked(true);
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<QColorDialog *>(QApplication::activeModalWidget())) {
            d->setCurrentColor(QColor(0x12, 0x34, 0x56));
            d->accept();
        }
    });
    dialog->pickcolor(1);
    EXPECT_EQ(text(1, 1), "#FF123456");
    EXPECT_EQ(form->sheet.cell(colorcol, firstdatarow + 1), "#FF123456");
    EXPECT_EQ(form->sheet.cellcolor(colorcol, firstdatarow + 1), 0xFF123456u);
    EXPECT_EQ(form->sheet.cell(colorcol, firstdatarow), "Green") << "the other group is untouched";
}

// Choosing an entry of the drop-down list ends the edit at once.
TEST_F(RowColSymTest, AChoiceFromTheListIsWrittenAtOnce) {
    groups({"a", "b"});
    ASSERT_NE(open(4, 5, 2), nullptr);
    const QModelIndex index = grid().model()->index(1, 2);
    grid().edit(index);
    QPointer<QComboBox> box = grid().findChild<QComboBox *>("symbolCombo");
    ASSERT_FALSE(box.isNull());
    box->hidePopup();
    const int i = box->findText("Star");
    box->setCurrentIndex(i);
    emit box->activated(i);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->sheet.cell(symbolcol, firstdatarow + 1), "Star");
    EXPECT_EQ(text(1, 2), "Star");
    EXPECT_TRUE(box.isNull()) << "the editor is closed";
}

// The window stays open while the user edits the sheet; rows removed in the
// meantime are not written, and nothing is written outside the sheet (an
// index past its end aborts the checked build): the first edit after the
// change is refused with the reason and the groups are read again from the
// sheet as it is now.
TEST_F(RowColSymTest, RowsDeletedWhileTheWindowIsOpenAreSkipped) {
    groups({"a", "b", "a", "b", "a"});
    ASSERT_NE(open(4, 5, 5), nullptr);
    const int rows = firstdatarow + 2; // the sheet keeps the first two data rows
    draftof(*form)->deleterows(rows, form->sheet.rowcount() - rows);
    ASSERT_EQ(form->sheet.rowcount(), rows);
    const Trowlook b = look(firstdatarow + 1);
    const Trowlook a = look(firstdatarow);
    {
        Tdialogrecorder rec;
        pick(0, 2, "Square");
        EXPECT_EQ(rec.errors(),
                  std::vector<std::string>{"The sheet changed since this window read it: its cells changed, so "
                                           "nothing was written. The groups are read again from the selection: set "
                                           "the colour or symbol again."});
        EXPECT_EQ(look(firstdatarow), a);
        EXPECT_EQ(form->sheet.rowcount(), rows);
    }
    // The lines are the groups of the rows the sheet has now; nothing else changed.
    EXPECT_EQ(grid().rowCount(), 2);
    EXPECT_EQ(form->sheet.rowcount(), rows);
    EXPECT_EQ(look(firstdatarow + 1), b);
}

// After the sheet changed under the window (here sorted by its group
// column), the first edit is refused and the window reads the groups again;
// the user's next edit, right after, lands on the rows of the line edited as
// the sheet holds them now.
TEST_F(RowColSymTest, AnEditRightAfterTheGroupsAreReadAgainLandsOnTheRowsTheyAreNow) {
    groups({"a", "b", "a", "b", "a"});
    ASSERT_NE(open(4, 5, 5), nullptr);
    sortrows(*draftof(*form), 4, true); // rows a a a b b
    const std::vector<Trowlook> before = looks(5);
    {
        Tdialogrecorder rec;
        pick(1, 2, "Square");
        EXPECT_EQ(rec.errors().size(), 1u);
        EXPECT_EQ(looks(5), before);
    }
    ASSERT_EQ(grid().rowCount(), 2);
    ASSERT_EQ(text(1, 0), "b");
    Tdialogrecorder rec;
    pick(1, 2, "Star");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(form->sheet.cell(symbolcol, firstdatarow + i), i < 3 ? before[static_cast<std::size_t>(i)].symbol : "Star")
            << "row " << i;
    EXPECT_EQ(text(1, 2), "Star");
}

TEST_F(RowColSymTest, ARefusedSelectionKeepsTheLinesAndTheMenuReusesTheWindow) {
    groups({"a", "b"});
    ASSERT_NE(open(4, 5, 2), nullptr);
    QPointer<TrowcolsymForm> first = dialog;
    Tdialogrecorder rec;
    selectcells(20, firstdatarow, 21, firstdatarow + 3); // empty cells
    form->findChild<QAction *>(QStringLiteral("MenuItemColsym"))->trigger();
    EXPECT_EQ(rec.lasttext(), "No data selected");
    EXPECT_EQ(grid().rowCount(), 2);
    pick(1, 1, "Red");
    EXPECT_EQ(look(firstdatarow + 1).color, "Red") << "the kept selection is still written";
    ASSERT_NE(open(5, 5, 2), nullptr);
    EXPECT_EQ(dialog.data(), first.data()) << "the same window, on the new selection";
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(text(0, 0), "All");
}

TEST_F(RowColSymTest, CloseFreesTheWindow) {
    groups({"a"});
    ASSERT_NE(open(4, 5, 1), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Row colors/symbols");
    dialog->closeButton->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// ---- Image symbols ------------------------------------------------------------

class ImageSymbolTest : public RowColSymTest {
  protected:
    // A 16 x 16 image of one colour, as a PNG file.
    std::string pngfile(const char *name, QColor colour) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(colour);
        const QString path = dir.filePath(name);
        img.save(path, "PNG");
        return path.toStdString();
    }
    void load(int n, const std::string &path) {
        Tfiledialogrecorder files;
        files.queue(Tfilechoice{path, 1});
        dialog->imageButtons[static_cast<std::size_t>(n)]->click();
        ASSERT_EQ(files.asked().size(), 1u);
        EXPECT_FALSE(files.asked()[0].save);
    }
    // How many pixels of the row header of sheet row r are near `colour`.
    int headerpixels(int r, QColor colour) {
        QHeaderView *h = form->MainGrid->verticalHeader();
        const QImage shot = h->grab().toImage();
        const int y0 = h->sectionViewportPosition(r - 1), y1 = y0 + h->sectionSize(r - 1);
        int count = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, shot.height()); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor p = shot.pixelColor(x, y);
                if (std::abs(p.red() - colour.red()) < 40 && std::abs(p.green() - colour.green()) < 40 &&
                    std::abs(p.blue() - colour.blue()) < 40)
                    ++count;
            }
        return count;
    }

    QTemporaryDir dir;
};

TEST_F(ImageSymbolTest, ALoadedImageChosenForAGroupShowsInItsRowHeaders) {
    groups({"a", "b", "a"});
    ASSERT_NE(open(4, 5, 3), nullptr);
    Tdialogrecorder rec;
    const QColor green(0, 200, 0);
    const std::string path = pngfile("two.png", green);
    load(2, path);
    EXPECT_EQ(form->symbitmapnames[2], path);
    EXPECT_EQ(form->symbitmaps[2].size(), QSize(16, 16));
    EXPECT_FALSE(dialog->imageButtons[2]->icon().isNull()) << "the button shows its image";
    EXPECT_TRUE(dialog->imageButtons[1]->icon().isNull());

    EXPECT_EQ(headerpixels(firstdatarow, green), 0);
    pick(0, 2, "Image 2");
    QApplication::processEvents();
    EXPECT_EQ(form->sheet.cell(symbolcol, firstdatarow), "Image 2");
    EXPECT_GT(headerpixels(firstdatarow, green), 50);
    EXPECT_GT(headerpixels(firstdatarow + 2, green), 50);
    EXPECT_EQ(headerpixels(firstdatarow + 1, green), 0) << "group b keeps its dot";
    EXPECT_TRUE(rec.shown().empty());

    // A second dialog shows the images already loaded.
    delete dialog.data();
    ASSERT_NE(open(4, 5, 3), nullptr);
    EXPECT_FALSE(dialog->imageButtons[2]->icon().isNull());
}

// Files that are no image: the symbol is emptied, its path forgotten, and
// nothing is said. A pipe is never opened (reading it would block).
TEST_F(ImageSymbolTest, AFileThatIsNoImageEmptiesTheSymbolSilently) {
    groups({"a"});
    ASSERT_NE(open(4, 5, 1), nullptr);
    QFile text(dir.filePath("text.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is no picture\n");
    text.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    const std::string fifo = dir.filePath("pipe.png").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string bad[] = {text.fileName().toStdString(), dir.filePath("folder.png").toStdString(), fifo,
                               dir.filePath("missing.png").toStdString()};
    for (const std::string &path : bad) {
        SCOPED_TRACE(path);
        load(3, pngfile("good.png", Qt::red));
        ASSERT_FALSE(form->symbitmapnames[3].empty());
        Tdialogrecorder rec;
        load(3, path);
        EXPECT_TRUE(form->symbitmapnames[3].empty());
        EXPECT_TRUE(form->symbitmaps[3].isNull());
        EXPECT_TRUE(dialog->imageButtons[3]->icon().isNull());
        EXPECT_TRUE(rec.shown().empty());
    }
}

// The data file keeps the image symbols' file names: loading one is a change
// to save, and quitting asks about it.
TEST_F(ImageSymbolTest, ALoadedImageMarksTheSheetUnsaved) {
    groups({"a"});
    ASSERT_NE(open(4, 5, 1), nullptr);
    marksaved(*form);
    load(5, pngfile("five.png", Qt::blue));
    EXPECT_TRUE(form->dirty());
    marksaved(*form);
    Tfiledialogrecorder files; // answers Cancel
    dialog->imageButtons[5]->click();
    EXPECT_FALSE(form->dirty());
}

TEST_F(ImageSymbolTest, CancellingTheFileDialogChangesNothing) {
    groups({"a"});
    ASSERT_NE(open(4, 5, 1), nullptr);
    load(4, pngfile("four.png", Qt::blue));
    const std::string kept = form->symbitmapnames[4];
    Tfiledialogrecorder files; // answers Cancel
    dialog->imageButtons[4]->click();
    EXPECT_EQ(form->symbitmapnames[4], kept);
    EXPECT_FALSE(form->symbitmaps[4].isNull());
}

} // namespace
