// The sheet commands on a large sheet, through the main window as the menu
// runs them: sort, fill, insert rows, paste, log, row percentage,
// transpose, Remove of 1000 picked rows, Insert of one column, Convert to
// ranks, Evaluate expression over the 20 columns, Cut, Delete of the
// selected cells and Replace on a sheet of N x 20 numbers (N = 500,000 and
// 1,000,000), and the Paste of those N x 20 numbers into an empty sheet.
//
// Each command fails whole, so the question is what that costs: the counters
// give the CPU seconds of all the process's threads for the command alone
// (cpu_s) and how far the process's peak resident size rose above its size
// just before the command (growth_MB). Run one benchmark per process, pinned
// to one core, and take the difference of the two sizes, so that neither the
// set-up nor a fixed cost counts:
//   taskset -c 5 zorv_bench --benchmark_filter='BM_SheetCommand/command:0/rows:1000000/'
// (commands 0 to 14 in the order of Tcommand below). The same work in
// data.table on one thread (expression, sort, log, row percentage, paste,
// replace, ranks, pastetable) is its anchor, on the same table:
//   taskset -c 5 Rscript bench/sheetcommands_anchor.R 1000000
#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "app/expressionUnit.h"
#include "app/mainUnit.h"
#include "benchmemory.h"
#include "guiapp.h"
#include "platform/dialogs.h"
#include "platform/finddialogs.h"
#include "sheet/sheet.h"

namespace {

constexpr int commandcols = 20;

// rows x cols positive numbers of up to eight characters, as measurements
// pasted from a spreadsheet.
QString tabletext(int rows, int cols) {
    std::string text;
    text.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * 9);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                text += '\t';
            // In 64 bits, as the anchor in R computes it: r * 7919 passes an
            // int's range at 271,000 rows.
            const long long v = (static_cast<long long>(r) * 7919 + static_cast<long long>(c) * 104729) % 100000 + 1;
            text += std::to_string(v);
            text += ".25";
        }
        text += "\r\n";
    }
    return QString::fromStdString(text);
}

void selectcells(TmainForm &form, int left, int top, int right, int bottom) {
    Tlivesheet::Tview view = form.sheetview();
    view.selectcells(TgridRect{left, top, right, bottom});
    view.setfocus(left, top);
}

// A main window holding rows x 20 numbers in its data area, nothing selected
// but the first data cell.
std::unique_ptr<TmainForm> bigform(int rows) {
    QGuiApplication::clipboard()->setText(tabletext(rows, commandcols));
    auto form = std::make_unique<TmainForm>();
    selectcells(*form, firstdatacol, firstdatarow, firstdatacol, firstdatarow);
    form->pasteButtonClick();
    QGuiApplication::clipboard()->clear();
    return form;
}

enum Tcommand {
    sort,
    fill,
    insertrows,
    paste,
    logtransform,
    rowpercentage,
    transpose,
    removerows,
    insertcols,
    ranks,
    expression,
    cut,
    clear,
    replace,
    pastetable
};

void BM_SheetCommand(benchmark::State &state) {
    if (!ensurewidgetapp()) {
        state.SkipWithError("no widgets");
        return;
    }
    const auto command = static_cast<Tcommand>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    Tdialogrecorder dialogs;
    // The whole table pasted is itself a command: into an empty sheet, as
    // the user brings a table from a spreadsheet.
    auto form = command == pastetable ? std::make_unique<TmainForm>() : bigform(rows);
    if (command != pastetable && form->sheet.rowcount() < rows + firstdatarow) {
        state.SkipWithError("the table was not pasted whole");
        return;
    }
    const int lastcol = firstdatacol + commandcols - 1, lastrow = firstdatarow + rows - 1;
    // What the command reads besides the sheet, made before the clock runs.
    switch (command) {
    case sort:
        selectcells(*form, firstdatacol + 1, firstdatarow, firstdatacol + 1, firstdatarow);
        break;
    case fill:
        selectcells(*form, firstdatacol, firstdatarow, lastcol, lastrow);
        dialogs.queueinput("7.5");
        break;
    case insertrows:
        selectcells(*form, firstdatacol, firstdatarow + rows / 2, firstdatacol, firstdatarow + rows / 2);
        dialogs.queueinput("1000");
        break;
    case paste:
        QGuiApplication::clipboard()->setText(tabletext(100000, 10));
        selectcells(*form, firstdatacol, firstdatarow, firstdatacol, firstdatarow);
        break;
    case pastetable:
        QGuiApplication::clipboard()->setText(tabletext(rows, commandcols));
        selectcells(*form, firstdatacol, firstdatarow, firstdatacol, firstdatarow);
        break;
    case logtransform:
    case rowpercentage:
        selectcells(*form, firstdatacol, firstdatarow, lastcol, lastrow);
        break;
    case transpose:
        break;
    case removerows: {
        // 1000 rows picked from the headers in the middle.
        std::vector<int> picked;
        for (int r = 0; r < 1000; ++r)
            picked.push_back(firstdatarow + rows / 2 + r);
        form->sheetview().selectrows(picked);
        break;
    }
    case insertcols:
        selectcells(*form, firstdatacol + 10, firstdatarow, firstdatacol + 10, firstdatarow);
        dialogs.queueinput("1");
        break;
    case ranks:
    case expression:
    case cut:
    case clear:
    case replace:
        selectcells(*form, firstdatacol, firstdatarow, lastcol, lastrow);
        break;
    }
    TexpressionForm expressionwindow;
    if (command == expression) {
        expressionwindow.execute(*form);
        expressionwindow.Edit1->setText(QStringLiteral("x*2+1"));
    }
    if (command == replace) {
        form->MenuItemReplaceClick();
        Treplacedialog *d = form->TMSFMXReplaceDialog1;
        d->findChild<QComboBox *>("findCombo")->setEditText(QStringLiteral(".25"));
        d->findChild<QComboBox *>("replaceCombo")->setEditText(QStringLiteral(".5"));
    }
    // Memory the set-up freed goes back to the system, so that the command's
    // rise is measured against what it needs, not hidden in freed blocks.
    malloc_trim(0);
    measuregrowth(state, [&] {
        switch (command) {
        case sort:
            form->sortascMenuItemClick();
            break;
        case fill:
            form->MenuItemFillClick();
            break;
        case insertrows:
            form->MenuItemInsertrowsClick();
            break;
        case paste:
        case pastetable:
            form->pasteButtonClick();
            break;
        case logtransform:
            form->MenuItemLogtransClick();
            break;
        case rowpercentage:
            form->MenuItemRowpercClick();
            break;
        case transpose:
            form->MenuItemTransposeClick();
            break;
        case removerows:
            form->MenuItemRemoveClick();
            break;
        case insertcols:
            form->MenuItemInsertcolsClick();
            break;
        case ranks:
            form->MenuItemRankClick();
            break;
        case expression:
            expressionwindow.computeButtonClick();
            break;
        case cut:
            form->cutButtonClick();
            break;
        case clear:
            form->clearselectedClick();
            break;
        case replace:
            form->TMSFMXReplaceDialog1Replace();
            break;
        }
    });
    // The prompts answered above are shown too; a message or an error is not.
    for (const auto &shown : dialogs.shown())
        if (shown.kind != Trecordingdialogs::Kind::input) {
            state.SkipWithError(shown.text.c_str());
            return;
        }
    if (!form->dirty())
        state.SkipWithError("the command changed nothing");
    QGuiApplication::clipboard()->clear();
}

void commandargs(benchmark::internal::Benchmark *b) {
    b->ArgNames({"command", "rows"});
    for (int command = sort; command <= pastetable; ++command)
        for (int rows : {500000, 1000000})
            b->Args({command, rows});
}
BENCHMARK(BM_SheetCommand)->Apply(commandargs)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
