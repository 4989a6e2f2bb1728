#include "timeseries/runsUnit.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

TrunsForm::TrunsForm(QWidget *owner) : Tanalysisframe(owner, divtimewindow("TrunsForm"), Tanalysisdata::columns) {
    GroupBox1 = radiogroup(this, "GroupBox1", "Preprocessing");
    noneRadio = radio(GroupBox1, "noneRadio", "None (binary data)", true);
    meanRadio = radio(GroupBox1, "meanRadio", "Runs about the mean");
    diffRadio = radio(GroupBox1, "diffRadio", "Runs up and down (on differences)");
    body()->insertWidget(0, GroupBox1);
    TMSFMXHTMLText1 = report(0);
    // Only the button that became checked recomputes, held while the window
    // computes; the Monte Carlo rounds show per cent done and stop on Stop.
    for (QRadioButton *b : {noneRadio, meanRadio, diffRadio}) {
        addcomputecontrol(b);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on && N > 0)
                rerun();
        });
    }
    showpercentdone();
    offerstop();
    resize(420, 360);
}

TrunsForm::~TrunsForm() = default;

bool TrunsForm::checkselection() {
    if (columns->numcolumns != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
    const Tcolumn &c = *columns->columnlist[0];
    if (c.n < runsmin) {
        dialogs().error("At least 10 values required");
        return false;
    }
    return true;
}

// The known values of the kept selection (which its check has accepted,
// also an earlier one put back after a run that failed), closed up.
void TrunsForm::selectiontaken() {
    const Tcolumn &c = *columns->columnlist[0];
    vec = TarrayE(c.n + 1);
    N = 0;
    for (int i = 1; i <= c.nall; ++i)
        if (isknown(c.vec[i]))
            vec[++N] = c.vec[i];
}

// Every computation draws new random sequences from the library's generator.
bool TrunsForm::computeresults() {
    const Trunspreprocessing pre = meanRadio->isChecked()   ? Trunspreprocessing::mean
                                   : diffRadio->isChecked() ? Trunspreprocessing::differences
                                                            : Trunspreprocessing::none;
    // Taken as they stand, measurements are all on one side of zero: N1 0,
    // "Undefined" and a Monte Carlo p of 1 would read as a result. Only the
    // message is shown, with no figures beside it.
    starttask<std::optional<Truns>>(
        [x = vec, n = N, pre](const Trunhooks &hooks) -> std::optional<Truns> {
            if (pre == Trunspreprocessing::none)
                for (int i = 1; i <= n; ++i)
                    if (x[i] != 0 && x[i] != 1)
                        return std::nullopt;
            return runstest(x, n, pre, hooks);
        },
        [this](std::optional<Truns> &r) {
            if (!r) {
                keep(shown, Truns{});
                TMSFMXHTMLText1->settext("<b>The data are not binary (0 and 1):</b> choose runs about the mean or "
                                         "runs up and down (on differences).<br>");
                return;
            }
            keep(shown, std::move(*r));
            TMSFMXHTMLText1->settext(runsreport(shown));
        });
    return true;
}
