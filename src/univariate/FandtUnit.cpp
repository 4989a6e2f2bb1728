/*
 * Builds a form of six typed fields and turns them into a three-line report of test results. The
 * constructor lays out the fields and connects the button to computeButtonClick, which reads and
 * checks the text, then hands the numbers to fandt through starttask. A second callback formats
 * the returned Tfandt into p_HTMLText, the same control that shows a refusal, so each click's
 * message or report replaces the previous one.
 */
#include "univariate/FandtUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "numlib/twosample.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec fandtspec{"FandtForm", "F and t tests from entered parameters", "fandttest.html",
                              Tanalysisdata::none};

// The ind tags set the columns at 100, 200 and 310; both labels go in unescaped, so they may carry
// their own markup.
std::string fandtline(const std::string &label, double statistic, const std::string &plabel, double p) {
    return label + "<ind x=\"100\">" + resulttext(statistic, 5) + "<ind x=\"200\">" + plabel + "<ind x=\"310\">" +
           resulttext(p, 5) + "<br>";
}

} // namespace

TFandtForm::TFandtForm(QWidget *owner) : Tanalysisframe(owner, fandtspec) {
    mean1Edit = edit("mean1Edit", "");
    var1Edit = edit("var1Edit", "");
    N1Edit = edit("N1Edit", "");
    mean2Edit = edit("mean2Edit", "");
    var2Edit = edit("var2Edit", "");
    N2Edit = edit("N2Edit", "");
    computeButton = button("computeButton", "Compute");
    p_HTMLText = named(new Treporttext, "p_HTMLText");

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(qs("Sample 1")), 0, 1);
    grid->addWidget(new QLabel(qs("Sample 2")), 0, 3);
    const char *const captions[] = {"Mean:", "Variance:", "N:"};
    QLineEdit *const edits[3][2] = {{mean1Edit, mean2Edit}, {var1Edit, var2Edit}, {N1Edit, N2Edit}};
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 2; ++s) {
            // Sample s takes columns 2s and 2s + 1: for s = 1 the caption is in column 2 and the
            // field in column 3, under the "Sample 2" heading.
            grid->addWidget(new QLabel(qs(captions[r])), r + 1, 2 * s);
            grid->addWidget(edits[r][s], r + 1, 2 * s + 1);
        }
    grid->addWidget(computeButton, 4, 3);
    body()->addLayout(grid);
    body()->addWidget(p_HTMLText, 1);
    setcopysource({nullptr, p_HTMLText});
    addcomputecontrol(computeButton);

    connect(computeButton, &QPushButton::clicked, this, &TFandtForm::computeButtonClick);
    resize(460, 330);
}

namespace {

// The three tests of two samples given by their parameters.
struct Tfandt {
    double F = 0, pF = 0, df1 = 0, df2 = 0, t = 0, pt = 0, tw = 0, pw = 0;
};

// The t tests take both variances before both means, unlike the parameters here, so the arguments
// can't be passed on in sequence.
Tfandt fandt(double M1, double V1, int N1, double M2, double V2, int N2) {
    Tfandt r;
    ftestvar(V1, V2, N1, N2, r.F, r.pF, r.df1, r.df2);
    ttestpooled(V1, V2, M1, M2, N1, N2, r.t, r.pt);
    ttestwelch(V1, V2, M1, M2, N1, N2, r.tw, r.pw);
    return r;
}

} // namespace

void TFandtForm::computeButtonClick() {
    if (processing)
        return;
    auto text = [](const QLineEdit *e) { return e->text().trimmed().toStdString(); };
    double M1 = 0, V1 = 0, M2 = 0, V2 = 0;
    int N1 = 0, N2 = 0;
    // The first failing test decides the message. Parsing comes before the range tests, which need
    // all the numbers; N = 2 is the least size accepted, as a sample variance has N - 1 degrees of
    // freedom.
    const char *refusal = nullptr;
    if (!trystrtofloat(text(mean1Edit), M1))
        refusal = "Invalid value for mean 1<br>";
    else if (!trystrtofloat(text(var1Edit), V1))
        refusal = "Invalid value for variance 1<br>";
    else if (!trystrtoint(text(N1Edit), N1))
        refusal = "Invalid value for sample 1 size N<br>";
    else if (!trystrtofloat(text(mean2Edit), M2))
        refusal = "Invalid value for mean 2<br>";
    else if (!trystrtofloat(text(var2Edit), V2))
        refusal = "Invalid value for variance 2<br>";
    else if (!trystrtoint(text(N2Edit), N2))
        refusal = "Invalid value for sample 2 size<br>";
    else if (V1 <= 0 || V2 <= 0)
        refusal = "Invalid value (negative or zero) for variance<br>";
    else if (N1 < 2 || N2 < 2)
        refusal = "Invalid value for sample size N<br>";
    if (refusal) {
        p_HTMLText->settext(refusal);
        return;
    }
    // The inputs are captured by value, so the computation reads no widgets; only the second
    // callback touches the form.
    starttask<Tfandt>([M1, V1, N1, M2, V2, N2](const Trunhooks &) { return fandt(M1, V1, N1, M2, V2, N2); },
                      [this](Tfandt &r) {
                          const std::string same = "<b><i>p</i> (same mean)</b>:";
                          std::string s = fandtline("<b><i>F</i> :</b>", r.F, "<b><i>p</i> (same var.)</b>:", r.pF);
                          s += fandtline("<b><i>t</i> :</b>", r.t, same, r.pt);
                          s += fandtline("<b>Uneq. var. <i>t</i> :</b>", r.tw, same, r.pw);
                          p_HTMLText->settext(s);
                      });
}
