// The rearranging and transform commands and the Remove uninformative window
// as the user drives them from the main window's menu: the prompts answered,
// the cells after each command, one Undo bringing the sheet back, the changed
// flag, and the answers that leave the sheet alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <string>
#include <vector>

#include "app/removenodataUnit.h"
#include "platform/dialogs.h"
#include "support/mainformfixture.h"

namespace {

using Trows = std::vector<std::vector<std::string>>;

class TransformGuiTest : public MainFormFixture {
  protected:
    // Lays `rows` into the data area from (4, 3), makes that the state the
    // history knows, and selects `sel` (sheet cells, inclusive).
    void start(const Trows &rows, TgridRect sel) {
        {
            Ttestdraft d(*form);
            for (std::size_t i = 0; i < rows.size(); ++i)
                for (std::size_t j = 0; j < rows[i].size(); ++j)
                    d->setcell(firstdatacol + static_cast<int>(j), firstdatarow + static_cast<int>(i), rows[i][j]);
        }
        marksaved(*form);
        form->sheetview().selectcells(sel);
        before = form->sheet.snapshot();
        history = form->live().history().size();
    }
    void start(const Trows &rows) {
        start(rows, {firstdatacol, firstdatarow, firstdatacol + static_cast<int>(rows[0].size()) - 1,
                     firstdatarow + static_cast<int>(rows.size()) - 1});
    }

    void trigger(const char *name) {
        QAction *a = form->menuBar()->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        QApplication::processEvents();
    }

    Trows data(int nrows, int ncols) const {
        Trows out(static_cast<std::size_t>(nrows));
        for (int i = 0; i < nrows; ++i)
            for (int j = 0; j < ncols; ++j)
                out[static_cast<std::size_t>(i)].push_back(form->sheet.cell(firstdatacol + j, firstdatarow + i));
        return out;
    }

    bool unchanged() const {
        const Tsheet::Cells now = form->sheet.snapshot();
        if (now.rowcount != before.rowcount || now.columns.size() != before.columns.size())
            return false;
        for (std::size_t c = 0; c < now.columns.size(); ++c)
            if (now.columns[c]->texts != before.columns[c]->texts)
                return false;
        return true;
    }

    // The command was one step of the history: the sheet is marked changed,
    // and Undo brings back the sheet it started from.
    void expectoneundostep() {
        EXPECT_TRUE(form->dirty());
        EXPECT_EQ(form->live().history().size(), history + 1);
        EXPECT_FALSE(unchanged());
        form->undo();
        EXPECT_TRUE(unchanged()) << "one Undo restores the sheet";
    }

    void expectnothingdone() {
        EXPECT_TRUE(unchanged());
        EXPECT_FALSE(form->dirty());
        EXPECT_EQ(form->live().history().size(), history);
    }

    Tsheet::Cells before;
    std::size_t history = 0;
};

struct Tcommandcase {
    const char *name;
    const char *item;
    Trows in;
    const char *answer; // the prompt's answer; nullptr: no prompt
    Trows out;          // the data area afterwards, from (4, 3)
};

// Each command on a small sheet, through its menu item.
const Tcommandcase commands[] = {
    {"GroupedColumns", "MenuItemGroupcolMulti",
     {{"a1", "a2", "a3", "a4", "a5", "a6"}, {"b1", "b2", "b3", "b4", "b5", "b6"}}, "3",
     {{"a1", "a2", "a3", "b1", "b2", "b3"}, {"a4", "a5", "a6", "b4", "b5", "b6"}}},
    {"GroupedRows", "MenuItemGrouprowMultivar", {{"1", "2"}, {"3", "4"}, {"5", "6"}, {"7", "8"}}, "2",
     {{"1", "2", "3", "4"}, {"5", "6", "7", "8"}, {"", "", "", ""}}},
    {"Contingency", "MenuItemNomtoConting", {{"1", "5"}, {"2", "5"}, {"1", "6"}, {"1", "5"}}, nullptr,
     {{"2", "1"}, {"1", "0"}, {"", ""}}},
    // Column 4 is typed Group for this one.
    {"Stack", "MenuItemStackGroups", {{"A", "1"}, {"B", "2"}, {"A", "3"}}, nullptr, {{"1", "2"}, {"3", ""}, {"", ""}}},
    {"ValuePairs", "MenuItemValuePairs", {{"x", "p"}, {"y", "p"}, {"x", "q"}}, nullptr, {{"1", "1"}, {"1", "0"}}},
    {"Log", "MenuItemLogtrans", {{"1"}, {"10"}, {"?"}, {"100"}}, nullptr, {{"0"}, {"1"}, {"?"}, {"2"}}},
    {"SubtractMean", "MenuItemSubtractmean", {{"1"}, {"2"}, {"?"}, {"6"}}, nullptr, {{"-2"}, {"-1"}, {"?"}, {"3"}}},
    {"RemoveTrend", "MenuItemRemovetrend", {{"1"}, {"3"}, {"5"}, {"7"}}, nullptr, {{"0"}, {"0"}, {"0"}, {"0"}}},
    {"Ranks", "MenuItemRank", {{"10"}, {"30"}, {"20"}, {"20"}}, nullptr, {{"1"}, {"4"}, {"2.5"}, {"2.5"}}},
    {"RowPercentage", "MenuItemRowperc", {{"1", "1", "2"}, {"0", "0", "0"}}, nullptr,
     {{"25", "25", "50"}, {"0", "0", "0"}}},
    {"RowNormalize", "MenuItemRownormalize", {{"3", "4"}}, nullptr, {{"0.6", "0.8"}}},
    {"Bookstein", "MenuItemBookstein", {{"0", "0", "2", "0", "1", "1"}}, nullptr, {{"0", "0", "1", "0", "0.5", "0.5"}}},
};

class CommandCase : public TransformGuiTest, public ::testing::WithParamInterface<Tcommandcase> {};

TEST_P(CommandCase, ChangesTheSheetAsOneUndoStep) {
    const Tcommandcase &c = GetParam();
    if (std::string(c.item) == "MenuItemStackGroups")
        draftof(*form)->setcell(firstdatacol, typerow, "Group");
    start(c.in);
    Tdialogrecorder rec;
    if (c.answer)
        rec.queueinput(std::string(c.answer));
    trigger(c.item);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(data(static_cast<int>(c.out.size()), static_cast<int>(c.out[0].size())), c.out);
    expectoneundostep();
}

INSTANTIATE_TEST_SUITE_P(Menu, CommandCase, ::testing::ValuesIn(commands),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Text is never replaced by a number ------------------------------------

// A cell of one of the letters A, C, G, T, U reads as 1 to 4 for analyses,
// but a command that writes its results back into the cells it read refuses
// to write over it, as over any text, naming the first such cell: the
// letters stay, the numbers too, nothing is marked changed and the history
// keeps no step. Before, each of these wrote numbers over the letters.
struct Tlettercase {
    const char *name;
    const char *item;
    Trows in;
    const char *first; // the text cell named, in the first data column
    int firstrow;      // its data row, from 1
    int others;        // text cells besides it
};

const Tlettercase lettercases[] = {
    {"Log", "MenuItemLogtrans", {{"A"}, {"C"}, {"G"}, {"T"}, {"2.5"}}, "A", 1, 3},
    {"SubtractMean", "MenuItemSubtractmean", {{"A"}, {"C"}, {"G"}, {"T"}, {"2.5"}}, "A", 1, 3},
    {"RemoveTrend", "MenuItemRemovetrend", {{"A"}, {"C"}, {"G"}, {"T"}, {"2.5"}}, "A", 1, 3},
    {"Ranks", "MenuItemRank", {{"A"}, {"C"}, {"G"}, {"T"}, {"2.5"}}, "A", 1, 3},
    {"RowPercentage", "MenuItemRowperc", {{"A"}, {"C"}, {"G"}, {"T"}, {"2.5"}}, "A", 1, 3},
    {"RowNormalize", "MenuItemRownormalize", {{"A"}, {"c"}, {" g "}, {"u"}, {"2.5"}}, "A", 1, 3},
    {"Bookstein", "MenuItemBookstein", {{"0", "0", "2", "0", "1", "1"}, {"0", "0", "2", "0", "1", "T"}}, nullptr, 2, 0},
};

std::string textrefusal(const std::string &text, const std::string &row, const std::string &col, int others) {
    return "Nothing was written: the cell \"" + text + "\" in row " + row + " column " + col +
           (others == 0   ? " holds text"
            : others == 1 ? " and 1 other cell hold text"
                          : " and " + std::to_string(others) + " other cells hold text") +
           ", which a command never replaces by a number (a single letter A, C, G, T or U is read as a number "
           "only as the input of an analysis). Leave the text cells out of the selection.";
}

class LetterCase : public TransformGuiTest, public ::testing::WithParamInterface<Tlettercase> {};

TEST_P(LetterCase, LettersAreNotOverwrittenWithNumbers) {
    const Tlettercase &c = GetParam();
    start(c.in);
    Tdialogrecorder rec;
    trigger(c.item);
    const int row = firstdatarow + c.firstrow - 1;
    // Bookstein's text is in its sixth column.
    const int col = c.first ? firstdatacol : firstdatacol + 5;
    EXPECT_EQ(rec.errors(), std::vector<std::string>{textrefusal(c.first ? c.first : "T",
                                                                 form->sheet.cell(namecol, row),
                                                                 form->sheet.cell(col, colnamerow), c.others)});
    EXPECT_EQ(data(static_cast<int>(c.in.size()), static_cast<int>(c.in[0].size())), c.in);
    expectnothingdone();
    // The same column without its letters is written as before, one step.
    if (c.first) {
        start({{"1"}, {"3"}, {"4"}, {"2"}, {"2.5"}});
        trigger(c.item);
        EXPECT_TRUE(rec.errors().size() == 1) << rec.lasttext();
        EXPECT_NE(form->sheet.cell(firstdatacol, firstdatarow + 4), "2.5");
        expectoneundostep();
        form->redo();
        EXPECT_FALSE(unchanged()) << "Redo writes the results again";
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, LetterCase, ::testing::ValuesIn(lettercases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Answers and selections that leave the sheet alone ----------------------

TEST_F(TransformGuiTest, GroupSizesThatFitNoGroupChangeNothing) {
    const Trows six{{"a1", "a2", "a3", "a4", "a5", "a6"}, {"b1", "b2", "b3", "b4", "b5", "b6"}};
    for (const char *item : {"MenuItemGroupcolMulti", "MenuItemGrouprowMultivar"})
        for (std::optional<std::string> answer : {std::optional<std::string>("0"), std::optional<std::string>("x"),
                                                  std::optional<std::string>(), std::optional<std::string>("7"),
                                                  std::optional<std::string>("")}) {
            SCOPED_TRACE(std::string(item) + " answered " + (answer ? "\"" + *answer + "\"" : "Cancel"));
            start(six);
            Tdialogrecorder rec;
            rec.queueinput(answer);
            trigger(item);
            ASSERT_GE(rec.shown().size(), 1u);
            EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::input);
            // A size beyond the data is told, with both numbers; the others
            // are no group size at all.
            const bool columns = std::string(item) == "MenuItemGroupcolMulti";
            if (answer == std::optional<std::string>("7"))
                EXPECT_EQ(rec.errors(), std::vector<std::string>{std::string("The group size (7) is larger than the "
                                                                             "number of data ") +
                                                                 (columns ? "columns (6)" : "rows (2)")});
            else
                EXPECT_EQ(rec.shown().size(), 1u);
            expectnothingdone();
        }
}

// The result columns are named by what they hold, never by an old column
// whose values went elsewhere: data row and place in the group, column and
// row of the group, column and group of the block.
TEST_F(TransformGuiTest, ResultColumnsNameWhatTheyHold) {
    struct Tcase {
        const char *item, *answer;
        Trows in;
        std::vector<std::string> names;
    };
    for (const Tcase &c : {Tcase{"MenuItemGroupcolMulti", "2", {{"a1", "a2", "a3", "a4"}, {"b1", "b2", "b3", "b4"}},
                                 {"1 1", "1 2", "2 1", "2 2"}},
                           Tcase{"MenuItemGrouprowMultivar", "2", {{"1", "2"}, {"3", "4"}}, {"A 1", "B 1", "A 2", "B 2"}},
                           Tcase{"MenuItemStackGroups", nullptr, {{"A", "1", "2"}, {"B", "3", "4"}, {"A", "5", "6"}},
                                 {"B A", "C A", "B B", "C B"}}}) {
        SCOPED_TRACE(c.item);
        draftof(*form)->clearcells(firstdatacol, firstdatarow);
        draftof(*form)->setcell(firstdatacol, typerow, c.answer ? "-" : "Group");
        start(c.in);
        Tdialogrecorder rec;
        if (c.answer)
            rec.queueinput(std::string(c.answer));
        trigger(c.item);
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
        std::vector<std::string> names;
        for (std::size_t j = 0; j < c.names.size(); ++j)
            names.push_back(form->sheet.cell(firstdatacol + static_cast<int>(j), colnamerow));
        EXPECT_EQ(names, c.names);
        form->undo();
    }
}

// Lines after the last whole group are dropped, and the user is told how
// many; the command is still one undo step.
TEST_F(TransformGuiTest, GroupsThatLeaveLinesOverSayWhatWasDropped) {
    struct Tcase {
        const char *item, *answer;
        Trows in;
        const char *message;
    };
    for (const Tcase &c : {Tcase{"MenuItemGroupcolMulti", "4", {{"a1", "a2", "a3", "a4", "a5", "a6"}},
                                 "2 columns after the last whole group of 4 were dropped"},
                           Tcase{"MenuItemGrouprowMultivar", "2", {{"1"}, {"2"}, {"3"}},
                                 "1 row after the last whole group of 2 was dropped"}}) {
        SCOPED_TRACE(c.item);
        start(c.in);
        Tdialogrecorder rec;
        rec.queueinput(std::string(c.answer));
        trigger(c.item);
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
        EXPECT_EQ(rec.lasttext(), c.message);
        expectoneundostep();
    }
}

// The contingency table clears the whole data area: data the user did not
// select are cleared only after a Yes, and a No leaves the sheet alone.
TEST_F(TransformGuiTest, ContingencyAsksBeforeClearingUnselectedData) {
    const Trows in{{"1", "5", "keep"}, {"2", "5", ""}, {"1", "6", ""}, {"1", "5", ""}};
    const TgridRect twocolumns{firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 3};
    start(in, twocolumns);
    {
        Tdialogrecorder rec;
        rec.queueconfirm(Tanswer::no);
        trigger("MenuItemNomtoConting");
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::confirm);
        EXPECT_EQ(rec.shown()[0].text, "The contingency table replaces the whole data area: the data outside the "
                                       "selection (column C) will be cleared. Continue?");
        expectnothingdone();
    }
    start(in, twocolumns);
    Tdialogrecorder rec;
    rec.queueconfirm(Tanswer::yes);
    trigger("MenuItemNomtoConting");
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(data(2, 3), (Trows{{"2", "1", ""}, {"1", "0", ""}}));
    expectoneundostep();
}

TEST_F(TransformGuiTest, TheGroupSizePromptsAskAsTheProgramDoes) {
    // The recorder keeps no captions, so a stand-in service checks them.
    struct Tprompts : Tdialogrecorder {
        std::vector<std::string> asked;
        bool inputquery(const std::string &caption, const std::string &prompt, std::string &value) override {
            asked.push_back(caption + "|" + prompt + "|" + value);
            return false;
        }
    };
    start({{"1", "2"}});
    Tprompts p;
    trigger("MenuItemGroupcolMulti");
    trigger("MenuItemGrouprowMultivar");
    EXPECT_EQ(p.asked, (std::vector<std::string>{"Enter number of columns per group|Cols/group:|",
                                                 "Enter number of rows per group|Rows/group:|"}));
}

struct Trefusal {
    const char *name;
    const char *item;
    Trows in;
    const char *message;
};

const Trefusal refusals[] = {
    {"ContingencyOfOneColumn", "MenuItemNomtoConting", {{"1"}, {"2"}}, "Must select two columns (1 selected)"},
    {"LogOfANegativeValue", "MenuItemLogtrans", {{"10"}, {"-1"}, {"100"}}, "Can not log-transform zero or negative values"},
    {"RemoveTrendOfThreeColumns", "MenuItemRemovetrend", {{"1", "2", "3"}, {"2", "3", "5"}, {"3", "5", "4"}},
     "Must select one or two columns"},
    {"RemoveTrendOfTwoRows", "MenuItemRemovetrend", {{"1"}, {"2"}}, "More than two values must be given"},
    {"RemoveTrendWithConstantX", "MenuItemRemovetrend", {{"2", "1"}, {"2", "5"}, {"2", "3"}}, "Zero variation on X"},
    {"RemoveTrendWithConstantY", "MenuItemRemovetrend", {{"1", "4"}, {"2", "4"}, {"3", "4"}}, "Zero variance on Y"},
    {"BooksteinWithCoincidingLandmarks", "MenuItemBookstein", {{"1", "1", "1", "1", "3", "4"}},
     "Landmarks 1 and 2 coincide (row 1)"},
    {"BooksteinOfFourColumns", "MenuItemBookstein", {{"1", "1", "2", "1"}},
     "At least six columns (three landmarks) must be selected"},
};

class RefusalCase : public TransformGuiTest, public ::testing::WithParamInterface<Trefusal> {};

TEST_P(RefusalCase, SaysWhyAndLeavesTheSheetAlone) {
    const Trefusal &c = GetParam();
    start(c.in);
    Tdialogrecorder rec;
    trigger(c.item);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    expectnothingdone();
}

INSTANTIATE_TEST_SUITE_P(Menu, RefusalCase, ::testing::ValuesIn(refusals),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- The changed flag beyond the undo limit ---------------------------------

TEST_F(TransformGuiTest, RowPercentageMarksALargeSheetChangedWithoutASnapshot) {
    // No snapshot is kept of a sheet beyond 1,000 rows; quitting must still
    // ask about the change.
    for (const char *item : {"MenuItemRowperc", "MenuItemRownormalize"}) {
        SCOPED_TRACE(item);
        draftof(*form)->setrowcount(undosizelimit + 10);
        start({{"3", "4"}});
        Tdialogrecorder rec;
        trigger(item);
        EXPECT_NE(form->sheet.cell(firstdatacol, firstdatarow), "3");
        EXPECT_TRUE(form->dirty());
        EXPECT_EQ(form->live().history().size(), history);
    }
}

// ---- Remove uninformative rows/columns ----------------------------------------

TEST_F(TransformGuiTest, RemoveWindowRemovesTheTickedLinesAndFreesItself) {
    start({{"0", "1", "5"}, {"0", "2", "5"}, {"0", "0", "0"}});
    Tdialogrecorder rec;
    trigger("MenuItemRemUninform");
    QPointer<TremovenodataForm> w = form->findChild<TremovenodataForm *>();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Remove uninformative rows/columns");
    for (QCheckBox *b : w->findChildren<QCheckBox *>())
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    w->findChild<QCheckBox *>("allzerocolumnCheck")->setChecked(true);
    w->findChild<QCheckBox *>("allzerorowCheck")->setChecked(true);
    w->findChild<QPushButton *>("computeButton")->click();
    // Column A (all zero) goes, then row 3 (zero in the columns that remain).
    EXPECT_EQ(data(3, 3), (Trows{{"1", "5", ""}, {"2", "5", ""}, {"", "", ""}}));
    EXPECT_EQ(form->sheet.cell(namecol, firstdatarow + 2), "4");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "the window frees itself when it closes";
    expectoneundostep();
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(TransformGuiTest, RemoveWithNothingTickedIsStillOneStep) {
    start({{"0", "1"}});
    trigger("MenuItemRemUninform");
    QPointer<TremovenodataForm> w = form->findChild<TremovenodataForm *>();
    ASSERT_FALSE(w.isNull());
    w->findChild<QPushButton *>("computeButton")->click();
    EXPECT_TRUE(unchanged());
    EXPECT_TRUE(form->dirty());
    EXPECT_EQ(form->live().history().size(), history + 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(TransformGuiTest, RemoveWindowsCloseButtonChangesNothing) {
    start({{"0", "1"}});
    trigger("MenuItemRemUninform");
    QPointer<TremovenodataForm> w = form->findChild<TremovenodataForm *>();
    ASSERT_FALSE(w.isNull());
    w->findChild<QCheckBox *>("allzerocolumnCheck")->setChecked(true);
    w->findChild<QPushButton *>("closeButton")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    expectnothingdone();
}

} // namespace
