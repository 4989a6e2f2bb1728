// Every enabled menu command on selections of the pathological sheet: a
// result or a recorded message, never a crash, no window that shows NaN or
// infinity, every result grid, report and graph of a window that shows
// results visible inside it, every number of a result grid shown whole (not
// cut off with an ellipsis), and every column name a report shows written
// out whole, markup characters and all, and every number field with decimals
// the program's own (which takes either decimal mark). New windows join the
// sweep by being in the menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMenuBar>

#include <set>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/form.h"
#include "platform/numberfield.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/menusweep.h"
#include "support/mainformfixture.h"
#include "support/pathologicalsheet.h"

namespace {

struct Tselection {
    const char *name;
    int c0, r0, c1, r1; // sheet cells, inclusive
};

// Columns: 4 Site (group), 5 Const, 6 Missing, 7 Ties, 8 Huge, 9 Words
// (text), 10 Plain, 11 Other.
const int last = firstdatarow + pathologicalrows - 1;
const Tselection selections[] = {
    {"everything", 4, firstdatarow, 10, last},
    {"numeric", 5, firstdatarow, 8, last},
    {"onerow", 4, firstdatarow, 10, firstdatarow},
    {"groupandcolumn", 4, firstdatarow, 5, last},
    {"huge", 8, firstdatarow, 8, last},
    {"onecell", 10, firstdatarow, 10, firstdatarow},
    {"text", 9, firstdatarow, 9, last},
    {"plain", 10, firstdatarow, 10, last},
    {"plainpair", 10, firstdatarow, 11, last},
};

// The first column name "X<t>Y" that a report shows without its "<t>" (""
// when none): its tail Y anywhere in the text that is not preceded by X<t>.
// The rendered text is read, as the user sees it.
std::string swallowedname(const std::string &shown) {
    for (const Tpathologicalcolumn &c : pathologicalcolumns()) {
        const std::string name = c.name;
        const std::size_t close = name.find('>');
        if (name.find('<') == std::string::npos || close == std::string::npos)
            continue;
        const std::string head = name.substr(0, close + 1), tail = name.substr(close + 1);
        for (std::size_t at = shown.find(tail); at != std::string::npos; at = shown.find(tail, at + 1))
            if (at < head.size() || shown.compare(at - head.size(), head.size(), head) != 0)
                return name;
    }
    return "";
}

class SweepTest : public MainFormFixture, public ::testing::WithParamInterface<Tselection> {};

TEST_P(SweepTest, EveryEnabledCommandGivesAResultOrAMessage) {
    const Tselection &sel = GetParam();
    fillpathological(*draftof(*form));
    const Tsheet::Cells start = form->sheet.snapshot();
    std::vector<QAction *> items;
    menuleaves(form->menuBar()->actions(), items);
    int run = 0;
    for (QAction *a : items) {
        const std::string name = a->objectName().toStdString();
        // Leaving the program, and the file and clipboard commands, have
        // nothing to do with the selection's data.
        if (!a->isEnabled() || name == "MenuExit" || name == "MenuNew" || name == "MenuOpen" ||
            name == "MenuSave" || name == "MenuSaveAs")
            continue;
        SCOPED_TRACE(name + " on " + sel.name);
        draftof(*form)->restore(start);
        marksaved(*form);
        selectcells(sel.c0, sel.r0, sel.c1, sel.r1);
        const std::set<QWidget *> before = toplevelwindows();
        Tdialogrecorder rec; // questions and prompts are cancelled
        Tfiledialogrecorder files; // and so are file dialogs
        triggerclosingmodals(*a);
        ++run;
        const std::vector<QPointer<Tform>> made = madesince(before);
        waitforresults(made);
        // Guarded: a window takes its own top-level children along.
        for (const QPointer<Tform> &f : made) {
            if (!f)
                continue;
            for (const QDoubleSpinBox *s : f->findChildren<QDoubleSpinBox *>())
                EXPECT_NE(dynamic_cast<const Tnumberspin *>(s), nullptr)
                    << f->objectName().toStdString() << " " << s->objectName().toStdString();
            // A window the command made: shown with its results, or hidden
            // after a refusal that said why.
            if (f->isVisible()) {
                for (QWidget *out : resultoutputs(*f))
                    EXPECT_EQ(unseen(*f, *out), "") << f->objectName().toStdString();
                for (const Treporttext *r : f->findChildren<Treporttext *>()) {
                    const std::string shown = r->toPlainText().toStdString();
                    EXPECT_EQ(swallowedname(shown), "")
                        << f->objectName().toStdString() << " " << r->objectName().toStdString() << " shows \""
                        << shown << "\"";
                }
                for (const Tresultgrid *g : f->findChildren<Tresultgrid *>()) {
                    for (int r = 0; r < g->rowcount(); ++r)
                        for (int c = 0; c < g->colcount(); ++c) {
                            const std::string cell = g->cells(c, r);
                            EXPECT_FALSE(shownotanumber(cell))
                                << f->objectName().toStdString() << " shows \"" << cell << "\"";
                        }
                    EXPECT_EQ(cutnumber(*g), "") << f->objectName().toStdString();
                }
            } else {
                // A cancelled file dialog is the user's own answer, like a
                // cancelled question.
                EXPECT_FALSE(rec.shown().empty() && files.asked().empty())
                    << f->objectName().toStdString() << " stayed hidden silently";
            }
            delete f.data();
        }
        if (name == "MenuItemValuePairs") {
            // The one command that cuts the sheet to its result: the counts
            // of Site (x, y, ?) by Const (5).
            EXPECT_EQ(form->sheet.colcount(), firstdatacol + 3);
            EXPECT_EQ(form->sheet.rowcount(), firstdatarow + 1);
        } else {
            EXPECT_EQ(form->sheet.colcount() >= 10, true);
        }
    }
    EXPECT_GE(run, 20);
    draftof(*form)->restore(start);
}

INSTANTIATE_TEST_SUITE_P(Selections, SweepTest, ::testing::ValuesIn(selections),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
