#include "multivariate/cabreconUnit.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/filedispatch.h"

namespace {

const Tanalysisspec cabreconspec{"cabreconForm", "Reconstruction from CABFAC", "cabrecon.html", Tanalysisdata::array};

} // namespace

TcabreconForm::TcabreconForm(QWidget *owner) : Tanalysisframe(owner, cabreconspec) {
    helpButton->hide();
    stringGrid1 = named(new Tresultgrid, "stringGrid1");
    body()->addWidget(stringGrid1, 1);
    setcopysource({stringGrid1});
    // The reconstruction of 10^6 samples takes seconds: its share shows, and
    // Stop keeps what is on show.
    showpercentdone();
    offerstop();
    resize(341, 400);
}

TcabreconForm::~TcabreconForm() = default;

namespace {

// A transfer function carries its calibration data: up to a data file's size.
constexpr Treadbound transferfunctionbound{static_cast<std::size_t>(maxdatafilebytes), "a transfer function file"};

} // namespace

// Reads the file before anything is computed, so a bad one changes nothing.
bool TcabreconForm::checkselection() {
    if (!cabfaccheck(arr->arr, arr->numrows, 1, 1, arr->numcolumns, arr->rownames, false))
        return false;
    const std::optional<Tfilechoice> choice = filedialogs().openfilename(Tfilerequest{});
    if (!choice)
        return false;
    std::string text;
    Treadfailure failure;
    if (!readwholefile(choice->path, text, transferfunctionbound, failure)) {
        // A file that cannot be opened closes the window without a word of
        // its own; one refused whole says why.
        if (!failure.refusal.empty())
            dialogs().error(failure.refusal);
        return false;
    }
    int N = 0;
    if (cabfacfilevariables(text, N) && N != arr->numcolumns) {
        dialogs().error("Unequal number of species in spreadsheet and transfer function");
        return false;
    }
    int bad = 0;
    if (!cabfacparse(text, model_, bad)) {
        dialogs().error("Invalid transfer function file (line " + std::to_string(bad) + ")");
        return false;
    }
    return true;
}

bool TcabreconForm::computeresults() {
    struct Tcabrecon {
        TarrayE y;
        std::vector<bool> known;
    };
    // The task reads the kept selection, which stays while the window
    // computes, and its own copy of the model the check read.
    starttask<Tcabrecon>(
        [model = model_, a = arr.get()](const Trunhooks &hooks) {
            Tcabrecon r;
            cabfacreconstruct(model, a->arr, a->numrows, r.y, r.known, hooks);
            return r;
        },
        [this](Tcabrecon &r) { fillgrid(r.y, r.known); });
    return true;
}

void TcabreconForm::fillgrid(const TarrayE &y, const std::vector<bool> &known) {
    const int n = arr->numrows;
    Tresultgrid &g = *stringGrid1;
    g.setcolcount(2);
    g.setrowcount(n);
    g.setfixedrows(0);
    g.setfixedcols(0);
    g.clearcells();
    for (int p = 1; p <= n; ++p) {
        g.setcells(0, p - 1, static_cast<std::size_t>(p) <= arr->rownames.size() ? arr->rownames[static_cast<std::size_t>(p - 1)] : "");
        // An all-zero sample has no unit length and so no estimate; nor has
        // one whose estimate passes the largest double (coefficients near it).
        const bool held = known[static_cast<std::size_t>(p)] && std::isfinite(y[p]);
        g.setcells(1, p - 1, held ? floattostrg(y[p], 3, 2) : "NA");
    }
}
