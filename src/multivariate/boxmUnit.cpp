#include "multivariate/boxmUnit.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

#include <string>

#include "numlib/random.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec spec{"boxmForm", "Box's M test for equal var-covar", "boxm.html", Tanalysisdata::array};

std::string line(const char *label, const std::string &value) {
    return std::string(label) + "<ind x=\"150\">" + value + "<br>";
}

std::string num(double x) { return resulttext(x, 5); }

} // namespace

TboxmForm::TboxmForm(QWidget *owner) : Tanalysisframe(owner, spec) {
    TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");
    body()->addWidget(TMSFMXHTMLText1, 1);
    setcopysource({nullptr, TMSFMXHTMLText1});
    resize(399, 270);
}

TboxmForm::~TboxmForm() = default;

bool TboxmForm::checkselection() { return boxmcheck(*arr); }

bool TboxmForm::computeresults() {
    Trunhooks hooks;
    hooks.randomindex = randomindex ? randomindex : [](int32_t k) { return static_cast<int32_t>(uniformrandom() * k); };
    hooks.progress = [this](int percent) {
        AniIndicator1->setValue(percent);
        QCoreApplication::processEvents();
        return true;
    };
    Tbusy computing(*this);
    QCoreApplication::processEvents();
    Tboxmresult r;
    const bool ok = boxm(arr->arr, arr->numrows, arr->numcolumns, arr->group1nums, arr->numgroups1, hooks, r);
    computing.end();
    if (!ok)
        return false;
    result = r;
    std::string s = "<b>Box\xC2\xB4s <i>M</i> test</b><br><br>";
    s += line("<b>Box\xC2\xB4s <i>M</i>:</b>", num(r.M));
    s += line("<b><i>F</i>:</b>", num(r.F));
    s += line("<b><i>df1; df2</i>:</b>", num(r.df1) + "; " + num(r.df2));
    s += line("<b><i>p</i> (equal var-covar):</b>", num(r.pF));
    if (r.mcfailed)
        s += "Monte Carlo test failed";
    else
        s += line("<b>Monte Carlo <i>p</i>:</b>", num(r.pMC));
    TMSFMXHTMLText1->settext(s);
    return true;
}
