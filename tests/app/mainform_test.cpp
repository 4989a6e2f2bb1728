// The main window as the user meets it: start-up state, the tool bar's display
// options, the selection handed to the sheet services, and quitting.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>

#include "app/mainUnit.h"
#include "app/sheetgrid.h"
#include "app/windowregistry.h"
#include "numlib/random.h"
#include "platform/dialogs.h"
#include "platform/form.h"
#include "sheet/sheetdisplay.h"
#include "support/mainformfixture.h"

using MainFormTest = MainFormFixture;

TEST_F(MainFormTest, StartsWithTheEmptyUntitledSheetAndNoChanges) {
    EXPECT_EQ(form->windowTitle(), "Untitled");
    // The grid's model counts from sheet row 1 and sheet column 1, so its section numbers are one
    // less than the sheet's. Section 3 is sheet column 4, headed A, and section 2 is sheet row 3,
    // labelled 1.
    EXPECT_EQ(model().rowCount(), 101);
    EXPECT_EQ(model().columnCount(), 29);
    EXPECT_EQ(model().headerData(3, Qt::Horizontal).toString(), "A");
    EXPECT_EQ(model().headerData(28, Qt::Horizontal).toString(), "Z");
    EXPECT_EQ(model().headerData(2, Qt::Vertical).toString(), "1");
    EXPECT_EQ(model().headerData(100, Qt::Vertical).toString(), "99");
    EXPECT_TRUE(form->MainGrid->isRowHidden(0)) << "the type row starts hidden";
    EXPECT_TRUE(form->MainGrid->isColumnHidden(0)) << "the colour column starts hidden";
    EXPECT_FALSE(form->dirty());
    // The history holds the starting state itself, so a sheet without any change has one entry,
    // not none.
    EXPECT_EQ(form->live().history().size(), 1u);
    EXPECT_EQ(form->findstartcol, 4);
    EXPECT_EQ(form->findstartrow, 3);
    EXPECT_EQ(form->sheet.selection(), (TgridRect{4, 3, 4, 3}));
    EXPECT_GE(form->findChild<QWidget *>("ToolBar1")->height(), 73);
}

// Every caption of the tool bar gets the room it asks for: none is clipped
// ("Copy" losing its descender, "Binary" its last letters).
TEST_F(MainFormTest, ToolBarCaptionsAreNotClipped) {
    // The sizes below mean something only after the layout has run, so the window is shown and its
    // events are handled first.
    form->show();
    QApplication::processEvents();
    const QWidget *bar = form->findChild<QWidget *>("ToolBar1");
    ASSERT_NE(bar, nullptr);
    int checked = 0;
    // The search goes through all levels below the bar, so captions inside group boxes are
    // measured as well.
    for (const QWidget *w : bar->findChildren<QWidget *>()) {
        if (!qobject_cast<const QAbstractButton *>(w) && !qobject_cast<const QLabel *>(w) &&
            !qobject_cast<const QComboBox *>(w) && !qobject_cast<const QGroupBox *>(w))
            continue;
        ++checked;
        const QSize want = w->sizeHint();
        EXPECT_GE(w->width(), want.width()) << w->objectName().toStdString() << " " << w->metaObject()->className();
        EXPECT_GE(w->height(), want.height()) << w->objectName().toStdString() << " " << w->metaObject()->className();
        // Inside the bar, not cut off at its edges.
        const QRect r(w->mapTo(bar, QPoint(0, 0)), w->size());
        EXPECT_TRUE(bar->rect().contains(r)) << w->objectName().toStdString();
    }
    // Guards against a loop that passes because it found little or nothing to measure.
    EXPECT_GE(checked, 17);
}

TEST_F(MainFormTest, SeedsTheLibraryGeneratorSoEveryRunDrawsTheSameSequence) {
    // Declared in one statement, a is still drawn before b, so the pair is the first two numbers
    // of the sequence in this order.
    const double a = uniformrandom(), b = uniformrandom();
    // Seeding again with these two values must bring back the same two numbers, which shows that
    // the form left the generator in this very state when it was made.
    setrandomseed(-2);
    resetgaussrandom(0);
    EXPECT_EQ(uniformrandom(), a);
    EXPECT_EQ(uniformrandom(), b);
}

TEST_F(MainFormTest, AttributeBoxesShowTheAttributeRowsAndColumns) {
    // Showing the attribute columns lowers the number of fixed columns from 4 to 1, and the column
    // where a search starts follows it, so that names can then be edited and found.
    form->rowAttribCheck->setChecked(true);
    EXPECT_FALSE(form->MainGrid->isColumnHidden(0));
    EXPECT_EQ(form->MainGrid->columnWidth(2), 100);
    EXPECT_EQ(form->sheet.fixedcols(), 1);
    EXPECT_EQ(form->findstartcol, 1);
    // The name cell can be edited only while the attribute columns are shown; the last line checks
    // that hiding them locks it again.
    EXPECT_TRUE(model().flags(at(namecol, 5)) & Qt::ItemIsEditable);
    form->colAttribCheck->setChecked(true);
    EXPECT_FALSE(form->MainGrid->isRowHidden(1));
    EXPECT_EQ(form->sheet.fixedrows(), 1);
    EXPECT_EQ(form->findstartrow, 1);
    form->rowAttribCheck->setChecked(false);
    form->colAttribCheck->setChecked(false);
    EXPECT_TRUE(form->MainGrid->isColumnHidden(0));
    EXPECT_TRUE(form->MainGrid->isRowHidden(0));
    EXPECT_EQ(form->sheet.fixedcols(), 4);
    EXPECT_FALSE(model().flags(at(namecol, 5)) & Qt::ItemIsEditable);
}

// Cells are typed by sheet position, while headerData takes the section, one less: the name in row
// 3 shows in section 2 and the one in column 4 in section 3.
TEST_F(MainFormTest, NamesTypedIntoAttributeCellsShowInTheHeaders) {
    type(namecol, 3, "Tree 7");
    type(4, colnamerow, "Length");
    type(5, typerow, "Group");
    EXPECT_EQ(model().headerData(2, Qt::Vertical).toString(), "Tree 7");
    EXPECT_EQ(model().headerData(3, Qt::Horizontal).toString(), "Length");
    // The name has its own row, so the column's letter in row 0 is not overwritten by it.
    EXPECT_EQ(form->sheet.cell(4, 0), "A");
    // Column 5 was given a type and shows an icon in its header; column 4 has only a name and must
    // show none.
    EXPECT_FALSE(model().headerData(4, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(model().headerData(3, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(MainFormTest, DecimalsBoxRoundsTheDisplayOnly) {
    type(4, 3, "3.14159");
    // The box's first entry is "-", which shows the number as typed, so index 3 stands for two
    // decimals and 3.14159 shows as 3.14.
    form->decimalCombo->setCurrentIndex(3); // "2"
    EXPECT_EQ(model().data(at(4, 3)).toString(), "3.14");
    EXPECT_EQ(form->sheet.cell(4, 3), "3.14159");
    form->decimalCombo->setCurrentIndex(0); // "-"
    EXPECT_EQ(model().data(at(4, 3)).toString(), "3.14159");
}

TEST_F(MainFormTest, RowSymbolsOfEveryKindPaintWithoutFailing) {
    // Unknown symbols, unknown colours and image symbols with no image loaded
    // must all draw (the last two draw a dot in black and nothing).
    const char *symbols[] = {"Dot",         "Plus",         "Square",      "Fill square",  "X",
                             "O",           "Diamond",      "Star",        "Triangle",     "Dash",
                             "Bar",         "Oval",         "Fill triang", "Inv. triang",  "Fill inv. tri",
                             "Fill diamond", "Image 1",     "Image 8",     "Hexagon"};
    int row = firstdatarow;
    for (const char *s : symbols) {
        draftof(*form)->setcell(symbolcol, row, s);
        // The colours alternate by row. The first data row has an odd number and gets Red, while
        // the row three further down has an even one and gets the unknown name, which has to fall
        // back to black.
        draftof(*form)->setcell(colorcol, row, row % 2 ? "Red" : "not a colour");
        ++row;
    }
    // Only image 2 is loaded, so Image 1 and Image 8 in the list above cover the case without a
    // picture.
    form->symbitmaps[2] = QImage(8, 4, QImage::Format_ARGB32);
    form->symbitmaps[2].fill(Qt::blue);
    draftof(*form)->setcell(symbolcol, row, "Image 2");
    form->resize(900, 700);
    // Grabbing paints the whole window at once, so each of the symbols goes through the drawing
    // code.
    EXPECT_FALSE(form->grab().toImage().isNull());
    // Each symbol stands in the right end of its row's header, centred 7
    // pixels from the edge; an image fills the header's height at its right.
    QHeaderView *header = form->MainGrid->verticalHeader();
    const QImage shot = header->grab().toImage();
    // Takes the colour at half the height of a row's header, counted from its right edge. The
    // section is the sheet row less one.
    auto pixel = [&](int sheetrow, int fromright) {
        const int section = sheetrow - 1;
        const int y = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        return QColor(shot.pixel(header->width() - fromright, y)).rgb();
    };
    EXPECT_EQ(pixel(firstdatarow, 7), QColor(Qt::red).rgb()) << "Dot in the row's colour";
    EXPECT_EQ(pixel(firstdatarow + 3, 7), QColor(Qt::black).rgb()) << "Fill square in black for an unknown colour";
    EXPECT_EQ(pixel(row, 3), QColor(Qt::blue).rgb()) << "Image 2";
}

TEST_F(MainFormTest, BinaryViewRepaintsWithoutChangingTexts) {
    type(4, 3, "0");
    type(4, 4, "5");
    form->squareCheck->setChecked(true);
    EXPECT_TRUE(form->MainGrid->binary());
    // A square over the middle of each cell: white for 0, black for 5.
    QWidget *cells = form->MainGrid->viewport();
    const QImage shot = cells->grab().toImage();
    // The picture was taken of the viewport and visualRect uses the viewport's coordinates, so the
    // cell's centre can be looked up without any shift.
    auto middle = [&](int col, int row) {
        const QPoint c = form->MainGrid->visualRect(at(col, row)).center();
        return QColor(shot.pixel(c)).rgb();
    };
    EXPECT_EQ(middle(4, 3), QColor(Qt::white).rgb());
    EXPECT_EQ(middle(4, 4), QColor(Qt::black).rgb());
    EXPECT_EQ(form->sheet.cell(4, 4), "5");
}

namespace {

// A paint device that keeps the texts drawn on it and draws nothing else, so
// a test can read what a cell showed.
class Textrecorder : public QPaintEngine {
  public:
    // Claiming all features makes QPainter pass its calls on as they are, instead of emulating
    // some of them by other drawing operations, so that text arrives as text.
    Textrecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // QPainter becomes active only when begin() returns true; with false it would draw nothing and
    // the list would stay empty.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    // The text comes here as it was laid out, after any rounding or shortening for the column's
    // width, so the list holds what the user would have seen.
    void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }
    QStringList texts;
};

// Gives QPainter a surface to open that has a size and a resolution but no pixels, and hands it
// the recording engine above.
class Textdevice : public QPaintDevice {
  public:
    QPaintEngine *paintEngine() const override { return &engine; }
    // paintEngine() is const but has to return a pointer through which the engine can be changed,
    // hence mutable.
    mutable Textrecorder engine;

  protected:
    // The values have to agree with each other because Qt computes font sizes from them: 2000
    // pixels at 96 dots per inch are 2000 / 96 * 25.4, about 530 mm.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return 2000;
        case PdmHeight: return 2000;
        case PdmWidthMM:
        case PdmHeightMM: return 530;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        // The number of colours at a depth of 32 bits does not fit into an int, so the largest int
        // is given.
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        // Qt divides this value by the same scale factor to get a fractional pixel ratio, so the
        // factor itself stands for a ratio of exactly 1.
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }
};

} // namespace

// A number in a column too narrow for it shows rounded to the digits that
// fit, never cut off with an ellipsis; a text is only clipped. The cell keeps
// what was typed.
TEST_F(MainFormTest, NarrowColumnShowsNumbersRoundedNotCutShort) {
    type(4, 3, "3.14159265358979");
    type(4, 4, "1000000000000000");
    type(4, 5, "123456789012345");
    type(5, 3, "a long piece of text");
    form->resize(900, 700);
    form->show();
    // Wide enough for about six characters and a small margin, so none of the three numbers typed
    // above fits in full.
    const int narrow = form->MainGrid->fontMetrics().horizontalAdvance("3.1416") + 12;
    // Sections 3 and 4 are sheet columns 4 and 5, the numbers and the long text.
    form->MainGrid->setColumnWidth(3, narrow);
    form->MainGrid->setColumnWidth(4, narrow);
    QApplication::processEvents();
    Textdevice device;
    {
        // The inner block ends the painter before the device's texts are read and before the
        // device itself goes.
        QPainter p(&device);
        form->MainGrid->viewport()->render(&p);
    }
    const QStringList &shown = device.engine.texts;
    const QString ellipsis(QChar(0x2026));
    // The first character picks out the numbers typed above, row labels that begin alike included.
    // The long text begins with another letter and is left out of this check.
    for (const QString &t : shown)
        if (t.startsWith("3") || t.startsWith("1")) {
            EXPECT_FALSE(t.contains(ellipsis)) << t.toStdString();
        }
    // Looks for any drawn text that reads as a number near the value, so the test does not fix how
    // many digits fit or whether an exponent is used.
    auto showsnumber = [&](double value, double tolerance) {
        for (const QString &t : shown) {
            bool ok = false;
            const double v = t.toDouble(&ok);
            if (ok && std::fabs(v - value) <= tolerance)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(showsnumber(3.14159265358979, 0.01)) << shown.join(" | ").toStdString();
    EXPECT_TRUE(showsnumber(1e15, 0.5e15)) << shown.join(" | ").toStdString();
    // The tolerance allows a rounding to a single digit: 1e14 is about 0.23e14 away from the
    // value, within 0.5e14.
    EXPECT_TRUE(showsnumber(123456789012345, 0.5e14)) << shown.join(" | ").toStdString();
    EXPECT_EQ(form->sheet.cell(4, 3), "3.14159265358979");
    EXPECT_EQ(form->sheet.cell(4, 4), "1000000000000000");
}

// A row name, a column name and a cell of a million characters each: what
// the view lays out, measures and paints of them is cut to what it can show,
// so painting costs what a short text does; the cell editor still gets the
// whole text.
TEST_F(MainFormTest, MillionCharacterTextsPaintOnlyWhatCanShow) {
    // The same text goes into a row name, a column name and a cell, because the headers and the
    // cells are painted by different routes.
    const std::string huge(1000000, 'w');
    type(namecol, 3, huge.c_str());
    type(4, colnamerow, huge.c_str());
    type(4, 3, huge.c_str());
    const int most = static_cast<int>(shownchars) + 1; // and the ellipsis
    EXPECT_LE(model().data(at(4, 3)).toString().size(), most);
    EXPECT_LE(model().headerData(2, Qt::Vertical).toString().size(), most);
    EXPECT_LE(model().headerData(3, Qt::Horizontal).toString().size(), most);
    // The edit role must not be shortened like the display: an editor opened on a cut text would
    // write the cut text back.
    EXPECT_EQ(model().data(at(4, 3), Qt::EditRole).toString().size(), static_cast<qsizetype>(huge.size()));
    form->resize(900, 700);
    form->show();
    QApplication::processEvents();
    Textdevice device;
    {
        QPainter p(&device);
        form->MainGrid->render(&p);
    }
    EXPECT_FALSE(device.engine.texts.isEmpty());
    // Checks what was really painted, headers included, as the whole grid was rendered and not
    // only its viewport.
    for (const QString &t : device.engine.texts)
        EXPECT_LE(t.size(), most);
    // Paints once more on a real image, as the recording engine leaves out the work of drawing the
    // characters.
    QImage shot(form->MainGrid->size(), QImage::Format_ARGB32);
    form->MainGrid->render(&shot);
    EXPECT_FALSE(shot.isNull());
}

TEST_F(MainFormTest, SelectionMadeInTheViewReachesGetarray) {
    type(4, 3, "1");
    type(4, 4, "2");
    type(5, 3, "3");
    type(5, 4, "4");
    QItemSelectionModel *sel = form->MainGrid->selectionModel();
    // Selecting through the selection model is what a mouse drag ends in, so the link from the
    // view to the sheet's own selection is tested too.
    sel->select(QItemSelection(at(4, 3), at(5, 4)), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(form->sheet.selmode(), TselMode::cellrange);
    EXPECT_EQ(form->sheet.selection(), (TgridRect{4, 3, 5, 4}));
    TmyarrayP arr;
    ASSERT_TRUE(form->getarray(arr, false));
    EXPECT_EQ(arr->numrows, 2);
    EXPECT_EQ(arr->numcolumns, 2);
    // The array counts from 1 and takes the row first: arr[2][1] is the second row of the first
    // column, typed in column 4, row 4, and arr[1][2] is the 3 from column 5, row 3.
    EXPECT_EQ(arr->arr[2][1], 2.0);
    EXPECT_EQ(arr->arr[1][2], 3.0);
    // The caller gives the array back, and freearray sets the pointer to null so that it cannot be
    // used again by mistake.
    form->freearray(arr);
    EXPECT_EQ(arr, nullptr);
}

TEST_F(MainFormTest, ColumnHeaderSelectionIsADisjointColumnSelection) {
    type(4, 3, "1");
    type(6, 3, "2");
    // The column in between holds a value too, so taking it along by mistake would show as a third
    // column.
    type(5, 3, "99");
    QItemSelectionModel *sel = form->MainGrid->selectionModel();
    sel->select(at(4, 3), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Columns);
    // Select without Clear keeps the first column selected, as a click with the control key does.
    sel->select(at(6, 3), QItemSelectionModel::Select | QItemSelectionModel::Columns);
    EXPECT_EQ(form->sheet.selmode(), TselMode::disjunctcolumn);
    TcolumnsP cols;
    ASSERT_TRUE(form->getcolumns(cols));
    ASSERT_EQ(cols->numcolumns, 2) << "the unselected column between them must not be taken";
    // The list counts from 0, unlike the rows and columns of the array in the test before, and
    // colnum is the number of the column in the sheet.
    EXPECT_EQ(cols->columnlist[0]->colnum, 4);
    EXPECT_EQ(cols->columnlist[1]->colnum, 6);
    form->freecolumns(cols);
}

TEST_F(MainFormTest, AnEmptySelectionGivesTheMessage) {
    Tdialogrecorder rec;
    TmyarrayP arr;
    // Only the empty cell in the first data row and column is selected at the start, and a
    // selection without any value counts as no data.
    EXPECT_FALSE(form->getarray(arr, false));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"No data selected"});
}

TEST_F(MainFormTest, QuittingWithoutChangesAsksNothing) {
    Tdialogrecorder rec;
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(MainFormTest, QuittingWithUnsavedChangesAsksAndNoKeepsTheSheet) {
    Tdialogrecorder rec;
    form->show();
    type(4, 3, "12");
    ASSERT_TRUE(form->dirty());
    // The answer is queued before close(), which asks the question and returns only after it has
    // been answered.
    rec.queueconfirm(Tanswer::no);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(rec.lasttext(), "There are unsaved changes. Do you really want to quit?");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->sheet.cell(4, 3), "12");
    rec.queueconfirm(Tanswer::cancel); // closing the question otherwise allows it
    EXPECT_TRUE(form->close());
    // The close before went through, so the window is shown again. The changes are still unsaved
    // and the question comes a third time.
    form->show();
    rec.queueconfirm(Tanswer::yes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(rec.shown().size(), 3u);
}

TEST_F(MainFormTest, ExitMenuItemAsksTheWindowToClose) {
    Tdialogrecorder rec;
    form->show();
    type(4, 3, "12");
    rec.queueconfirm(Tanswer::no);
    QAction *exit = form->findChild<QAction *>("MenuExit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text(), "Exit");
    // The action is carried out before trigger() returns, question included, so the window's state
    // can be checked at once.
    exit->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(rec.lasttext(), "There are unsaved changes. Do you really want to quit?");
}

namespace {

// Records, with each message, whether every start-up window existed then.
class Twitness : public Tdialogrecorder {
  public:
    // The windows are looked at before the message is passed on, so what is kept is the state at
    // the moment the program spoke.
    void error(const std::string &text) override {
        note();
        Tdialogrecorder::error(text);
    }
    void message(const std::string &text) override {
        note();
        Tdialogrecorder::message(text);
    }
    // Holds one entry for each error or message, so its length also tells how many there were.
    std::vector<bool> allwindows;

  private:
    // A single missing window is enough to make the entry false.
    void note() {
        bool all = true;
        for (int i = 0; i < startupwindowcount; ++i)
            all = all && startupwindow(static_cast<Tstartupwindow>(i)) != nullptr;
        allwindows.push_back(all);
    }
};

} // namespace

// The program opens the file named by its first argument, once every start-up
// window exists (a data file may carry their settings); a file that cannot be
// opened says so and leaves the empty sheet.
TEST(CommandLine, OpensTheFirstArgumentAfterTheStartUpWindows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("site.dat"));
    {
        // The block closes the file, which writes out what is buffered before the program opens
        // it.
        QFile f(data);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A malformed keyword line: its note is shown once the sheet is read.
        f.write(":\t\t\t-\t\r\n\t\t\tDepth\t\r\n\t\t\t12.5\t\r\n<decimals>7\r\n");
    }
    struct Tcase {
        QStringList arguments;
        const char *caption;
        const char *cell;
        Trecordingdialogs::Kind kind;
    };
    // The first argument is the program's own name, as in argv, so the file is the second entry.
    // The third names a file that does not exist, and with only one message shown it was plainly
    // never opened.
    const Tcase cases[] = {
        {{"zorv", data, "ignored.dat"}, "site.dat", "12.5", Trecordingdialogs::Kind::message},
        {{"zorv", dir.filePath(QStringLiteral("missing.dat"))}, "Untitled", "", Trecordingdialogs::Kind::error},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.caption);
        // The recorder has to exist before startzorv, because the file is opened, and its message
        // shown, inside that call.
        Twitness witness;
        TmainForm *main = startzorv(c.arguments);
        ASSERT_EQ(mainForm, main);
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->windowTitle(), c.caption);
        EXPECT_EQ(main->sheet.cell(4, 3), c.cell);
        // One message per case: the note on the keyword line for the file that was read, the error
        // for the one that is missing.
        ASSERT_EQ(witness.shown().size(), 1u) << witness.lasttext();
        EXPECT_EQ(witness.shown()[0].kind, c.kind);
        EXPECT_EQ(witness.allwindows, std::vector<bool>{true}) << "the file is opened after the start-up windows";
        // Leaves no unsaved changes behind when the program is stopped.
        marksaved(*main);
        stopzorv(main);
        // The start-up windows must be gone after stopping, since the next case creates them anew
        // and checks that they all exist.
        EXPECT_EQ(startupwindow(Tstartupwindow::stratchart), nullptr);
    }
    // Without an argument the program starts with the empty sheet.
    Tdialogrecorder rec;
    TmainForm *main = startzorv({"zorv"});
    EXPECT_EQ(main->windowTitle(), "Untitled");
    EXPECT_TRUE(rec.shown().empty());
    stopzorv(main);
}

// A plain TEST without the fixture: the start-up windows can be made and destroyed with no main
// form present.
TEST(StartupWindows, AreCreatedHiddenInOrderAndOnlyHideWhenClosed) {
    createstartupwindows();
    // The names stand in the order of the Tstartupwindow values and are indexed by them below, so
    // a new window needs its name at the same place here.
    const char *expected[] = {"TexpressionForm", "TbasketForm",       "TimportsettingsForm", "TstratchartForm",
                              "TscriptForm",     "TscriptoutputForm", "TOSmapsForm"};
    for (int i = 0; i < startupwindowcount; ++i) {
        const auto which = static_cast<Tstartupwindow>(i);
        EXPECT_STREQ(startupclassname(which), expected[i]);
        Tform *w = startupwindow(which);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible());
    }
    Tform *chart = startupwindow(Tstartupwindow::stratchart);
    chart->show();
    // close() reports success although the window lives on. The pointer compared next shows that
    // it is the same object, not one created again on demand.
    EXPECT_TRUE(chart->close());
    EXPECT_EQ(startupwindow(Tstartupwindow::stratchart), chart) << "closing only hides it";
    EXPECT_FALSE(chart->isVisible());
    // Only this call frees the windows; afterwards a lookup gives nullptr and not a pointer to a
    // deleted window.
    destroystartupwindows();
    EXPECT_EQ(startupwindow(Tstartupwindow::stratchart), nullptr);
}
