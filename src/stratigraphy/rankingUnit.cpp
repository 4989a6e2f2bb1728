#include "stratigraphy/rankingUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"

namespace {

// The window has no manual page, so no Help button.
const Tanalysisspec spec{"rankingForm", "Ranking-scaling", "", Tanalysisdata::array};

// A threshold typed into an edit: a whole number 0 or more, otherwise 1
// after the message.
int threshold(const QLineEdit &e, const char *message) {
    int v = -1;
    if (!trystrtoint(e.text().trimmed().toStdString(), v))
        v = -1;
    if (v < 0) {
        dialogs().error(message);
        v = 1;
    }
    return v;
}

} // namespace

TrankingForm::TrankingForm(QWidget *owner) : Tanalysisframe(owner, spec) {
    helpButton->hide();

    TMSFMXEdit1 = edit("TMSFMXEdit1", "1");
    TMSFMXEdit2 = edit("TMSFMXEdit2", "0");
    TMSFMXEdit3 = edit("TMSFMXEdit3", "1");
    TMSFMXEdit4 = edit("TMSFMXEdit4", "1");
    goButton = button("goButton", "Compute");
    Label8 = named(new QLabel(QStringLiteral("0")), "Label8");
    Label6 = named(new QLabel(QStringLiteral("0")), "Label6");
    Label10 = named(new QLabel(QStringLiteral("0")), "Label10");
    auto counter = [](const char *caption, QLabel *value) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(qs(caption)));
        row->addWidget(value);
        row->addStretch();
        return row;
    };
    auto *control = new QWidget;
    {
        QVBoxLayout *panel = controlpanel({labelled("Well threshold", TMSFMXEdit1),
                                           labelled("Tolerance", TMSFMXEdit2),
                                           labelled("Pair threshold", TMSFMXEdit3),
                                           labelled("Scaling threshold", TMSFMXEdit4), goButton,
                                           counter("Ranking iterations:", Label8),
                                           counter("Scaling iterations:", Label6),
                                           counter("Number of cycles:", Label10)});
        panel->addStretch();
        control->setLayout(panel);
    }
    addpage("Control", {}, control);
    addcomputecontrol(goButton);
    connect(goButton, &QPushButton::clicked, this, &TrankingForm::goButtonClick);
    resize(584, 434);
}

TrankingForm::~TrankingForm() = default;

void TrankingForm::selectiontaken() {
    M = arr->numrows;
    N = arr->numcolumns;
}

// Taking a selection computes nothing: the results on show stay until the
// next Compute.
bool TrankingForm::compute() { return true; }

bool TrankingForm::readparameters(Trankingoptions &o) {
    // In this order, each message before the next edit is read.
    o.kc = threshold(*TMSFMXEdit1, "Invalid well threshold, using 1");
    o.mc1 = threshold(*TMSFMXEdit3, "Invalid pair threshold, using 1");
    o.mc2 = threshold(*TMSFMXEdit4, "Invalid scaling pair threshold, using 1");
    const std::string text = TMSFMXEdit2->text().trimmed().toStdString();
    double tol = 0;
    if (!trystrtofloat(text, tol)) {
        dialogs().error("'" + text + "' is not a valid floating point value");
        return false;
    }
    if (tol < 0) {
        dialogs().error("Invalid tolerance value, using 0");
        tol = 0;
    }
    o.tol = tol;
    return true;
}

void TrankingForm::goButtonClick() {
    if (processing || !arr)
        return;
    Trankingoptions o = options;
    if (!readparameters(o))
        return;
    options = o;
    starttask<Trasc>([cells = arr->arr, o](const Trunhooks &hooks) { return rankingcompute(cells, o, hooks); },
                     [this](Trasc &r) { showresult(r); });
}

void TrankingForm::showresult(Trasc &r) {
    if (!r.limitmessage.empty())
        dialogs().error(r.limitmessage);
    // A ranking stopped at a limit leaves its counters as they were.
    if (r.rankingended) {
        Label8->setText(QString::number(r.interchanges));
        Label10->setText(QString::number(r.cycles));
    }
    Label6->setText(QString::number(r.passes));
    N = r.N;
    result = std::move(r);
}
