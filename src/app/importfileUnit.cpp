#include "app/importfileUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/mainUnit.h"
#include "sheet/filedispatch.h"
#include "sheet/sheetdisplay.h"
#include "app/sheetgrid.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/scopedvalue.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"

TimportfileForm::TimportfileForm(QWidget *owner) : Tform(owner), layout_(this) {
    setObjectName(QStringLiteral("importfileForm"));
    setWindowTitle(QStringLiteral("Import text file"));
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    layout->addLayout(groups);

    QGroupBox *seps = radiogroup(this, "separatorGroup", "Separator");
    tabRadio = radio(seps, "tabRadio", "Tab", true);
    whitespaceRadio = radio(seps, "whitespaceRadio", "Whitespace");
    commaRadio = radio(seps, "commaRadio", "Comma");
    semicolonRadio = radio(seps, "semicolonRadio", "Semicolon");
    groups->addWidget(layout_.rowGroup);
    groups->addWidget(layout_.columnGroup);
    groups->addWidget(seps);

    auto *encodingrow = new QHBoxLayout;
    encodingCombo = new QComboBox(this);
    encodingCombo->setObjectName(QStringLiteral("encodingCombo"));
    for (const Tencoding e : textencodings())
        encodingCombo->addItem(qs(encodingname(e)), static_cast<int>(e));
    auto *encodingLabel = new QLabel(QStringLiteral("Encoding:"), this);
    encodingLabel->setBuddy(encodingCombo);
    encodingNote = new QLabel(this);
    encodingNote->setObjectName(QStringLiteral("encodingNote"));
    encodingNote->setWordWrap(true);
    encodingrow->addWidget(encodingLabel);
    encodingrow->addWidget(encodingCombo);
    encodingrow->addWidget(encodingNote, 1);
    layout->addLayout(encodingrow);
    connect(encodingCombo, &QComboBox::activated, this, &TimportfileForm::encodingchosen);
    markNote = new QLabel(this);
    markNote->setObjectName(QStringLiteral("markNote"));
    markNote->setWordWrap(true);
    markNote->hide();
    layout->addWidget(markNote);
    // Which cells are data, and how a line splits into them, decide what
    // the file's numbers say: the note follows every choice.
    for (QRadioButton *b : {layout_.norowRadio, layout_.rownameRadio, layout_.rowsymRadio, layout_.rowcolorRadio,
                            layout_.nocolumnRadio, layout_.columnnameRadio, layout_.columntypeRadio, tabRadio,
                            whitespaceRadio, commaRadio, semicolonRadio})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !choosing_)
                showmarknote();
        });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton = new QPushButton(QStringLiteral("Import"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &TimportfileForm::okButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &TimportfileForm::cancelButtonClick);
}

bool TimportfileForm::execute(TmainForm &target, const std::string &fname) {
    std::string bytes;
    Treadfailure failure;
    if (!readwholefile(fname, bytes, datafilebound(), failure)) {
        dialogs().error(failure.message(fname));
        return false;
    }
    if (bytes.empty()) {
        dialogs().error(emptyfilemessage);
        return false;
    }
    target_ = &target;
    // Import replaces the sheet, which a script run holds as it holds every
    // command that changes it.
    okButton->setEnabled(!target.sheetheld());
    connect(&target, &TmainForm::sheetholdchanged, this, &TimportfileForm::sheetholdchanged, Qt::UniqueConnection);
    asked_ = target.live().edits();
    filename = fname;
    const Ttextreading found = detecttextencoding(bytes, localeeightbit());
    {
        // The choices proposed for the file are made first, the note after.
        const Tscopedvalue proposing(choosing_, true);
        settext(std::move(bytes), found);
        // The program's own text export comes back whole with what is proposed.
        layout_.settle();
        const bool own = textownlayout(slist);
        layout_.propose(own);
        if (own)
            tabRadio->setChecked(true);
    }
    showmarknote();
    show();
    raise();
    activateWindow();
    return true;
}

void TimportfileForm::settext(std::string &&bytes, Ttextreading in) {
    // The new lines are made aside and put in place whole.
    std::vector<std::string> lines;
    std::vector<Tlinebreak> ends;
    {
        const std::string text = decodetext(std::move(bytes), in);
        lines = splittextlines(text);
        ends = textlinebreaks(text);
    }
    slist.swap(lines);
    breaks.swap(ends);
    reading = in;
    const QSignalBlocker blocker(encodingCombo);
    encodingCombo->setCurrentIndex(encodingCombo->findData(static_cast<int>(reading.encoding)));
    encodingNote->setText(qs(readingnote(reading).c_str()));
    if (const std::optional<Tseparator> shown = shownseparator(filename, slist)) {
        switch (*shown) {
        case Tseparator::comma: commaRadio->setChecked(true); break;
        case Tseparator::semicolon: semicolonRadio->setChecked(true); break;
        case Tseparator::whitespace: whitespaceRadio->setChecked(true); break;
        case Tseparator::tab: tabRadio->setChecked(true); break;
        }
    }
}

void TimportfileForm::showmarknote() {
    const std::string note =
        markreadingnote(importmarkevidence(slist, firstcolumn(), firstrow(), separator()), "the file's");
    markNote->setText(qs(note.c_str()));
    markNote->setVisible(!note.empty());
}

// Another encoding chosen: the file is read again and its lines replaced;
// when it can no longer be read, the lines and the encoding stay as they were.
void TimportfileForm::encodingchosen(int index) {
    const auto chosen = static_cast<Tencoding>(encodingCombo->itemData(index).toInt());
    if (chosen == reading.encoding)
        return;
    std::string bytes;
    Treadfailure failure;
    const bool read = readwholefile(filename, bytes, datafilebound(), failure);
    if (!read || bytes.empty()) {
        dialogs().error(read ? emptyfilemessage : failure.message(filename));
        const QSignalBlocker blocker(encodingCombo);
        encodingCombo->setCurrentIndex(encodingCombo->findData(static_cast<int>(reading.encoding)));
        return;
    }
    Ttextreading in = reading;
    in.encoding = chosen;
    {
        const Tscopedvalue proposing(choosing_, true);
        settext(std::move(bytes), in);
    }
    showmarknote();
}

int TimportfileForm::firstcolumn() const { return layout_.firstcolumn(); }

int TimportfileForm::firstrow() const { return layout_.firstrow(); }

Tseparator TimportfileForm::separator() const {
    if (whitespaceRadio->isChecked())
        return Tseparator::whitespace;
    if (commaRadio->isChecked())
        return Tseparator::comma;
    if (semicolonRadio->isChecked())
        return Tseparator::semicolon;
    return Tseparator::tab;
}

void TimportfileForm::okButtonClick() {
    if (TmainForm *form = target_.data()) {
        const long long cells = importcellcount(slist, firstcolumn(), firstrow(), separator());
        if (cells > maxsheetcells) {
            dialogs().error("The text is too large to import: it would fill " + std::to_string(cells) +
                            " cells, more than " + std::to_string(maxsheetcells) + ".");
            return;
        }
        // The window does not hold up the main window, so the document may
        // have changed since the question before the open (cells typed, a
        // chart panel added, links or symbol images changed, the decimals
        // chosen, another document opened): such changes, and the input the
        // windows still hold, are asked about now, or the import would drop
        // them, with no way back when the imported table is too large to
        // keep an undo history.
        form->writepending();
        if (form->dirty() && form->live().edits() != asked_ &&
            dialogs().confirm("There are unsaved changes. Do you really want to open another file?", false) ==
                Tanswer::no)
            return;
        // The text goes into an emptied sheet that replaces the current one
        // only now, so cancelling the window leaves the sheet as it was.
        Tincomingdocument next;
        initializesheet(next.sheet);
        // The numbers that read two ways in the user's locale are read with
        // the decimal mark the file's other numbers write, as the note says.
        const char readmark = importmarkevidence(slist, firstcolumn(), firstrow(), separator()).mark();
        importtextlines(next.sheet, slist, firstcolumn(), firstrow(), separator(), &breaks, readmark);
        // The imported table belongs to no file: Save must ask for a name
        // rather than write it over the file the sheet held before. An import
        // is a change like any edit: it can be undone, and quitting asks
        // before it is lost.
        next.pathname = "Untitled";
        next.dirty = true;
        if (!form->replacedocument(next))
            return;
    }
    asked_ = -1;
    close();
}

void TimportfileForm::sheetholdchanged(bool held) { okButton->setEnabled(!held); }

void TimportfileForm::cancelButtonClick() {
    asked_ = -1;
    close();
}

void readtextfile(TmainForm &form, const std::string &fname) {
    TimportfileForm *w = openform<TimportfileForm>(&form);
    // A window made just for a file that cannot be read is not kept.
    if (!w->execute(form, fname) && !w->isVisible())
        w->deleteLater();
}
