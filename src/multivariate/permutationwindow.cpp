#include "multivariate/permutationwindow.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>

#include "anova/ANOVAUnit.h"
#include "frames/analysisframe.h"
#include "multivariate/groupdistances.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"

std::optional<int> readpermutations(const QLineEdit &NEdit) {
    const std::string text = NEdit.text().toStdString();
    int P = 0;
    if (!trystrtoint(text, P)) {
        dialogs().error("'" + text + "' is not a valid integer value");
        return std::nullopt;
    }
    // A negative count would divide by zero or give p below 0.
    return readcount(NEdit, "Permutation N:");
}

Trunhooks progresshooks(QProgressBar *bar) {
    Trunhooks hooks;
    hooks.progress = [bar](int percent) {
        bar->setValue(percent);
        QCoreApplication::processEvents();
        return true;
    };
    return hooks;
}

std::string reportline(const char *label, const std::string &value, int x) {
    return std::string("<b>") + label + "</b><ind x=\"" + std::to_string(x) + "\">" + value + "<br>";
}

void fillpairgrid(Tresultgrid &g, const Tstrings &names, int k, int view, const TarrayDD &pvals,
                  const TarrayDD &bonfvals, const TarrayDD &stat, const std::vector<std::vector<bool>> &seq,
                  int statdigits) {
    g.setcolcount(k + 1);
    g.setrowcount(k + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
    for (int c = 1; c <= k; ++c) {
        g.setcells(c, 0, nameat(names, c));
        g.setcells(0, c, nameat(names, c));
    }
    fillpairs(g, view, pvals, bonfvals, stat, seq, statdigits);
    for (int a = 1; a <= k; ++a)
        for (int b = 1; b <= k; ++b)
            if (a != b && pvals[a][b] == PAIR_UNTESTED) {
                g.setcells(a, b, "");
                g.setcellcolor(a, b, 0xFFFFFFFFu);
            }
}
