/*
 * Builds the window for classical intervals and turns its three typed values into an HTML report.
 * A click on Compute parses and checks the inputs in the window, then hands plain numbers to a
 * task that runs rangeconfreport; the finished text comes back to the window's report field. The
 * report scales the factors of classicalfactors by the observed range, and block lays out each of
 * its three sections.
 */
#include "stratigraphy/rangeconfUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"
#include "stratigraphy/rangeconf.h"

namespace {

const Tanalysisspec rangeconfspec{"rangeconfForm", "Confidence interval on stratigraphic range", "rangeconf.html",
                                  Tanalysisdata::none};

// In the order of classicallevels, as the index k picks both the label and the factor.
const char *const conflabels[3] = {"80% conf: (", "95% conf: (", "99% conf: ("};

std::string rangeconfnum(double x) { return resulttext(x, 5); }

// Three lines "80% conf: (lo, hi)<br>" ..., lo and hi of level k from the
// given functions; the last line closed by `last`.
template <class Lo, class Hi> std::string block(Lo lo, Hi hi, const char *last) {
    std::string s;
    for (int k = 0; k < 3; ++k)
        s += conflabels[k] + rangeconfnum(lo(k)) + ", " + rangeconfnum(hi(k)) + (k < 2 ? ")<br>" : last);
    return s;
}

// The report of H horizons between the oldest datum x1 and the youngest x2.
std::string rangeconfreport(int H, double x1, double x2) {
    // Larger values are younger; a youngest datum below the oldest gives a
    // negative range and intervals extending the other way.
    const double d = x2 - x1;
    const Tclassicalfactors f = classicalfactors(H);
    const auto k_ = [](int k) { return static_cast<std::size_t>(k); };
    std::string s = "<b>Oldest occurrence</b><br>";
    // Only the older end moves: with H = 5, x1 = 0 and x2 = 1 the 80 % factor is about 0.495, so
    // the line runs from -0.495 to 0.
    s += block([&](int k) { return x1 - f.onesided[k_(k)] * d; }, [&](int) { return x1; }, ")<br><br>");
    s += "<b>Youngest occurrence</b><br>";
    s += block([&](int) { return x2; }, [&](int k) { return x2 + f.onesided[k_(k)] * d; }, ")<br><br>");
    s += "<b>Total range:</b><br>";
    // Both ends move by the same factor: with H = 2 over 0 to 1 the 80 % factor of about 6.32
    // gives -6.32 to 7.32.
    s += block([&](int k) { return x1 - f.total[k_(k)] * d; }, [&](int k) { return x2 + f.total[k_(k)] * d; },
               ")<br>");
    return s;
}

} // namespace

TrangeconfForm::TrangeconfForm(QWidget *owner) : Tanalysisframe(owner, rangeconfspec) {
    NEdit = edit("NEdit", "5");
    x1Edit = edit("x1Edit", "0");
    x2Edit = edit("x2Edit", "1");
    computeButton = button("computeButton", "Compute");
    p_HTMLText = named(new Treporttext, "p_HTMLText");

    auto *inputs = new QFormLayout;
    inputs->addRow(qs("Number of fossiliferous horizons:"), NEdit);
    inputs->addRow(qs("Oldest occurrence datum:"), x1Edit);
    inputs->addRow(qs("Youngest occurrence datum:"), x2Edit);
    body()->addLayout(inputs);
    auto *row = new QHBoxLayout;
    row->addWidget(computeButton);
    row->addStretch();
    body()->addLayout(row);
    body()->addWidget(p_HTMLText, 1);
    setcopysource({nullptr, p_HTMLText});
    addcomputecontrol(computeButton);

    connect(computeButton, &QPushButton::clicked, this, &TrangeconfForm::computeButtonClick);
    resize(332, 434);
}

void TrangeconfForm::computeButtonClick() {
    if (processing)
        return;
    int H = 0;
    // H is compared only once it has parsed; below 2 the H - 1 in the factors would be zero or
    // negative.
    if (!trystrtoint(NEdit->text().trimmed().toStdString(), H) || H < 2) {
        p_HTMLText->settext("Invalid value for number of horizons<br>");
        return;
    }
    double x1 = 0, x2 = 0;
    if (!trystrtofloat(x1Edit->text().trimmed().toStdString(), x1)) {
        p_HTMLText->settext("Invalid value for oldest occurrence date<br>");
        return;
    }
    if (!trystrtofloat(x2Edit->text().trimmed().toStdString(), x2)) {
        p_HTMLText->settext("Invalid value for youngest occurrence date<br>");
        return;
    }
    // A failed start leaves the earlier report in place, as the text is replaced only by a
    // finished one.
    try {
        // The numbers are captured by value, so the computation reads no widget; the second
        // function only writes the text.
        starttask<std::string>([H, x1, x2](const Trunhooks &) { return rangeconfreport(H, x1, x2); },
                               [this](std::string &report) { p_HTMLText->settext(report); });
    } catch (const std::bad_alloc &) {
        outofmemory();
    } catch (const Tthreadstartfailure &e) {
        dialogs().error(e.what());
    }
}
