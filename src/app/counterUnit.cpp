/*
 * Counts items by button or key into the cells of one sheet row, with a panel for each selected
 * column. execute builds the panels from the row; clicks and keys change the counts in the window,
 * and writecounts brings them to the sheet when the window closes, another row is chosen or
 * writepending is called. A panel keeps its cell's text, the count it started from and the present
 * count; the last two differing means a count is pending. Before writing, the cells and their
 * names are compared with what was read, so that counts do not land on other data.
 */
#include "app/counterUnit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/mainUnit.h"
#include "platform/dialogs.h"
#include "platform/tone.h"
#include "platform/widgets.h"
#include "sheet/counter.h"

namespace {

// The steps are larger than the panels, which leaves gaps of 7 units across and 18 down.
constexpr int panelwidth = 115;
constexpr int panelheight = 127;
constexpr int panelstepx = 122;
constexpr int panelstepy = 145;
constexpr int panelsperline = 8;

void setfontsize(QWidget *w, int points) {
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}

} // namespace

Tcpanel::Tcpanel(QWidget *parent) : QFrame(parent) {
    setFixedSize(panelwidth, panelheight);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    namelabel = named(new QLabel(this), "namelabel");
    namelabel->setFixedHeight(32);
    namelabel->setContentsMargins(10, 0, 0, 0);
    progressbar = named(new QProgressBar(this), "progressbar");
    progressbar->setRange(0, 100);
    progressbar->setFixedHeight(20);
    progressbar->setTextVisible(false);
    edit = named(new QLineEdit(this), "edit");
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setFixedHeight(22);
    setfontsize(edit, 14);
    plusbutton = named(new QPushButton(this), "plusbutton");
    plusbutton->setFixedHeight(30);
    minusbutton = named(new QPushButton(QStringLiteral("-"), this), "minusbutton");
    minusbutton->setFixedHeight(20);
    for (QPushButton *b : {plusbutton, minusbutton}) {
        // The buttons never take the focus, so after a click the keys still reach the form's
        // keyPressEvent, and a space can't press the last button again.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{namelabel, progressbar, edit, plusbutton, minusbutton})
        column->addWidget(w);
}

TcounterForm::TcounterForm(QWidget *owner) : Tform(owner), main_(qobject_cast<TmainForm *>(owner)) {
    setObjectName(QStringLiteral("counterForm"));
    setWindowTitle(qs("Counter"));
    // The form itself takes the keyboard focus, which keyPressEvent depends on for counting by
    // key.
    setFocusPolicy(Qt::StrongFocus);
    resize(540, 400);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    scrollBox = named(new QScrollArea, "scrollBox");
    rectangle = named(new QWidget, "rectangle");
    rectangle->setAutoFillBackground(true);
    QPalette p = rectangle->palette();
    p.setColor(QPalette::Window, QColor(0x2F, 0x4F, 0x4F)); // dark slate grey
    rectangle->setPalette(p);
    scrollBox->setWidget(rectangle);
    scrollBox->setFocusPolicy(Qt::NoFocus);
    logMemo = named(new QPlainTextEdit, "logMemo");
    logMemo->setReadOnly(true);
    logMemo->setFixedWidth(100);
    logMemo->setFocusPolicy(Qt::NoFocus);
    top->addWidget(scrollBox, 1);
    top->addWidget(logMemo);
    layout->addLayout(top, 1);
    closeButton = button("closeButton", "Close");
    beepCheck = check("beepCheck", "Beep each");
    beep10Check = check("beep10Check", "Beep every 10");
    Edit1 = named(new QLineEdit, "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    setfontsize(Edit1, 18);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(closeButton);
    bottom->addWidget(beepCheck);
    bottom->addWidget(beep10Check);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(qs("Total:")));
    bottom->addWidget(Edit1);
    layout->addLayout(bottom);
    connect(closeButton, &QPushButton::clicked, this, &TcounterForm::closeButtonClick);
    if (main_)
        main_->registerpending(*this);
}

void TcounterForm::execute() {
    if (!main_)
        return;
    const Tsheet &sheet = main_->sheet;
    const TgridRect sel = sheet.selection();
    if (sel.top != sel.bottom) {
        dialogs().error("Must select one row only");
        return;
    }
    if (sel.top < firstdatarow) {
        dialogs().error("Must select one data row");
        return;
    }
    // A selection that begins left of the data columns is cut to start at the first one; n falls
    // below 1 when it lies wholly to the left.
    const int start = std::max(sel.left, firstdatacol);
    const int n = sel.right - start + 1;
    if (n < 1) {
        dialogs().error("Must select one row and at least one data column");
        return;
    }
    // The counts of the row counted so far must not be lost.
    writecounts();
    clearpanels();
    row = sel.top;
    colstart = start;
    N = n;
    // The reading and the row's name are kept to recognise the document and the row later, in
    // readagain and stillcounted.
    read_ = main_->live().read();
    rowname_ = sheet.cell(namecol, row);

    const int m = std::min(N, panelsperline);
    resize(std::max(panelstepx * m + 140, 400), height());
    // Ten counters need 10 / 8 + 1 = 2 lines, so the area is 122 * 8 + 1 = 977 wide and 145 * 2 +
    // 4 = 294 high.
    rectangle->setFixedSize(panelstepx * m + 1, panelstepy * (N / panelsperline + 1) + 4);
    setWindowTitle(QString::fromStdString("Counter, row " + sheet.cell(0, row)));

    totalcount = 0;
    for (int i = 1; i <= N; ++i) {
        auto *c = new Tcpanel(rectangle);
        // Counter 10 is the second on the second line: x = 122 * 1 + 4 = 126 and y = 145 * 1 + 4 =
        // 149.
        c->move(panelstepx * ((i - 1) % panelsperline) + 4, panelstepy * ((i - 1) / panelsperline) + 4);
        c->index = i - 1;
        const int col = colstart + i - 1;
        c->namelabel->setText(QString::fromStdString(col < sheet.colcount() ? sheet.cell(col, colnamerow) : ""));
        c->plusbutton->setText(QString::fromStdString(counterpluscaption(i)));
        // The raw text is kept beside the number read from it, because stillcounted compares text:
        // a change the number alone would hide still shows.
        c->celltext = col < sheet.colcount() && row < sheet.rowcount() ? sheet.cell(col, row) : std::string();
        c->count = counterstart(c->celltext);
        c->startcount = c->count;
        c->edit->setText(QString::number(c->count));
        totalcount += c->count;
        // The handlers take the counter's number from 1, as the keys do, while c->index counts
        // from 0.
        connect(c->plusbutton, &QPushButton::clicked, this, [this, i] { plusbuttonclick(i); });
        connect(c->minusbutton, &QPushButton::clicked, this, [this, i] { minusbuttonclick(i); });
        c->show();
        cpanels.push_back(c);
    }
    showtotal();
    updateprogress();
    changefonts();
    show();
    raise();
    activateWindow();
    setFocus();
}

// Deleting a panel also takes it out of its parent widget. Its pointer is invalid afterwards, so
// the list is emptied in the same step.
void TcounterForm::clearpanels() {
    for (Tcpanel *c : cpanels)
        delete c;
    cpanels.clear();
    N = 0;
    totalcount = 0;
}

void TcounterForm::showtotal() { Edit1->setText(QString::number(totalcount)); }

// The bars are all set again after one click, since each is worked out from its count and the
// shared total.
void TcounterForm::updateprogress() {
    for (Tcpanel *c : cpanels)
        c->progressbar->setValue(counterbar(c->count, totalcount));
}

void TcounterForm::changefonts() {
    for (Tcpanel *c : cpanels)
        for (QWidget *w : std::initializer_list<QWidget *>{c->namelabel, c->plusbutton, c->minusbutton})
            setfontsize(w, 14);
}

void TcounterForm::plusbuttonclick(int k) {
    if (k < 1 || k > N)
        return;
    // With nothing pending, the panels first take over what the cells hold now, so the click
    // counts on from there. The panels are refreshed in place, not rebuilt, which keeps the
    // clicked button alive.
    readagain();
    Tcpanel *c = cpanels[static_cast<std::size_t>(k - 1)];
    // At the largest 32-bit value one more would overflow, so the click is dropped before the
    // total, the log or the tone changes.
    if (c->count == INT32_MAX)
        return;
    ++c->count;
    c->edit->setText(QString::number(c->count));
    ++totalcount;
    updateprogress();
    logMemo->appendPlainText(c->namelabel->text());
    // The tenth is taken from the total of all counters after this click: going from 19 to 20
    // beeps, whichever counter was pressed.
    if (beepCheck->isChecked() || (beep10Check->isChecked() && totalcount % 10 == 0))
        tone().beep(countertonefrequency(c->index), countertonemilliseconds);
    showtotal();
}

void TcounterForm::minusbuttonclick(int k) {
    if (k < 1 || k > N)
        return;
    readagain();
    Tcpanel *c = cpanels[static_cast<std::size_t>(k - 1)];
    // A count of 0 is not lowered, so a positive count can't turn negative. A count that is
    // already negative can go on down, stopping at INT32_MIN before it would overflow.
    if (c->count == 0 || c->count == INT32_MIN)
        return;
    --c->count;
    c->edit->setText(QString::number(c->count));
    --totalcount;
    updateprogress();
    logMemo->appendPlainText(c->namelabel->text() + QStringLiteral(" -"));
    showtotal();
}

void TcounterForm::keyPressEvent(QKeyEvent *e) {
    const QString text = e->text();
    // Only a single ASCII character can name a counter; the test also keeps the cast to char
    // within range. Other keys go on to the base class.
    if (text.size() == 1 && text[0].unicode() < 128) {
        const int k = counterofkey(static_cast<char>(text[0].unicode()));
        // A key for a counter beyond N is accepted too, but plusbuttonclick ignores it.
        if (k >= 1) {
            plusbuttonclick(k);
            e->accept();
            return;
        }
    }
    Tform::keyPressEvent(e);
}

// Compares values, not clicks: one plus followed by one minus leaves nothing pending.
bool TcounterForm::haspending() const {
    return std::any_of(cpanels.begin(), cpanels.end(), [](const Tcpanel *c) { return c->count != c->startcount; });
}

bool TcounterForm::writepending() {
    writecounts();
    // Asks the panels instead of using the result of writecounts, which is false also when there
    // was nothing to write.
    return !haspending();
}

// Takes the cells' present values into the panels, provided nothing is pending and the document,
// row name and column names still match. The checks all come before the first change, so a
// mismatch leaves the panels as they were. Example: a cell of 5 is counted to 8 and written, then
// Undo brings back 5; the next plus gives 6, not 9.
void TcounterForm::readagain() {
    if (!main_ || haspending() || !main_->live().samedocument(read_))
        return;
    const Tsheet &sheet = main_->sheet;
    if (row >= sheet.rowcount() || sheet.cell(namecol, row) != rowname_)
        return;
    for (const Tcpanel *c : cpanels) {
        const int col = colstart + c->index;
        if (col >= sheet.colcount() || sheet.cell(col, colnamerow) != c->namelabel->text().toStdString())
            return;
    }
    // The same row and columns: their cells as they are now (an Undo may
    // have taken back counts written, or the user typed into one).
    totalcount = 0;
    for (Tcpanel *c : cpanels) {
        c->celltext = sheet.cell(colstart + c->index, row);
        // Setting both counts alike keeps the refreshed panel from being taken for a pending one.
        c->count = c->startcount = counterstart(c->celltext);
        c->edit->setText(QString::number(c->count));
        totalcount += c->count;
    }
    read_ = main_->live().read();
    showtotal();
    updateprogress();
}

// Stricter than the checks in readagain: the cells' text has to match as well, because here counts
// are about to replace it, while readagain means to pick up new text.
bool TcounterForm::stillcounted(const Tsheet &sheet) const {
    if (row >= sheet.rowcount() || sheet.cell(namecol, row) != rowname_)
        return false;
    return std::all_of(cpanels.begin(), cpanels.end(), [&](const Tcpanel *c) {
        const int col = colstart + c->index;
        return col < sheet.colcount() && sheet.cell(col, row) == c->celltext &&
               sheet.cell(col, colnamerow) == c->namelabel->text().toStdString();
    });
}

// Returns true only when the sheet was changed. The tests run in order: nothing pending, sheet
// held, cells no longer matching, and only then the write.
bool TcounterForm::writecounts() {
    if (!main_ || cpanels.empty())
        return false;
    // Nothing counted is nothing to write, however the sheet changed.
    if (!haspending())
        return false;
    const std::string again = "The counts stay shown in the window: select the row and choose Edit > Counter again "
                              "to count into it as it is now.";
    // The counts belong to the cells they started from: in another document,
    // or where those cells (or the names that say which sample and which
    // columns they are) changed, they would land on something else. Anything
    // else may have changed meanwhile: the counts go onto the sheet as it is.
    Tchanged changed;
    if (main_->sheetheld()) {
        dialogs().error(sheetheldmessage);
        changed = {Tchanged::held};
    } else if (!main_->live().samedocument(read_) || !stillcounted(main_->sheet)) {
        dialogs().error(main_->changedsinceread(read_, again));
        changed = {Tchanged::changed};
    } else
        changed = main_->changesheet(true, [&](Tsheet &work) {
            bool any = false;
            // Untouched counters keep their cell's own text ("?", "2.7", a
            // word).
            for (const Tcpanel *c : cpanels)
                if (c->count != c->startcount) {
                    work.setcell(colstart + c->index, row, std::to_string(c->count));
                    any = true;
                }
            return any;
        });
    // Only counts now in the sheet count as written: after a failure, or
    // while a script run holds the sheet, they wait for the next write. Counts
    // whose cells changed since never land: they stay shown, no longer
    // pending, so closing the window writes nothing.
    if (changed.kind == Tchanged::held)
        return false;
    for (Tcpanel *c : cpanels) {
        // The written number becomes the text expected in the cell; without this the next
        // stillcounted would take the window's own write for a foreign change. It must run before
        // startcount is levelled, as it needs the difference.
        if (changed && c->count != c->startcount)
            c->celltext = std::to_string(c->count);
        c->startcount = c->count;
    }
    if (changed)
        read_ = main_->live().read();
    // Remembered for closeEvent, which keeps the window open once so that the refused counts can
    // be read.
    refusedcounts_ = changed.kind == Tchanged::changed;
    return changed;
}

// When the cells have changed, the first close reports it, finds refusedcounts_ set and is
// ignored. The counts are no longer pending by then, so a second close writes nothing, finds the
// flag cleared by the exchange and goes through. Counts refused by a held sheet stay pending and
// stop the close every time until they can be written.
void TcounterForm::closeEvent(QCloseEvent *e) {
    writecounts();
    // Counts the sheet's owner refused (a script run holds the sheet) stay
    // in the window, which stays open; so do counts of a sheet that changed
    // since, once, to be read off.
    bool keep = std::exchange(refusedcounts_, false);
    for (const Tcpanel *c : cpanels)
        keep = keep || c->count != c->startcount;
    if (keep) {
        e->ignore();
        return;
    }
    Tform::closeEvent(e);
}

void TcounterForm::closeButtonClick() { close(); }
