/*
 * Runs the insolation window, from the typed entries to the finished grid. The constructor builds
 * the controls and asks for the orbital file; computeButtonClick checks the entries, then starts a
 * task with two functions, one that loads and computes and one that shows the outcome. The flag
 * ended_ ties the second function to taskended, which marks the run as failed when that function
 * has not run. The blocks are kept between runs, so a range already covered is not read again.
 */
#include "timeseries/insolationUnit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "numlib/parallel.h"
#include "platform/background.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "timeseries/seriestext.h"

namespace {

// What the task hands back: the outcome of the load and the table.
struct Tinsolationrun {
    Torbitload load;
    // Stays null when the load failed, so load.status must be looked at before the table is used.
    std::shared_ptr<Tinsolationresult> table;
};

} // namespace

TinsolationForm::TinsolationForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TinsolationForm"), Tanalysisdata::none) {
    // Its steps hear Stop; the table shown stays.
    offerstop();
    QWidget *control = page(0);
    auto *columns = new QHBoxLayout(control);

    auto *left = new QVBoxLayout;
    auto *out = radiogroup(control, "GroupBox1", "Output");
    RadioButton1 = radio(out, "RadioButton1", "Daily insolation/true longitude");
    RadioButton2 = radio(out, "RadioButton2", "Daily insolation/mean longitude");
    RadioButton3 = radio(out, "RadioButton3", "Insolation in a given month", true);
    RadioButton4 = radio(out, "RadioButton4", "Mean annual insolation");
    left->addWidget(out);
    startEdit = edit("startEdit", "0,000");
    endEdit = edit("endEdit", "0");
    stepEdit = edit("stepEdit", "1000");
    latEdit = edit("latEdit", "0");
    longEdit = edit("longEdit", "0");
    meanlongEdit = edit("meanlongEdit", "0");
    auto *edits = new QGridLayout;
    edits->addWidget(labelled("Start time (myr):", startEdit), 0, 0);
    edits->addWidget(labelled("End time (myr):", endEdit), 0, 1);
    edits->addWidget(labelled("Step size (years):", stepEdit), 1, 0);
    edits->addWidget(labelled("Earth latitude (degrees):", latEdit), 1, 1);
    longBox = labelled("True longitude (degrees):", longEdit);
    meanlongBox = labelled("Mean longitude (degrees):", meanlongEdit);
    edits->addWidget(longBox, 2, 0);
    edits->addWidget(meanlongBox, 2, 1);
    left->addLayout(edits);
    computeButton = button("computeButton", "Compute");
    statusLabel = named(new QLabel, "statusLabel");
    left->addLayout(buttonrow({computeButton, statusLabel}));
    left->addStretch();
    columns->addLayout(left);

    // A lookup list for the mean longitude edit: 90 degrees, for example, stands for 21 June.
    // entries() takes the typed value, not the selected item.
    ListBox1 = named(new QListWidget, "ListBox1");
    for (const char *item : {"0:   21. March", "30:  21. April", "60:  21. May", "90:  21. June", "120: 21. July",
                             "150: 21. August", "180: 21. September", "210: 21. October", "240: 21. November",
                             "270: 21. December", "300: 21. January", "330: 21. February"})
        ListBox1->addItem(qs(item));
    columns->addWidget(ListBox1);

    GroupBox2 = radiogroup(control, "GroupBox2", "Approximate dates");
    const char *dates[12] = {"21. December - 20. January", "21. January - 20. February",
                             "21. February - 20. March",   "21. March - 20. April",
                             "21. April - 20. May",        "21. May - 20. June",
                             "21. June - 20. July",        "21. July - 20. August",
                             "21. August - 20. September", "21. September - 20. October",
                             "21. October - 20. November", "21. November - 20. December"};
    // The position is what counts: months[m] stands for month m + 1. Index 3, from 21 March, is
    // month 4, which wmcal starts at the vernal equinox, so the order of the dates must not
    // change.
    for (int m = 0; m < 12; ++m)
        months[m] = radio(GroupBox2, ("RadioButton" + std::to_string(m + 5)).c_str(), dates[m], m == 0);
    columns->addWidget(GroupBox2);

    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(2);

    // Switching outputs toggles two buttons, one off and one on; acting only on the one that goes
    // on updates the controls once.
    for (QRadioButton *b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                outputchanged();
        });
    connect(computeButton, &QPushButton::clicked, this, &TinsolationForm::computeButtonClick);
    addcomputecontrol(computeButton);
    // The third button was checked before the handlers were connected, so the first enabled state
    // has to be set by hand.
    outputchanged();
    resize(640, 480);

    // The orbital file is chosen once, for the life of the window; the
    // question says what it must hold, as there is no manual to look it up.
    dialogs().message(orbitfilequestion);
    // A cancelled dialog leaves insolationfilename as it is. With an empty name, Compute ends in
    // the message that the file was not found.
    if (auto choice = filedialogs().openfilename(Tfilerequest{}))
        insolationfilename = choice->path;
}

TinsolationForm::~TinsolationForm() = default;

void TinsolationForm::execute() {
    if (processing)
        return;
    // Each opening puts the start time back to -2 Myr, replacing the text the constructor gave;
    // the other entries keep what they hold. While a run is going, the window is left alone.
    startEdit->setText(qs("-2"));
    show();
    raise();
}

// The edits that the checked output reads are enabled.
void TinsolationForm::outputchanged() {
    longBox->setEnabled(RadioButton1->isChecked());
    meanlongBox->setEnabled(RadioButton2->isChecked());
    ListBox1->setEnabled(RadioButton2->isChecked());
    GroupBox2->setEnabled(RadioButton3->isChecked());
}

// Gathers the entries as trimmed text without judging them; parsing and refusals belong to
// readinsolationoptions. All the edits are read, even disabled ones, since the kind decides later
// which of them matter.
Tinsolationtexts TinsolationForm::entries() const {
    Tinsolationtexts in;
    in.step = stepEdit->text().trimmed().toStdString();
    in.start = startEdit->text().trimmed().toStdString();
    in.end = endEdit->text().trimmed().toStdString();
    in.latitude = latEdit->text().trimmed().toStdString();
    in.longitude = longEdit->text().trimmed().toStdString();
    in.meanlongitude = meanlongEdit->text().trimmed().toStdString();
    in.kind = RadioButton1->isChecked()   ? Tinsolationkind::truelongitude
              : RadioButton2->isChecked() ? Tinsolationkind::meanlongitude
              : RadioButton3->isChecked() ? Tinsolationkind::month
                                          : Tinsolationkind::annual;
    // Month 1 holds if no button is checked, so the month is within 1..12 in any case.
    in.month = 1;
    for (int m = 0; m < 12; ++m)
        if (months[m]->isChecked()) {
            in.month = m + 1;
            break;
        }
    return in;
}

// Checks the entries before any task starts, so a refusal costs no file access and leaves the grid
// as it was.
void TinsolationForm::computeButtonClick() {
    if (processing)
        return;
    Tinsolationoptions o;
    if (const std::string refusal = readinsolationoptions(entries(), o); !refusal.empty()) {
        dialogs().error(refusal);
        statusLabel->setText(qs("Failed"));
        return;
    }
    statusLabel->setText(qs("Reading file"));
    // Cleared before the task starts, so taskended can tell whether the finishing function below
    // has run.
    ended_ = false;
    const int threads = idlecores();
    // The task works on copies of the options and the file name and does not touch the form's
    // widgets directly. It dereferences blocks, so what it loads is still there for the next run.
    starttask<Tinsolationrun>(
        [blocks = blocks, name = insolationfilename, o, threads,
         status = QPointer<QLabel>(statusLabel)](const Trunhooks &hooks) {
            Tinsolationrun run;
            run.load = loadorbitblocks(*blocks, name, o.start, o.end);
            if (run.load.status != Torbitstatus::ok)
                return run;
            // The label may only be changed on the UI thread, hence the post. The QPointer turns
            // null if the label is destroyed before the posted call runs.
            postToUiThread([status] {
                if (status)
                    status->setText(qs("Computing"));
            });
            run.table = std::make_shared<Tinsolationresult>(insolation(*blocks, o, hooks, threads));
            return run;
        },
        [this](Tinsolationrun &run) {
            ended_ = true;
            if (run.load.status != Torbitstatus::ok) {
                dialogs().error(run.load.message);
                statusLabel->setText(qs("Failed"));
                return;
            }
            // A stopped run holds rows that were never computed, so its table is dropped and the
            // grid keeps the earlier one.
            if (run.table->stopped) {
                statusLabel->setText(qs("Failed"));
                return;
            }
            // Only a warning: the table is still shown, with the last estimate for the months that
            // did not converge.
            if (run.table->toomanysteps)
                dialogs().error("Too many steps");
            // The cell function holds its own share of the table, so the rows stay alive after
            // `run` is gone.
            std::shared_ptr<const Tinsolationresult> t = run.table;
            // One row more than the data, for the header: grid row 0 holds the titles and grid row
            // 1 shows index 0.
            setcelltext(*TMSFMXGrid1, 2, static_cast<int>(t->kyr.size()) + 1, [t](int col, int row) {
                if (row == 0)
                    return std::string(col == 0 ? "kyr" : "W/m2");
                const auto k = static_cast<std::size_t>(row - 1);
                return col == 0 ? generaltext(t->kyr[k], 15) : generaltext(t->w[k], 6);
            });
            TMSFMXGrid1->setfixedrows(1);
            statusLabel->setText(qs("Done"));
        });
}

// If ended_ is still false here, the finishing function has not set a status, and the label would
// otherwise stay at "Reading file" or "Computing".
void TinsolationForm::taskended() {
    if (!ended_)
        statusLabel->setText(qs("Failed"));
    ended_ = true;
}
