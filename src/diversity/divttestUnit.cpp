#include "diversity/divttestUnit.h"

#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "sheet/negativecounts.h"

namespace {

std::string g5(double x) { return resulttext(x, 5); }

// "value at 100, same caption at 200, value at 300" for one quantity.
std::string pairline(const std::string &caption, double a, double b) {
    return caption + "<ind x=\"100\">" + g5(a) + "<ind x=\"200\">" + caption + "<ind x=\"300\">" + g5(b) + "<br>";
}

// The t, df and p lines of a test, or its failure; ending with an empty
// line, or with the single line break the last test ends with.
std::string testlines(const Tdivt &t, bool last) {
    if (!t.ok)
        return "t test failed due to zero variance<br><br>";
    return "<b><i>t</i>:</b><ind x=\"100\">" + g5(t.t) + "<br>" + "<b>df:</b><ind x=\"100\">" + g5(t.df) + "<br>" +
           "<b><i>p</i>(same):</b><ind x=\"100\">" + g5(t.p) + (last ? "<br>" : "<br><br>");
}

} // namespace

std::string divttestreport(const std::string &name1, const std::string &name2, const Tdivtsample &a,
                           const Tdivtsample &b) {
    const Tdivt h = divttest(a.H, a.varH, a.N, b.H, b.varH, b.N);
    const Tdivt d = divttest(a.D, a.varD, a.N, b.D, b.varD, b.N);
    std::string t = "<b>Shannon index</b><br><br>";
    t += "<b>" + markupescaped(name1) + "</b><ind x=\"200\"><b>" + markupescaped(name2) + "</b><br>";
    t += pairline("<b><i>H</i>:</b>", a.H, b.H);
    t += pairline("<b>Variance:</b>", a.varH, b.varH) + "<br>";
    t += testlines(h, false);
    t += "<b>Simpson index</b><br><br>";
    t += pairline("<b><i>D</i>:</b>", a.D, b.D);
    t += pairline("<b>Variance:</b>", a.varD, b.varD) + "<br>";
    t += testlines(d, true);
    return t;
}

TdivttestForm::TdivttestForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TdivttestForm"), Tanalysisdata::columns) {
    TMSFMXHTMLText1 = report(0);
    resize(480, 420);
}

TdivttestForm::~TdivttestForm() = default;

bool TdivttestForm::checkselection() {
    if (columns->numcolumns != 2) {
        dialogs().error("Two columns must be selected");
        return false;
    }
    for (const TcolumnP &c : columns->columnlist)
        if (c->n < 3) {
            dialogs().error("At least three values must be given");
            return false;
        }
    return countsnonnegative(*columns);
}

bool TdivttestForm::computeresults() {
    struct Trun {
        Tdivtsample a, b;
    };
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Trun>(
        [a = &columns->columnlist[0]->vec, b = &columns->columnlist[1]->vec](const Trunhooks &) {
            return Trun{divtsample(*a), divtsample(*b)};
        },
        [this](Trun &r) {
            // Below two individuals the variances divide by zero.
            if (!(r.a.N >= 2 && r.b.N >= 2)) {
                dialogs().error("At least two individuals must be given in each column");
                refuseselection();
                return;
            }
            TMSFMXHTMLText1->settext(
                divttestreport(columns->columnlist[0]->name, columns->columnlist[1]->name, r.a, r.b));
        });
    return true;
}
