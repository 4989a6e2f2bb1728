/*
 * Converts date and time text from one or two sheet columns to numbers, in two steps. execute
 * measures the selection, stores its columns and rows in the fields and shows the window;
 * goButtonClick then reads the cells in that range, runs the conversion as a task on copies and
 * lists the numbers in the grid. The fields link the two, so goButtonClick does nothing useful
 * before a successful execute. A selection changed in between has no effect until execute runs
 * again, but edited cells are read as they then stand.
 */
#include "timeseries/timetransUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/sheet.h"
#include "sheet/sheetservice.h"
#include "timeseries/datetime.h"

TtimetransForm::TtimetransForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TtimetransForm"), Tanalysisdata::none) {
    // Both column lists share these entries, and their order matters: goButtonClick casts the
    // index to Tdateformat, and likewise those of the other two lists to Ttimeunit and Ttimezero.
    const auto formats = {"Year/Month/Day: 2014/8/14", "Day/Month/Year: 14/8/2014", "Hours:minutes: 16:45",
                          "Hours:mins:secs: 16:45:32.76"};
    col1ListBox = combo("col1ListBox", formats);
    col2ListBox = combo("col2ListBox", formats);
    outListBox = combo("outListBox", {"Years", "Days", "Hours", "Minutes", "seconds"});
    startListBox = combo("startListBox", {"Smallest given time", "Start of first day", "Start of first year",
                                          "Year 0", "Julian day"});
    goButton = button("goButton", "Convert");
    auto *panel = new QGridLayout;
    panel->addWidget(labelled("First column contains:", col1ListBox), 0, 0);
    panel->addWidget(labelled("Second column contains:", col2ListBox), 0, 1);
    panel->addWidget(labelled("Output unit:", outListBox), 1, 0);
    panel->addWidget(labelled("Starting (zero) time:", startListBox), 1, 1);
    panel->addWidget(goButton, 2, 0);
    body()->insertLayout(0, panel);
    timeGrid = grid(0);
    timeGrid->setcolcount(1);
    timeGrid->setcolwidth(0, 200);
    addcomputecontrol(goButton);
    connect(goButton, &QPushButton::clicked, this, &TtimetransForm::goButtonClick);
    resize(480, 480);
}

TtimetransForm::~TtimetransForm() = default;

// Example: columns 2 to 4 are selected, column 3 is empty, column 2 is filled in rows 5 to 10 and
// column 4 in rows 3 to 8. Then numcols is 2, left 2, secondcol 4, top 3 and M = 10 - 3 + 1 = 8.
bool TtimetransForm::execute() {
    Tsheetservice *service = sheetservice();
    const Tsheet *sheet = service ? service->activesheet() : nullptr;
    if (!sheet)
        return false;
    const TgridRect &sel = sheet->selection();
    const bool disjunct = sheet->selmode() == TselMode::disjunctcolumn;
    int n = 0, t = -1, l = -1, second = -1, last = -1;
    for (int c = firstdatacol; c < sheet->colcount(); ++c) {
        // Separately picked columns are asked for one by one; otherwise the selection is one block
        // from left to right.
        const bool selected = disjunct ? sheet->colselected(c) : c >= sel.left && c <= sel.right;
        if (!selected)
            continue;
        bool counted = false;
        for (int r = std::max(firstdatarow, sel.top); r <= sel.bottom && r < sheet->rowcount(); ++r) {
            if (sheet->cell(c, r).empty())
                continue;
            counted = true;
            t = t < 0 ? r : std::min(t, r);
            last = std::max(last, r);
        }
        if (counted) {
            if (n == 0)
                l = c;
            else if (n == 1)
                second = c;
            ++n;
        }
    }
    // Stored even when the count is refused below, so that goButtonClick turns down 0 or 3
    // columns. With n = 0 the old top, left and M stay, but that check keeps them from being used.
    numcols = n;
    if (n > 0) {
        top = t;
        left = l;
        M = last - t + 1;
    }
    secondcol = second;
    col2ListBox->setEnabled(numcols != 1);
    if (numcols != 1 && numcols != 2) {
        dialogs().error("One or two columns required");
        return false;
    }
    col1ListBox->setCurrentIndex(0);
    col2ListBox->setCurrentIndex(3);
    outListBox->setCurrentIndex(0);
    startListBox->setCurrentIndex(0);
    show();
    raise();
    return true;
}

void TtimetransForm::goButtonClick() {
    Tsheetservice *service = sheetservice();
    const Tsheet *sheet = service ? service->activesheet() : nullptr;
    if (processing || !sheet || numcols < 1 || numcols > 2)
        return;

    // The cells as they are now, in the rows measured; the second column is
    // the second selected one, wherever it lies.
    auto texts = [&](int col) {
        std::vector<std::string> v;
        // Cells the sheet no longer has are read as empty text, so both columns give M entries and
        // the same index means the same row in each.
        for (int r = top; r < top + M; ++r)
            v.push_back(col < sheet->colcount() && r < sheet->rowcount() ? sheet->cell(col, r) : std::string());
        return v;
    };
    const std::vector<std::string> first = texts(left);
    std::vector<std::string> second;
    if (numcols == 2)
        second = texts(secondcol);
    // The conversion runs as the window's task on copies of the cells; the
    // row names are taken now too, for a message naming the row.
    starttask<Ttimeconversion>(
        [first = std::move(first), second = std::move(second), two = numcols == 2,
         f1 = static_cast<Tdateformat>(col1ListBox->currentIndex()),
         f2 = static_cast<Tdateformat>(col2ListBox->currentIndex()),
         unit = static_cast<Ttimeunit>(outListBox->currentIndex()),
         zero = static_cast<Ttimezero>(startListBox->currentIndex())](const Trunhooks &) {
            // A null pointer means one column. Otherwise it points to the task's own copy, which
            // outlives the call.
            return converttimes(first, two ? &second : nullptr, f1, f2, unit, zero);
        },
        [this, names = texts(namecol)](Ttimeconversion &r) {
            if (!r.error.empty()) {
                // Named by its row and its text, among perhaps thousands; the
                // grid keeps what it showed.
                std::string where;
                if (r.errorrow >= 0) {
                    // names was read over the same rows as the cells, so errorrow, counted from 0,
                    // indexes it too; a row without a name gets its number counted from 1.
                    std::string name = static_cast<std::size_t>(r.errorrow) < names.size()
                                           ? names[static_cast<std::size_t>(r.errorrow)]
                                           : std::string();
                    if (name.empty())
                        name = std::to_string(r.errorrow + 1);
                    where = " (row " + name + ": \"" + r.errorvalue + "\")";
                }
                dialogs().error(r.error + where);
                return;
            }
            const int n = static_cast<int>(r.values.size());
            timeGrid->setrowcount(n);
            for (int i = 0; i < n; ++i)
                timeGrid->setcells(0, i, floattostr(r.values[static_cast<std::size_t>(i)]));
        });
}
