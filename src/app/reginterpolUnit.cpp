/*
 * Takes a series from the selected columns, holds it while the user picks a method and a new
 * spacing or point count, and writes the resampled rows back over those columns. Opening stores
 * the series together with the record of where it was read; the window is not modal, so the sheet
 * may change before Apply. Both Apply buttons build a request from their own edit field and meet
 * in one routine, which checks that the sheet is still the one read, asks about data that would
 * lose its rows, and only then changes it.
 */
#include "app/reginterpolUnit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "app/mainUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"

namespace {

// Rounds to four significant digits. The spacing field is filled through this too, so pressing
// Apply untouched uses the rounded text: a mean of 0.123456 is read back as 0.1235.
QString g4(double v) { return QString::fromStdString(floattostrg(v, 4)); }

} // namespace

TreginterpolForm::TreginterpolForm(QWidget *owner) : Tform(owner) {
    setObjectName(QStringLiteral("reginterpolForm"));
    setWindowTitle(QStringLiteral("Regular interpolation"));
    nLabel = named(new QLabel, "nLabel");
    dtLabel = named(new QLabel, "dtLabel");
    dtEdit = edit("dtEdit", "");
    dtButton = button("dtButton", "Apply");
    nEdit = edit("nEdit", "");
    nButton = button("nButton", "Apply");
    closeButton = button("closeButton", "Close");

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(qs("N:")), 0, 0);
    grid->addWidget(nLabel, 0, 1);
    grid->addWidget(new QLabel(qs("Mean spacing:")), 1, 0);
    grid->addWidget(dtLabel, 1, 1);
    grid->addWidget(new QLabel(qs("New spacing:")), 2, 0);
    grid->addWidget(dtEdit, 2, 1);
    grid->addWidget(dtButton, 2, 2);
    grid->addWidget(new QLabel(qs("New N:")), 3, 0);
    grid->addWidget(nEdit, 3, 1);
    grid->addWidget(nButton, 3, 2);
    layout->addLayout(grid);

    auto *group = named(new QGroupBox(qs("Interpolation method")), "methodGroup");
    auto *radios = new QVBoxLayout(group);
    // Adding the button to the group's layout makes the group its parent, and Qt keeps radio
    // buttons with a common parent mutually exclusive.
    auto radio = [&](const char *name, const char *caption) {
        auto *b = named(new QRadioButton(qs(caption)), name);
        radios->addWidget(b);
        return b;
    };
    nearestRadio = radio("nearestRadio", "Nearest");
    linearRadio = radio("linearRadio", "Linear");
    quadraticRadio = radio("quadraticRadio", "Quadratic");
    antialiasRadio = radio("antialiasRadio", "Antialiasing");
    linearRadio->setChecked(true);
    layout->addWidget(group);
    layout->addLayout(buttonrow({closeButton}));

    connect(dtButton, &QPushButton::clicked, this, &TreginterpolForm::dtButtonClick);
    connect(nButton, &QPushButton::clicked, this, &TreginterpolForm::nButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TreginterpolForm::closeButtonClick);
}

bool TreginterpolForm::execute(TmainForm &target) {
    TmyarrayP arr;
    if (!target.getarray(arr, false))
        return false;
    std::string message;
    Tinterpseries series;
    const bool ok = openseries(*arr, series, message);
    const Tsheetread read = arr->read;
    // The array is given back on both outcomes, so the verdict, the series and the read record are
    // taken out first; arr is not used below.
    target.freearray(arr);
    if (!ok) {
        dialogs().error(message);
        return false;
    }
    // The members are replaced only once openseries has accepted the selection. After a refusal,
    // series_, read_ and target_ still belong together from an earlier opening.
    series_ = std::move(series);
    read_ = read;
    target_ = &target;
    // Rows without a position take no part: the user is told which.
    if (const std::string note = leftoutmessage(series_); !note.empty())
        dialogs().message(note);
    // The count as a whole number: with four significant digits a series of
    // 12,345 points would offer "1.235E4", which Apply by count refuses.
    nLabel->setText(QString::number(series_.M));
    nEdit->setText(QString::number(series_.M));
    dtLabel->setText(g4(series_.meandt));
    dtEdit->setText(g4(series_.meandt));
    show();
    raise();
    activateWindow();
    return true;
}

// Linear is the fall-through answer and also the button checked at construction, so a method
// results whatever the state of the buttons.
Tinterpmethod TreginterpolForm::method() const {
    if (nearestRadio->isChecked())
        return Tinterpmethod::nearest;
    if (quadraticRadio->isChecked())
        return Tinterpmethod::quadratic;
    if (antialiasRadio->isChecked())
        return Tinterpmethod::antialiasing;
    return Tinterpmethod::linear;
}

void TreginterpolForm::dtButtonClick() {
    Tinterprequest req;
    req.method = method();
    std::string message;
    // Turns the typed text into a request for this series. On refusal nothing has been touched and
    // the window stays open, so the entry can be corrected.
    if (!spacingrequest(series_, dtEdit->text().toStdString(), req, message)) {
        dialogs().error(message);
        return;
    }
    compute(req);
}

void TreginterpolForm::nButtonClick() {
    Tinterprequest req;
    req.method = method();
    std::string message;
    // Reads the count field alone; text left in the spacing field has no influence, as the button
    // pressed decides which entry counts.
    if (!countrequest(series_, nEdit->text().toStdString(), req, message)) {
        dialogs().error(message);
        return;
    }
    compute(req);
}

// Runs the checks from cheapest to final: main window alive, sheet unchanged, user's consent, then
// the write. Each early return comes before changesheet, so the sheet keeps its cells.
void TreginterpolForm::compute(const Tinterprequest &req) {
    // The QPointer turns null when the main window is destroyed; with no sheet left to write to,
    // this window just closes.
    TmainForm *form = target_.data();
    if (!form) {
        close();
        return;
    }
    // The series was read at opening: its rows are the sheet's only while
    // the sheet is as it was then, so no question is asked of another one.
    const std::string again = "Choose Transform > Regular interpolation again to read the selection as it is now.";
    if (!form->stillread(read_, again))
        return;
    // Only the selected columns are rewritten: what stays on its rows
    // beside them is asked about first.
    if (const Tmisaligned m = misaligned(form->sheet, series_, req.newM); m.any()) {
        // Builds the list of what stays behind. Row names plus columns A and B give "the row names
        // and the data in columns A, B"; seven columns A to G without row names give "the data in
        // columns A, B, C, D, E and 2 more".
        std::string what = m.rownames ? "the row names" : "";
        if (!m.columns.empty()) {
            std::string names;
            const std::size_t shown = std::min<std::size_t>(m.columns.size(), 5);
            for (std::size_t i = 0; i < shown; ++i)
                names += (i == 0 ? "" : ", ") + m.columns[i];
            if (m.columns.size() > shown)
                names += " and " + std::to_string(m.columns.size() - shown) + " more";
            what += std::string(what.empty() ? "" : " and ") + "the data in column" +
                    (m.columns.size() == 1 ? " " : "s ") + names;
        }
        const std::string question = "Only the selected columns are rewritten: " + what +
                                     " stay on their rows and will no longer line up with the interpolated "
                                     "series. Continue?";
        // Any answer but yes leaves both the sheet and this window as they are.
        if (dialogs().confirm(question, false) != Tanswer::yes)
            return;
    }
    std::string message;
    // The callback works on the sheet handed to it and fills message by reference, so the reason
    // for a failure can be read after changesheet returns.
    const Tchanged changed =
        form->changesheet(read_, again, true,
                          [&](Tsheet &work) { return applyinterpolation(work, series_, req, message); });
    if (!changed) {
        // Only applyinterpolation writes message. When changesheet itself refused, there is no
        // text of ours to show.
        if (!changed.refused())
            dialogs().error(message);
        return;
    }
    close();
}

void TreginterpolForm::closeButtonClick() { close(); }
